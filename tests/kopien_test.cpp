// A month file copied twice under two spellings: byte-identical copies are one file (carried
// once, the copy deleted); spellings with different bytes stay two files, each carried.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "frame/lauf.h"
#include "frame/pruefung.h"
#include "frame/vorschau.h"
#include "reorg/journal.h"
#include "testdaten.h"

namespace fael::test {
namespace {

using Dateien = std::map<std::string, Bytes>;

std::unique_ptr<Verzeichnis> dezember() {
  auto v = std::make_unique<Verzeichnis>(Datum{22, 12, 2026});
  v->datei("stam.DAT", stamdatei({{"monatlich", "01.01.2025", "31.12.2028"}}));
  v->datei("FL202610.DAT", saetze({faelsatz(2, "20261001"), faelsatz(3, "20261015", "9")}));
  v->datei("FL202611.DAT", saetze({faelsatz(2, "20261101"), faelsatz(4, "20261130")}));
  v->datei("FL202701.DAT", saetze({faelsatz(5, "20270115")}));
  return v;
}

// The data files, without what the run kept for an undo (a deleted copy is kept there too).
Dateien nach_einem_lauf(Verzeichnis& v) {
  EXPECT_EQ(lauf(v.p, {false, {}, false}), 0);
  Dateien d = v.p.dateien();
  std::erase_if(d, [](const auto& e) { return e.first.starts_with("/daten/VORREORG/"); });
  return d;
}

TEST(Kopien, GleicheBytesZaehlenEinmal) {
  struct Fall {
    const char* was;
    std::function<void(Verzeichnis&)> kopieren;
    // The files the run on the copy leaves besides those of the run without it.
    Dateien dazu;
  };
  const auto kopie = [](const char* von, const char* nach) {
    return [=](Verzeichnis& v) { v.datei(nach, v.inhalt(von)); };
  };
  const Bytes anders = saetze({faelsatz(6, "20261120")});
  const Bytes anders_im_januar = saetze({faelsatz(6, "20270120")});
  const Fall faelle[] = {
      {"vergangener Monat", kopie("FL202611.DAT", "fl202611.dat"), {}},
      {"Monat des Fensters", kopie("FL202701.DAT", "fl202701.dat"), {}},
      {"dreimal, eine davon anders",
       [&](Verzeichnis& v) {
         kopie("FL202701.DAT", "fl202701.dat")(v);
         kopie("FL202701.DAT", "Fl202701.dat")(v);
         v.datei("fL202701.dAT", anders_im_januar);
       },
       {{"/daten/fL202701.dAT", anders_im_januar}}},
      {"vor 1999 unberührt",
       kopie("FL202611.DAT", "fl199811.dat"),
       {{"/daten/fl199811.dat", saetze({faelsatz(2, "20261101"), faelsatz(4, "20261130")})}}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    auto ohne = dezember();
    Dateien soll = nach_einem_lauf(*ohne);
    soll.insert(f.dazu.begin(), f.dazu.end());
    auto mit = dezember();
    f.kopieren(*mit);
    EXPECT_EQ(nach_einem_lauf(*mit), soll);
  }

  // Different bytes under two spellings are two files: both are carried.
  auto zwei = dezember();
  zwei->datei("fl202611.dat", anders);
  nach_einem_lauf(*zwei);
  EXPECT_EQ(drehdaten(zwei->inhalt("FL202612.DAT")),
            (std::vector<std::string>{"20261201", "20261001", "20261101", "20261130", "20261120"}));
}

// The record says what became of a copy, also in a window month, where nothing is carried.
TEST(Kopien, DerBerichtNenntDieGeloeschteKopie) {
  auto v = dezember();
  v->datei("fl202701.dat", v->inhalt("FL202701.DAT"));
  v->p.ordner("/protokoll");
  ASSERT_EQ(lauf(v->p, {false, "/protokoll/lauf.log", false}), 0);
  const Bytes& b = v->p.inhalt("/protokoll/lauf.log");
  const std::string bericht(b.begin(), b.end());
  EXPECT_NE(bericht.find("fl202701.dat ist eine Kopie von FL202701.DAT (dieselben Bytes): die "
                         "Kopie gelöscht, der Monat zählt einmal."),
            std::string::npos)
      << bericht;
}

// Planning reads every spelling of a month: an entry that one of them holds already is not
// planned into the other, whichever of the two the run appends to.
TEST(Kopien, GeplantUnterEinerSchreibweiseZaehltFuerBeide) {
  for (const auto& [mit_eintrag, ohne_eintrag] :
       {std::pair{"fl202703.dat", "FL202703.DAT"}, std::pair{"FL202703.DAT", "fl202703.dat"}}) {
    SCOPED_TRACE(mit_eintrag);
    auto v = dezember();
    v->datei(mit_eintrag, saetze({faelsatz(2, "20270301")}));
    v->datei(ohne_eintrag, saetze({faelsatz(5, "20270315")}));
    nach_einem_lauf(*v);
    std::vector<std::string> beide = drehdaten(v->inhalt(mit_eintrag));
    for (const std::string& d : drehdaten(v->inhalt(ohne_eintrag))) beide.push_back(d);
    std::sort(beide.begin(), beide.end());
    EXPECT_EQ(beide, (std::vector<std::string>{"20270301", "20270315"}));
  }
}

// A stopped run's journal is finished first: a copy made after the stop, of a past file the
// journal names or of its target, is still one file, and the journal's spelling is the one
// that stays.
TEST(Kopien, KopieNebenDemJournalEinesAbgebrochenenLaufs) {
  struct Fall {
    const char* was;
    std::function<bool(const Operation&)> halt;  // where the first run is stopped
    const char* von;
    const char* nach;
  };
  const auto erste_loeschung = [](const Operation& o) {
    return geht_weg(o) && !o.pfad.starts_with("/daten/VORREORG/");
  };
  // The first write of a carried record: after the journal was written.
  const auto journal_geschrieben = std::make_shared<bool>(false);
  const auto erster_uebertrag = [journal_geschrieben](const Operation& o) {
    if (o.op == Op::schreiben && o.pfad == "/daten/" + std::string(journalname))
      *journal_geschrieben = true;
    return *journal_geschrieben && o.op == Op::schreiben && o.pfad == "/daten/FL202612.DAT";
  };
  const Fall faelle[] = {
      {"Altdatei, übertragen, noch nicht gelöscht", erste_loeschung, "FL202611.DAT",
       "fl202611.dat"},
      {"Altdatei, das Journal nennt die Kopie nicht", erste_loeschung, "FL202610.DAT",
       "Fl202610.DAT"},
      {"heutige Datei, noch nichts übertragen", erster_uebertrag, "FL202612.DAT", "fl202612.dat"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    auto ohne = dezember();
    const Dateien soll = nach_einem_lauf(*ohne);
    auto v = dezember();
    v->p.eingriff = [&](const Operation& o) {
      return f.halt(o) ? Eingriff{Eingriff::abbruch} : Eingriff{};
    };
    EXPECT_THROW(lauf(v->p, {false, {}, false}), Abbruch);
    v->p.eingriff = nullptr;
    ASSERT_TRUE(v->gibt(journalname));
    v->datei(f.nach, v->inhalt(f.von));
    EXPECT_EQ(nach_einem_lauf(*v), soll);
  }
  // The journal names the past file in another spelling than the usual one beside it: the
  // usual one is the copy and goes.
  auto v = dezember();
  v->datei("fl202611.dat", v->inhalt("FL202611.DAT"));
  v->p.entferne("/daten/FL202611.DAT");
  auto soll = dezember();
  soll->datei("fl202611.dat", soll->inhalt("FL202611.DAT"));
  soll->p.entferne("/daten/FL202611.DAT");
  const Dateien ergebnis = nach_einem_lauf(*soll);
  v->p.eingriff = [](const Operation& o) {
    return geht_weg(o) && !o.pfad.starts_with("/daten/VORREORG/") ? Eingriff{Eingriff::abbruch}
                                                                  : Eingriff{};
  };
  EXPECT_THROW(lauf(v->p, {false, {}, false}), Abbruch);
  v->p.eingriff = nullptr;
  v->datei("FL202611.DAT", v->inhalt("fl202611.dat"));
  EXPECT_EQ(nach_einem_lauf(*v), ergebnis);
}

TEST(Kopien, BerichtVorschauUndPruefungNennenDieKopie) {
  auto v = dezember();
  v->datei("fl202611.dat", v->inhalt("FL202611.DAT"));
  std::string text, fehler;
  const auto sammeln = [&](std::string_view t) { return text += t, true; };
  EXPECT_EQ(pruefen(v->p, sammeln, fehler), 1);
  EXPECT_NE(text.find("fl202611.dat hat dieselben Bytes wie FL202611.DAT"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("mehrere Schreibweisen"), std::string::npos) << text;
  text.clear();
  EXPECT_EQ(vorschau(v->p, {Vorschauformat::csv, false, {}}, sammeln, fehler), 0);
  EXPECT_NE(text.find("kopie_loeschen,fl202611.dat,FL202611.DAT,,,,,dieselben Bytes\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(lauf(v->p, {false, "/daten/lauf.log", false}), 0);
  const Bytes& log = v->inhalt("lauf.log");
  EXPECT_NE(std::string(log.begin(), log.end())
                .find("fl202611.dat ist eine Kopie von FL202611.DAT (dieselben Bytes): die "
                      "Kopie gelöscht, der Monat zählt einmal."),
            std::string::npos);
}

}  // namespace
}  // namespace fael::test
