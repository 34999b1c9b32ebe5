// The in-memory platform the fault tests stand on: its power-loss model and its hook.
#include <gtest/gtest.h>

#include <set>

#include "speicher/speicher_plattform.h"

namespace fael {
namespace {

TEST(SpeicherPlattform, StromausfallBehaeltNurDasGesicherte) {
  SpeicherPlattform p;
  p.datei("/daten/FL199812.DAT", std::vector<char>(358, 'a'));
  p.datei("/daten/fl199812.dat", std::vector<char>(358, 'b'));  // beside it, as spelled
  p.datei("/daten/weg.DAT", {'w'});
  p.entferne("/daten/weg.DAT");
  p.nur_lesen("/daten/fl199812.dat");
  {
    auto neu = p.oeffnen("/daten/neu.DAT", true);  // never made durable
    auto alt = p.oeffnen("/daten/fl199812.dat", false);
    alt->schliessen();
  }
  auto gesichert = p.oeffnen("/daten/gesichert.DAT", true);
  gesichert->schreiben(0, std::vector<char>{'1', '2'});
  gesichert->sichern();
  gesichert->schreiben(2, std::vector<char>{'3'});  // after the flush: lost
  gesichert->schliessen();
  p.verzeichnis_sichern("/daten/");
  p.loeschen("/daten/gesichert.DAT");  // not made durable: comes back
  p.stromausfall();
  EXPECT_EQ(p.dateien(), (std::map<std::string, std::vector<char>>{
                             {"/daten/FL199812.DAT", std::vector<char>(358, 'a')},
                             {"/daten/fl199812.dat", std::vector<char>(358, 'b')},
                             {"/daten/gesichert.DAT", {'1', '2'}},
                             {"/daten/neu.DAT", {}}}));
  auto geschuetzt = p.oeffnen("/daten/fl199812.dat", false);
  EXPECT_EQ(geschuetzt->zugriff(), Zugriff::nur_lesen);
}

using Dateien = std::map<std::string, std::vector<char>>;

std::vector<char> text(const std::string& t) { return {t.begin(), t.end()}; }

// A directory with unflushed changes of every kind: /daten/alt.DAT deleted, /daten/neu.DAT
// created and written, "cd" appended to /daten/da.DAT.
void ungesicherte_aenderungen(SpeicherPlattform& p) {
  p.datei("/daten/alt.DAT", text("alt"));
  p.datei("/daten/da.DAT", text("ab"));
  p.loeschen("/daten/alt.DAT");
  auto neu = p.oeffnen("/daten/neu.DAT", true);
  neu->schreiben(0, text("xyz"));
  auto da = p.oeffnen("/daten/da.DAT", false);
  da->schreiben(2, text("cd"));
}

TEST(SpeicherPlattform, StromausfallJedeAenderungEinzeln) {
  // Over enough seeds, every combination of the three changes shows up, and nothing else.
  std::set<Dateien> gesehen;
  for (std::uint32_t saat = 0; saat < 200; ++saat) {
    SpeicherPlattform p;
    ungesicherte_aenderungen(p);
    p.stromausfall(Ausfall::einzeln, saat);
    gesehen.insert(p.dateien());
  }
  std::set<Dateien> erwartet;
  for (const bool alt_bleibt : {false, true})
    for (const char* neu : {"", "-", "xyz"})  // not there, there but empty, there and written
      for (const char* da : {"ab", "abcd"}) {
        Dateien d{{"/daten/da.DAT", text(da)}};
        if (alt_bleibt) d["/daten/alt.DAT"] = text("alt");
        if (std::string(neu) != "")
          d["/daten/neu.DAT"] = std::string(neu) == "-" ? text("") : text(neu);
        erwartet.insert(d);
      }
  EXPECT_EQ(gesehen, erwartet);
}

TEST(SpeicherPlattform, StromausfallWieExt4) {
  // The directory as flushed; a file keeps its length, its unflushed bytes read as zeros, or
  // a beginning of each unflushed write reached the disk.
  std::set<Dateien> gesehen;
  for (std::uint32_t saat = 0; saat < 50; ++saat) {
    for (const Ausfall art : {Ausfall::nullen, Ausfall::teilweise}) {
      SpeicherPlattform p;
      ungesicherte_aenderungen(p);
      p.verzeichnis_sichern("/daten");
      p.stromausfall(art, saat);
      if (art == Ausfall::nullen) {
        EXPECT_EQ(p.dateien(), (Dateien{{"/daten/da.DAT", text(std::string("ab\0\0", 4))},
                                        {"/daten/neu.DAT", std::vector<char>(3, '\0')}}));
      } else {
        gesehen.insert(p.dateien());
      }
    }
  }
  std::set<Dateien> erwartet;
  for (const std::string& da :
       {std::string("ab\0\0", 4), std::string("abc\0", 4), std::string("abcd")})
    for (const std::string& neu : {std::string(3, '\0'), std::string("x\0\0", 3),
                                   std::string("xy\0", 3), std::string("xyz")})
      erwartet.insert({{"/daten/da.DAT", text(da)}, {"/daten/neu.DAT", text(neu)}});
  EXPECT_EQ(gesehen, erwartet);
}

// A directory the program made is lost with what is in it until its parent is flushed; a
// rename leaves and enters its two directories as each is flushed, and where each change is
// drawn on its own, both halves of it are drawn together.
TEST(SpeicherPlattform, OrdnerUndUmbenennenImStromausfall) {
  const auto ordner_mit_datei = [](SpeicherPlattform& p, bool eltern_gesichert) {
    EXPECT_TRUE(p.ordner_anlegen("/daten/K"));
    EXPECT_FALSE(p.ordner_anlegen("/daten/K"));
    auto a = p.oeffnen("/daten/K/a", true);
    a->schreiben(0, text("a"));
    a->sichern();
    p.verzeichnis_sichern("/daten/K");
    if (eltern_gesichert) p.verzeichnis_sichern("/daten");
  };
  for (const bool gesichert : {false, true}) {
    SpeicherPlattform p;
    ordner_mit_datei(p, gesichert);
    p.stromausfall();
    const Dateien erwartet = gesichert ? Dateien{{"/daten/K/a", text("a")}} : Dateien{};
    EXPECT_EQ(p.dateien(), erwartet);
    EXPECT_EQ(p.eintraege("/daten").size(), gesichert ? 1u : 0u);
  }
  // X moved into K; which of the two directories were flushed afterwards.
  struct Fall {
    bool k, daten;
    Dateien danach;
  };
  const Fall faelle[] = {
      {false, false, {{"/daten/X", text("x")}}},
      {true, false, {{"/daten/X", text("x")}, {"/daten/K/X", text("x")}}},
      {false, true, {}},
      {true, true, {{"/daten/K/X", text("x")}}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::to_string(f.k) + std::to_string(f.daten));
    SpeicherPlattform p;
    p.ordner("/daten/K");
    p.datei("/daten/X", text("x"));
    p.umbenennen("/daten/X", "/daten/K/X");
    EXPECT_EQ(p.dateien(), (Dateien{{"/daten/K/X", text("x")}}));
    if (f.k) p.verzeichnis_sichern("/daten/K");
    if (f.daten) p.verzeichnis_sichern("/daten");
    p.stromausfall();
    EXPECT_EQ(p.dateien(), f.danach);
  }
  std::set<Dateien> gesehen;
  for (std::uint32_t saat = 0; saat < 100; ++saat) {
    SpeicherPlattform p;
    p.ordner("/daten/K");
    p.datei("/daten/X", text("x"));
    p.datei("/daten/K/X", text("vorher"));  // replaced by the rename
    p.umbenennen("/daten/X", "/daten/K/X");
    p.stromausfall(Ausfall::einzeln, saat);
    gesehen.insert(p.dateien());
  }
  EXPECT_EQ(gesehen, (std::set<Dateien>{{{"/daten/X", text("x")}, {"/daten/K/X", text("vorher")}},
                                        {{"/daten/K/X", text("x")}}}));
}

TEST(SpeicherPlattform, NachDemStromausfallIstAllesGesichert) {
  for (const Ausfall art :
       {Ausfall::geordnet, Ausfall::einzeln, Ausfall::nullen, Ausfall::teilweise}) {
    SCOPED_TRACE(ausfallname(art));
    SpeicherPlattform p;
    ungesicherte_aenderungen(p);
    p.stromausfall(art, 7);
    const Dateien danach = p.dateien();
    p.stromausfall(Ausfall::einzeln, 8);
    EXPECT_EQ(p.dateien(), danach);
  }
}

TEST(SpeicherPlattform, EingriffVorDerVerweigerung) {
  SpeicherPlattform p;
  p.datei("/daten/FL200501.DAT", std::vector<char>(358, 'a'));
  p.nur_lesen("/daten/FL200501.DAT");
  auto d = p.oeffnen("/daten/FL200501.DAT", false);
  p.eingriff = [](const Operation& o) {
    return o.op == Op::schreiben ? Eingriff{Eingriff::abbruch, 0, 0} : Eingriff{};
  };
  EXPECT_THROW(d->schreiben(0, std::vector<char>{'x'}), Abbruch);
  p.eingriff = nullptr;
  try {
    d->schreiben(0, std::vector<char>{'x'});
    ADD_FAILURE() << "geschrieben";
  } catch (const Fehler& f) {
    EXPECT_EQ(f.code(), 75);
  }
}

}  // namespace
}  // namespace fael
