// Tests of the tools beside the program: beispiel, which writes a sample data directory, and
// faelzeig, which shows the data files. Both are run as the built programs.
// They run them through the POSIX shell, so they are left out on Windows.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/satz.h"
#include "files/satzaufbau.h"
#include "prozess.h"

namespace fael {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using test::Arbeitsverzeichnis;
using test::in_anfuehrung;
using test::lies;
using test::schreibe;

std::string werkzeug(const std::string& name) {
  const fs::path pfad = fs::path(FAEL_TOOLS_DIR) / name;
  EXPECT_TRUE(fs::exists(pfad)) << pfad << " fehlt: das Werkzeug zuerst bauen";
  return in_anfuehrung(pfad);
}

struct Ergebnis {
  int status;
  std::string aus;
  std::string fehler;
};

// Runs a shell command line and collects its exit status, stdout and stderr.
Ergebnis starte(const std::string& befehl) {
  const Arbeitsverzeichnis ablage;
  const std::string voll = "{ " + befehl + " ; } 2>" + in_anfuehrung(ablage / "fehler") +
                           "; echo $? >" + in_anfuehrung(ablage / "status");
  Ergebnis ergebnis{-1, {}, {}};
  FILE* rohr = popen(voll.c_str(), "r");
  if (rohr == nullptr) {
    ADD_FAILURE() << "popen: " << befehl;
    return ergebnis;
  }
  char puffer[4096];
  for (std::size_t n; (n = std::fread(puffer, 1, sizeof puffer, rohr)) > 0;)
    ergebnis.aus.append(puffer, n);
  pclose(rohr);
  ergebnis.fehler = lies(ablage / "fehler");
  ergebnis.status = std::stoi("0" + lies(ablage / "status"));
  return ergebnis;
}

// Every file of a directory with its bytes.
std::map<std::string, std::string> inhalt(const fs::path& verzeichnis) {
  std::map<std::string, std::string> dateien;
  for (const auto& eintrag : fs::directory_iterator(verzeichnis))
    dateien[eintrag.path().filename().string()] = lies(eintrag.path());
  return dateien;
}

std::string_view feld(std::string_view satz, FeldNr nr) {
  return satz.substr(faelfelder[nr].offset, faelfelder[nr].breite);
}

std::string_view ohne_blanks(std::string_view text) {
  const std::size_t ende = text.find_last_not_of(' ');
  return ende == std::string_view::npos ? std::string_view{} : text.substr(0, ende + 1);
}

int monatstage(int jahr, int monat) {
  static constexpr int tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool schalt = (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0;
  return monat == 2 && schalt ? 29 : tage[monat - 1];
}

struct Datum {
  int tag, monat, jahr;
  int monatsschluessel() const { return jahr * 100 + monat; }
};

// A TT.MM.JJJJ text that is a calendar date.
std::optional<Datum> datum_aus(std::string_view text) {
  if (text.size() != 10 || text[2] != '.' || text[5] != '.') return std::nullopt;
  for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  const Datum d{std::stoi(std::string(text.substr(0, 2))),
                std::stoi(std::string(text.substr(3, 2))),
                std::stoi(std::string(text.substr(6, 4)))};
  if (d.monat < 1 || d.monat > 12 || d.tag < 1 || d.tag > monatstage(d.jahr, d.monat))
    return std::nullopt;
  return d;
}

std::vector<std::string> zeilen(const std::string& text) {
  std::vector<std::string> liste;
  std::size_t anfang = 0;
  for (std::size_t ende; (ende = text.find('\n', anfang)) != std::string::npos; anfang = ende + 1)
    liste.push_back(text.substr(anfang, ende - anfang));
  if (anfang < text.size()) liste.push_back(text.substr(anfang));
  return liste;
}

// --- beispiel ---------------------------------------------------------------------------

// The sample for 15 March 2024: the past months run over the year end and February 2024
// is a leap month, so due days 29 to 31 are lowered to the 29th there.
constexpr char stichtag[] = "2024-03-15";
constexpr int jetztmon = 202403;
const std::vector<std::string> vergangene_monate = {"202312", "202401", "202402"};
constexpr char leerer_monat[] = "202310";

class Beispiel : public ::testing::Test {
 protected:
  void SetUp() override {
    const Ergebnis e = starte(werkzeug("beispiel") + " " + in_anfuehrung(daten / "daten") +
                              " --heute " + stichtag);
    ASSERT_EQ(e.status, 0) << e.fehler;
    stamm = lies(daten / "daten" / "stam.DAT");
  }

  fs::path verzeichnis() const { return daten / "daten"; }
  std::size_t stamsaetze() const { return stamm.size() / stamlaenge; }
  std::string_view stamsatz(std::size_t nr) const {  // counted from 1
    return std::string_view(stamm).substr((nr - 1) * stamlaenge, stamlaenge);
  }

  Arbeitsverzeichnis daten;
  std::string stamm;
};

TEST_F(Beispiel, StammdateiEnthaeltJedeArtVonEintrag) {
  ASSERT_EQ(stamm.size() % stamlaenge, 0u);
  ASSERT_GE(stamsaetze(), 13u) << "Kopfsatz und ein Dutzend Eintraege";

  const std::set<std::string_view> intervalle = {"monatlich",       "einmalig",
                                                 "alle 2 Monate",   "viertelj\x84hrlich",
                                                 "halbj\x84hrlich", "j\x84hrlich"};
  EXPECT_EQ(intervalle.count(ohne_blanks(feld(stamsatz(1), sta04))), 0u)
      << "Satz 1 ist ein Kopfsatz, kein Eintrag";

  std::set<std::string_view> gefunden;
  std::set<int> starttage;
  int inaktiv = 0;
  int abgelaufen = 0;
  for (std::size_t nr = 2; nr <= stamsaetze(); ++nr) {
    const std::string_view satz = stamsatz(nr);
    SCOPED_TRACE("Stammsatz " + std::to_string(nr));
    const std::string_view intervall = ohne_blanks(feld(satz, sta04));
    EXPECT_EQ(intervalle.count(intervall), 1u) << intervall;
    gefunden.insert(intervall);
    EXPECT_FALSE(ohne_blanks(feld(satz, sta01)).empty());
    const auto start = datum_aus(feld(satz, sta07));
    const auto ende = datum_aus(feld(satz, sta08));
    ASSERT_TRUE(start && ende) << feld(satz, sta07) << " / " << feld(satz, sta08);
    EXPECT_LE(start->monatsschluessel(), ende->monatsschluessel());
    starttage.insert(start->tag);
    const std::string_view aktiv = feld(satz, sta13);
    ASSERT_TRUE(aktiv == "0" || aktiv == "1") << aktiv;
    inaktiv += aktiv == "0";
    abgelaufen += aktiv == "1" && ende->monatsschluessel() < jetztmon;
  }
  EXPECT_EQ(gefunden, intervalle);
  for (int tag : {29, 30, 31}) EXPECT_EQ(starttage.count(tag), 1u) << "Starttag " << tag;
  EXPECT_EQ(inaktiv, 1);
  EXPECT_GE(abgelaufen, 1);
  EXPECT_NE(stamm.find("M\x81ller GmbH"), std::string::npos) << "Umlaute in Codepage 437";
}

TEST_F(Beispiel, VergangeneMonateHabenFaelligkeitssaetze) {
  std::set<std::string> erwartet = {"stam.DAT", "qtamain.pbc", "FL"s + leerer_monat + ".DAT"};
  for (const std::string& monat : vergangene_monate) erwartet.insert("FL" + monat + ".DAT");
  std::set<std::string> vorhanden;
  for (const auto& [name, bytes] : inhalt(verzeichnis())) vorhanden.insert(name);
  EXPECT_EQ(vorhanden, erwartet);
  EXPECT_EQ(fs::file_size(verzeichnis() / ("FL"s + leerer_monat + ".DAT")), 0u);

  for (const std::string& monat : vergangene_monate) {
    SCOPED_TRACE("FL" + monat + ".DAT");
    const std::string datei = lies(verzeichnis() / ("FL" + monat + ".DAT"));
    ASSERT_GT(datei.size(), 0u);
    ASSERT_EQ(datei.size() % faellaenge, 0u);
    const int jahr = std::stoi(monat.substr(0, 4));
    const int mon = std::stoi(monat.substr(4, 2));

    std::set<std::string_view> status;
    std::set<std::size_t> eintraege;
    for (std::size_t i = 0; i < datei.size() / faellaenge; ++i) {
      const std::string_view satz = std::string_view(datei).substr(i * faellaenge, faellaenge);
      SCOPED_TRACE("Satz " + std::to_string(i + 1));
      // stanr: the master record number, digits left-aligned in four characters.
      const std::string_view nrtext = ohne_blanks(feld(satz, stanr));
      ASSERT_FALSE(nrtext.empty());
      ASSERT_EQ(nrtext.find_first_not_of("0123456789"), std::string_view::npos) << nrtext;
      ASSERT_NE(nrtext.front(), '0');
      const std::size_t nr = std::stoul(std::string(nrtext));
      ASSERT_GE(nr, 2u);
      ASSERT_LE(nr, stamsaetze());
      EXPECT_TRUE(eintraege.insert(nr).second) << "Eintrag " << nr << " doppelt";

      const std::string_view stammsatz = stamsatz(nr);
      EXPECT_EQ(satz.substr(0, stamlaenge), stammsatz) << "die 13 Felder des Stammsatzes";
      EXPECT_EQ(feld(stammsatz, sta13), "1") << "nur aktive Eintraege werden fällig";
      const auto start = datum_aus(feld(stammsatz, sta07));
      const auto ende = datum_aus(feld(stammsatz, sta08));
      ASSERT_TRUE(start && ende);
      EXPECT_LE(start->monatsschluessel(), jahr * 100 + mon);
      EXPECT_GE(ende->monatsschluessel(), jahr * 100 + mon);

      EXPECT_EQ(feld(satz, ttf), feld(stammsatz, sta07).substr(0, 2));
      EXPECT_EQ(feld(satz, fl16), "0       ");
      const int tag = std::min(start->tag, monatstage(jahr, mon));
      EXPECT_EQ(feld(satz, drehdat), monat + (tag < 10 ? "0" : "") + std::to_string(tag) + "  ");
      status.insert(feld(satz, fl17));
    }
    EXPECT_EQ(status, (std::set<std::string_view>{"0", "9"})) << "offene und erledigte Saetze";
  }
}

TEST_F(Beispiel, HauptmenueersatzZeigtDasVerzeichnis) {
  const fs::path menue = verzeichnis() / "qtamain.pbc";
  EXPECT_NE(fs::status(menue).permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_TRUE(lies(menue).starts_with("#!/bin/sh\n"));

  const Ergebnis e = starte("cd " + in_anfuehrung(verzeichnis()) + " && ./qtamain.pbc");
  EXPECT_EQ(e.status, 0) << e.fehler;
  EXPECT_TRUE(e.aus.starts_with(
      "qtamain.pbc: Ersatz für das Hauptmenü – Verzeichnis nach der Reorganisation:\n"))
      << e.aus;
  EXPECT_NE(e.aus.find("FL202401.DAT       " +
                       std::to_string(fs::file_size(verzeichnis() / "FL202401.DAT")) + " Bytes"),
            std::string::npos)
      << e.aus;
  // shown with faelzeig
  EXPECT_NE(e.aus.find("stam.DAT: Stammdatei, " + std::to_string(stamsaetze()) + " Sätze"),
            std::string::npos)
      << e.aus;
}

TEST_F(Beispiel, GleicherStichtagGleicheDateien) {
  const Arbeitsverzeichnis zweites;
  const Ergebnis e = starte(werkzeug("beispiel") + " " + in_anfuehrung(zweites / "daten") +
                            " --heute " + stichtag);
  ASSERT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(inhalt(zweites / "daten"), inhalt(verzeichnis()));
}

TEST_F(Beispiel, UeberschreibtKeineDaten) {
  const auto vorher = inhalt(verzeichnis());
  const Ergebnis e =
      starte(werkzeug("beispiel") + " " + in_anfuehrung(verzeichnis()) + " --heute 2025-07-01");
  EXPECT_NE(e.status, 0);
  EXPECT_FALSE(e.fehler.empty());
  EXPECT_EQ(inhalt(verzeichnis()), vorher);
}

// A directory that holds one of these files is a user's data directory: nothing is written.
TEST(BeispielVerzeichnis, VerweigertJedeDatendatei) {
  struct Fall {
    std::string name;
    bool verweigert;
  };
  const Fall faelle[] = {
      {"stam.DAT", true},     {"STAM.dat", true},    {"FL202001.DAT", true},
      {"fl199901.dat", true}, {"qtamain.pbc", true}, {"notizen.txt", false},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    const Arbeitsverzeichnis ort;
    schreibe(ort / fall.name, "Daten des Anwenders");
    const Ergebnis e =
        starte(werkzeug("beispiel") + " " + in_anfuehrung(ort.pfad()) + " --heute " + stichtag);
    if (fall.verweigert) {
      EXPECT_NE(e.status, 0);
      EXPECT_EQ(inhalt(ort.pfad()),
                (std::map<std::string, std::string>{{fall.name, "Daten des Anwenders"}}));
    } else {
      EXPECT_EQ(e.status, 0) << e.fehler;
      EXPECT_TRUE(fs::exists(ort / "stam.DAT"));
      EXPECT_EQ(lies(ort / fall.name), "Daten des Anwenders");
    }
  }
}

TEST(BeispielAufruf, FalscheArgumenteSchreibenNichts) {
  const std::string falsche[] = {
      "",                         // no directory
      "--heute 2024-02-30 ZIEL",  // no such day
      "ZIEL --heute 15.03.2024",  // not JJJJ-MM-TT
      "ZIEL --heute 1999-05-31",  // the empty past file would lie before 1999
      "ZIEL --heute",             // no value
      "ZIEL ANDERES",             // two directories
  };
  for (std::string argumente : falsche) {
    SCOPED_TRACE(argumente);
    const Arbeitsverzeichnis ort;
    const fs::path ziel = ort / "ziel";
    if (const std::size_t p = argumente.find("ZIEL"); p != std::string::npos)
      argumente.replace(p, 4, in_anfuehrung(ziel));
    const Ergebnis e = starte(werkzeug("beispiel") + " " + argumente);
    EXPECT_NE(e.status, 0);
    EXPECT_FALSE(e.fehler.empty());
    EXPECT_FALSE(fs::exists(ziel));
  }
}

// --- faelzeig ---------------------------------------------------------------------------

// Two due records and a 100-byte incomplete rest. The first record has a customer with a
// comma and a CP437 umlaut, a quote in the contract number, a leading blank, a blank field
// and one that starts with NUL; the second record was never written past a few fields.
std::string kleine_faelligkeitsdatei() {
  Faelsatz erster;
  for (std::size_t nr = 0; nr < faelfelder.size(); ++nr) erster.setze(FeldNr(nr), "");
  erster.setze(sta01, "M\x81ller, Hans");
  erster.setze(sta02, "V\"12");
  erster.setze(sta03, "K");
  erster.setze(sta04, "viertelj\x84hrlich");
  erster.setze(sta05, "1.250,00");
  erster.setze(sta06, "  Miete");
  erster.setze(sta07, "31.01.2024");
  erster.setze(sta08, "31.12.2026");
  erster.setze(sta10, "\0Rest"s);
  erster.setze(sta11, "Zeile");
  erster.setze(sta13, "1");
  erster.setze(stanr, "2");
  erster.setze(ttf, "31");
  erster.setze(fl16, "0");
  erster.setze(fl17, "0");
  erster.setze(drehdat, "20240331");

  Faelsatz zweiter;  // all NUL
  zweiter.setze(sta01,
                "Stra\xE1"
                "e 5");
  zweiter.setze(sta04, "monatlich");
  zweiter.setze(stanr, "10");
  zweiter.setze(fl17, "9");

  return std::string(erster.bytes.data(), faellaenge) +
         std::string(zweiter.bytes.data(), faellaenge) + std::string(100, ' ');
}

TEST(Faelzeig, CsvEnthaeltJedesFeld) {
  const Arbeitsverzeichnis ort;
  schreibe(ort / "FL202403.DAT", kleine_faelligkeitsdatei());
  const Ergebnis e = starte(werkzeug("faelzeig") + " --csv " + in_anfuehrung(ort / "FL202403.DAT"));
  EXPECT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(e.aus,
            "Nr,sta01,sta02,sta03,sta04,sta05,sta06,sta07,sta08,sta09,sta10,sta11,sta12,sta13,"
            "stanr,ttf,fl16,fl17,drehdat\n"
            "1,\"Müller, Hans\",\"V\"\"12\",K,vierteljährlich,\"1.250,00\",  Miete,31.01.2024,"
            "31.12.2026,,,Zeile,,1,2,31,0,0,20240331\n"
            "2,Straße 5,,,monatlich,,,,,,,,,,10,,,9,\n");
  EXPECT_NE(e.fehler.find("+ 100 Bytes unvollständiger Rest"), std::string::npos) << e.fehler;
}

// Columns line up by characters on the screen, not by bytes: "vierteljährlich" has one
// character fewer than bytes in UTF-8.
TEST(Faelzeig, TabelleRichtetNachZeichenAus) {
  const Arbeitsverzeichnis ort;
  const fs::path datei = ort / "FL202403.DAT";
  schreibe(datei, kleine_faelligkeitsdatei());
  const Ergebnis e = starte(werkzeug("faelzeig") + " " + in_anfuehrung(datei));
  EXPECT_EQ(e.status, 0) << e.fehler;
  const std::vector<std::string> z = zeilen(e.aus);
  ASSERT_EQ(z.size(), 4u) << e.aus;
  EXPECT_EQ(z[0], datei.string() + ": Fälligkeitsdatei, 2 Sätze + 100 Bytes unvollständiger Rest");

  auto spalte = [](const std::string& zeile, const std::string& text) {
    const std::size_t byte = zeile.find(text);
    if (byte == std::string::npos) return std::size_t{0};
    std::size_t zeichen = 0;
    for (std::size_t i = 0; i < byte; ++i) zeichen += (zeile[i] & 0xC0) != 0x80;
    return zeichen;
  };
  const std::size_t sta01_spalte = spalte(z[1], "sta01");
  ASSERT_GT(sta01_spalte, spalte(z[1], "sta04"));
  EXPECT_EQ(spalte(z[2], "Müller, Hans"), sta01_spalte) << e.aus;
  EXPECT_EQ(spalte(z[3], "Straße 5"), sta01_spalte) << e.aus;
  EXPECT_EQ(spalte(z[2], "vierteljährlich"), spalte(z[1], "sta04")) << e.aus;
  EXPECT_EQ(spalte(z[2], "20240331"), spalte(z[1], "drehdat")) << e.aus;
}

// The kind of file comes from its name unless --stam or --fael says it.
TEST(Faelzeig, DateiartAusNameOderOption) {
  struct Fall {
    std::string name;
    std::size_t laenge;  // bytes of blanks; npos: the file is missing
    std::string option;
    int status;
    std::string kopf;  // what the first line ends with
  };
  const Fall faelle[] = {
      {"STAM.dat", 666, "", 0, ": Stammdatei, 2 Sätze"},
      {"fl202401.dat", 716, "", 0, ": Fälligkeitsdatei, 2 Sätze"},
      {"daten.bin", 333, "--stam", 0, ": Stammdatei, 1 Satz"},
      {"FL202401.DAT", 716, "--stam", 0, ": Stammdatei, 2 Sätze + 50 Bytes unvollständiger Rest"},
      {"stam.DAT", 0, "--fael", 0, ": Fälligkeitsdatei, 0 Sätze"},
      {"daten.bin", 333, "", 1, ""},
      {"FL209901.DAT", std::string::npos, "", 1, ""},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name + " " + fall.option);
    const Arbeitsverzeichnis ort;
    if (fall.laenge != std::string::npos) schreibe(ort / fall.name, std::string(fall.laenge, ' '));
    const Ergebnis e =
        starte(werkzeug("faelzeig") + " " + fall.option + " " + in_anfuehrung(ort / fall.name));
    EXPECT_EQ(e.status, fall.status) << e.fehler;
    if (fall.status == 0) {
      const std::vector<std::string> z = zeilen(e.aus);
      ASSERT_FALSE(z.empty());
      EXPECT_TRUE(z[0].ends_with(fall.kopf)) << z[0];
    } else {
      EXPECT_NE(e.fehler.find(fall.name), std::string::npos) << e.fehler;
    }
  }
}

}  // namespace
}  // namespace fael

#endif  // !_WIN32
