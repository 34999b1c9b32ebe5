// Today's date against the directory: a clock set back or ahead is refused before anything is
// changed (code 91), and the directory's normal lives (daily, monthly, pauses, new
// installations, old file times) never are.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/lauf.h"
#include "frame/pruefung.h"
#include "frame/vorschau.h"
#include "reorg/datumsabgleich.h"
#include "reorg/journal.h"
#include "testdaten.h"

namespace fael::test {
namespace {

using Dateien = std::map<std::string, Bytes>;

const Laufoptionen ohne_menue{false, {}, false};

// A small installation: monthly entries (one since 1998, as in a long-kept directory), one
// quarterly, one yearly, and past files with open records.
std::unique_ptr<Verzeichnis> dezember_2026() {
  auto v = std::make_unique<Verzeichnis>(Datum{25, 12, 2026});
  v->datei("stam.DAT", stamdatei({{"monatlich", "01.01.1998", "31.12.2030"},
                                  {"viertelj\x84hrlich", "15.11.2024", "31.12.2030"},
                                  {"j\x84hrlich", "20.03.2020", "31.12.2031"}}));
  v->datei("FL202610.DAT", saetze({faelsatz(2, "20261001"), faelsatz(2, "20261001", "9")}));
  v->datei("FL202611.DAT", saetze({faelsatz(2, "20261101"), faelsatz(3, "20261115")}));
  return v;
}

// Sparse: no entry falls due in January 2028, so a run on 01.01.2027 plans nothing beyond the
// window of 31.12.2026; it carries December's open records into FL202701.DAT.
std::unique_ptr<Verzeichnis> duenn_besetzt() {
  auto v = std::make_unique<Verzeichnis>(Datum{25, 12, 2026});
  v->datei("stam.DAT", stamdatei({{"monatlich", "01.01.1998", "31.12.2027"},
                                  {"viertelj\x84hrlich", "15.11.2024", "31.12.2030"}}));
  v->datei("FL202611.DAT", saetze({faelsatz(2, "20261101"), faelsatz(3, "20261115")}));
  return v;
}

// The record of the run (its log), which holds the detail line of a failure.
std::pair<int, std::string> lauf_mit_bericht(Verzeichnis& v, bool bestaetigt = false) {
  const int status = lauf(v.p, {false, "/daten/lauf.log", bestaetigt});
  std::string text;
  if (v.gibt("lauf.log")) {
    const Bytes& b = v.inhalt("lauf.log");
    text.assign(b.begin(), b.end());
    v.p.entferne("/daten/lauf.log");
  }
  return {status, text};
}

TEST(Datumsabgleich, FalscheUhrAendertNichts) {
  struct Fall {
    const char* was;
    Datum heute;
    const char* beleg;
    std::unique_ptr<Verzeichnis> (*aufbau)() = dezember_2026;
    std::vector<Datum> laeufe = {};  // after the first, with the right dates
  };
  const Fall faelle[] = {
      {"auf 2000 zurueckgefallen", {1, 1, 2000}, "FL202712.DAT ist schon geplant"},
      {"ein Monat zurueck", {30, 11, 2026}, "FL202712.DAT ist schon geplant"},
      {"viereinhalb Jahre voraus", {2, 6, 2031}, "mehr als ein Jahr nach dem letzten Lauf"},
      {"Minuten zurueck am Monatsende, nichts hinter dem Fenster geplant",
       {31, 12, 2026},
       "liegt vor dem letzten Lauf: FL202701.DAT enthält schon übertragene Sätze",
       duenn_besetzt,
       {{1, 1, 2027}}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    auto v = f.aufbau();
    ASSERT_EQ(lauf(v->p, ohne_menue), 0);
    for (const Datum& tag : f.laeufe) {
      v->p.datum = tag;
      ASSERT_EQ(lauf(v->p, ohne_menue), 0);
    }
    v->p.datum = f.heute;
    const Dateien vorher = v->p.dateien();
    const auto [status, bericht] = lauf_mit_bericht(*v);
    EXPECT_EQ(status, code::datum_widerspruch);
    EXPECT_NE(bericht.find("Das Datum " + datum_text(f.heute)), std::string::npos) << bericht;
    EXPECT_NE(bericht.find(f.beleg), std::string::npos) << bericht;
    EXPECT_EQ(v->p.dateien(), vorher);

    // The preview and the check foresee it and change nothing either.
    std::string text, fehler;
    EXPECT_EQ(vorschau(
                  v->p, {Vorschauformat::csv, false, {}},
                  [&](std::string_view t) { return text += t, true; }, fehler),
              code::datum_widerspruch);
    EXPECT_NE(text.find(f.beleg), std::string::npos) << text;
    text.clear();
    EXPECT_EQ(pruefen(
                  v->p, [&](std::string_view t) { return text += t, true; }, fehler),
              1);
    EXPECT_NE(text.find("Der nächste Lauf endet mit Code 91"), std::string::npos) << text;
    EXPECT_EQ(v->p.dateien(), vorher);

    // Once a person confirms the date, the run goes on.
    EXPECT_EQ(lauf_mit_bericht(*v, true).first, 0);
  }
}

TEST(Datumsabgleich, JournalInEinenSpaeterenMonat) {
  // A run in January was stopped inside its carry-over; the clock went back to December.
  auto v = dezember_2026();
  v->datei(journalname, Bytes());
  const std::string text = kodieren({"FL202701.DAT", 0, {"FL202611.DAT"}});
  v->datei(journalname, Bytes(text.begin(), text.end()));
  const Dateien vorher = v->p.dateien();
  const auto [status, bericht] = lauf_mit_bericht(*v);
  EXPECT_EQ(status, code::datum_widerspruch);
  EXPECT_NE(bericht.find("faelreorg.jrn überträgt nach FL202701.DAT"), std::string::npos)
      << bericht;
  EXPECT_EQ(v->p.dateien(), vorher);
  // The check foresees the refusal, and does not promise that the journal is finished.
  std::string befunde, fehler;
  EXPECT_EQ(pruefen(
                v->p, [&](std::string_view t) { return befunde += t, true; }, fehler),
            1);
  EXPECT_NE(befunde.find("Der nächste Lauf endet mit Code 91"), std::string::npos) << befunde;
  EXPECT_EQ(befunde.find("schließt ihn ab"), std::string::npos) << befunde;
}

// Runs on the given days in turn, each on what the one before left: none may be refused.
TEST(Datumsabgleich, RichtigeLaeufeWerdenNieAbgewiesen) {
  struct Fall {
    const char* was;
    std::vector<Datum> tage;
    std::unique_ptr<Verzeichnis> (*aufbau)() = dezember_2026;
  };
  const Fall faelle[] = {
      {"duenn besetzt: am Ersten nach Mitternacht, zweimal, dann am naechsten Tag",
       {{1, 1, 2027}, {1, 1, 2027}, {2, 1, 2027}},
       duenn_besetzt},
      {"duenn besetzt: monatlich",
       {{1, 1, 2027}, {1, 2, 2027}, {1, 3, 2027}, {1, 4, 2027}},
       duenn_besetzt},
      {"duenn besetzt: Pause von Monaten", {{1, 1, 2027}, {20, 6, 2027}}, duenn_besetzt},
      {"taeglich ueber Monats- und Jahresende",
       {{29, 12, 2026}, {30, 12, 2026}, {31, 12, 2026}, {1, 1, 2027}, {2, 1, 2027}}},
      {"monatlich am Ersten",
       {{1, 1, 2027}, {1, 2, 2027}, {1, 3, 2027}, {1, 4, 2027}, {1, 5, 2027}, {1, 6, 2027}}},
      {"zweimal am selben Tag", {{25, 12, 2026}, {25, 12, 2026}}},
      {"elf Monate Pause", {{25, 11, 2027}}},
      {"ein Jahr und ein paar Tage Pause, das Fenster reicht hin", {{28, 12, 2027}}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    auto v = f.aufbau();
    ASSERT_EQ(lauf(v->p, ohne_menue), 0);
    for (const Datum& tag : f.tage) {
      SCOPED_TRACE(datum_text(tag));
      v->p.datum = tag;
      EXPECT_EQ(lauf_mit_bericht(*v).first, 0);
    }
  }
}

TEST(Datumsabgleich, AlteDateizeitenUndNeueEinrichtungen) {
  const Datum alt{3, 5, 2019};
  // Copied from DOS media with the times of 2019, its window as the last run left it.
  auto kopiert = dezember_2026();
  ASSERT_EQ(lauf(kopiert->p, ohne_menue), 0);
  for (const auto& [pfad, inhalt] : kopiert->p.dateien()) kopiert->p.geschrieben(pfad, alt);
  kopiert->p.datum = {10, 2, 2027};
  EXPECT_EQ(lauf(kopiert->p, ohne_menue), 0);

  // A new installation: a master file written long ago, no month file yet.
  Verzeichnis neu(Datum{25, 12, 2026});
  neu.datei("stam.DAT", stamdatei({{"monatlich", "01.01.2026", "31.12.2030"}}));
  neu.p.geschrieben("/daten/stam.DAT", alt);
  EXPECT_EQ(lauf(neu.p, ohne_menue), 0);

  // Only a yearly entry, due in March: after the run the last month file is March, so in
  // June every month file lies in the past; the data were written this half year.
  Verzeichnis selten(Datum{25, 12, 2026});
  selten.datei("stam.DAT", stamdatei({{"j\x84hrlich", "20.03.2020", "31.12.2031"}}));
  ASSERT_EQ(lauf(selten.p, ohne_menue), 0);
  ASSERT_EQ(selten.faeldateien(), std::vector<std::string>{"FL202703.DAT"});
  selten.p.datum = {15, 6, 2027};
  EXPECT_EQ(lauf(selten.p, ohne_menue), 0);
  // Left unused for more than a year: the date needs a person's word.
  selten.p.datum = {16, 7, 2028};
  const auto [status, bericht] = lauf_mit_bericht(selten);
  EXPECT_EQ(status, code::datum_widerspruch);
  EXPECT_NE(bericht.find("die letzte geplante Monatsdatei ist FL202803.DAT, die älteste ist "
                         "FL202706.DAT, geschrieben wurde zuletzt am 15.06.2027"),
            std::string::npos)
      << bericht;
  EXPECT_EQ(lauf_mit_bericht(selten, true).first, 0);

  // Copied from DOS with the times of 1995, from a master file whose entries end in January:
  // no planned month file reaches today, but the oldest month file, the last run's, is a year
  // old at most.
  Verzeichnis endet(Datum{25, 12, 2026});
  endet.datei("stam.DAT", stamdatei({{"monatlich", "01.01.1998", "31.01.2027"}}));
  endet.datei("FL202611.DAT", saetze({faelsatz(2, "20261101")}));
  ASSERT_EQ(lauf(endet.p, ohne_menue), 0);
  for (const auto& [pfad, inhalt] : endet.p.dateien()) endet.p.geschrieben(pfad, {7, 3, 1995});
  endet.p.datum = {20, 12, 2027};
  EXPECT_EQ(lauf(endet.p, ohne_menue), 0);
}

// Files in later months that no run planned (a copy, an empty file a menu made) do not make a
// window: with the clock years ahead the run is refused all the same.
TEST(Datumsabgleich, UngeplanteSpaetereDateienSindKeinFenster) {
  struct Fall {
    const char* was;
    const char* name;
    std::function<Bytes(Verzeichnis&)> inhalt;
  };
  const Fall faelle[] = {
      {"leer, im heutigen Monat", "FL203106.DAT", [](Verzeichnis&) { return Bytes(); }},
      {"leer, im Fenster", "FL203112.DAT", [](Verzeichnis&) { return Bytes(); }},
      {"Kopie der Dezemberdatei im heutigen Monat", "FL203106.DAT",
       [](Verzeichnis& v) { return v.inhalt("FL202612.DAT"); }},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    auto v = dezember_2026();
    ASSERT_EQ(lauf(v->p, ohne_menue), 0);
    v->datei(f.name, f.inhalt(*v));
    v->p.geschrieben(std::string("/daten/") + f.name, {25, 12, 2026});
    v->p.datum = {2, 6, 2031};
    const Dateien vorher = v->p.dateien();
    const auto [status, bericht] = lauf_mit_bericht(*v);
    EXPECT_EQ(status, code::datum_widerspruch) << bericht;
    EXPECT_NE(bericht.find("die letzte geplante Monatsdatei ist FL202712.DAT, die älteste ist "
                           "FL202612.DAT, geschrieben wurde zuletzt am 25.12.2026"),
              std::string::npos)
        << bericht;
    EXPECT_EQ(v->p.dateien(), vorher);
  }
}

// A month file the date check cannot read, beyond the window too, ends the run with its failure
// and changes nothing: it may be the very file that shows the clock set back. The preview and
// the check say the same.
TEST(Datumsabgleich, UnlesbareMonatsdateiHinterDemFenster) {
  struct Fall {
    const char* was;
    Datum heute;
    const char* name;  // beyond today's window
    int danach;        // the status once it can be read again
  };
  const Fall faelle[] = {
      {"Uhr zurueckgestellt, die geplante Datei",
       {26, 12, 2026},
       "FL202801.DAT",
       code::datum_widerspruch},
      {"Uhr richtig, eine leere Datei", {11, 1, 2027}, "FL202902.DAT", 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    auto v = dezember_2026();
    ASSERT_EQ(lauf(v->p, ohne_menue), 0);
    v->p.datum = {10, 1, 2027};
    ASSERT_EQ(lauf(v->p, ohne_menue), 0);  // plans FL202801.DAT
    if (!v->gibt(f.name)) v->datei(f.name, Bytes{});
    v->p.datum = f.heute;
    v->p.kein_zugriff(std::string("/daten/") + f.name);
    const Dateien vorher = v->p.dateien();
    EXPECT_EQ(lauf(v->p, ohne_menue), code::zugriff_verweigert);
    EXPECT_EQ(v->p.dateien(), vorher);
    std::string text, fehler;
    EXPECT_EQ(vorschau(
                  v->p, {Vorschauformat::csv, false, {}},
                  [&](std::string_view t) { return text += t, true; }, fehler),
              code::zugriff_verweigert);
    text.clear();
    EXPECT_EQ(pruefen(
                  v->p, [&](std::string_view t) { return text += t, true; }, fehler),
              1);
    EXPECT_NE(text.find("der nächste Lauf endet daran mit Code 75"), std::string::npos) << text;
    v->p.kein_zugriff(std::string("/daten/") + f.name, false);
    EXPECT_EQ(lauf(v->p, ohne_menue), f.danach);
  }
}

TEST(Datumsabgleich, NurPlanbareSaetzeHinterDemFensterZaehlen) {
  // A file beyond the window that holds nothing due in its own month is no run's plan.
  auto v = dezember_2026();
  v->datei("FL202903.DAT", saetze({faelsatz(2, "20300101")}));
  v->datei("FL202904.DAT", Bytes(100, '\0'));
  EXPECT_EQ(lauf(v->p, ohne_menue), 0);
  v->datei("FL202905.DAT", saetze({faelsatz(2, "20290501")}));
  EXPECT_EQ(lauf(v->p, ohne_menue), code::datum_widerspruch);
  v->p.entferne("/daten/FL202905.DAT");
  // A later month's file that ends with a record due before its month holds carried records,
  // also where it is a copy: it needs a person's look.
  v->datei("FL202702.DAT", saetze({faelsatz(2, "20270201"), faelsatz(3, "20261115")}));
  const auto [status, bericht] = lauf_mit_bericht(*v);
  EXPECT_EQ(status, code::datum_widerspruch);
  EXPECT_NE(bericht.find("FL202702.DAT enthält schon übertragene Sätze"), std::string::npos)
      << bericht;
}

}  // namespace
}  // namespace fael::test
