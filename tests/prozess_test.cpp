// The built program as a user starts it: arguments, the hand-over, the error row and the
// exit status.
// They start it through bash, so they are left out on Windows.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sstream>

#include "prozess.h"
#include "streng.h"

namespace fael::test {
namespace {

TEST(Programm, UebergabeAnDasHauptmenue) {
  Arbeitsverzeichnis v;
  schreibe(v / "qtamain.pbc", "#!/bin/sh\necho \"Hauptmenue $# $0\"\nexit 7\n");
  fs::permissions(v / "qtamain.pbc", fs::perms::owner_all);
  const Ergebnis e = bash(im(v, in_anfuehrung(programm)));
  // The menu replaces the program: its exit status and output are the run's.
  EXPECT_EQ(e.status, 7);
  EXPECT_NE(e.ausgabe.find("Hauptmenue 0 "), std::string::npos) << e.ausgabe;
  EXPECT_NE(e.ausgabe.find("Reorganisation der F\xc3\xa4lligkeitsdateien"), std::string::npos);
  EXPECT_EQ(inhalt(v.pfad()), (std::map<std::string, std::string>{{"stam.DAT", ""}}));
}

// The run sets SIGPIPE and SIGXFSZ aside for itself; the main menu gets them as the program was
// given them: at their default where they were, ignored where the caller ignored them.
TEST(Programm, HauptmenueErhaeltDieSignaleWieGegeben) {
  // This test program may have them ignored already (a platform made by another test): here
  // they are at their default, so that the program gets them so unless the shell ignores them.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  ::sigemptyset(&standard.sa_mask);
  struct sigaction vorher_pipe {};
  struct sigaction vorher_xfsz {};
  ::sigaction(SIGPIPE, &standard, &vorher_pipe);
  ::sigaction(SIGXFSZ, &standard, &vorher_xfsz);
  const struct {
    const char* was;
    std::string vorher;
    bool pipe_ignoriert, xfsz_ignoriert;
  } faelle[] = {
      {"beide wie voreingestellt", "", false, false},
      {"beide ignoriert", "trap '' PIPE XFSZ && ", true, true},
      {"nur SIGPIPE ignoriert", "trap '' PIPE && ", true, false},
      {"nur SIGXFSZ ignoriert", "trap '' XFSZ && ", false, true},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    Arbeitsverzeichnis v;
    schreibe(v / "qtamain.pbc", "#!/bin/sh\nexec grep '^SigIgn:' /proc/self/status\n");
    fs::permissions(v / "qtamain.pbc", fs::perms::owner_all);
    const Ergebnis e = bash(im(v, f.vorher + in_anfuehrung(programm)));
    ASSERT_EQ(e.status, 0) << e.ausgabe;
    const auto stelle = e.ausgabe.find("SigIgn:");
    ASSERT_NE(stelle, std::string::npos) << e.ausgabe;
    const unsigned long long ignoriert = std::stoull(e.ausgabe.substr(stelle + 7), nullptr, 16);
    EXPECT_EQ((ignoriert >> (SIGPIPE - 1)) & 1, f.pipe_ignoriert ? 1u : 0u) << e.ausgabe;
    EXPECT_EQ((ignoriert >> (SIGXFSZ - 1)) & 1, f.xfsz_ignoriert ? 1u : 0u) << e.ausgabe;
  }
  ::sigaction(SIGPIPE, &vorher_pipe, nullptr);
  ::sigaction(SIGXFSZ, &vorher_xfsz, nullptr);
}

TEST(Programm, FehlendesHauptmenueEndetMitCode53) {
  Arbeitsverzeichnis v;
  const Ergebnis e = bash(im(v, in_anfuehrung(programm)));
  EXPECT_EQ(e.status, 53);
  EXPECT_NE(e.ausgabe.find(" FEHLERMELDUNG :   CODE  53   \n"), std::string::npos) << e.ausgabe;
  EXPECT_EQ(inhalt(v.pfad()), (std::map<std::string, std::string>{{"stam.DAT", ""}}));
}

TEST(Programm, GrossgeschriebeneStammdateiUndHauptmenue) {
  Arbeitsverzeichnis v;
  schreibe(v / "STAM.DAT", std::string(333, ' '));
  schreibe(v / "QTAMAIN.PBC", "#!/bin/sh\nexit 0\n");
  fs::permissions(v / "QTAMAIN.PBC", fs::perms::owner_all);
  const Ergebnis e = bash(im(v, in_anfuehrung(programm)));
  EXPECT_EQ(e.status, 0) << e.ausgabe;
  EXPECT_FALSE(fs::exists(v / "stam.DAT"));
  EXPECT_EQ(fs::file_size(v / "STAM.DAT"), 333u);
}

TEST(Programm, FehlerUndIhreCodes) {
  struct Fall {
    std::string was;
    std::string vorbereitung;
    int status;
  };
  const Fall faelle[] = {
      {"stam.DAT ist ein Verzeichnis", "mkdir stam.DAT", 75},
      {"Hauptmenue nicht ausfuehrbar", "printf x > qtamain.pbc; chmod 644 qtamain.pbc", 75},
      {"Hauptmenue fehlt", "true", 53},
      {"Arbeitsverzeichnis geloescht", "mkdir weg && cd weg && rmdir ../weg", 76},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    Arbeitsverzeichnis v;
    // The preview first: it ends with the code the run will end with, and changes nothing.
    // As root every file may be read and written; the checks that need that run elsewhere.
    const Ergebnis probe =
        bash(im(v, f.vorbereitung + " && " + in_anfuehrung(programm) + " --dry-run --format=csv"));
    EXPECT_EQ(probe.status, f.status) << probe.ausgabe;
    const std::size_t fehlerzeile = probe.ausgabe.rfind("fehler,");
    EXPECT_TRUE(fehlerzeile != std::string::npos &&
                (fehlerzeile == 0 || probe.ausgabe[fehlerzeile - 1] == '\n'))
        << probe.ausgabe;
    const auto vorher = inhalt(v.pfad());
    const Ergebnis e = bash(im(v, f.vorbereitung + " ; " + in_anfuehrung(programm)));
    EXPECT_EQ(e.status, f.status) << e.ausgabe;
    EXPECT_NE(e.ausgabe.find(" FEHLERMELDUNG :   CODE  " + std::to_string(f.status)),
              std::string::npos);
    EXPECT_EQ(vorher.count("stam.DAT"), 0u) << "die Vorschau hat stam.DAT angelegt";
  }
}

TEST(Programm, HeutigesDatumAusDerOrtszeit) {
  // The date comes from the C library's local time, so date-shifting tools work on it.
  if (bash("faketime -f '+0d' true").status != 0) FAEL_UEBERSPRINGEN("faketime fehlt");
  Arbeitsverzeichnis v;
  schreibe(v / "FL200501.DAT", std::string(357, ' ') + "0");
  schreibe(v / "qtamain.pbc", "#!/bin/sh\nexit 0\n");
  fs::permissions(v / "qtamain.pbc", fs::perms::owner_all);
  const Ergebnis e = bash("cd " + in_anfuehrung(v.pfad().string()) +
                          " && TZ=UTC faketime "
                          "'2005-03-15 12:00:00' " +
                          in_anfuehrung(programm) + " --dry-run --format=csv");
  EXPECT_EQ(e.status, 0) << e.ausgabe;
  EXPECT_NE(e.ausgabe.find("uebertragen,FL200503.DAT,FL200501.DAT"), std::string::npos)
      << e.ausgabe;
}

TEST(Programm, FalscheUhrWirdAbgewiesen) {
  // The sample of 25.12.2026 with an entry kept since 1998, reorganised on that day; then a
  // start with the clock reset to 2000 and one with the clock years ahead.
  if (bash("faketime -f '+0d' true").status != 0) FAEL_UEBERSPRINGEN("faketime fehlt");
  Arbeitsverzeichnis v;
  beispiel(v.pfad(), "2026-12-25");
  ASSERT_EQ(bash(im(v,
                    "printf '%-20s%-8s%-1s%-15s%-12s%-20s%-10s%-10s%-236s%s' 'Dauer seit 1998' "
                    "V-1998 K monatlich 1,00 Beitrag 01.01.1998 31.12.2030 '' 1 >> stam.DAT"))
                .status,
            0);
  const auto am = [&](const std::string& tag, const std::string& argumente = "") {
    // NO_FAKE_STAT: the files keep the times they were written at, as under a wrong clock.
    return bash(im(v, "TZ=UTC NO_FAKE_STAT=1 faketime '" + tag + " 12:00:00' " +
                          in_anfuehrung(programm) + " --no-menu " + argumente +
                          " 2>&1 >/dev/null"));
  };
  ASSERT_EQ(am("2026-12-25").status, 0);
  const auto nach_dem_lauf = inhalt(v.pfad());
  struct Fall {
    std::string tag, meldung;
  };
  const Fall faelle[] = {
      {"2000-01-01",
       "Das Datum 01.01.2000 liegt vor dem letzten Lauf: FL202712.DAT ist schon "
       "geplant"},
      {"2031-06-02", "Das Datum 02.06.2031 liegt mehr als ein Jahr nach dem letzten Lauf"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.tag);
    const Ergebnis e = am(f.tag);
    EXPECT_EQ(e.status, 91);
    EXPECT_NE(e.ausgabe.find(": " + f.meldung), std::string::npos) << e.ausgabe;
    EXPECT_NE(e.ausgabe.find("Siehe faelreorg(1), EXIT-STATUS 91."), std::string::npos)
        << e.ausgabe;
    EXPECT_EQ(inhalt(v.pfad()), nach_dem_lauf);
    const Ergebnis vorschau = am(f.tag, "--dry-run --format=csv");
    EXPECT_EQ(vorschau.status, 91) << vorschau.ausgabe;
    EXPECT_EQ(inhalt(v.pfad()), nach_dem_lauf);
  }
  // A confirmation of another day is refused; one of the day lets the run go on.
  EXPECT_EQ(am("2031-06-02", "--confirm-date=01.06.2031").status, 2);
  EXPECT_EQ(inhalt(v.pfad()), nach_dem_lauf);
  EXPECT_EQ(am("2031-06-02", "--confirm-date=02.06.2031").status, 0);
}

TEST(Programm, AbgeschnittenesJournalNachDemUebertrag) {
  // Killed at its second deletion, the carried records flushed in today's file; then the
  // journal cut short by a copy tool: nobody may take it for one torn before the carry-over.
  if (bash("strace -o /dev/null true").status != 0) FAEL_UEBERSPRINGEN("strace fehlt");
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  bash(im(v,
          // The past files are moved aside for an undo, after the undo's record was put in
          // place: the third rename is the first deletion after the carry-over.
          "strace -o /dev/null -e trace=rename,renameat,renameat2 -e "
          "inject=rename,renameat,renameat2:signal=KILL:when=3 " +
              in_anfuehrung(programm) + " --no-menu >/dev/null 2>&1"));
  ASSERT_TRUE(fs::exists(v / "faelreorg.jrn"));
  // The lock file the killed run left is taken over by the next one; it is no data.
  ASSERT_EQ(bash(im(v, "truncate -s 50 faelreorg.jrn && rm -f faelreorg.lck")).status, 0);
  const auto vorher = inhalt(v.pfad());
  const Ergebnis zeig = bash(im(v, in_anfuehrung(werkzeuge + "/faelzeig") + " faelreorg.jrn"));
  EXPECT_NE(zeig.ausgabe.find("Abgeschnitten oder überschrieben, aber der Übertrag hatte schon "
                              "begonnen"),
            std::string::npos)
      << zeig.ausgabe;
  const Ergebnis pruefung = bash(im(v, in_anfuehrung(programm) + " --check"));
  EXPECT_EQ(pruefung.status, 1);
  EXPECT_NE(pruefung.ausgabe.find("der nächste Lauf endet mit Code 90"), std::string::npos)
      << pruefung.ausgabe;
  EXPECT_EQ(bash(im(v, in_anfuehrung(programm) + " --dry-run >/dev/null")).status, 90);
  EXPECT_EQ(bash(im(v, in_anfuehrung(programm) + " --no-menu >/dev/null 2>&1")).status, 90);
  EXPECT_EQ(inhalt(v.pfad()), vorher);
}

TEST(Programm, VorschauStimmtAufDemBeispielverzeichnis) {
  Arbeitsverzeichnis v;
  beispiel(v.pfad());
  const auto vorher = inhalt(v.pfad());
  const Ergebnis csv = bash(im(v, in_anfuehrung(programm) + " --dry-run --format=csv"));
  ASSERT_EQ(csv.status, 0) << csv.ausgabe;
  EXPECT_EQ(inhalt(v.pfad()), vorher);
  ASSERT_EQ(bash(im(v, in_anfuehrung(programm) + " >/dev/null")).status, 0);
  const auto nachher = inhalt(v.pfad());

  // Records the preview announced per file, against the records the run added there.
  std::map<std::string, std::size_t> gemeldet, angehaengt;
  std::set<std::string> geloescht, als_geloescht;
  std::istringstream zeilen(csv.ausgabe);
  for (std::string z; std::getline(zeilen, z);) {
    const std::string aktion = z.substr(0, z.find(','));
    const std::string datei =
        z.substr(aktion.size() + 1, z.find(',', aktion.size() + 1) - aktion.size() - 1);
    if (aktion == "neu" || aktion == "uebertragen") ++gemeldet[datei];
    if (aktion == "loeschen") als_geloescht.insert(datei);
  }
  for (const auto& [name, b] : nachher) {
    const auto alt = vorher.find(name);
    const std::size_t vor = alt == vorher.end() ? 0 : alt->second.size() / 358;
    if (b.size() / 358 > vor) angehaengt[name] = b.size() / 358 - vor;
  }
  for (const auto& [name, b] : vorher)
    if (!nachher.count(name)) geloescht.insert(name);
  EXPECT_EQ(gemeldet, angehaengt);
  EXPECT_EQ(als_geloescht, geloescht);
  EXPECT_FALSE(geloescht.empty());
}

}  // namespace
}  // namespace fael::test

#endif  // !_WIN32
