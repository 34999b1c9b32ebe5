// The built program as installations use it: without the hand-over for a DOS main menu, from
// scripts and cron (the record, the log, --check, the detail of a failure on standard error),
// with another workstation's run holding the directory, and on a terminal.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <regex>
#include <sstream>
#include <thread>

#include "files/sperrdatei.h"
#include "platform/posix/prozess.h"
#include "prozess.h"
#include "testdaten.h"

namespace fael::test {
namespace {

void schreibe_bytes(const fs::path& pfad, const Bytes& b) {
  schreibe(pfad, std::string(b.begin(), b.end()));
}

// Whether a process waits, blocked, for a lock on the directory: /proc/locks names a waiter
// with "->" and the directory's inode.
bool wartet_auf_sperre(const fs::path& verzeichnis) {
  struct stat st {};
  if (::stat(verzeichnis.c_str(), &st) != 0) return false;
  std::string inode = std::to_string(st.st_ino);
  inode.insert(inode.begin(), ':');
  inode.push_back(' ');
  std::istringstream zeilen(lies("/proc/locks"));
  for (std::string z; std::getline(zeilen, z);)
    if (z.find(" -> ") != std::string::npos && z.find(inode) != std::string::npos) return true;
  return false;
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
  EXPECT_EQ(d.ausgabe, "faelreorg: Code 75 in " + ohne.pfad().string() +
                           ": qtamain.pbc ist kein Programm dieses Systems – mit --no-menu "
                           "starten. Die Reorganisation ist fertig, nur das Hauptmenü wurde "
                           "nicht gestartet. Siehe faelreorg(1), EXIT-STATUS 75.\n");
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

// The preview, the check, the help and the tools whose reader went away (`| head`, `| less`
// quit early) end without a word, as other tools do: by SIGPIPE. A real failure of the output
// keeps its message and 74 (Einsatz.AusgabeDerVorschauSchlaegtFehl).
TEST(Einsatz, LeserDerAufhoertIstKeinFehlerDerAusgabe) {
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  bash(im(v, "chmod 444 " + monatsdatei(-1)));  // a finding for the check
  const std::string zeig = werkzeuge + "/faelzeig";
  const std::vector<std::vector<std::string>> aufrufe = {
      {programm, "--dry-run"}, {programm, "--dry-run", "--format=csv"},
      {programm, "--check"},   {programm, "--help"},
      {zeig, "stam.DAT"},      {zeig, "--csv", "stam.DAT"}};
  const auto vorher = inhalt(v.pfad());
  for (const auto& aufruf : aufrufe) {
    SCOPED_TRACE(aufruf.back());
    int rohr[2];
    ASSERT_EQ(::pipe(rohr), 0);
    ::close(rohr[0]);  // no reader
    const std::string fehler = (v / "fehler.txt").string();
    const pid_t kind = ::fork();
    if (kind == 0) {
      ::signal(SIGPIPE, SIG_DFL);
      std::vector<char*> argv;
      for (const std::string& a : aufruf) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      const int fd = ::open(fehler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (::chdir(v.pfad().c_str()) == 0 && ::dup2(rohr[1], STDOUT_FILENO) >= 0 &&
          ::dup2(fd, STDERR_FILENO) >= 0)
        ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(rohr[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
    EXPECT_EQ(lies(fehler), "");
    fs::remove(fehler);
  }
  EXPECT_EQ(inhalt(v.pfad()), vorher);
}

TEST(Einsatz, JederFehlerMitSeinerErklaerung) {
  struct Fall {
    std::string was, vorbereitung;
    int status;
    std::string zeile, zu_tun;
  };
  const std::string menue_nicht =
      "Die Reorganisation ist fertig, nur das Hauptmenü wurde nicht "
      "gestartet.";
  const std::string recht = "Das Recht geben oder den Namen frei machen, dann erneut starten.";
  const std::string journal_offen =
      "Der Übertrag ist nicht abgeschlossen (faelreorg.jrn liegt im Verzeichnis); der nächste "
      "Lauf schließt ihn ab";
  const Fall faelle[] = {
      {"Hauptmenü fehlt", "rm qtamain.pbc", 53, "qtamain.pbc fehlt",
       menue_nicht + " qtamain.pbc ins Datenverzeichnis legen oder mit --no-menu starten."},
      {"Hauptmenü ohne Ausführungsrecht", "chmod 644 qtamain.pbc", 75,
       "qtamain.pbc darf nicht ausgeführt werden (kein Ausführungsrecht) – mit --no-menu starten",
       menue_nicht},
      {"Interpreter des Hauptmenüs fehlt", "printf '#!/gibt/es/nicht\\n' > qtamain.pbc", 75,
       "Der Interpreter /gibt/es/nicht von qtamain.pbc fehlt – mit --no-menu starten", menue_nicht},
      {"heutige Datei ist ein Verzeichnis", "mkdir " + monatsdatei(0), 75,
       monatsdatei(0) + " ist ein Verzeichnis", recht},
      // Left in the middle of its carry-over: the line says so, and that the next run ends it.
      {"vergangene Datei schreibgeschützt", "chmod 444 " + monatsdatei(-1), 75,
       monatsdatei(-1) + " ist schreibgeschützt und kann nicht gelöscht werden", journal_offen},
      {"Datei des Fensters schreibgeschützt",
       "touch " + monatsdatei(1) + " && chmod 444 " + monatsdatei(1), 75,
       "Keine Schreibberechtigung für " + monatsdatei(1), recht},
      {"Journal verändert", "printf 'faelreorg uebertrag 1\\r\\nziel 0 X\\r\\n' > faelreorg.jrn",
       90, "faelreorg.jrn ist vollständig, stimmt aber nicht (verändert?). Nichts wurde geändert.",
       "faelzeig faelreorg.jrn"},
      {"heutige Datei ein Verweis ins Leere", "ln -s /gibt/es/nicht " + monatsdatei(0), 75,
       monatsdatei(0) + " ist ein Verweis auf eine Datei, die es nicht gibt", recht},
      {"Dateigrößengrenze", "ulimit -f 1", 61,
       "würde größer, als das System für eine Datei erlaubt",
       "Platz schaffen (oder die Dateigrößengrenze heben), dann erneut starten."},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    Arbeitsverzeichnis v;
    beispiel(v.pfad());
    const Ergebnis e =
        bash(im(v, f.vorbereitung + " && " + in_anfuehrung(programm) + " 2>&1 >/dev/null"));
    EXPECT_EQ(e.status, f.status) << e.ausgabe;
    // The line stands on its own: the directory, what failed, what to do, where to read on.
    EXPECT_TRUE(e.ausgabe.starts_with("faelreorg: Code " + std::to_string(f.status) + " in " +
                                      v.pfad().string() + ": "))
        << e.ausgabe;
    EXPECT_NE(e.ausgabe.find(f.zeile), std::string::npos) << e.ausgabe;
    EXPECT_NE(e.ausgabe.find(f.zu_tun), std::string::npos) << e.ausgabe;
    EXPECT_TRUE(e.ausgabe.ends_with(". Siehe faelreorg(1), EXIT-STATUS " +
                                    std::to_string(f.status) + ".\n"))
        << e.ausgabe;
  }
  // The directory itself gone: named as the shell knows it.
  Arbeitsverzeichnis v;
  const std::string weg = (v / "weg").string();
  const Ergebnis e =
      bash("mkdir " + in_anfuehrung(weg) + " && cd " + in_anfuehrung(weg) + " && rmdir " +
           in_anfuehrung(weg) + " && " + in_anfuehrung(programm) + " 2>&1 >/dev/null");
  EXPECT_EQ(e.status, 76);
  EXPECT_EQ(e.ausgabe, "faelreorg: Code 76: Das Verzeichnis " + weg +
                           " gibt es nicht mehr. Im Datenverzeichnis starten. Siehe faelreorg(1), "
                           "EXIT-STATUS 76.\n");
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
       "01.01.2026", "31.12.2028", "0", "Inaktiv"},                  // inactive: silent
      {"monatlich", "2026-01-01", "2028-12-31", "1", "Beide ISO"},   // told once, for the first
      {"monatlich", "01/01.2026", "31/12.2028", "1", "Beide lang"},  // planned by position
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
      "Beide ISO",       "Beginn „2026-01-01“ ist kein lesbares Datum",
      "10001",           "Satznummer über 9999"};
  const std::string zeit;
  const Ergebnis vorschau = bash(im(v, zeit + in_anfuehrung(programm) + " --dry-run --no-menu"));
  EXPECT_EQ(vorschau.status, 0) << vorschau.ausgabe;
  EXPECT_NE(vorschau.ausgabe.find("8 Einträge nicht planbar"), std::string::npos)
      << vorschau.ausgabe;
  const Ergebnis csv =
      bash(im(v, zeit + in_anfuehrung(programm) + " --dry-run --no-menu --format=csv"));
  EXPECT_NE(csv.ausgabe.find("nicht_planbar,,,3,Wochenmarkt,,,Intervall „wöchentlich“ unbekannt\n"),
            std::string::npos)
      << csv.ausgabe.substr(0, 1500);
  const Ergebnis pruefung = bash(im(v, zeit + in_anfuehrung(programm) + " --check"));
  EXPECT_EQ(pruefung.status, 1);
  // Planned by the positions of its text, as before, but --check points it out: what it is
  // read as (day 20 from this month on, the start long past) and what it means.
  const std::string heute = monatsdatei(0);
  EXPECT_NE(pruefung.ausgabe.find("Satz 6 (ISO Beginn): Beginn „2025-01-01“ ist kein lesbares "
                                  "Datum; es wird nach den Stellen der Datumsform gelesen und so "
                                  "geplant: der erste Termin ist danach der 20." +
                                  heute.substr(6, 2) + "." + heute.substr(2, 4) +
                                  ", gemeint ist wohl der 01.01.2025; das Datum als TT.MM.JJJJ "
                                  "eintragen.\n"),
            std::string::npos)
      << pruefung.ausgabe;
  const Ergebnis lauf = bash(im(v, zeit + in_anfuehrung(programm) + " --no-menu"));
  EXPECT_EQ(lauf.status, 0);
  EXPECT_NE(lauf.ausgabe.find("Nicht planbar: 8 Einträge"), std::string::npos) << lauf.ausgabe;
  for (const Ergebnis* r : {&vorschau, &pruefung, &lauf})
    for (const std::string& text : erwartet)
      EXPECT_NE(r->ausgabe.find(text), std::string::npos) << text << "\n"
                                                          << r->ausgabe.substr(0, 3000);
  EXPECT_EQ(vorschau.ausgabe.find("Vorbei"), std::string::npos);
  EXPECT_EQ(pruefung.ausgabe.find("Inaktiv"), std::string::npos);
  // An entry whose two dates are both unreadable is one entry that is not planned: one line
  // each. One planned by the positions of both texts gets a line for each date in --check.
  const auto wie_oft = [](const std::string& text, const std::string& was) {
    std::size_t n = 0;
    for (auto i = text.find(was); i != std::string::npos; i = text.find(was, i + 1)) ++n;
    return n;
  };
  for (const Ergebnis* r : {&vorschau, &pruefung, &lauf})
    EXPECT_EQ(wie_oft(r->ausgabe, "Beide ISO"), 1u) << r->ausgabe.substr(0, 3000);
  EXPECT_EQ(wie_oft(pruefung.ausgabe, "(Beide lang)"), 2u) << pruefung.ausgabe;
  for (const char* text : {"(Beide lang): Beginn „01/01.2026“ ist kein lesbares Datum; es wird",
                           "(Beide lang): Ende „31/12.2028“ ist kein lesbares Datum; es wird"})
    EXPECT_NE(pruefung.ausgabe.find(text), std::string::npos) << text << "\n" << pruefung.ausgabe;
  EXPECT_EQ(lauf.ausgabe.find("Beide lang"), std::string::npos) << lauf.ausgabe;

  // The run's record names the first 20 in full and counts the rest: at that limit and one
  // above it.
  for (const int anzahl : {20, 21}) {
    SCOPED_TRACE(anzahl);
    Arbeitsverzeichnis w;
    std::vector<Eintrag> unbekannt;
    for (int i = 0; i < anzahl; ++i)
      unbekannt.push_back(
          {"t\x84glich", "01.01.2026", "31.12.2028", "1", "Posten " + std::to_string(i)});
    schreibe_bytes(w / "stam.DAT", stamdatei(unbekannt));
    dos_hauptmenue(w);
    const Ergebnis r = bash(im(w, in_anfuehrung(programm) + " --no-menu"));
    EXPECT_EQ(r.status, 0) << r.ausgabe;
    EXPECT_NE(r.ausgabe.find("Nicht planbar: " + std::to_string(anzahl) + " Einträge\n"),
              std::string::npos)
        << r.ausgabe;
    EXPECT_EQ(wie_oft(r.ausgabe, "\n    Satz "), 20u) << r.ausgabe;
    EXPECT_NE(r.ausgabe.find("\n    Satz 21 (Posten 19): Intervall „täglich“ unbekannt\n"),
              std::string::npos)
        << r.ausgabe;
    EXPECT_EQ(r.ausgabe.find("(Posten 20)"), std::string::npos) << r.ausgabe;
    if (anzahl > 20) {
      EXPECT_NE(r.ausgabe.find("\n    ... und 1 weitere\n"), std::string::npos) << r.ausgabe;
    } else {
      EXPECT_EQ(r.ausgabe.find("weitere"), std::string::npos) << r.ausgabe;
    }
  }
}

// A directory without any data file (no month file, no journal, no stam.DAT with an entry)
// looks like the wrong one or an unmounted network drive: every run says so on standard error,
// also once an earlier run left an empty stam.DAT there, and so does --check; a stam.DAT
// without entries beside month files the check names.
TEST(Einsatz, VerzeichnisOhneDatendateien) {
  const std::string ohne_daten =
      "liegt keine Datendatei (keine FLjjjjmm.DAT, kein Eintrag in stam.DAT): ist es das "
      "richtige Verzeichnis, ist das Netzlaufwerk eingehängt?";
  const std::string leer = "stam.DAT enthält keinen Eintrag; es wird nichts geplant.\n";
  const std::string im_verzeichnis = "Im Verzeichnis " + ohne_daten + "\n";
  struct Fall {
    const char* was;
    std::string vorbereitung;
    // The warnings of the first run and of the next one, DIR standing for the directory.
    std::string warnung1, warnung2;
    std::string pruefung;  // what --check says after them
  };
  const std::string kopf = "head -c 333 /dev/zero | tr '\\0' ' ' > stam.DAT";
  const std::string nichts = "In DIR " + ohne_daten + " Es wurde nichts geplant.";
  const Fall faelle[] = {
      {"leer", "true",
       "In DIR " + ohne_daten + " stam.DAT wurde leer angelegt, es wurde nichts geplant.", nichts,
       im_verzeichnis + leer},
      {"leere stam.DAT", "touch stam.DAT", nichts, nichts, im_verzeichnis + leer},
      {"stam.DAT mit dem Kopfsatz und einem halben Satz", kopf + " && printf 'x' >> stam.DAT",
       nichts, nichts, im_verzeichnis + leer},
      // An inactive entry, which the check has nothing to say about.
      {"stam.DAT mit einem Eintrag",
       kopf + " && { head -c 332 /dev/zero | tr '\\0' ' '; printf 0; } >> stam.DAT", "", "", ""},
      {"nur eine Monatsdatei", "touch " + monatsdatei(1),
       "stam.DAT fehlte in DIR und wurde leer angelegt; es wurde nichts geplant.", "", leer},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    Arbeitsverzeichnis v;
    ASSERT_EQ(bash(im(v, f.vorbereitung)).status, 0);
    const std::string lauf = in_anfuehrung(programm) + " --no-menu 2>&1 >/dev/null";
    for (const std::string& warnung : {f.warnung1, f.warnung2}) {
      const Ergebnis e = bash(im(v, lauf));
      EXPECT_EQ(e.status, 0);
      std::string soll = warnung.empty() ? "" : "faelreorg: Warnung: " + warnung + "\n";
      if (const auto dir = soll.find("DIR"); dir != std::string::npos)
        soll.replace(dir, 3, v.pfad().string());
      EXPECT_EQ(e.ausgabe, soll);
    }
    const Ergebnis pruefung = bash(im(v, in_anfuehrung(programm) + " --check"));
    EXPECT_EQ(pruefung.status, f.pruefung.empty() ? 0 : 1);
    // Beside findings the check says what an undo would do; that is not what is tested here.
    std::string befunde = pruefung.ausgabe;
    if (const auto r = befunde.find("Rücknahme: "); r != std::string::npos) befunde.erase(r);
    EXPECT_EQ(befunde, f.pruefung);
  }
  // A data directory that lost stam.DAT: the first run creates it empty and says so; the
  // check finds it empty after that, run after run.
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  const Ergebnis e =
      bash(im(v, "rm stam.DAT && " + in_anfuehrung(programm) + " --no-menu 2>&1 >/dev/null"));
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.ausgabe, "faelreorg: Warnung: stam.DAT fehlte in " + v.pfad().string() +
                           " und wurde leer angelegt; es wurde nichts geplant.\n");
  const Ergebnis pruefung = bash(im(v, in_anfuehrung(programm) + " --check"));
  EXPECT_EQ(pruefung.status, 1);
  EXPECT_EQ(pruefung.ausgabe.substr(0, pruefung.ausgabe.find("Rücknahme: ")), leer);
}

// A run that fails in a directory without any data file (a root-owned mount point whose drive
// is not mounted: the lock file cannot be created) says before the advice that it looks like
// the wrong directory, in its line and its record.
TEST(Einsatz, FehlerImVerzeichnisOhneDatendateien) {
  Arbeitsverzeichnis v;
  const fs::path punkt = v / "mnt";
  fs::create_directory(punkt);
  std::string als;
  if (::geteuid() == 0) {
    als = "setpriv --reuid=4711 --regid=4711 --clear-groups ";
    if (bash(als + "test -x " + in_anfuehrung(programm)).status != 0)
      GTEST_SKIP() << "das Programm ist für einen anderen Benutzer nicht erreichbar";
    ::chmod(v.pfad().c_str(), 0755);
  }
  ::chmod(punkt.c_str(), 0555);
  const Ergebnis e = bash("cd " + in_anfuehrung(punkt.string()) + " && " + als +
                          in_anfuehrung(programm) + " --no-menu 2>&1 >/dev/null");
  ::chmod(punkt.c_str(), 0755);
  EXPECT_EQ(e.status, 75);
  EXPECT_EQ(e.ausgabe,
            "faelreorg: Code 75 in " + punkt.string() +
                ": Keine Schreibberechtigung im Verzeichnis " + punkt.string() +
                " (faelreorg.lck kann nicht angelegt werden). Im Verzeichnis liegt keine "
                "Datendatei (keine FLjjjjmm.DAT, kein Eintrag in stam.DAT): falsches Verzeichnis "
                "oder Netzlaufwerk nicht eingehängt? Das Recht geben oder den Namen frei machen, "
                "dann erneut starten. Siehe faelreorg(1), EXIT-STATUS 75.\n");
  const Ergebnis bericht = bash("cd " + in_anfuehrung(punkt.string()) + " && " + als +
                                in_anfuehrung(programm) + " --no-menu 2>/dev/null");
  ::chmod(punkt.c_str(), 0755);
  const auto hinweis = bericht.ausgabe.find("  Im Verzeichnis liegt keine Datendatei");
  EXPECT_NE(hinweis, std::string::npos) << bericht.ausgabe;
  EXPECT_LT(hinweis, bericht.ausgabe.find("  Zu tun: ")) << bericht.ausgabe;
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
  EXPECT_NE(e.ausgabe.find("1 vergangene Datei gelöscht, 0 geschlossene Sätze entfielen mit ihr."),
            std::string::npos)
      << e.ausgabe;
  const Ergebnis vorschau = bash(im(v, in_anfuehrung(programm) + " --dry-run --no-menu"));
  EXPECT_EQ(vorschau.status, 0);
}

// A carry-over stopped at a past file it may not delete, previewed and then finished: the
// preview shows the open records the stopped run carried as standing in today's file, stops
// where the run stops, and its sum agrees with its rows; the log counts every record carried
// once, as an uninterrupted run does, and the files are that run's.
TEST(Einsatz, UnterbrochenerUebertragInVorschauUndProtokoll) {
  struct Fall {
    const char* was;
    int schreibgeschuetzt;       // the past month, -3 the first of the sample's three
    std::vector<int> in_zeilen;  // the past months the preview's rows name
  };
  const Fall faelle[] = {
      {"die erste vergangene Datei", -3, {-3, -2, -1}},
      {"eine spätere, nach der ersten Löschung", -2, {-2}},
  };
  const std::regex zeile(
      "  (FL\\d{6}\\.DAT) .*  (steht schon darin|entfällt \\(geschlossen\\)|"
      "übertragen)");
  const std::regex summe(
      "Summe: .* (\\d+) geschlossener? S(?:atz|ätze) entf(?:ällt|allen), .*zuvor beim Abschluss "
      "des unterbrochenen Übertrags (\\d+) S(?:atz|ätze) übertragen, (\\d+) stand(?:en)? schon "
      "darin(?:; (\\d+) geschlossener? S(?:atz|ätze) bleib(?:t|en), weil .*)?\\.");
  // "Nach FL202612.DAT übertragen: 5 offene Sätze", "zu Ende gebracht: 5 offene Sätze übertragen"
  const std::regex uebertragen(
      "übertragen: (\\d+) offener? S(?:atz|ätze)|(\\d+) offener? S(?:atz|ätze) übertragen");
  const auto gezaehlt = [&](const std::string& log) {
    int n = 0;
    for (std::sregex_iterator i(log.begin(), log.end(), uebertragen), e; i != e; ++i)
      n += std::stoi((*i)[(*i)[1].matched ? 1 : 2]);
    return n;
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    // Each directory with its log beside it.
    Arbeitsverzeichnis ort, ort_ungestoert;
    const fs::path v = ort / "daten", ungestoert = ort_ungestoert / "daten";
    beispiel(v);
    beispiel(ungestoert);
    const auto in = [](const fs::path& d, const std::string& befehl) {
      return "cd " + in_anfuehrung(d.string()) + " && " + befehl;
    };
    const std::string lauf = in_anfuehrung(programm) + " --no-menu --log=../lauf.log >/dev/null";
    ASSERT_EQ(bash(in(ungestoert, lauf)).status, 0);
    const std::string geschuetzt = monatsdatei(f.schreibgeschuetzt);
    ASSERT_EQ(bash(in(v, "chmod a-w " + geschuetzt + " && " + lauf + " 2>&1")).status, 75);
    ASSERT_TRUE(fs::exists(v / "faelreorg.jrn"));

    const Ergebnis t = bash(in(v, in_anfuehrung(programm) + " --dry-run --no-menu"));
    EXPECT_EQ(t.status, 75) << t.ausgabe;
    std::set<std::string> dateien;
    int schon_da = 0, entfaellt = 0;
    std::istringstream zeilen(t.ausgabe);
    for (std::string z; std::getline(zeilen, z);) {
      std::smatch m;
      if (!std::regex_match(z, m, zeile)) continue;
      dateien.insert(m[1]);
      EXPECT_NE(m[2], "übertragen") << z;  // the stopped run carried every open record
      (m[2] == "steht schon darin" ? schon_da : entfaellt) += 1;
    }
    std::set<std::string> soll;
    for (const int monat : f.in_zeilen) soll.insert(monatsdatei(monat));
    EXPECT_EQ(dateien, soll) << t.ausgabe;
    EXPECT_GT(schon_da, 0);
    std::string text = t.ausgabe;
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, summe)) << t.ausgabe;
    EXPECT_EQ(std::stoi(m[2]), 0);
    EXPECT_EQ(std::stoi(m[3]), schon_da);
    EXPECT_EQ(std::stoi(m[1]) + (m[4].matched ? std::stoi(m[4]) : 0), entfaellt) << t.ausgabe;

    ASSERT_EQ(bash(in(v, "chmod u+w " + geschuetzt + " && " + lauf)).status, 0);
    EXPECT_EQ(inhalt(v), inhalt(ungestoert));
    const std::string log = lies(ort / "lauf.log"), einmal = lies(ort_ungestoert / "lauf.log");
    EXPECT_GT(gezaehlt(einmal), 0);
    EXPECT_EQ(gezaehlt(log), gezaehlt(einmal)) << log;
  }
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

  // A bound of its own; 0 leaves the rotation to logrotate, whose .1 stays as it is.
  struct Fall {
    std::string grenze;
    std::uintmax_t vorher;
    bool umbenannt;
  };
  for (const Fall& f :
       {Fall{"2k", 2000, true}, Fall{"2048", 1000, false}, Fall{"0", (1u << 20) + 1, false}}) {
    SCOPED_TRACE(f.grenze);
    schreibe(log, std::string(f.vorher - 1, 'c') + "\n");
    schreibe(log + ".1", "logrotate\n");
    ASSERT_EQ(bash(im(v, in_anfuehrung(programm) +
                             " --no-menu --log=lauf.log --log-max=" + f.grenze + " >/dev/null"))
                  .status,
              0);
    EXPECT_EQ(lies(log + ".1") == "logrotate\n", !f.umbenannt);
    EXPECT_EQ(fs::file_size(log) > f.vorher, !f.umbenannt);
  }

  // At the bound exactly: a record that brings the log to 1 MiB and no further goes into it;
  // one byte more, and it begins a new log. The record of a run with nothing left to do has
  // the same length each time.
  fs::remove(log);
  fs::remove(log + ".1");
  const std::string befehl = in_anfuehrung(programm) + " --no-menu --log=lauf.log >/dev/null";
  ASSERT_EQ(bash(im(v, befehl)).status, 0);
  const std::uintmax_t eintrag = fs::file_size(log);
  for (const std::uintmax_t zu_viel : {0u, 1u}) {
    SCOPED_TRACE(zu_viel);
    fs::remove(log + ".1");
    const std::string alt = std::string((1u << 20) - eintrag + zu_viel - 1, 'c') + "\n";
    schreibe(log, alt);
    ASSERT_EQ(bash(im(v, befehl)).status, 0);
    if (zu_viel == 0) {
      EXPECT_EQ(fs::file_size(log), 1u << 20);
      EXPECT_TRUE(lies(log).starts_with(alt));
      EXPECT_FALSE(fs::exists(log + ".1"));
    } else {
      EXPECT_EQ(lies(log + ".1"), alt);
      EXPECT_EQ(fs::file_size(log), eintrag);
    }
  }
}

// A log that cannot be written is a warning that names it and why; the run's status stays
// that of the reorganisation. A path that ends in a separator names a directory, not a file.
TEST(Einsatz, ProtokollDasNichtGehtIstEineWarnung) {
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  fs::create_directory(v / "protokolle");
  const std::string ordner = (v / "protokolle").string();
  struct Fall {
    std::string log, grund;
  };
  for (const Fall& f : {Fall{ordner + "/", ordner + "/ ist ein Verzeichnis"},
                        Fall{ordner, "protokolle ist ein Verzeichnis"}}) {
    SCOPED_TRACE(f.log);
    const Ergebnis e =
        bash(im(v, in_anfuehrung(programm) + " --no-menu --log=" + in_anfuehrung(f.log) +
                       " 2>&1 >/dev/null"));
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.ausgabe, "faelreorg: Warnung: das Protokoll " + f.log +
                             " konnte nicht geschrieben werden: " + f.grund + "\n");
  }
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
  ::close(fd);

  // A reorganisation holds it: they read only once it is done, so what it changed before it
  // let go (here an incomplete trailing part it left) is what they show. The wait is said to
  // a person at a terminal, before the table; not to a cron mail, which stays empty for a
  // check that found nothing.
  const struct {
    const char* art;
    std::string danach;
  } leser[] = {
      {" --dry-run --format=csv", "rest_entfaellt,," + monatsdatei(-2) + ",,,,,4 Bytes\n"},
      {" --check", monatsdatei(-2) + " endet mit 4 Bytes"},
      {" --dry-run", "unvollständiger Rest von 4 Bytes entfällt"},
  };
  const std::string warte = "Warte auf die Reorganisation einer anderen Arbeitsstation";
  for (const auto& l : leser) {
    for (const bool terminal : {false, true}) {
      SCOPED_TRACE(std::string(l.art) + (terminal ? " am Terminal" : " ohne Terminal"));
      Arbeitsverzeichnis w, ablage;
      beispiel(w.pfad());
      const std::string befehl = in_anfuehrung(programm) + l.art;
      EXPECT_EQ(bash(im(w, befehl)).ausgabe.find(l.danach), std::string::npos);
      const int sperre = ::open(w.pfad().c_str(), O_RDONLY | O_DIRECTORY);
      ASSERT_GE(sperre, 0);
      ASSERT_EQ(::flock(sperre, LOCK_EX), 0);
      const fs::path aus = ablage / "aus.txt", fehler = ablage / "fehler.txt";
      Ergebnis r;
      std::thread leserlauf([&] {
        r = bash(im(w, terminal ? "script -qec " + in_anfuehrung(befehl) + " /dev/null > " +
                                      in_anfuehrung(aus.string())
                                : befehl + " > " + in_anfuehrung(aus.string()) + " 2> " +
                                      in_anfuehrung(fehler.string())));
      });
      // Until it waits for the lock, which it does once it would have said so.
      for (int i = 0; i < 600 && !wartet_auf_sperre(w.pfad()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      EXPECT_TRUE(wartet_auf_sperre(w.pfad()));
      std::ofstream(w / monatsdatei(-2), std::ios::binary | std::ios::app) << "xxxx";
      ::flock(sperre, LOCK_UN);
      leserlauf.join();
      ::close(sperre);
      std::string ausgabe = lies(aus);
      std::erase(ausgabe, '\r');  // the terminal's line ends
      EXPECT_NE(ausgabe.find(l.danach), std::string::npos) << ausgabe;
      if (terminal) {
        const auto gewartet = ausgabe.find(warte);
        EXPECT_NE(gewartet, std::string::npos) << ausgabe;
        EXPECT_LT(gewartet, ausgabe.find(l.danach)) << ausgabe;
      } else {
        EXPECT_EQ(lies(fehler), "");
        EXPECT_EQ(r.ausgabe, "");
      }
    }
  }
  // A check without a finding that waited: status 0 and not a word, for cron.
  Arbeitsverzeichnis w;
  beispiel(w.pfad());
  const int sperre = ::open(w.pfad().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(sperre, 0);
  ASSERT_EQ(::flock(sperre, LOCK_EX), 0);
  Ergebnis r;
  std::thread pruefung([&] { r = bash(im(w, in_anfuehrung(programm) + " --check")); });
  for (int i = 0; i < 600 && !wartet_auf_sperre(w.pfad()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(wartet_auf_sperre(w.pfad()));
  ::flock(sperre, LOCK_UN);
  pruefung.join();
  ::close(sperre);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.ausgabe, "");
}

// A lock file naming a process of this machine, as a run writes it.
std::string sperre_von(const Prozess& p) { return sperrtext({p, "22.12.2026 12:00:00"}); }

// Where the file system's locks fail (ENOLCK, as on a share without a lock daemon), the lock
// file still keeps the runs apart: a run waits while a live process of this machine holds it,
// and goes on once it is gone, without a word of running unlocked.
TEST(Einsatz, OhneSperrenDesDateisystemsHaeltDieSperrdatei) {
  if (bash("strace -o /dev/null true").status != 0)
    GTEST_SKIP() << "strace fehlt oder darf nicht verfolgen";
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  dos_hauptmenue(v);
  schreibe(v / sperrname, sperre_von(posix::dieser_prozess()));  // this test's process
  std::thread freigabe([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    fs::remove(v / sperrname);
  });
  const Ergebnis e = bash(im(v,
                             "ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 strace -f -o /dev/null -e "
                             "inject=flock:error=ENOLCK " +
                                 in_anfuehrung(programm) + " --no-menu"));
  freigabe.join();
  EXPECT_EQ(e.status, 0) << e.ausgabe;
  EXPECT_NE(e.ausgabe.find("Warte auf die Reorganisation einer anderen Arbeitsstation"),
            std::string::npos)
      << e.ausgabe;
  EXPECT_EQ(e.ausgabe.find("Sperre"), std::string::npos) << e.ausgabe;
  EXPECT_FALSE(fs::exists(v / sperrname));
}

// A lock file of this machine whose run has ended (a process number no process has, one that
// another process has now, or one from before the machine was last started) is named by the
// check and taken over by the run; another workstation's is waited for, then reported with its
// name and how to remove it, by the run, the preview and the check alike, changing nothing.
TEST(Einsatz, SperrdateiUebernommenOderGemeldet) {
  const Prozess ich = posix::dieser_prozess();
  ASSERT_FALSE(ich.kennung.empty()) << "ohne /proc";
  const std::string boot = ich.kennung.substr(0, ich.kennung.find('/'));
  struct Fall {
    const char* was;
    Prozess inhaber;
    bool uebernommen;
  };
  const Fall faelle[] = {
      {"Prozess beendet", {ich.rechner, 4194304, boot + "/1"}, true},
      {"Nummer von einem anderen Prozess", {ich.rechner, ich.nummer, boot + "/1"}, true},
      {"vor dem letzten Start des Rechners", {ich.rechner, ich.nummer, "alt/1"}, true},
      {"andere Arbeitsstation", {"buero-pc2", 4711, "x/1"}, false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    Arbeitsverzeichnis v;
    beispiel(v.pfad());
    dos_hauptmenue(v);
    schreibe(v / sperrname, sperre_von(f.inhaber));
    const auto vorher = inhalt(v.pfad());
    const std::string p = in_anfuehrung(programm) + " --wait=1";
    const Ergebnis pruefung = bash(im(v, p + " --check"));
    const Ergebnis vorschau = bash(im(v, p + " --dry-run --no-menu --format=csv"));
    EXPECT_EQ(inhalt(v.pfad()), vorher);
    const Ergebnis e = bash(im(v, p + " --no-menu"));
    if (f.uebernommen) {
      EXPECT_EQ(pruefung.status, 1) << pruefung.ausgabe;
      EXPECT_NE(pruefung.ausgabe.find("Die Sperrdatei faelreorg.lck eines abgebrochenen Laufs"),
                std::string::npos)
          << pruefung.ausgabe;
      EXPECT_EQ(vorschau.status, 0) << vorschau.ausgabe;
      EXPECT_NE(vorschau.ausgabe.find("\nsperre_uebernehmen,faelreorg.lck,"), std::string::npos)
          << vorschau.ausgabe;
      EXPECT_EQ(e.status, 0) << e.ausgabe;
      EXPECT_NE(e.ausgabe.find("Sperrdatei übernommen: faelreorg.lck eines abgebrochenen Laufs"),
                std::string::npos)
          << e.ausgabe;
      EXPECT_FALSE(fs::exists(v / sperrname));
    } else {
      for (const Ergebnis* r : {&pruefung, &vorschau, &e}) {
        EXPECT_EQ(r->status, 70) << r->ausgabe;
        EXPECT_NE(r->ausgabe.find("Die Arbeitsstation buero-pc2 (Prozess 4711) hält das "
                                  "Verzeichnis seit 22.12.2026 12:00:00"),
                  std::string::npos)
            << r->ausgabe;
        EXPECT_NE(r->ausgabe.find("faelreorg.lck löschen und neu starten"), std::string::npos)
            << r->ausgabe;
      }
      // Without a terminal the check's line stands on its own as the run's does, in one form:
      // the directory, the lock file's own advice and nothing against it, the manual's place.
      for (const char* art : {" --check", " --no-menu"}) {
        const Ergebnis zeile = bash(im(v, p + art + " 2>&1 >/dev/null"));
        EXPECT_TRUE(zeile.ausgabe.starts_with("faelreorg: Code 70 in " + v.pfad().string() +
                                              ": Die Arbeitsstation buero-pc2 (Prozess 4711) "))
            << zeile.ausgabe;
        EXPECT_TRUE(zeile.ausgabe.ends_with(
            "faelreorg.lck löschen und neu starten. Der Meldung folgen: den Schreibschutz "
            "aufheben, das andere Programm beenden oder mit faelreorg.lck verfahren wie genannt; "
            "dann erneut starten. Siehe faelreorg(1), EXIT-STATUS 70.\n"))
            << zeile.ausgabe;
      }
      EXPECT_EQ(inhalt(v.pfad()), vorher);
    }
  }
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
// A run that cannot keep what an undo needs (a file named VORREORG) says so on standard error
// too, where a nightly run's record goes nowhere a person reads.
TEST(Einsatz, LaufOhneRuecknahmeIstEineWarnung) {
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  const Ergebnis e = bash(
      im(v, "printf x > VORREORG && " + in_anfuehrung(programm) + " --no-menu 2>&1 >/dev/null"));
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.ausgabe, "faelreorg: Warnung: Der Lauf in " + v.pfad().string() +
                           " kann nicht zurückgenommen werden: VORREORG ist kein Verzeichnis, und "
                           "ein Verzeichnis dieses Namens kann nicht angelegt werden.\n");
}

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
  EXPECT_NE(zweite.ausgabe.find(": Der Lauf vom "), std::string::npos) << zweite.ausgabe;
}

// Raw bytes on a pseudo-terminal: after the hand-over screen and after a failure the terminal
// is usable (attributes reset, cursor shown), and after a failure the cursor stands below the
// banner and the detail.
TEST(Einsatz, TerminalNachJedemEnde) {
  if (bash("script -qec true /dev/null").status != 0) GTEST_SKIP() << "script fehlt";
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  const auto am_terminal = [&](const std::string& vorher, const Arbeitsverzeichnis* w = nullptr) {
    return bash(im(w ? *w : v, vorher + " TERM=xterm script -qec " +
                                   in_anfuehrung(in_anfuehrung(programm)) + " /dev/null"));
  };
  const Ergebnis ok = am_terminal("");
  // Grey screen (black on light grey), cleared, then reset and the cursor shown, before the menu.
  const auto grau = ok.ausgabe.find("\x1b[30;47m\x1b[2J\x1b[H\x1b[0m\x1b[?25h");
  EXPECT_NE(grau, std::string::npos) << ok.ausgabe;
  EXPECT_EQ(ok.status, 0);
  const Ergebnis fehler = am_terminal("rm qtamain.pbc &&");
  // The error row of a failed hand-over: yellow on the light grey of the hand-over's screen,
  // although the terminal's attributes were reset after the grey clear.
  const auto grau_fehler = fehler.ausgabe.find("\x1b[30;47m\x1b[2J\x1b[H\x1b[0m\x1b[?25h");
  EXPECT_NE(grau_fehler, std::string::npos) << fehler.ausgabe;
  EXPECT_NE(fehler.ausgabe.find("\a\x1b[93;47m\x1b[10;10H\x1b[?25l FEHLERMELDUNG :   CODE  53   ",
                                grau_fehler),
            std::string::npos)
      << fehler.ausgabe;
  const auto zeile = fehler.ausgabe.find(" FEHLERMELDUNG :   CODE  53   ");
  const auto detail = fehler.ausgabe.find("qtamain.pbc fehlt");
  const auto ende = fehler.ausgabe.rfind("\x1b[23;1H\x1b[0m\x1b[?25h");
  EXPECT_NE(zeile, std::string::npos) << fehler.ausgabe;
  EXPECT_LT(zeile, detail);
  EXPECT_LT(detail, ende);
  EXPECT_NE(ende, std::string::npos) << fehler.ausgabe;
  // A failure during the work: yellow on the banner's black, which is still set.
  Arbeitsverzeichnis w;
  beispiel(w.pfad());
  const Ergebnis im_lauf = am_terminal("mkdir " + monatsdatei(0) + " &&", &w);
  EXPECT_EQ(im_lauf.status, 75);
  EXPECT_NE(im_lauf.ausgabe.find("\x1b[97;40m\x1b[2J\x1b[H"), std::string::npos);
  EXPECT_NE(im_lauf.ausgabe.find("\a\x1b[93m\x1b[10;10H\x1b[?25l FEHLERMELDUNG :   CODE  75   "),
            std::string::npos)
      << im_lauf.ausgabe;
  EXPECT_EQ(im_lauf.ausgabe.find("\x1b[0m"), im_lauf.ausgabe.rfind("\x1b[0m"))
      << "reset only at the very end";
  // TERM=dumb: the plain lines, no control sequences.
  const Ergebnis dumm =
      bash(im(v, "TERM=dumb script -qec " + in_anfuehrung(in_anfuehrung(programm)) + " /dev/null"));
  EXPECT_EQ(dumm.ausgabe.find('\x1b'), std::string::npos) << dumm.ausgabe;
  EXPECT_NE(dumm.ausgabe.find("Reorganisation der Fälligkeitsdateien"), std::string::npos);
  // One line names the program and the directory; the banner's rows are no log's business.
  EXPECT_NE(dumm.ausgabe.find("faelreorg: Reorganisation der Fälligkeitsdateien in " +
                              v.pfad().string() + "\r\n"),
            std::string::npos)
      << dumm.ausgabe;
  EXPECT_EQ(dumm.ausgabe.find("QTAVIR"), std::string::npos) << dumm.ausgabe;
}

// On a terminal with --no-menu, after waiting for another workstation's run: the line that says
// the work is done covers the waiting line whole, and the run's record follows the screen.
TEST(Einsatz, AmTerminalOhneHauptmenueNachDemWarten) {
  if (bash("script -qec true /dev/null && command -v flock").status != 0)
    GTEST_SKIP() << "script oder flock fehlt";
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  const Ergebnis e = bash(im(v, "{ flock . sleep 2 & sleep 0.3; TERM=xterm script -qec " +
                                    in_anfuehrung(in_anfuehrung(programm) + " --no-menu") +
                                    " /dev/null; wait; }"));
  EXPECT_EQ(e.status, 0) << e.ausgabe;
  const std::string warten = "Warte auf die Reorganisation einer anderen Arbeitsstation ...";
  const auto w = e.ausgabe.find("\x1b[19;10H" + warten);
  ASSERT_NE(w, std::string::npos) << e.ausgabe;
  const std::string fertig = "Reorganisation abgeschlossen.";
  const auto f =
      e.ausgabe.find("\x1b[19;10H" + fertig + std::string(warten.size() - fertig.size(), ' '), w);
  EXPECT_NE(f, std::string::npos) << e.ausgabe;
  const auto ergebnis = e.ausgabe.find("  Ergebnis: fertig (ohne Hauptmenü).\r\n", f);
  EXPECT_NE(ergebnis, std::string::npos) << e.ausgabe;
  EXPECT_NE(e.ausgabe.find(monatsdatei(0) + ": 6 neue Sätze", f), std::string::npos) << e.ausgabe;
}

}  // namespace
}  // namespace fael::test

#endif  // !_WIN32
