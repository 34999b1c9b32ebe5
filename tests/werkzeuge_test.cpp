// Tests of the tools beside the program: faelbeispiel, which writes a sample data directory,
// and faelzeig, which shows the data files. Both are run as the built programs.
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
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "files/satz.h"
#include "files/satzaufbau.h"
#include "frame/tabelle.h"
#include "prozess.h"
#include "reorg/journal.h"
#include "version.h"

#include <unistd.h>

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
  ergebnis.status = std::stoi(std::string("0").append(lies(ablage / "status")));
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

// --- faelbeispiel ------------------------------------------------------------------------

// The sample for 15 March 2024: the past months run over the year end and February 2024
// is a leap month, so due days 29 to 31 are lowered to the 29th there.
constexpr char stichtag[] = "2024-03-15";
constexpr int jetztmon = 202403;
const std::vector<std::string> vergangene_monate = {"202312", "202401", "202402"};
constexpr char leerer_monat[] = "202310";

class Beispiel : public ::testing::Test {
 protected:
  void SetUp() override {
    const Ergebnis e = starte(werkzeug("faelbeispiel") + " " + in_anfuehrung(daten / "daten") +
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

// The stand-in main menu is a program (Windows starts no script as qtamain.pbc): a copy of
// faelzeig, which shows the directory when it is started under that name.
TEST_F(Beispiel, HauptmenueersatzZeigtDasVerzeichnis) {
  const fs::path menue = verzeichnis() / "qtamain.pbc";
  EXPECT_NE(fs::status(menue).permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(lies(menue), lies(fs::path(FAEL_TOOLS_DIR) / "faelzeig"));

  const Ergebnis e = starte("cd " + in_anfuehrung(verzeichnis()) + " && ./qtamain.pbc");
  EXPECT_EQ(e.status, 0) << e.fehler;
  EXPECT_TRUE(e.aus.starts_with(
      "qtamain.pbc: Ersatz für das Hauptmenü – Verzeichnis nach der Reorganisation:\n"))
      << e.aus;
  EXPECT_NE(e.aus.find("\n  FL202401.DAT       " +
                       std::to_string(fs::file_size(verzeichnis() / "FL202401.DAT")) + " Bytes\n"),
            std::string::npos)
      << e.aus;
  EXPECT_NE(e.aus.find("\n  FL202310.DAT          0 Bytes\n"), std::string::npos) << e.aus;
  EXPECT_EQ(e.aus.find("qtamain.pbc   "), std::string::npos) << "only the .DAT files";
  // each shown as faelzeig shows it
  EXPECT_NE(e.aus.find("\nstam.DAT: Stammdatei, " + std::to_string(stamsaetze()) + " Sätze\n"),
            std::string::npos)
      << e.aus;
  EXPECT_NE(e.aus.find("\nFL202310.DAT: Fälligkeitsdatei, 0 Sätze\n"), std::string::npos) << e.aus;

  // faelreorg hands over to it after the run.
  const Ergebnis lauf =
      starte("cd " + in_anfuehrung(verzeichnis()) + " && " + in_anfuehrung(FAEL_PROGRAMM));
  EXPECT_EQ(lauf.status, 0) << lauf.fehler;
  EXPECT_NE(lauf.aus.find("qtamain.pbc: Ersatz für das Hauptmenü"), std::string::npos) << lauf.aus;
}

// Another faelzeig with --zeig; without it the one beside the program, or the first in PATH
// when the program was started by its bare name.
TEST(BeispielHauptmenue, FaelzeigNebenanImPathOderGenannt) {
  const Arbeitsverzeichnis ort;
  const fs::path zeig = ort / "anderes-faelzeig";
  schreibe(zeig, "ein anderes faelzeig");
  Ergebnis e = starte(werkzeug("faelbeispiel") + " --zeig " + in_anfuehrung(zeig) + " " +
                      in_anfuehrung(ort / "a") + " --heute " + stichtag);
  ASSERT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(lies(ort / "a" / "qtamain.pbc"), "ein anderes faelzeig");

  e = starte("cd " + in_anfuehrung(ort.pfad()) + " && PATH=" + in_anfuehrung(FAEL_TOOLS_DIR) +
             ":\"$PATH\" faelbeispiel b --heute " + stichtag);
  ASSERT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(lies(ort / "b" / "qtamain.pbc"), lies(fs::path(FAEL_TOOLS_DIR) / "faelzeig"));

  // A faelbeispiel without a faelzeig beside it writes nothing.
  fs::copy_file(fs::path(FAEL_TOOLS_DIR) / "faelbeispiel", ort / "faelbeispiel");
  fs::permissions(ort / "faelbeispiel", fs::perms::owner_all);
  e = starte(in_anfuehrung(ort / "faelbeispiel") + " " + in_anfuehrung(ort / "c"));
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.fehler.find("faelbeispiel: faelzeig weder neben diesem Programm noch im PATH"),
            std::string::npos)
      << e.fehler;
  e = starte(werkzeug("faelbeispiel") + " --zeig " + in_anfuehrung(ort / "fehlt") + " " +
             in_anfuehrung(ort / "c"));
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.fehler.find("keine Datei"), std::string::npos) << e.fehler;
  EXPECT_FALSE(fs::exists(ort / "c"));
}

TEST_F(Beispiel, GleicherStichtagGleicheDateien) {
  const Arbeitsverzeichnis zweites;
  const Ergebnis e = starte(werkzeug("faelbeispiel") + " " + in_anfuehrung(zweites / "daten") +
                            " --heute " + stichtag);
  ASSERT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(inhalt(zweites / "daten"), inhalt(verzeichnis()));
}

TEST_F(Beispiel, UeberschreibtKeineDaten) {
  const auto vorher = inhalt(verzeichnis());
  const Ergebnis e =
      starte(werkzeug("faelbeispiel") + " " + in_anfuehrung(verzeichnis()) + " --heute 2025-07-01");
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
        starte(werkzeug("faelbeispiel") + " " + in_anfuehrung(ort.pfad()) + " --heute " + stichtag);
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

// Every usage error names its problem on stderr, points to --help and writes nothing.
TEST(BeispielAufruf, FalscheArgumenteSchreibenNichts) {
  struct Fall {
    std::string argumente;
    std::string meldung;
  };
  const Fall faelle[] = {
      {"", "kein VERZEICHNIS angegeben"},
      {"''", "VERZEICHNIS ist leer"},
      {"--heute 2024-03-15 -- ''", "VERZEICHNIS ist leer"},
      {"--heute 2024-02-30 ZIEL", "--heute '2024-02-30' ist kein Datum JJJJ-MM-TT"},
      {"ZIEL --heute 15.03.2024", "--heute '15.03.2024' ist kein Datum JJJJ-MM-TT"},
      {"ZIEL --heute 1999-05-31", "Stichtag 31.05.1999 außerhalb von 01.06.1999 bis 31.12.9992"},
      {"ZIEL --heute", "--heute ohne Wert"},
      {"ZIEL --zeig=", "--zeig ohne Wert"},
      {"ZIEL --heute 2024-03-15 --heute=2024-03-16", "--heute zweimal angegeben"},
      {"ZIEL ANDERES", "mehr als ein VERZEICHNIS: "},
      {"--json ZIEL", "unbekannte Option '--json'"},
      {"ZIEL -x", "unbekannte Option '-x'"},
      {"--heutee=1 ZIEL", "unbekannte Option '--heutee=1'"},
  };
  for (Fall f : faelle) {
    SCOPED_TRACE(f.argumente);
    const Arbeitsverzeichnis ort;
    const fs::path ziel = ort / "ziel";
    if (const std::size_t p = f.argumente.find("ZIEL"); p != std::string::npos)
      f.argumente.replace(p, 4, in_anfuehrung(ziel));
    const Ergebnis e = starte(werkzeug("faelbeispiel") + " " + f.argumente);
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.aus, "");
    EXPECT_TRUE(e.fehler.starts_with("faelbeispiel: " + f.meldung)) << e.fehler;
    EXPECT_NE(e.fehler.find("\nAufruf: faelbeispiel "), std::string::npos) << e.fehler;
    EXPECT_NE(e.fehler.find("„faelbeispiel --help“"), std::string::npos) << e.fehler;
    EXPECT_FALSE(fs::exists(ziel));
  }
}

// A directory that cannot be made or written names the path and the cause in German, not
// the library's English text, with status 1. The permission cases run as nobody when the
// tests run as root, since root may write anywhere.
TEST(BeispielVerzeichnis, FehlerNennenPfadUndGrund) {
  const Arbeitsverzeichnis ort;
  const std::string o = ort.pfad().string();
  schreibe(ort / "datei", "x");
  fs::create_symlink("schleife", ort / "schleife");
  fs::create_directory(ort / "ro");
  fs::permissions(ort / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  // as nobody, when root: with setpriv, if it is there
  std::string ohne_root;
  if (::geteuid() == 0) {
    if (starte("command -v setpriv").status != 0) {
      ohne_root = "-";
    } else {
      ohne_root = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
  }
  struct Fall {
    std::string ziel;
    std::string meldung;  // the whole line after "faelbeispiel: "
    bool rechte;          // a case of permissions
  };
  const Fall faelle[] = {
      {o + "/datei/neu", o + "/datei ist kein Verzeichnis", false},
      {o + "/datei", o + "/datei ist kein Verzeichnis", false},
      {o + "/schleife",
       "Die symbolischen Verweise auf dem Weg zu " + o +
           "/schleife bilden eine Schleife (oder sind zu viele hintereinander)",
       false},
      {o + "/schleife/neu",
       "Die symbolischen Verweise auf dem Weg zu " + o +
           "/schleife bilden eine Schleife (oder sind zu viele hintereinander)",
       false},
      {o + "/ro/neu/tiefer",
       "Keine Schreibberechtigung im Verzeichnis " + o + "/ro (neu kann nicht angelegt werden)",
       true},
      {o + "/ro",
       "Keine Schreibberechtigung im Verzeichnis " + o +
           "/ro (stam.DAT kann nicht angelegt werden)",
       true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.ziel);
    if (f.rechte && ohne_root == "-") continue;  // root without a way to drop its rights
    const Ergebnis e = starte((f.rechte ? ohne_root : "") + werkzeug("faelbeispiel") + " --heute " +
                              stichtag + " " + in_anfuehrung(f.ziel));
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.aus, "");
    EXPECT_EQ(e.fehler, "faelbeispiel: " + f.meldung + "\n");
    EXPECT_EQ(e.fehler.find("filesystem"), std::string::npos);
  }
  EXPECT_TRUE(fs::is_empty(ort / "ro"));
}

TEST(BeispielAufruf, HilfeVersionUndOptionsende) {
  const Arbeitsverzeichnis ort;
  for (const std::string option : {"--help", "-h", "ZIEL --help"}) {
    SCOPED_TRACE(option);
    const Ergebnis e = starte("cd " + in_anfuehrung(ort.pfad()) + " && " +
                              werkzeug("faelbeispiel") + " " + option);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.fehler, "");
    EXPECT_TRUE(e.aus.starts_with("Aufruf: faelbeispiel [OPTION]... VERZEICHNIS\n")) << e.aus;
    for (const char* genannt : {"--heute", "--zeig", "--help", "--version", " -h", " -V", " --  "})
      EXPECT_NE(e.aus.find(genannt), std::string::npos) << genannt;
    for (const char* umschrieben : {"fuer", "Faell", "Saetz", "Gross", "Eintraeg", "zurueck"})
      EXPECT_EQ(e.aus.find(umschrieben), std::string::npos) << "Umlaute statt " << umschrieben;
    EXPECT_FALSE(fs::exists(ort / "ZIEL"));
  }
  for (const std::string option : {"--version", "-V"}) {
    const Ergebnis e = starte(werkzeug("faelbeispiel") + " " + option);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.aus, std::string("faelbeispiel ") + FAEL_VERSION + "\n");
  }
  // After -- a name that starts with a dash is the directory.
  const Ergebnis e = starte("cd " + in_anfuehrung(ort.pfad()) + " && " + werkzeug("faelbeispiel") +
                            " --heute " + stichtag + " -- -daten");
  EXPECT_EQ(e.status, 0) << e.fehler;
  EXPECT_TRUE(fs::exists(ort / "-daten" / "stam.DAT"));
  EXPECT_NE(e.aus.find("FL202402.DAT  4 Sätze, 3 offen\n"), std::string::npos) << e.aus;
}

// --- faelzeig ---------------------------------------------------------------------------

// Two due records and a 100-byte incomplete rest. The first record has a customer with a
// comma and a CP437 umlaut, a quote in the contract number, leading blanks and a semicolon,
// a blank field and one that starts with NUL; the second record was never written past a few
// fields.
std::string kleine_faelligkeitsdatei() {
  Faelsatz erster;
  for (std::size_t nr = 0; nr < faelfelder.size(); ++nr) erster.setze(FeldNr(nr), "");
  erster.setze(sta01, "M\x81ller, Hans");
  erster.setze(sta02, "V\"12");
  erster.setze(sta03, "K");
  erster.setze(sta04, "viertelj\x84hrlich");
  erster.setze(sta05, "1.250,00");
  erster.setze(sta06, "  Miete;Nr. 1");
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
  zweiter.setze(drehdat, "");  // blanks: a due record never ends in a zero byte

  return std::string(erster.bytes.data(), faellaenge) +
         std::string(zweiter.bytes.data(), faellaenge) + std::string(100, ' ');
}

std::string zeig(const std::string& argumente) { return werkzeug("faelzeig") + " " + argumente; }

// Both dialects byte for byte: the separator, the quotes where it needs them, the byte order
// mark and the line ends; drehdat as YYYY-MM-DD, the master dates as stored.
TEST(Faelzeig, CsvInBeidenFormen) {
  const Arbeitsverzeichnis ort;
  schreibe(ort / "FL202403.DAT", kleine_faelligkeitsdatei());
  const std::string datei = " " + in_anfuehrung(ort / "FL202403.DAT");
  const std::string name = (ort / "FL202403.DAT").string();
  for (const std::string option : {"--csv", "--format=csv", "--format csv"}) {
    SCOPED_TRACE(option);
    const Ergebnis e = starte(zeig(option + datei));
    EXPECT_EQ(e.status, 0) << e.fehler;
    EXPECT_EQ(e.aus,
              "datei,nr,sta01,sta02,sta03,sta04,sta05,sta06,sta07,sta08,sta09,sta10,sta11,sta12,"
              "sta13,stanr,ttf,fl16,fl17,drehdat\n" +
                  name +
                  ",1,\"Müller, Hans\",\"V\"\"12\",K,vierteljährlich,\"1.250,00\",  Miete;"
                  "Nr. 1,31.01.2024,31.12.2026,,,Zeile,,1,2,31,0,0,2024-03-31\n" +
                  name + ",2,Straße 5,,,monatlich,,,,,,,,,,10,,,9,\n");
    EXPECT_EQ(e.fehler, "faelzeig: " + name +
                            ": unvollständiger Rest von 100 Bytes am Ende, nicht in der Tabelle\n");
  }
  const Ergebnis e = starte(zeig("--format=excel" + datei));
  EXPECT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(e.aus,
            "\xEF\xBB\xBF"
            "datei;nr;sta01;sta02;sta03;sta04;sta05;sta06;sta07;sta08;sta09;sta10;sta11;sta12;"
            "sta13;stanr;ttf;fl16;fl17;drehdat\r\n" +
                name +
                ";1;\"Müller, Hans\";\"V\"\"12\";K;vierteljährlich;\"1.250,00\";\"  Miete;"
                "Nr. 1\";31.01.2024;31.12.2026;;;Zeile;;1;2;31;0;0;2024-03-31\r\n" +
                name + ";2;Straße 5;;;monatlich;;;;;;;;;;10;;;9;\r\n");
}

// Several files make one table: one header, the file named in every row, the fields of a due
// record as soon as one due-date file is among them (empty for the master records).
TEST(Faelzeig, CsvEineTabelleFuerAlleDateien) {
  const Arbeitsverzeichnis ort;
  Stamsatz kopf;
  for (std::size_t nr = 0; nr < stamfeldanzahl; ++nr) kopf.setze(FeldNr(nr), "");
  kopf.setze(sta01, "TERMINSTAMM");
  schreibe(ort / "stam.DAT", std::string(kopf.bytes.data(), stamlaenge));
  schreibe(ort / "FL202403.DAT", kleine_faelligkeitsdatei().substr(faellaenge, faellaenge));
  const std::string im_ort = "cd " + in_anfuehrung(ort.pfad()) + " && ";

  Ergebnis e = starte(im_ort + zeig("--csv stam.DAT FL202403.DAT stam.DAT"));
  EXPECT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(e.aus,
            "datei,nr,sta01,sta02,sta03,sta04,sta05,sta06,sta07,sta08,sta09,sta10,sta11,sta12,"
            "sta13,stanr,ttf,fl16,fl17,drehdat\n"
            "stam.DAT,1,TERMINSTAMM,,,,,,,,,,,,,,,,,\n"
            "FL202403.DAT,1,Straße 5,,,monatlich,,,,,,,,,,10,,,9,\n"
            "stam.DAT,1,TERMINSTAMM,,,,,,,,,,,,,,,,,\n");

  // Master files alone: their 13 fields. A file that cannot be shown is reported, the others
  // are still shown, and the status says that one is missing.
  e = starte(im_ort + zeig("--format=excel stam.DAT fehlt.DAT"));
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.aus,
            "\xEF\xBB\xBF"
            "datei;nr;sta01;sta02;sta03;sta04;sta05;sta06;sta07;sta08;sta09;sta10;sta11;sta12;"
            "sta13\r\n"
            "stam.DAT;1;TERMINSTAMM;;;;;;;;;;;;\r\n");
  EXPECT_EQ(e.fehler, "faelzeig: fehlt.DAT: nicht gefunden\n");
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

// The kind of file comes from its name unless --stam or --fael says it; the file is found
// whatever its letter case, as faelreorg finds it.
TEST(Faelzeig, DateiartAusNameOderOption) {
  struct Fall {
    std::string datei;   // on disk
    std::size_t laenge;  // bytes of blanks; npos: no file
    std::string argumente;
    int status;
    std::string kopf;  // the first line of stdout, or the message on stderr
  };
  const Fall faelle[] = {
      {"STAM.dat", 666, "STAM.dat", 0, "STAM.dat: Stammdatei, 2 Sätze"},
      {"STAM.dat", 333, "stam.DAT", 0, "stam.DAT: Stammdatei, 1 Satz"},
      {"fl202401.dat", 716, "FL202401.DAT", 0, "FL202401.DAT: Fälligkeitsdatei, 2 Sätze"},
      {"Fl202401.Dat", 358, "fL202401.dAT", 0, "fL202401.dAT: Fälligkeitsdatei, 1 Satz"},
      {"daten.bin", 333, "--stam daten.bin", 0, "daten.bin: Stammdatei, 1 Satz"},
      {"FL202401.DAT", 716, "--stam FL202401.DAT", 0,
       "FL202401.DAT: Stammdatei, 2 Sätze + 50 Bytes unvollständiger Rest"},
      {"FL202401.DAT", 359, "FL202401.DAT", 0,
       "FL202401.DAT: Fälligkeitsdatei, 1 Satz + 1 Byte unvollständiger Rest"},
      {"stam.DAT", 0, "--fael stam.DAT", 0, "stam.DAT: Fälligkeitsdatei, 0 Sätze"},
      {"-FL.DAT", 358, "--fael -- -FL.DAT", 0, "-FL.DAT: Fälligkeitsdatei, 1 Satz"},
      {"daten.bin", 333, "daten.bin", 1,
       "faelzeig: daten.bin: Dateiart nicht erkennbar (stam*.DAT, FL*.DAT oder faelreorg.jrn); "
       "--stam oder --fael angeben\n"},
      {"", std::string::npos, "FL209901.DAT", 1, "faelzeig: FL209901.DAT: nicht gefunden\n"},
      {"", std::string::npos, "daten.bin", 1, "faelzeig: daten.bin: nicht gefunden\n"},
      {"", std::string::npos, "fehlt/stam.DAT", 1, "faelzeig: fehlt/stam.DAT: nicht gefunden\n"},
      {"", std::string::npos, "-- --help", 1, "faelzeig: --help: nicht gefunden\n"},
      {"", std::string::npos, ".", 1, "faelzeig: .: ist ein Verzeichnis, keine Datei\n"},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.argumente);
    const Arbeitsverzeichnis ort;
    if (fall.laenge != std::string::npos) schreibe(ort / fall.datei, std::string(fall.laenge, ' '));
    const Ergebnis e = starte("cd " + in_anfuehrung(ort.pfad()) + " && " + zeig(fall.argumente));
    EXPECT_EQ(e.status, fall.status) << e.fehler;
    if (fall.status == 0) {
      const std::vector<std::string> z = zeilen(e.aus);
      ASSERT_FALSE(z.empty());
      EXPECT_EQ(z[0], fall.kopf);
      EXPECT_EQ(e.fehler, "");
    } else {
      EXPECT_EQ(e.fehler, fall.kopf);
      EXPECT_EQ(e.aus, "");
    }
  }
}

// Usage errors name the problem, show the usage and point to --help, on stderr with status 2;
// --help and --version answer on stdout with status 0.
TEST(Faelzeig, Aufruf) {
  struct Fall {
    std::string argumente;
    std::string meldung;
  };
  const Fall falsche[] = {
      {"", "keine DATEI angegeben"},
      {"--csv --csv F", "--csv zweimal angegeben"},
      {"--format=excel F --format=excel", "--format=excel zweimal angegeben"},
      {"--csv --format=excel F", "Format zweimal angegeben: --csv und --format=excel"},
      {"--json F", "unbekannte Option '--json'"},
      {"--formats=csv F", "unbekannte Option '--formats=csv'"},
      {"-x F", "unbekannte Option '-x'"},
      {"--format=json F", "unbekanntes Format 'json' (tabelle, csv oder excel)"},
      {"F --format", "--format ohne Wert (tabelle, csv oder excel)"},
      {"--stam --fael F", "--stam und --fael schließen sich aus"},
      {"--fael F --fael", "--fael zweimal angegeben"},
  };
  for (const Fall& f : falsche) {
    SCOPED_TRACE(f.argumente);
    const Ergebnis e = starte(zeig(f.argumente));
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.aus, "");
    EXPECT_EQ(e.fehler,
              "faelzeig: " + f.meldung +
                  "\nAufruf: faelzeig [OPTION]... DATEI...\nMehr mit „faelzeig --help“.\n");
  }
  for (const std::string option : {"--help", "-h", "F --help"}) {
    SCOPED_TRACE(option);
    const Ergebnis e = starte(zeig(option));
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.fehler, "");
    EXPECT_TRUE(e.aus.starts_with("Aufruf: faelzeig [OPTION]... DATEI...\n")) << e.aus;
    for (const char* genannt : {"--stam", "--fael", "--csv", "--format=tabelle", "--format=csv",
                                "--format=excel", "-h, --help", "-V, --version", " --  "})
      EXPECT_NE(e.aus.find(genannt), std::string::npos) << genannt;
    for (const char* umschrieben : {"fuer", "Faell", "Saetz", "Gross", "ueber", "schliess"})
      EXPECT_EQ(e.aus.find(umschrieben), std::string::npos) << "Umlaute statt " << umschrieben;
  }
  for (const std::string option : {"--version", "-V"}) {
    const Ergebnis e = starte(zeig(option));
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.aus, std::string("faelzeig ") + FAEL_VERSION + "\n");
  }
}

// The carry-over journal: its lines as they stand, and whether it checks out. One that does
// not is shown too, with that note; as CSV it cannot be shown.
TEST(Faelzeig, JournalDesUebertrags) {
  const Arbeitsverzeichnis ort;
  const std::string im_ort = "cd " + in_anfuehrung(ort.pfad()) + " && ";
  const std::string text = kodieren({"FL202612.DAT", 3938, {"FL202610.DAT", "FL202611.DAT"}});
  schreibe(ort / "faelreorg.jrn", text);
  Ergebnis e = starte(im_ort + zeig("FAELREORG.JRN"));
  EXPECT_EQ(e.status, 0) << e.fehler;
  const std::vector<std::string> z = zeilen(text);
  ASSERT_EQ(z.size(), 5u);
  EXPECT_EQ(e.aus,
            "FAELREORG.JRN: Journal des Übertrags, 5 Zeilen\n"
            "  1  faelreorg uebertrag 1\n"
            "  2  ziel 3938 FL202612.DAT\n"
            "  3  quelle FL202610.DAT\n"
            "  4  quelle FL202611.DAT\n"
            "  5  " +
                z[4] +
                "\n"
                "Stimmt: Übertrag nach FL202612.DAT (vorher 3938 Bytes) aus 2 Dateien. Der "
                "nächste Lauf von faelreorg bringt ihn zu Ende.\n");

  // Torn in the middle of a line, as a write cut short leaves it (zero bytes behind).
  schreibe(ort / "faelreorg.jrn", text.substr(0, 50) + std::string(20, '\0'));
  e = starte(im_ort + zeig("faelreorg.jrn"));
  EXPECT_EQ(e.status, 0) << e.fehler;
  EXPECT_NE(e.aus.find("Beim Schreiben abgebrochen, es war noch nichts übertragen."),
            std::string::npos)
      << e.aus;
  // Bytes no write of a journal leaves: a control character and a non-ASCII byte.
  schreibe(ort / "faelreorg.jrn", text.substr(0, 50) + "\x01\\\xC3\xA4");
  e = starte(im_ort + zeig("faelreorg.jrn"));
  EXPECT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(e.aus,
            "faelreorg.jrn: Journal des Übertrags, 3 Zeilen\n"
            "  1  faelreorg uebertrag 1\n"
            "  2  ziel 3938 FL202612.DAT\n"
            "  3  quell\\x01\\x5c\\xc3\\xa4   (ohne Zeilenende)\n"
            "Stimmt nicht: vollständig, aber verändert (Aufbau oder Prüfsumme). faelreorg endet "
            "mit Code 90 und ändert nichts; siehe faelreorg(1).\n");

  // Whole lines, but one changed: the check sum no longer fits.
  std::string geaendert = text;
  geaendert.replace(geaendert.find("3938"), 4, "3939");
  schreibe(ort / "faelreorg.jrn", geaendert);
  e = starte(im_ort + zeig("faelreorg.jrn"));
  EXPECT_NE(e.aus.find("  2  ziel 3939 FL202612.DAT\n"), std::string::npos) << e.aus;
  EXPECT_NE(e.aus.find("\nStimmt nicht: "), std::string::npos) << e.aus;

  schreibe(ort / "faelreorg.jrn", "");
  e = starte(im_ort + zeig("faelreorg.jrn"));
  EXPECT_TRUE(e.aus.starts_with("faelreorg.jrn: Journal des Übertrags, 0 Zeilen\nBeim Schreiben "))
      << e.aus;

  e = starte(im_ort + zeig("--csv faelreorg.jrn"));
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.fehler,
            "faelzeig: faelreorg.jrn: ein Journal hat keine Sätze und lässt sich nur "
            "als Tabelle zeigen\n");
}

// Several files as tables: one after the other, a blank line between them.
// Zero bytes at the end of a due-date file (what a power loss can leave) are no records, as
// for the reorganisation: they are shown as the incomplete trailing part.
TEST(Faelzeig, NullbytesAmEndeSindKeineSaetze) {
  const Arbeitsverzeichnis ort;
  const std::string satz = std::string(faellaenge - 1, 'x') + " ";
  schreibe(ort / "FL202611.DAT", satz + satz + std::string(716, '\0'));
  const std::string im_ort = "cd " + in_anfuehrung(ort.pfad()) + " && ";
  Ergebnis e = starte(im_ort + zeig("FL202611.DAT"));
  EXPECT_TRUE(
      e.aus.starts_with("FL202611.DAT: Fälligkeitsdatei, 2 Sätze + 716 Bytes "
                        "unvollständiger Rest\n"))
      << e.aus;
  e = starte(im_ort + zeig("--csv FL202611.DAT"));
  EXPECT_EQ(std::count(e.aus.begin(), e.aus.end(), '\n'), 3) << e.aus;
}

TEST(Faelzeig, MehrereTabellen) {
  const Arbeitsverzeichnis ort;
  schreibe(ort / "FL202401.DAT", std::string(faellaenge, ' '));
  schreibe(ort / "faelreorg.jrn", "x\n");
  const Ergebnis e = starte("cd " + in_anfuehrung(ort.pfad()) + " && " +
                            zeig("FL202401.DAT fehlt.DAT faelreorg.jrn"));
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.fehler, "faelzeig: fehlt.DAT: nicht gefunden\n");
  EXPECT_TRUE(e.aus.starts_with("FL202401.DAT: Fälligkeitsdatei, 1 Satz\nNr  stanr"));
  EXPECT_NE(e.aus.find("\n\nfaelreorg.jrn: Journal des Übertrags, 1 Zeile\n  1  x\nStimmt nicht"),
            std::string::npos)
      << e.aus;
}

// --- both tools ---------------------------------------------------------------------------

// When the output asked for cannot be written whole (a full disk, a closed standard output),
// every tool says so on stderr and ends with 74, as faelreorg does; faelbeispiel has still
// written its sample then, and the stand-in main menu speaks as qtamain.pbc.
TEST(WerkzeugAusgabe, FehlgeschlageneAusgabeIst74) {
  const Arbeitsverzeichnis ort;
  const Ergebnis probe = starte(werkzeug("faelbeispiel") + " --heute " + stichtag + " " +
                                in_anfuehrung(ort / "daten"));
  ASSERT_EQ(probe.status, 0) << probe.fehler;
  schreibe(ort / "daten" / "faelreorg.jrn",
           kodieren({"FL202403.DAT", 0, {"FL202401.DAT", "FL202402.DAT"}}));
  const std::string im_ort = "cd " + in_anfuehrung(ort / "daten") + " && ";
  struct Fall {
    std::string befehl;
    std::string programm;
  };
  const Fall faelle[] = {
      {im_ort + zeig("stam.DAT"), "faelzeig"},
      {im_ort + zeig("stam.DAT FL202402.DAT faelreorg.jrn"), "faelzeig"},
      {im_ort + zeig("--csv stam.DAT FL202402.DAT"), "faelzeig"},
      {im_ort + zeig("--format=excel FL202401.DAT"), "faelzeig"},
      {zeig("--help"), "faelzeig"},
      {zeig("-V"), "faelzeig"},
      {im_ort + "./qtamain.pbc", "qtamain.pbc"},
      {werkzeug("faelbeispiel") + " --help", "faelbeispiel"},
      {werkzeug("faelbeispiel") + " --version", "faelbeispiel"},
      {werkzeug("faelbeispiel") + " --heute " + stichtag + " " + in_anfuehrung(ort / "neu"),
       "faelbeispiel"},
  };
  for (const Fall& f : faelle) {
    for (const std::string ziel : {">/dev/full", ">&-"}) {
      SCOPED_TRACE(f.befehl + " " + ziel);
      fs::remove_all(ort / "neu");
      const Ergebnis e = starte(f.befehl + " " + ziel);
      EXPECT_EQ(e.status, 74);
      EXPECT_EQ(e.fehler, f.programm + ": die Ausgabe schlug fehl\n");
    }
  }
  EXPECT_EQ(lies(ort / "neu" / "stam.DAT"), lies(ort / "daten" / "stam.DAT"));
  // A file not found as well: the failed output is what the status says.
  const Ergebnis e = starte(im_ort + zeig("fehlt.DAT stam.DAT >/dev/full"));
  EXPECT_EQ(e.status, 74);
  EXPECT_EQ(e.fehler, "faelzeig: fehlt.DAT: nicht gefunden\nfaelzeig: die Ausgabe schlug fehl\n");
}

// The help of every program, and the usage of a wrong call, fit the 80 columns of the
// consoles these installations use (79, so that no console wraps a line).
TEST(WerkzeugAusgabe, HilfeIn79Spalten) {
  for (const std::string& befehl :
       {in_anfuehrung(test::programm), werkzeug("faelzeig"), werkzeug("faelbeispiel")}) {
    for (const std::string& aufruf : {befehl + " --help", befehl + " --gibt-es-nicht"}) {
      SCOPED_TRACE(aufruf);
      const Ergebnis e = starte(aufruf);
      std::istringstream zeilen(e.aus + e.fehler);
      int anzahl = 0;
      for (std::string z; std::getline(zeilen, z); ++anzahl)
        EXPECT_LE(anzeigebreite(z), zeilenbreite) << z;
      EXPECT_GT(anzahl, 2);
    }
  }
}

// --- manual pages ---------------------------------------------------------------------

// Every option the help names is explained in the manual page, and each page points to the
// other two with their section.
TEST(Handbuch, OptionenUndSieheAuch) {
  struct Seite {
    std::string programm;
    std::vector<std::string> optionen;
  };
  const Seite seiten[] = {
      {"faelzeig",
       {"--stam", "--fael", "--format=tabelle", "--format=csv", "--csv", "--format=excel", "-h",
        "--help", "-V", "--version", "--"}},
      {"faelbeispiel", {"--heute", "--zeig", "-h", "--help", "-V", "--version", "--"}},
      {"faelreorg", {}},
  };
  for (const Seite& seite : seiten) {
    SCOPED_TRACE(seite.programm);
    std::string handbuch = lies(fs::path(FAEL_QUELLE) / "docs" / (seite.programm + ".1"));
    ASSERT_FALSE(handbuch.empty());
    for (std::size_t p; (p = handbuch.find("\\-")) != std::string::npos;) handbuch.erase(p, 1);
    const std::string hilfe = starte(werkzeug(seite.programm) + " --help").aus;
    for (const std::string& option : seite.optionen) {
      // as a word of a macro line: ".B --stam", ".BR -h ", " --help", ".BI --heute " JJJJ-MM-TT"
      const bool erklaert = handbuch.find(" " + option + "\n") != std::string::npos ||
                            handbuch.find(" " + option + " ") != std::string::npos;
      EXPECT_TRUE(erklaert) << option;
      EXPECT_NE(hilfe.find(option), std::string::npos) << option;
    }
    const std::size_t siehe = handbuch.find("\n.SH SIEHE AUCH\n");
    ASSERT_NE(siehe, std::string::npos);
    for (const std::string andere : {"faelreorg", "faelzeig", "faelbeispiel"}) {
      if (andere == seite.programm) continue;
      EXPECT_NE(handbuch.find("\n.BR " + andere + " (1)", siehe), std::string::npos) << andere;
    }
  }
}

// The exit statuses the help lists are those of the manual page's EXIT-STATUS, in its order.
TEST(Handbuch, ExitStatusWieInDerHilfe) {
  for (const std::string programm : {"faelzeig", "faelbeispiel"}) {
    SCOPED_TRACE(programm);
    const std::string hilfe = starte(werkzeug(programm) + " --help").aus;
    const std::size_t anfang = hilfe.find("Exit-Status:");
    ASSERT_NE(anfang, std::string::npos);
    const std::string absatz = hilfe.substr(anfang, hilfe.find("Siehe ", anfang) - anfang);
    std::vector<std::string> in_hilfe;
    const std::regex nummer("(?:[,:]\\s)(\\d+)\\s");
    for (std::sregex_iterator i(absatz.begin(), absatz.end(), nummer), ende; i != ende; ++i)
      in_hilfe.push_back((*i)[1]);

    const std::string handbuch = lies(fs::path(FAEL_QUELLE) / "docs" / (programm + ".1"));
    const std::size_t abschnitt = handbuch.find("\n.SH EXIT-STATUS\n");
    ASSERT_NE(abschnitt, std::string::npos);
    const std::string teil =
        handbuch.substr(abschnitt + 1, handbuch.find("\n.SH ", abschnitt + 1) - abschnitt);
    std::vector<std::string> im_handbuch;
    const std::regex eintrag("\\n\\.TP\\n\\.B (\\d+)\\n");
    for (std::sregex_iterator i(teil.begin(), teil.end(), eintrag), ende; i != ende; ++i)
      im_handbuch.push_back((*i)[1]);
    EXPECT_EQ(in_hilfe, im_handbuch) << absatz;
    EXPECT_NE(std::find(in_hilfe.begin(), in_hilfe.end(), "74"), in_hilfe.end());
  }
}

}  // namespace
}  // namespace fael

#endif  // !_WIN32
