// The contract every Plattform keeps for what a run asks besides files: the current directory,
// the date, the dates files were written on, the main menu's foresight, and the lock of the
// directory against other runs (see plattform_vertrag_test.cpp for the implementations).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>

#include "platform/namen.h"
#include "vertrag/umgebungen.h"

namespace fael::test {
namespace {

using namespace std::chrono_literals;

template <class U>
class Laufvertrag : public ::testing::Test {};
TYPED_TEST_SUITE(Laufvertrag, Umgebungen, Umgebungsname);

bool operator==(const Datum& a, const Datum& b) {
  return a.tag == b.tag && a.monat == b.monat && a.jahr == b.jahr;
}

std::string datumstext(const std::optional<Datum>& d) {
  if (!d) return "keins";
  return std::to_string(d->tag) + "." + std::to_string(d->monat) + "." + std::to_string(d->jahr);
}

// The current directory is the data directory the run finds its files in (the Umgebung made
// it so), without its separator; the moment's date is today's.
TYPED_TEST(Laufvertrag, ArbeitsverzeichnisUndHeute) {
  TypeParam u;
  Plattform& p = u.plattform();
  const std::string hier = p.arbeitsverzeichnis();
  // Windows keeps the spelling the directory was entered with.
  EXPECT_TRUE(p.trenner() == '/' ? hier == u.verzeichnis() : gleicher_name(hier, u.verzeichnis()))
      << hier;
  const Datum vorher = p.heute();
  const Zeitpunkt jetzt = p.jetzt();
  const Datum nachher = p.heute();
  EXPECT_TRUE(jetzt.datum == vorher || jetzt.datum == nachher) << datumstext(jetzt.datum);
  EXPECT_TRUE(jetzt.stunde >= 0 && jetzt.stunde < 24 && jetzt.minute >= 0 && jetzt.minute < 60 &&
              jetzt.sekunde >= 0 && jetzt.sekunde <= 60);
}

// The local date a file was last written on: as set for a file from elsewhere, today for one
// the platform has just written; nothing for a name that is missing, a directory, or a file
// deleted. The name is taken as spelled.
TYPED_TEST(Laufvertrag, GeschriebenAm) {
  TypeParam u;
  u.datei("stam.DAT", "x");
  u.geschrieben("stam.DAT", {15, 5, 2003});
  u.datei("FL200305.DAT", "x");
  u.geschrieben("FL200305.DAT", {1, 2, 2004});
  u.datei("weg.DAT", "x");
  u.geschrieben("weg.DAT", {1, 2, 2004});
  u.ordner("FL200306.DAT");
  Plattform& p = u.plattform();
  const Datum vorher = p.heute();
  auto geaendert = p.oeffnen(u.pfad("FL200305.DAT"), false);
  geaendert->schreiben(1, std::string("y"));
  geaendert->schliessen();
  auto neu = p.oeffnen(u.pfad("FL200307.DAT"), true);
  neu->schreiben(0, std::string("neu"));
  neu->schliessen();
  p.loeschen(u.pfad("weg.DAT"));
  const Datum nachher = p.heute();
  const auto am = [&](const char* name) { return p.geschrieben_am(u.pfad(name)); };

  EXPECT_EQ(datumstext(am("stam.DAT")), "15.5.2003");
  for (const char* name : {"FL200305.DAT", "FL200307.DAT"}) {
    const auto d = am(name);
    EXPECT_TRUE(d && (*d == vorher || *d == nachher)) << name << ": " << datumstext(d);
  }
  for (const char* name : {"fehlt.DAT", "fehlt/FL200305.DAT", "FL200306.DAT", "weg.DAT"})
    EXPECT_EQ(datumstext(am(name)), "keins") << name;
  EXPECT_EQ(datumstext(am("STAM.dat")),
            u.kann(Faehigkeit::genau_nur_diese_schreibweise) ? "keins" : "15.5.2003");
}

// The main menu's foresight: found in the current directory in any letter case, 53 when it is
// missing, 75 when it is there but cannot be started. Where the hand-over returns (tests, the
// preview), it ends as its foresight said.
TYPED_TEST(Laufvertrag, HauptmenueVorhersehen) {
  struct Fall {
    const char* was;
    void (TypeParam::*aufbau)(const std::string&);
    std::string name;
    int code;
  };
  const Fall faelle[] = {
      {"fehlt", nullptr, "", 53},
      {"in anderer Schreibweise", &TypeParam::programm, "QTAMAIN.PBC", 0},
      {"wie geschrieben", &TypeParam::programm, "qtamain.pbc", 0},
      {"ein Verzeichnis", &TypeParam::ordner, "qtamain.pbc", 75},
      {"kein Programm dieses Systems", &TypeParam::kein_programm, "qtamain.pbc", 75},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    TypeParam u;
    if (f.aufbau) (u.*f.aufbau)(f.name);
    Plattform& p = u.plattform();
    EXPECT_EQ(code_von([&] { p.ausfuehren_pruefen("qtamain.pbc"); }), f.code);
    if (u.kann(Faehigkeit::uebergabe_kehrt_zurueck)) {
      EXPECT_EQ(code_von([&] { p.ausfuehren("qtamain.pbc"); }), f.code);
    }
  }
}

// The lock leaves no file, and a second lock of the directory through the same platform (the
// check's run over its overlay) does not wait for the first; 76 without the directory.
TYPED_TEST(Laufvertrag, SperreOhneDateiUndOhneWartenAufSichSelbst) {
  TypeParam u;
  u.datei("stam.DAT");
  Plattform& p = u.plattform();
  EXPECT_TRUE(p.sperren(u.verzeichnis() + p.trenner()));
  EXPECT_TRUE(p.sperren(u.verzeichnis() + p.trenner()));
  EXPECT_TRUE(p.sperren(u.verzeichnis(), true));
  EXPECT_EQ(p.eintraege(u.verzeichnis()), std::vector<std::string>{"stam.DAT"});
  EXPECT_EQ(code_von([&] { p.sperren(u.pfad("fehlt")); }), 76);
}

// Another run holds the directory: a reorganisation waits for every other run, a reader only
// for a reorganisation; the waiting is told once after about a second, and the lock is had
// once the other run has ended. The evidence is the order of events, not a clock: 20 seconds
// only bound a test that would otherwise hang.
TYPED_TEST(Laufvertrag, WartetAufEinenAnderenLauf) {
  struct Fall {
    const char* was;
    bool anderer_geteilt;
    bool geteilt;
  };
  const Fall faelle[] = {
      {"Reorganisation nach Reorganisation", false, false},
      {"Leser nach Reorganisation", false, true},
      {"Reorganisation nach Leser", true, false},
      {"Leser neben Leser", true, true},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    TypeParam u;
    if (!u.kann(Faehigkeit::andere_laeufe))
      GTEST_SKIP() << TypeParam::name() << ": one run at a time, no other can hold the lock";
    const bool wartet =
        !f.anderer_geteilt || (!f.geteilt && !u.kann(Faehigkeit::nur_geteilt_gesperrt));
    Plattform& p = u.plattform();
    // Declared before the other run, so that the other run has ended before the wait for this
    // lock is given up on at the end of the case.
    std::promise<void> gemeldet;
    std::atomic<int> meldungen = 0;
    std::future<bool> sperre;
    auto anderer = u.anderer_lauf(f.anderer_geteilt);
    ASSERT_TRUE(anderer->haelt());
    sperre = std::async(std::launch::async, [&] {
      return p.sperren(u.verzeichnis(), f.geteilt, [&] {
        if (meldungen++ == 0) gemeldet.set_value();
      });
    });
    if (wartet) {
      EXPECT_EQ(gemeldet.get_future().wait_for(20s), std::future_status::ready) << "not told";
      EXPECT_EQ(sperre.wait_for(0s), std::future_status::timeout) << "did not wait";
      anderer.reset();
    }
    ASSERT_EQ(sperre.wait_for(20s), std::future_status::ready);
    EXPECT_TRUE(sperre.get());
    EXPECT_EQ(meldungen, wartet ? 1 : 0);
  }
}

}  // namespace
}  // namespace fael::test
