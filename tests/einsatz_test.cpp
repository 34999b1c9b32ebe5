// The built program as installations use it: without the hand-over for a DOS main menu, from
// scripts and cron (the record, the log, --check, the detail of a failure on standard error),
// with another workstation's run holding the directory, and on a terminal.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <thread>

#include "prozess.h"
#include "testdaten.h"

namespace fael::test {
namespace {

std::string im(const Arbeitsverzeichnis& v, const std::string& befehl) {
  return "cd " + in_anfuehrung(v.pfad().string()) + " && " + befehl;
}

void schreibe_bytes(const fs::path& pfad, const Bytes& b) {
  schreibe(pfad, std::string(b.begin(), b.end()));
}

// The due-date file of the month versatz months from today's (the sample is built for today).
std::string monatsdatei(int versatz) {
  const std::time_t jetzt = std::time(nullptr);
  std::tm t{};
  ::localtime_r(&jetzt, &t);
  const int laufend = (t.tm_year + 1900) * 12 + t.tm_mon + versatz;
  char name[32];
  std::snprintf(name, sizeof name, "FL%04d%02d.DAT", laufend / 12, laufend % 12 + 1);
  return name;
}

// A main menu as most installations still have it: a DOS program, not startable here.
void dos_hauptmenue(const Arbeitsverzeichnis& v) {
  schreibe(v / "qtamain.pbc",
           std::string("MZ\x90\x00\x03\x00\x00\x00", 8) + std::string(200, '\0'));
}

TEST(Einsatz, OhneHauptmenueFuerEinDosMenue) {
  Arbeitsverzeichnis mit, ohne;
  for (const auto* v : {&mit, &ohne}) {
    beispiel(v->pfad());
  }
  dos_hauptmenue(ohne);
  const Ergebnis e = bash(im(ohne, in_anfuehrung(programm) + " --no-menu"));
  EXPECT_EQ(e.status, 0) << e.ausgabe;
  EXPECT_NE(e.ausgabe.find("Ergebnis: fertig (ohne Hauptmenü)."), std::string::npos) << e.ausgabe;
  // The same files as a run that handed over to a menu.
  ASSERT_EQ(bash(im(mit, in_anfuehrung(programm))).status, 0);
  auto a = inhalt(mit.pfad()), b = inhalt(ohne.pfad());
  EXPECT_EQ(a, b);

  // Without --no-menu the DOS menu cannot be started: 75, and the detail says what to do.
  const Ergebnis d = bash(im(ohne, in_anfuehrung(programm) + " 2>&1 >/dev/null"));
  EXPECT_EQ(d.status, 75);
  EXPECT_EQ(d.ausgabe,
            "faelreorg: Code 75: qtamain.pbc ist kein Programm dieses Systems – mit --no-menu "
            "starten\n");
}

// A start script's reader that went away (`faelreorg | head -1`) does not stop the run: its
// output fails, the work, the log and the status stay those of the reorganisation.
TEST(Einsatz, LeserDerAufhoertHaeltDenLaufNichtAuf) {
  Arbeitsverzeichnis mit, ohne;
  for (const auto* v : {&mit, &ohne}) beispiel(v->pfad());
  ASSERT_EQ(bash(im(mit, in_anfuehrung(programm) + " --no-menu > /dev/null")).status, 0);
  int rohr[2];
  ASSERT_EQ(::pipe(rohr), 0);
  ::close(rohr[0]);  // no reader, from the first byte on
  const pid_t kind = ::fork();
  if (kind == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    if (::chdir(ohne.pfad().c_str()) == 0 && ::dup2(rohr[1], STDOUT_FILENO) >= 0)
      ::execl(programm.c_str(), programm.c_str(), "--no-menu", "--log=lauf.log", nullptr);
    ::_exit(127);
  }
  ::close(rohr[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(kind, &status, 0), kind);
  ASSERT_TRUE(WIFEXITED(status)) << "Signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  auto protokoll = inhalt(ohne.pfad());
  ASSERT_TRUE(protokoll.contains("lauf.log"));
  EXPECT_NE(protokoll["lauf.log"].find("Ergebnis: fertig"), std::string::npos);
  protokoll.erase("lauf.log");
  EXPECT_EQ(protokoll, inhalt(mit.pfad()));
}

TEST(Einsatz, JederFehlerMitSeinerErklaerung) {
  struct Fall {
    std::string was, vorbereitung;
    int status;
    std::string zeile;
  };
  const Fall faelle[] = {
      {"Hauptmenü fehlt", "rm qtamain.pbc", 53, "qtamain.pbc fehlt"},
      {"Hauptmenü ohne Ausführungsrecht", "chmod 644 qtamain.pbc", 75,
       "qtamain.pbc darf nicht ausgeführt werden (kein Ausführungsrecht) – mit --no-menu starten"},
      {"Interpreter des Hauptmenüs fehlt", "printf '#!/gibt/es/nicht\\n' > qtamain.pbc", 75,
       "Der Interpreter /gibt/es/nicht von qtamain.pbc fehlt – mit --no-menu starten"},
      {"heutige Datei ist ein Verzeichnis", "mkdir " + monatsdatei(0), 75,
       monatsdatei(0) + " ist ein Verzeichnis"},
      {"vergangene Datei schreibgeschützt", "chmod 444 " + monatsdatei(-1), 75,
       monatsdatei(-1) + " ist schreibgeschützt und kann nicht gelöscht werden"},
      {"Datei des Fensters schreibgeschützt",
       "touch " + monatsdatei(1) + " && chmod 444 " + monatsdatei(1), 75,
       "Keine Schreibberechtigung für " + monatsdatei(1)},
      {"Journal verändert", "printf 'faelreorg uebertrag 1\\r\\nziel 0 X\\r\\n' > faelreorg.jrn",
       90, "faelreorg.jrn ist vollständig, stimmt aber nicht (verändert?); nichts wurde geändert"},
      {"heutige Datei ein Verweis ins Leere", "ln -s /gibt/es/nicht " + monatsdatei(0), 75,
       monatsdatei(0) + " ist ein Verweis auf eine Datei, die es nicht gibt"},
      {"Dateigrößengrenze", "ulimit -f 1", 61,
       "würde größer, als das System für eine Datei erlaubt"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    Arbeitsverzeichnis v;
    beispiel(v.pfad());
    const Ergebnis e =
        bash(im(v, f.vorbereitung + " && " + in_anfuehrung(programm) + " 2>&1 >/dev/null"));
    EXPECT_EQ(e.status, f.status) << e.ausgabe;
    EXPECT_TRUE(e.ausgabe.starts_with("faelreorg: Code " + std::to_string(f.status) + ": "))
        << e.ausgabe;
    EXPECT_NE(e.ausgabe.find(f.zeile), std::string::npos) << e.ausgabe;
  }
  // The directory itself gone: named as the shell knows it.
  Arbeitsverzeichnis v;
  const std::string weg = (v / "weg").string();
  const Ergebnis e =
      bash("mkdir " + in_anfuehrung(weg) + " && cd " + in_anfuehrung(weg) + " && rmdir " +
           in_anfuehrung(weg) + " && " + in_anfuehrung(programm) + " 2>&1 >/dev/null");
  EXPECT_EQ(e.status, 76);
  EXPECT_EQ(e.ausgabe, "faelreorg: Code 76: Das Verzeichnis " + weg + " gibt es nicht mehr\n");
}

// Active entries that plan nothing for a reason other than the window: named in the preview,
// by --check and in the record of the run.
TEST(Einsatz, NichtPlanbareEintraegeWerdenGenannt) {
  Arbeitsverzeichnis v;
  std::vector<Eintrag> e = {
      {"monatlich", "01.01.2026", "31.12.2028"},
      {"w\x94"
       "chentlich",
       "01.01.2026", "31.12.2028", "1", "Wochenmarkt"},
      {"monatlich", "00.01.2026", "31.12.2028", "1", "Tag Null"},
      {"monatlich", "01.01.2026", "2028-12-31", "1", "ISO Datum"},
      {"monatlich", "2025-01-01", "31.12.2028", "1", "ISO Beginn"},  // planned by position
      {" monatlich", "01.01.2026", "31.12.2028", "1", "Blank davor"},
      {"MONATLICH", "01.01.2026", "31.12.2028", "1", "Grossbuchstaben"},
      {"monatlich", "01.01.2026", "", "1", "Ohne Ende"},
      {"monatlich", "01.01.2020", "31.12.2020", "1", "Vorbei"},  // outside the window: silent
      {"w\x94"
       "chentlich",
       "01.01.2026", "31.12.2028", "0", "Inaktiv"},  // inactive: silent
  };
  Bytes stam = stamdatei(e);
  // Records up to 10001: the last one does not fit stanr.
  const Stamsatz leer = stamsatz({"monatlich", "01.01.2026", "31.12.2028", "0"});
  while (stam.size() / stamlaenge < 10000)
    stam.insert(stam.end(), leer.bytes.begin(), leer.bytes.end());
  const Stamsatz gross =
      stamsatz({"monatlich", "01.01.2026", "31.12.2028", "1", "Satz Zehntausend"});
  stam.insert(stam.end(), gross.bytes.begin(), gross.bytes.end());
  schreibe_bytes(v / "stam.DAT", stam);
  dos_hauptmenue(v);
  const std::vector<std::string> erwartet = {
      "Wochenmarkt",     "Intervall „wöchentlich“ unbekannt",
      "Tag Null",        "Fälligkeitstag unter 1",
      "ISO Datum",       "Ende „2028-12-31“ ist kein lesbares Datum",
      "Blank davor",     "Intervall „ monatlich“ unbekannt",
      "Grossbuchstaben", "Intervall „MONATLICH“ unbekannt",
      "Ohne Ende",       "kein Enddatum",
      "10001",           "Satznummer über 9999"};
  const std::string zeit;
  const Ergebnis vorschau = bash(im(v, zeit + in_anfuehrung(programm) + " --dry-run --no-menu"));
  EXPECT_EQ(vorschau.status, 0) << vorschau.ausgabe;
  EXPECT_NE(vorschau.ausgabe.find("7 Einträge nicht planbar"), std::string::npos)
      << vorschau.ausgabe;
  const Ergebnis csv =
      bash(im(v, zeit + in_anfuehrung(programm) + " --dry-run --no-menu --format=csv"));
  EXPECT_NE(csv.ausgabe.find("nicht_planbar,,,3,Wochenmarkt,,,Intervall „wöchentlich“ unbekannt\n"),
            std::string::npos)
      << csv.ausgabe.substr(0, 1500);
  const Ergebnis pruefung = bash(im(v, zeit + in_anfuehrung(programm) + " --check"));
  EXPECT_EQ(pruefung.status, 1);
  // Planned by the positions of its text, as before, but --check points it out.
  EXPECT_NE(pruefung.ausgabe.find("Satz 6 (ISO Beginn): Beginn „2025-01-01“ ist kein lesbares "
                                  "Datum; es wird nach den Stellen"),
            std::string::npos)
      << pruefung.ausgabe;
  const Ergebnis lauf = bash(im(v, zeit + in_anfuehrung(programm) + " --no-menu"));
  EXPECT_EQ(lauf.status, 0);
  EXPECT_NE(lauf.ausgabe.find("Nicht planbar: 7 Einträge"), std::string::npos) << lauf.ausgabe;
  for (const Ergebnis* r : {&vorschau, &pruefung, &lauf})
    for (const std::string& text : erwartet)
      EXPECT_NE(r->ausgabe.find(text), std::string::npos) << text << "\n"
                                                          << r->ausgabe.substr(0, 3000);
  EXPECT_EQ(vorschau.ausgabe.find("Vorbei"), std::string::npos);
  EXPECT_EQ(pruefung.ausgabe.find("Inaktiv"), std::string::npos);
}

TEST(Einsatz, PruefungNenntWasJemandAnsehenSollte) {
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  const std::string pruefe = in_anfuehrung(programm) + " --check";
  // A sample directory before its run: past files, but nothing wrong.
  Ergebnis e = bash(im(v, pruefe));
  EXPECT_EQ(e.status, 0) << e.ausgabe;
  EXPECT_EQ(e.ausgabe, "");
  // A failure the run will meet, though every file reads well: a past file it may not delete.
  bash(im(v, "chmod 444 " + monatsdatei(-3)));
  e = bash(im(v, pruefe));
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.ausgabe.find("Der nächste Lauf endet mit Code 75: " + monatsdatei(-3)),
            std::string::npos)
      << e.ausgabe;
  bash(im(v, "chmod 644 " + monatsdatei(-3)));
  const auto vorher = inhalt(v.pfad());
  std::string klein = monatsdatei(-1);
  for (char& c : klein) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bash(im(v, "printf 'xxxx' >> " + monatsdatei(-2) + " && cp " + monatsdatei(-1) + " " + klein +
                 " && mkdir " + monatsdatei(3) +
                 " && printf 'faelreorg uebertrag 1\\nziel 1' > faelreorg.jrn"));
  e = bash(im(v, pruefe));
  EXPECT_EQ(e.status, 1);
  for (const std::string& text :
       {monatsdatei(-2) + " endet mit 4 Bytes, die keinen ganzen Satz bilden",
        monatsdatei(-1) + " und " + klein + ": mehrere Schreibweisen eines Monats",
        monatsdatei(3) + " ist ein Verzeichnis",
        std::string("faelreorg.jrn: beim Schreiben abgebrochen")})
    EXPECT_NE(e.ausgabe.find(text), std::string::npos) << text << "\n" << e.ausgabe;
  // Nothing changed, not even a missing stam.DAT created.
  bash(im(v, "rm stam.DAT"));
  e = bash(im(v, pruefe));
  EXPECT_NE(e.ausgabe.find("stam.DAT fehlt"), std::string::npos);
  EXPECT_FALSE(fs::exists(v / "stam.DAT"));
  // A directory that cannot be read: its failure code.
  Arbeitsverzeichnis w;
  const std::string weg = (w / "weg").string();
  e = bash("mkdir " + in_anfuehrung(weg) + " && cd " + in_anfuehrung(weg) + " && rmdir " +
           in_anfuehrung(weg) + " && " + in_anfuehrung(programm) + " --check");
  EXPECT_EQ(e.status, 76) << e.ausgabe;
  (void)vorher;
}

// The record tells what happened, not what was about to: a carry-over that could not write
// its records carried and dropped nothing.
TEST(Einsatz, BerichtNenntNurWasGeschah) {
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  dos_hauptmenue(v);
  const Ergebnis e = bash(im(v, "ulimit -f 3 && " + in_anfuehrung(programm) + " --no-menu"));
  EXPECT_EQ(e.status, 61) << e.ausgabe;
  EXPECT_NE(e.ausgabe.find(monatsdatei(0) + ": 6 neue Sätze"), std::string::npos) << e.ausgabe;
  EXPECT_EQ(e.ausgabe.find("übertragen:"), std::string::npos) << e.ausgabe;
  EXPECT_NE(e.ausgabe.find("0 geschlossene Sätze entfallen, 1 Datei gelöscht."), std::string::npos)
      << e.ausgabe;
  const Ergebnis vorschau = bash(im(v, in_anfuehrung(programm) + " --dry-run --no-menu"));
  EXPECT_EQ(vorschau.status, 0);
}

TEST(Einsatz, ProtokollBleibtBegrenzt) {
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  dos_hauptmenue(v);
  const std::string log = (v / "lauf.log").string();
  schreibe(log, std::string(1 << 20, 'a') + "\n");
  const Ergebnis e = bash(im(v, in_anfuehrung(programm) + " --no-menu --log=lauf.log >/dev/null"));
  ASSERT_EQ(e.status, 0) << e.ausgabe;
  // The full log became lauf.log.1; the new one holds this run, with moment and directory.
  EXPECT_EQ(fs::file_size(log + ".1"), (1u << 20) + 1);
  const std::string neu = lies(log);
  EXPECT_NE(neu.find("  " + v.pfad().string() + "\n"), std::string::npos) << neu;
  EXPECT_NE(neu.find("Ergebnis: fertig (ohne Hauptmenü)."), std::string::npos) << neu;
  // A second run appends.
  bash(im(v, in_anfuehrung(programm) + " --no-menu --log=lauf.log >/dev/null"));
  const std::string zwei = lies(log);
  EXPECT_GT(zwei.size(), neu.size());
  EXPECT_TRUE(zwei.starts_with(neu));
  // Just below the bound: a record that would take it past goes into a new log instead.
  schreibe(log, std::string((1 << 20) - 101, 'b') + "\n");  // 100 bytes below it
  for (int lauf = 0; lauf < 3; ++lauf) {
    bash(im(v, in_anfuehrung(programm) + " --no-menu --log=lauf.log >/dev/null"));
    EXPECT_LE(fs::file_size(log), 1u << 20);
  }
  EXPECT_LE(fs::file_size(log + ".1"), 1u << 20);  // rotated again, no longer the oversize one
}

TEST(Einsatz, WartetAufDenLaufEinerAnderenArbeitsstation) {
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  dos_hauptmenue(v);
  // Another workstation's run: a lock on the directory, held for two seconds.
  const int fd = ::open(v.pfad().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  const auto start = std::chrono::steady_clock::now();
  std::thread freigabe([&] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ::flock(fd, LOCK_UN);
  });
  const Ergebnis e = bash(im(v, in_anfuehrung(programm) + " --no-menu"));
  freigabe.join();
  ::close(fd);
  EXPECT_EQ(e.status, 0) << e.ausgabe;
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  const auto warte = e.ausgabe.find("Warte auf die Reorganisation einer anderen Arbeitsstation");
  EXPECT_NE(warte, std::string::npos) << e.ausgabe;
  EXPECT_LT(warte, e.ausgabe.find("Ergebnis: fertig"));
}

// The preview ends with the status the run ends with, also for names that open no file.
TEST(Einsatz, VorschauEndetWieDerLauf) {
  struct Fall {
    std::string was, vorbereitung;
    int status;
  };
  const Fall faelle[] = {
      {"vergangene Datei ein Verweis ins Leere", "ln -s /gibt/es/nicht " + monatsdatei(-4), 0},
      {"Datei des Fensters ein Verweis ins Leere", "ln -s /gibt/es/nicht " + monatsdatei(2), 75},
      {"Stammdatei ein Verweis ins Leere", "rm stam.DAT && ln -s /gibt/es/nicht stam.DAT", 75},
      // The journal is discarded, and the carry-over writes one of its own under that name.
      {"Journal beim Schreiben abgebrochen",
       "printf 'faelreorg uebertrag 1\\nziel 2148 ' > faelreorg.jrn", 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    Arbeitsverzeichnis v;
    beispiel(v.pfad());
    dos_hauptmenue(v);
    bash(im(v, f.vorbereitung));
    const auto vorher = inhalt(v.pfad());
    const Ergebnis vorschau = bash(im(v, in_anfuehrung(programm) + " --dry-run --no-menu"));
    EXPECT_EQ(inhalt(v.pfad()), vorher);
    const Ergebnis lauf = bash(im(v, in_anfuehrung(programm) + " --no-menu"));
    EXPECT_EQ(vorschau.status, f.status) << vorschau.ausgabe.substr(
        vorschau.ausgabe.size() > 400 ? vorschau.ausgabe.size() - 400 : 0);
    EXPECT_EQ(lauf.status, f.status) << lauf.ausgabe;
  }
}

// The preview's scratch file is its own: when it cannot be had, the preview and the check say
// so and end with 74, instead of foretelling a failure of the run, which goes through.
TEST(Einsatz, OhneZwischendateiKeineVorhersage) {
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  for (const char* art : {" --dry-run --no-menu", " --check"}) {
    SCOPED_TRACE(art);
    const Ergebnis e =
        bash(im(v, "TMPDIR=/gibt/es/nicht " + in_anfuehrung(programm) + art + " > /dev/null"));
    EXPECT_EQ(e.status, 74);
    EXPECT_NE(e.ausgabe.find("faelreorg: die Zwischendatei der Vorschau"), std::string::npos)
        << e.ausgabe;
    EXPECT_EQ(e.ausgabe.find("Der Lauf würde"), std::string::npos) << e.ausgabe;
  }
  EXPECT_EQ(bash(im(v, "TMPDIR=/gibt/es/nicht " + in_anfuehrung(programm) + " --no-menu")).status,
            0);
}

// The preview and the check read the directory under a shared lock: they wait for a running
// reorganisation, but not for each other (or any other reader).
TEST(Einsatz, VorschauUndPruefungWartenNurAufEinenLauf) {
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  const int fd = ::open(v.pfad().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_SH), 0);  // another reader
  for (const char* art : {" --dry-run", " --check"}) {
    const Ergebnis e = bash(im(v, "timeout 20 " + in_anfuehrung(programm) + art));
    EXPECT_NE(e.status, 124) << art << ": hat gewartet";
    EXPECT_EQ(e.ausgabe.find("Warte auf"), std::string::npos) << e.ausgabe;
  }
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);  // a reorganisation
  std::thread freigabe([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::flock(fd, LOCK_UN);
  });
  const Ergebnis e = bash(im(v, in_anfuehrung(programm) + " --dry-run"));
  freigabe.join();
  ::close(fd);
  EXPECT_EQ(e.status, 0) << e.ausgabe;
  const auto warte = e.ausgabe.find("Warte auf die Reorganisation einer anderen Arbeitsstation");
  EXPECT_NE(warte, std::string::npos) << e.ausgabe;
  EXPECT_LT(warte, e.ausgabe.find("Summe:"));
}

// Where the file system offers no locks, the run goes on and says so.
TEST(Einsatz, OhneSperrenDesDateisystems) {
  if (bash("strace -o /dev/null true").status != 0)
    GTEST_SKIP() << "strace fehlt oder darf nicht verfolgen";
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  dos_hauptmenue(v);
  const Ergebnis e = bash(im(v,
                             "ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 strace -o /dev/null -e "
                             "inject=flock:error=ENOLCK " +
                                 in_anfuehrung(programm) + " --no-menu"));
  EXPECT_EQ(e.status, 0) << e.ausgabe;
  EXPECT_NE(e.ausgabe.find("Das Dateisystem bietet keine Sperren; ohne Sperre gelaufen."),
            std::string::npos)
      << e.ausgabe;
  EXPECT_NE(e.ausgabe.find("faelreorg: Das Dateisystem von " + v.pfad().string() +
                           " bietet keine Sperren"),
            std::string::npos)
      << e.ausgabe;
}

// The preview's own output failing (a full disk): a message on standard error, status 74.
TEST(Einsatz, AusgabeDerVorschauSchlaegtFehl) {
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  for (const char* art : {" --dry-run", " --dry-run --format=csv", " --help"}) {
    const Ergebnis e = bash(im(v, in_anfuehrung(programm) + art + " >/dev/full"));
    EXPECT_EQ(e.status, 74) << art;
    EXPECT_NE(e.ausgabe.find("faelreorg: die Ausgabe schlug fehl"), std::string::npos) << art;
  }
  // Closed descriptors: the output fails as well, and no file opened meanwhile takes it.
  const auto vorher = inhalt(v.pfad());
  for (const char* umleitung : {" >&-", " >&- 2>&-", " <&- >&- 2>&-"}) {
    const Ergebnis e = bash(im(v, in_anfuehrung(programm) + " --dry-run" + umleitung));
    EXPECT_EQ(e.status, 74) << umleitung;
    EXPECT_EQ(inhalt(v.pfad()), vorher) << umleitung;
  }
}

// An undo from a script whose reader went away: the undo is done, and its status is the
// undo's; its preview's output failing is 74, as the run's preview's.
TEST(Einsatz, RuecknahmeAusEinemSkript) {
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  dos_hauptmenue(v);
  const auto vorher = inhalt(v.pfad());
  ASSERT_EQ(bash(im(v, in_anfuehrung(programm) + " --no-menu >/dev/null")).status, 0);
  const Ergebnis vorschau = bash(im(v, in_anfuehrung(programm) + " --undo --dry-run >/dev/full"));
  EXPECT_EQ(vorschau.status, 74);
  const Ergebnis e = bash(im(v, in_anfuehrung(programm) + " --undo >/dev/full"));
  EXPECT_EQ(e.status, 0) << e.ausgabe;
  EXPECT_EQ(inhalt(v.pfad()), vorher);
  const Ergebnis zweite = bash(im(v, in_anfuehrung(programm) + " --undo"));
  EXPECT_EQ(zweite.status, 94);
  EXPECT_NE(zweite.ausgabe.find("faelreorg: Code 94: Der Lauf vom "), std::string::npos)
      << zweite.ausgabe;
}

// Raw bytes on a pseudo-terminal: after the hand-over screen and after a failure the terminal
// is usable (attributes reset, cursor shown), and after a failure the cursor stands below the
// banner and the detail.
TEST(Einsatz, TerminalNachJedemEnde) {
  if (bash("script -qec true /dev/null").status != 0) GTEST_SKIP() << "script fehlt";
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  const auto am_terminal = [&](const std::string& vorher) {
    return bash(im(v, vorher + " TERM=xterm script -qec " + in_anfuehrung(in_anfuehrung(programm)) +
                          " /dev/null"));
  };
  const Ergebnis ok = am_terminal("");
  // Grey screen (black on light grey), cleared, then reset and the cursor shown, before the menu.
  const auto grau = ok.ausgabe.find("\x1b[30;47m\x1b[2J\x1b[H\x1b[0m\x1b[?25h");
  EXPECT_NE(grau, std::string::npos) << ok.ausgabe;
  EXPECT_EQ(ok.status, 0);
  const Ergebnis fehler = am_terminal("rm qtamain.pbc &&");
  const auto zeile = fehler.ausgabe.find(" FEHLERMELDUNG :   CODE  53   ");
  const auto detail = fehler.ausgabe.find("qtamain.pbc fehlt");
  const auto ende = fehler.ausgabe.rfind("\x1b[21;1H\x1b[0m\x1b[?25h");
  EXPECT_NE(zeile, std::string::npos) << fehler.ausgabe;
  EXPECT_LT(zeile, detail);
  EXPECT_LT(detail, ende);
  EXPECT_NE(ende, std::string::npos) << fehler.ausgabe;
  // TERM=dumb: the plain lines, no control sequences.
  const Ergebnis dumm =
      bash(im(v, "TERM=dumb script -qec " + in_anfuehrung(in_anfuehrung(programm)) + " /dev/null"));
  EXPECT_EQ(dumm.ausgabe.find('\x1b'), std::string::npos) << dumm.ausgabe;
  EXPECT_NE(dumm.ausgabe.find("Reorganisation der Fälligkeitsdateien"), std::string::npos);
  EXPECT_NE(dumm.ausgabe.find("QTAVIR\r\n"), std::string::npos) << dumm.ausgabe;
}

}  // namespace
}  // namespace fael::test

#endif  // !_WIN32
