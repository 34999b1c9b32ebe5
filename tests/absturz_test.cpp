// The built program on a real directory, killed, signalled or failed by the kernel at every
// system call of a run of its kind (strace's fault injection), on a full disk, on a terminal
// when Ctrl-C or SIGTERM arrive, and started twice at once. After each, one more run must
// leave exactly the files of one uninterrupted run.
//
// The sample directory is written for a fixed day and every run is shifted to that day
// (libfaketime), so that the number of system calls, and where a size limit falls, do not
// move with the calendar.
// They start it through bash and strace, so they are left out on Windows.
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "prozess.h"
#include "streng.h"

namespace fael::test {
namespace {

constexpr char stichtag[] = "2026-12-22";

bool strace_da() { return bash("strace -o /dev/null true").status == 0; }

// The fixed day for the runs: libfaketime, preloaded into each run by hand (the faketime
// command would start the program as its child, and strace would count the wrong process).
// The faketime command is asked once for what it would set; each run then has libfaketime's
// shared state of its own, under its process id: a state shared between runs would stay
// locked for all of them once one run is killed inside it. What killed runs leave behind (a
// later process with the same id would find it and make other system calls) is removed
// before every run, of processes that are gone.
class Stichtag {
 public:
  Stichtag() {
    const std::string datei = (ablage_ / "umgebung").string();
    bash("faketime " + in_anfuehrung(std::string(stichtag) + " 12:00:00") + " sh -c " +
         in_anfuehrung("echo \"$LD_PRELOAD|$FAKETIME\" > " + in_anfuehrung(datei)) +
         " >/dev/null 2>&1");
    std::istringstream werte(lies(datei));
    std::string preload, faketime;
    if (!std::getline(werte, preload, '|') || !std::getline(werte, faketime) || preload.empty())
      return;
    umgebung_ =
        "for f in /dev/shm/faketime_shm_* /dev/shm/sem.faketime_sem_*; do [ -e \"$f\" ] && ! [ -e "
        "/proc/${f##*_} ] && rm -f \"$f\"; done; export LD_PRELOAD=" +
        in_anfuehrung(preload) + " FAKETIME=" + in_anfuehrung(faketime) +
        " NO_FAKE_STAT=1 TZ=UTC && ";
  }
  Stichtag(const Stichtag&) = delete;
  Stichtag& operator=(const Stichtag&) = delete;
  bool da() const { return !umgebung_.empty(); }
  const std::string& umgebung() const { return umgebung_; }

 private:
  Arbeitsverzeichnis ablage_;
  std::string umgebung_;
};

// Where in the program's life a system call falls, by the run that was not interrupted.
enum class Abschnitt {
  vor_main,       // the loader and the C library's start, before main
  lauf,           // the program's own work, on the data directory
  aufbewahrung,   // the same, from making the kept folder up to putting the undo's record in
                  // place: before the first change, where a failure costs only the undo
  lauf_anderswo,  // the program's own work, elsewhere (its standard output)
  hauptmenue,     // after the hand-over: the main menu's
};

struct Aufruf {
  Abschnitt abschnitt;
  bool lesen_schreiben;  // an open for reading and writing
};

class Absturz : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!strace_da()) FAEL_UEBERSPRINGEN("strace fehlt oder darf nicht verfolgen");
    if (bash("faketime -f '+0d' true").status != 0) FAEL_UEBERSPRINGEN("faketime fehlt");
    stichtag_ = std::make_unique<Stichtag>();
    ASSERT_TRUE(stichtag_->da()) << "faketime gibt keinen Stichtag";
    // The default disposition of SIGXFSZ for every program started from here: the program
    // must set it aside itself.
    ::signal(SIGXFSZ, SIG_DFL);
    beispiel(vorlage_.pfad(), stichtag);
    vorher_ = inhalt(vorlage_.pfad());
    Arbeitsverzeichnis v;
    kopiere(v);
    ASSERT_EQ(lauf(v).status, 0);
    nachher_ = inhalt(v.pfad());
    ASSERT_NE(nachher_, vorher_);
  }

  void kopiere(const Arbeitsverzeichnis& ziel) {
    fs::copy(vorlage_.pfad(), ziel.pfad(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  // The environment of every run: the fixed day, and no leak check (LeakSanitizer cannot work
  // under strace; leaks are looked for by the tests in memory).
  std::string umgebung() const {
    return stichtag_->umgebung() + "export ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 && ";
  }
  Ergebnis lauf(const Arbeitsverzeichnis& v, const std::string& vorher = "",
                const std::string& ausgabe = " >/dev/null") const {
    return bash("cd " + in_anfuehrung(v.pfad().string()) + " && " + umgebung() + vorher + " " +
                in_anfuehrung(programm) + ausgabe);
  }
  // No data file may hold a part of a record (the sample has none to begin with).
  static void ganze_saetze(const Arbeitsverzeichnis& v) {
    for (const auto& [name, bytes] : inhalt(v.pfad()))
      if (name.rfind("FL", 0) == 0) {
        EXPECT_EQ(bytes.size() % 358, 0u) << name;
      }
  }
  // Every call of the system call in an uninterrupted run, the hand-over's menu included.
  std::vector<Aufruf> aufrufe(const std::string& aufruf) {
    Arbeitsverzeichnis v;
    kopiere(v);
    const std::string log = (v / "strace.log").string();
    lauf(v, "strace -y -o " + in_anfuehrung(log) + " -e trace=" + aufruf +
                ",rt_sigaction,execve,mkdir,rename,fsync");
    const std::string verzeichnis = fs::canonical(v.pfad()).string();
    std::istringstream zeilen(lies(log));
    std::vector<Aufruf> gefunden;
    // The kept folder's and the record's calls before the first change: from making the
    // folder (given the data's owner) up to putting the record in place (created with the
    // data's owner too).
    bool in_main = false, vor_der_ersten_aenderung = true, ordner_gemacht = false,
         im_ordner = false;
    int starts = 0;
    for (std::string z; std::getline(zeilen, z);) {
      if (z.rfind("execve(", 0) == 0) ++starts;  // the program, then the main menu
      if (z.rfind("rt_sigaction(SIGXFSZ", 0) == 0) in_main = true;  // main's first call
      const bool mkdir = z.rfind("mkdir(", 0) == 0 && z.find("VORREORG") != std::string::npos;
      if (mkdir) ordner_gemacht = true;
      if (z.rfind(aufruf + "(", 0) == 0) {
        Aufruf a{Abschnitt::vor_main, z.find("O_RDWR") != std::string::npos};
        // A file created in the folder asks stam.DAT for its owner right after it was made.
        const bool vorbild_fuer_den_ordner = im_ordner && z.rfind("newfstatat(", 0) == 0 &&
                                             z.find("/stam.DAT\"") != std::string::npos;
        im_ordner = z.find("/VORREORG") != std::string::npos;
        if (starts > 1)
          a.abschnitt = Abschnitt::hauptmenue;
        else if (in_main && vor_der_ersten_aenderung &&
                 (ordner_gemacht || im_ordner || vorbild_fuer_den_ordner))
          a.abschnitt = Abschnitt::aufbewahrung;
        else if (in_main)
          a.abschnitt = betrifft(z, verzeichnis) ? Abschnitt::lauf : Abschnitt::lauf_anderswo;
        gefunden.push_back(a);
      }
      if (z.rfind("fsync(", 0) == 0) ordner_gemacht = false;
      if (z.rfind("rename(", 0) == 0 && z.find("LAUF.NEU") != std::string::npos)
        vor_der_ersten_aenderung = false;
    }
    return gefunden;
  }
  // Whether a traced call (strace -y) names a file of the directory: by its first argument, a
  // path or a descriptor with its path, relative paths taken from the current directory.
  static bool betrifft(const std::string& zeile, const std::string& verzeichnis) {
    std::string arg = zeile.substr(zeile.find('(') + 1);
    if (arg.rfind("AT_FDCWD<", 0) == 0) {
      const std::string basis = arg.substr(9, arg.find('>') - 9);
      arg = arg.substr(arg.find(", ") + 2);
      if (arg.rfind("\"", 0) == 0 && arg.rfind("\"/", 0) != 0)
        arg = "\"" + basis + "/" + arg.substr(1);
    }
    arg = arg.substr(0, arg.find(", "));
    return arg.find(verzeichnis) != std::string::npos;
  }
  // Stops or fails each call of the system call in turn and checks the run after it. A
  // failure of the program's own work must end with its code; before main, in the main menu,
  // and where the C library absorbs it (its standard output) it may end otherwise.
  void jede_stelle(const std::string& aufruf, const std::string& wirkung, int erwartet,
                   bool terminal = false) {
    const std::vector<Aufruf> liste = aufrufe(aufruf);
    ASSERT_GT(liste.size(), 0u) << aufruf;
    const bool signal = erwartet >= 128;
    for (std::size_t n = 1; n <= liste.size(); ++n) {
      const Aufruf& a = liste[n - 1];
      SCOPED_TRACE(aufruf + " Nr. " + std::to_string(n) + " " + wirkung);
      Arbeitsverzeichnis v;
      kopiere(v);
      const std::string strace = "strace -o /dev/null -e trace=" + aufruf + " -e inject=" + aufruf +
                                 ":" + wirkung + ":when=" + std::to_string(n);
      const Ergebnis e = terminal ? auf_terminal(v, strace) : lauf(v, strace);
      ++stellen;
      if (signal || a.abschnitt == Abschnitt::lauf) {
        // A refused read-write open falls back to write-only and read-only: where that access
        // is enough, or the file is not there, the run goes on.
        const bool rueckfall = aufruf == "openat" && wirkung == "error=EACCES" && a.lesen_schreiben;
        if (!(rueckfall && e.status == 0)) {
          EXPECT_EQ(e.status, erwartet) << e.ausgabe;
        }
      } else if (a.abschnitt == Abschnitt::aufbewahrung) {
        // The run goes on without keeping what an undo needs, and says so.
        EXPECT_EQ(e.status, 0) << e.ausgabe;
      } else if (a.abschnitt == Abschnitt::lauf_anderswo) {
        if (e.status != 0) {
          EXPECT_EQ(e.status, erwartet) << e.ausgabe;
        }
      }
      // A run that ended with 0 has done the whole work.
      if (e.status == 0) {
        EXPECT_EQ(inhalt(v.pfad()), nachher_);
      }
      if (terminal) terminal_zurueckgesetzt(e);
      if (!signal) ganze_saetze(v);
      ASSERT_EQ(lauf(v).status, 0);
      EXPECT_EQ(inhalt(v.pfad()), nachher_);
      // And the two are taken back as one; only a run that went on without keeping cannot be.
      const Ergebnis r = lauf(v, "", " --undo >/dev/null");
      if (a.abschnitt == Abschnitt::aufbewahrung && !signal && r.status == 94) continue;
      EXPECT_EQ(r.status, 0) << r.ausgabe;
      EXPECT_EQ(inhalt(v.pfad()), vorher_);
    }
  }
  // The run on a terminal of its own (script), where the program draws with escape sequences
  // and ends on Ctrl-C and SIGTERM through its handler. Status and output are the program's.
  Ergebnis auf_terminal(const Arbeitsverzeichnis& v, const std::string& vorher) const {
    const std::string befehl = umgebung() + "TERM=xterm " + vorher + " " + in_anfuehrung(programm);
    return bash("cd " + in_anfuehrung(v.pfad().string()) + " && script -qefc " +
                in_anfuehrung(befehl) + " /dev/null </dev/null");
  }
  // The handler leaves the terminal as it found it: attributes reset, cursor shown, at the end.
  static void terminal_zurueckgesetzt(const Ergebnis& e) {
    if (e.ausgabe.find("\x1b[?25l") == std::string::npos) return;  // killed before drawing
    const std::size_t verborgen = e.ausgabe.rfind("\x1b[?25l");
    const std::size_t gezeigt = e.ausgabe.rfind("\x1b[0m\x1b[?25h");
    EXPECT_NE(gezeigt, std::string::npos) << e.ausgabe;
    if (gezeigt != std::string::npos) {
      EXPECT_GT(gezeigt, verborgen);
    }
  }

  std::unique_ptr<Stichtag> stichtag_;
  Arbeitsverzeichnis vorlage_;
  std::map<std::string, std::string> vorher_, nachher_;
  int stellen = 0;
};

const char* const dateiaufrufe[] = {"openat",    "newfstatat", "pread64", "pwrite64",
                                    "ftruncate", "fsync",      "unlink",  "rename",
                                    "mkdir",     "getdents64", "close",   "flock"};

TEST_F(Absturz, GetoetetBeiJedemSystemaufruf) {
  for (const char* aufruf : dateiaufrufe) jede_stelle(aufruf, "signal=SIGKILL", 128 + 9);
  RecordProperty("stellen", stellen);
  std::printf("[          ] %d Abbruchstellen\n", stellen);
}

TEST_F(Absturz, StrgCUndSigtermMittenImLauf) {
  // With standard output not a terminal the program installs no handler: the default action.
  jede_stelle("pwrite64", "signal=SIGTERM", 128 + 15);
  jede_stelle("unlink", "signal=SIGINT", 128 + 2);
  jede_stelle("fsync", "signal=SIGINT", 128 + 2);
  std::printf("[          ] %d Signalstellen\n", stellen);
}

TEST_F(Absturz, StrgCUndSigtermAufDemTerminal) {
  if (bash("script -qec true /dev/null </dev/null").status != 0)
    FAEL_UEBERSPRINGEN("script (util-linux) fehlt");
  // On a terminal the handler ends the run: it resets the terminal and exits with 128 + n.
  jede_stelle("pwrite64", "signal=SIGTERM", 128 + 15, true);
  jede_stelle("unlink", "signal=SIGINT", 128 + 2, true);
  jede_stelle("fsync", "signal=SIGINT", 128 + 2, true);
  std::printf("[          ] %d Signalstellen auf dem Terminal\n", stellen);
}

TEST_F(Absturz, FehlerDesKernelsBeiJedemSystemaufruf) {
  struct Fall {
    const char* aufruf;
    const char* fehler;
    int code;
  };
  const Fall faelle[] = {
      {"openat", "EMFILE", 67},   {"openat", "EACCES", 75},   {"pread64", "EIO", 57},
      {"pwrite64", "ENOSPC", 61}, {"pwrite64", "EDQUOT", 61}, {"pwrite64", "EIO", 57},
      {"ftruncate", "EIO", 57},   {"fsync", "EIO", 57},       {"unlink", "EACCES", 75},
      {"unlink", "EROFS", 70},    {"getdents64", "EIO", 57},  {"newfstatat", "ENOMEM", 7},
  };
  for (const Fall& f : faelle) jede_stelle(f.aufruf, std::string("error=") + f.fehler, f.code);
  std::printf("[          ] %d Fehlerstellen\n", stellen);
}

// The undo of the sample's run, killed by SIGKILL or failed by the kernel at each call of the
// system calls that change files, and each time finished by the next --undo: the sample as it
// was before the run. While an undo is begun, a run refuses with 96 and changes nothing.
TEST_F(Absturz, RuecknahmeBeiJedemSystemaufrufGetoetetOderGestoert) {
  // The sample, and files of the window the run appends to: one with an incomplete trailing
  // part, today's with a region of zero bytes, which the undo gives back.
  Arbeitsverzeichnis ausgang, nach_lauf;
  kopiere(ausgang);
  const std::string satz = lies(ausgang / "FL202611.DAT").substr(0, 358);
  // January's file holds a record due in January (one due before its month would be a carried
  // one, which only a later run can have written).
  std::string januar = satz;
  januar.replace(januar.rfind("202611"), 6, "202701");
  schreibe(ausgang / "FL202701.DAT", januar + "rrrr");
  schreibe(ausgang / "FL202612.DAT", satz + std::string(1000, '\0'));
  // The data files; a lock file a killed undo left is taken over by the next start.
  const auto daten = [](const fs::path& v) {
    auto d = inhalt(v);
    d.erase("faelreorg.lck");
    return d;
  };
  const auto vorher = daten(ausgang.pfad());
  fs::copy(ausgang.pfad(), nach_lauf.pfad(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  ASSERT_EQ(lauf(nach_lauf).status, 0);
  const auto von_nach_lauf = [&](const Arbeitsverzeichnis& v) {
    fs::copy(nach_lauf.pfad(), v.pfad(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  };
  struct Fall {
    const char* aufruf;
    const char* wirkung;
  };
  const Fall faelle[] = {
      {"openat", "signal=SIGKILL"}, {"pwrite64", "signal=SIGKILL"}, {"ftruncate", "signal=SIGKILL"},
      {"fsync", "signal=SIGKILL"},  {"unlink", "signal=SIGKILL"},   {"rename", "signal=SIGKILL"},
      {"pwrite64", "error=ENOSPC"}, {"ftruncate", "error=EIO"},     {"fsync", "error=EIO"},
      {"rename", "error=EIO"},      {"unlink", "error=EACCES"},     {"openat", "error=EMFILE"},
  };
  for (const Fall& f : faelle) {
    // How often the undo makes the call.
    Arbeitsverzeichnis zaehlen;
    von_nach_lauf(zaehlen);
    const std::string log = (zaehlen / "strace.log").string();
    ASSERT_EQ(lauf(zaehlen, "strace -o " + in_anfuehrung(log) + " -e trace=" + f.aufruf,
                   " --undo >/dev/null")
                  .status,
              0);
    std::istringstream zeilen(lies(log));
    std::size_t aufrufe = 0;
    for (std::string z; std::getline(zeilen, z);)
      if (z.rfind(std::string(f.aufruf) + "(", 0) == 0) ++aufrufe;
    ASSERT_GT(aufrufe, 0u) << f.aufruf;
    for (std::size_t n = 1; n <= aufrufe; ++n) {
      SCOPED_TRACE(std::string(f.aufruf) + " Nr. " + std::to_string(n) + " " + f.wirkung);
      Arbeitsverzeichnis v;
      von_nach_lauf(v);
      lauf(v,
           std::string("strace -o /dev/null -e trace=") + f.aufruf + " -e inject=" + f.aufruf +
               ":" + f.wirkung + ":when=" + std::to_string(n),
           " --undo >/dev/null");
      ++stellen;
      const auto danach = daten(v.pfad());
      const Ergebnis r = lauf(v);
      if (r.status == 96) {
        EXPECT_EQ(daten(v.pfad()), danach) << "ein Lauf änderte etwas";
      } else {
        EXPECT_EQ(r.status, 0) << r.ausgabe;
      }
      const Ergebnis u = lauf(v, "", " --undo");
      EXPECT_TRUE(u.status == 0 || u.status == 94) << u.ausgabe;
      EXPECT_EQ(daten(v.pfad()), vorher);
    }
  }
  std::printf("[          ] %d Stellen in der Rücknahme\n", stellen);
}

TEST_F(Absturz, SichertInDerRichtigenReihenfolge) {
  // The order of writes, flushes and deletions of an uninterrupted run, as the kernel sees
  // them: what the in-memory power-loss tests rely on, done by the real platform.
  Arbeitsverzeichnis v;
  kopiere(v);
  const std::string log = (v / "strace.log").string();
  ASSERT_EQ(lauf(v, "strace -y -o " + in_anfuehrung(log) +
                        " -e trace=openat,pwrite64,fsync,unlink,rename,mkdir,execve")
                .status,
            0);
  const std::string verzeichnis = fs::canonical(v.pfad()).string();
  // (what, file) of the data directory's files, "." for the directory itself, up to the
  // hand-over.
  std::vector<std::pair<std::string, std::string>> schritte;
  std::istringstream zeilen(lies(log));
  int starts = 0;
  for (std::string z; std::getline(zeilen, z);) {
    if (z.rfind("execve(", 0) == 0 && ++starts > 1) break;
    std::string art;
    if (z.rfind("openat(", 0) == 0 && z.find("O_CREAT") != std::string::npos) art = "anlegen";
    if (z.rfind("pwrite64(", 0) == 0) art = "schreiben";
    if (z.rfind("fsync(", 0) == 0) art = "sichern";
    if (z.rfind("unlink(", 0) == 0) art = "loeschen";
    if (z.rfind("mkdir(", 0) == 0) art = "anlegen";
    // A file moved into the kept folder is gone from the directory, as if deleted; the undo's
    // record, made whole beside, is put in place.
    if (z.rfind("rename(", 0) == 0)
      art = z.find("LAUF.NEU") != std::string::npos ? "einsetzen" : "loeschen";
    if (art.empty() || !betrifft(z, verzeichnis)) continue;
    // The path argument of openat, else the first path of the line.
    const std::size_t pfad = z.rfind("openat(", 0) == 0 ? z.find(", \"") : 0;
    const std::size_t von = z.find(verzeichnis, pfad) + verzeichnis.size();
    std::string name = z.substr(von, z.find_first_of("\">", von) - von);
    schritte.emplace_back(art, name.empty() || name == "/" ? "." : name.substr(1));
  }
  const auto erster = [&](const std::string& art, const std::string& datei, std::size_t ab = 0) {
    for (std::size_t i = ab; i < schritte.size(); ++i)
      if (schritte[i] == std::pair{art, datei}) return i;
    return schritte.size();
  };
  const auto letzter = [&](const std::string& art, const std::string& datei, std::size_t bis) {
    std::size_t l = schritte.size();
    for (std::size_t i = 0; i < bis && i < schritte.size(); ++i)
      if (schritte[i] == std::pair{art, datei}) l = i;
    return l;
  };
  const std::string heute = "FL202612.DAT", journal = "faelreorg.jrn", sperre = "faelreorg.lck";
  // The lock file before anything else: created, written, flushed with the directory.
  using Schritt = std::pair<std::string, std::string>;
  ASSERT_GE(schritte.size(), 4u);
  EXPECT_EQ(
      std::vector<Schritt>(schritte.begin(), schritte.begin() + 4),
      (std::vector<Schritt>{
          {"anlegen", sperre}, {"schreiben", sperre}, {"sichern", sperre}, {"sichern", "."}}));
  const std::size_t j = erster("anlegen", journal);
  ASSERT_LT(j, schritte.size()) << "kein Journal";
  // Planning: each file it wrote flushed after its last write, and the directory after the
  // files it created, all before the journal.
  std::set<std::string> geschrieben;
  std::size_t angelegt = schritte.size();
  for (std::size_t i = 0; i < j; ++i) {
    if (schritte[i].first == "schreiben") geschrieben.insert(schritte[i].second);
    if (schritte[i].first == "anlegen") angelegt = i;
  }
  EXPECT_TRUE(geschrieben.count(heute));
  for (const std::string& datei : geschrieben) {
    SCOPED_TRACE(datei);
    EXPECT_LT(letzter("schreiben", datei, j),
              erster("sichern", datei, letzter("schreiben", datei, j)));
    EXPECT_LT(erster("sichern", datei, letzter("schreiben", datei, j)), j);
  }
  ASSERT_LT(angelegt, j);
  EXPECT_LT(erster("sichern", ".", angelegt), j);
  // The journal: written, flushed, the directory flushed, before the carried records.
  const std::size_t jw = erster("schreiben", journal, j);
  const std::size_t js = erster("sichern", journal, jw);
  const std::size_t vs = erster("sichern", ".", js);
  const std::size_t getragen = erster("schreiben", heute, j);
  EXPECT_LT(jw, js);
  EXPECT_LT(js, vs);
  EXPECT_LT(vs, getragen);
  // The carried records flushed before the first past file goes; the deletions flushed before
  // the journal goes.
  std::size_t erste_loeschung = schritte.size(), letzte_loeschung = 0;
  for (std::size_t i = getragen; i < schritte.size(); ++i)
    if (schritte[i].first == "loeschen" && schritte[i].second != journal &&
        schritte[i].second != sperre) {
      erste_loeschung = std::min(erste_loeschung, i);
      letzte_loeschung = i;
    }
  ASSERT_LT(erste_loeschung, schritte.size()) << "keine Altdatei geloescht";
  const std::size_t gesichert =
      erster("sichern", heute, letzter("schreiben", heute, erste_loeschung));
  EXPECT_LT(gesichert, erste_loeschung);
  const std::size_t jl = erster("loeschen", journal);
  EXPECT_LT(erster("sichern", ".", letzte_loeschung), jl);
  // A moved file is durable in the kept folder before it is durably gone from the directory.
  EXPECT_LT(erster("sichern", "VORREORG", letzte_loeschung),
            erster("sichern", ".", letzte_loeschung));
  // Then the journal's deletion, made durable too; then the end of the undo's record; last the
  // lock file's deletion, made durable, so that a power loss right after the run brings back
  // neither.
  EXPECT_EQ(schritte[jl + 1], (Schritt{"sichern", "."}));
  EXPECT_EQ(std::vector(schritte.begin() + std::ptrdiff_t(jl) + 2, schritte.end()),
            (std::vector<Schritt>{{"schreiben", "VORREORG/LAUF.TXT"},
                                  {"sichern", "VORREORG/LAUF.TXT"},
                                  {"loeschen", sperre},
                                  {"sichern", "."}}));
  // What the undo needs is durable before the first change: the kept folder in the directory,
  // the record in the folder.
  std::size_t erste_aenderung = 0;
  // The lock file is no data.
  const auto keine_daten = [&](const std::string& datei) {
    return datei.starts_with("VORREORG") || datei == sperre;
  };
  while (erste_aenderung < schritte.size() &&
         (schritte[erste_aenderung].first != "schreiben" ||
          keine_daten(schritte[erste_aenderung].second)) &&
         (schritte[erste_aenderung].first != "anlegen" ||
          keine_daten(schritte[erste_aenderung].second)))
    ++erste_aenderung;
  const std::size_t ordner = erster("anlegen", "VORREORG");
  const std::size_t neu = erster("schreiben", "VORREORG/LAUF.NEU");
  const std::size_t eingesetzt = erster("einsetzen", "VORREORG/LAUF.NEU");
  EXPECT_LT(erster("sichern", ".", ordner), erster("anlegen", "VORREORG/LAUF.NEU"));
  EXPECT_LT(erster("sichern", "VORREORG/LAUF.NEU", neu), eingesetzt);
  EXPECT_LT(erster("sichern", "VORREORG", eingesetzt), erste_aenderung);
}

TEST_F(Absturz, VollePlatte) {
  // A file-size limit makes the kernel refuse writes past it, as a full disk does. With the
  // default disposition of SIGXFSZ the kernel would kill the program at the first such write
  // (status 153); it sets the signal aside and ends on its error row with 61. Where it fails is
  // fixed by the sample's day: planning writes 2,148 bytes to today's file FL202612.DAT (its
  // largest write) and at most 2,506 bytes to a file, the carry-over then brings today's file
  // to 3,938 bytes.
  struct Fall {
    int kib;
    int status;
    bool im_uebertrag;  // failed while carrying: the journal is left for the next run
  };
  const Fall faelle[] = {{1, 61, false}, {2, 61, false}, {3, 61, true}, {4, 0, false}};
  struct sigaction xfsz {};
  ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &xfsz), 0);
  ASSERT_EQ(xfsz.sa_handler, SIG_DFL);
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::to_string(f.kib) + " KiB");
    Arbeitsverzeichnis v;
    kopiere(v);
    const Ergebnis e = lauf(v, "ulimit -f " + std::to_string(f.kib) + ";", "");
    EXPECT_EQ(e.status, f.status) << e.ausgabe;
    if (f.status != 0) {
      EXPECT_NE(e.ausgabe.find(" FEHLERMELDUNG :   CODE  61   "), std::string::npos) << e.ausgabe;
    }
    EXPECT_EQ(fs::exists(v / "faelreorg.jrn"), f.im_uebertrag);
    ganze_saetze(v);
    ASSERT_EQ(lauf(v).status, 0);
    EXPECT_EQ(inhalt(v.pfad()), nachher_);
  }
}

TEST_F(Absturz, ZweiLaeufeZugleich) {
  // The first run is stopped (SIGSTOP, by strace) where it moves a carried past file into the
  // kept folder, inside its carry-over, while it holds the directory. The second, started then,
  // must find the directory held and wait; once the first goes on, both end and nothing is doubled.
  // Each step waits for what the other process shows, not for a time.
  Arbeitsverzeichnis v, spur;
  kopiere(v);
  const std::string p = in_anfuehrung(programm);
  const std::string s1 = in_anfuehrung((spur / "erster.log").string());
  const std::string s2 = in_anfuehrung((spur / "zweiter.log").string());
  // Waits up to a minute for a line in a log; a step that fails ends the script, and whatever
  // it started is ended with it, so that nothing stopped is left behind.
  const auto warte = [](const std::string& log, const std::string& muster) {
    return "for i in $(seq 6000); do grep -q " + in_anfuehrung(muster) + " " + log +
           " 2>/dev/null && break; sleep 0.01; done\ngrep -q " + in_anfuehrung(muster) + " " + log +
           " || exit 1\n";
  };
  const Ergebnis e =
      bash("cd " + in_anfuehrung(v.pfad().string()) + " || exit 1\n" + umgebung() +
           "true\ntrap '[ \"$fertig\" = 1 ] || kill -9 $erster $s1 $s2 2>/dev/null' EXIT\n" +
           "strace -o " + s1 + " -P \"$PWD/FL202610.DAT\" -e trace=rename" +
           " -e inject=rename:signal=SIGSTOP:when=1 " + p + " >/dev/null 2>&1 & s1=$!\n" +
           warte(s1, "stopped by SIGSTOP") + "erster=$(cat /proc/$s1/task/$s1/children)\n" +
           "test -e faelreorg.jrn || exit 1\necho erster-haelt-im-uebertrag\n" + "strace -o " + s2 +
           " -e trace=flock " + p + " >/dev/null 2>&1 & s2=$!\n" + warte(s2, "= -1 EAGAIN") +
           "echo zweiter-wartet\nkill -CONT $erster\nwait $s1 || exit 1\necho erster-fertig\n" +
           "wait $s2 || exit 1\necho zweiter-fertig\nfertig=1");
  EXPECT_EQ(e.status, 0) << e.ausgabe << lies(spur / "erster.log");
  for (const char* schritt :
       {"erster-haelt-im-uebertrag", "zweiter-wartet", "erster-fertig", "zweiter-fertig"})
    EXPECT_NE(e.ausgabe.find(schritt), std::string::npos) << schritt << "\n" << e.ausgabe;
  // The second took the lock only after its attempts had found it held.
  const std::string zweiter = lies(spur / "zweiter.log");
  const std::size_t gefunden_gehalten = zweiter.find("= -1 EAGAIN");
  EXPECT_NE(gefunden_gehalten, std::string::npos) << zweiter;
  EXPECT_EQ(zweiter.substr(0, gefunden_gehalten).find(") = 0"), std::string::npos) << zweiter;
  EXPECT_EQ(inhalt(v.pfad()), nachher_);
}

TEST_F(Absturz, ZweiVorschauenZugleich) {
  // A preview only reads, under a shared lock: a second preview started while the first is
  // stopped (SIGSTOP, by strace) right after taking the lock does not wait for it.
  Arbeitsverzeichnis v, spur;
  kopiere(v);
  const std::string p = in_anfuehrung(programm);
  const std::string s1 = in_anfuehrung((spur / "erste.log").string());
  const Ergebnis e =
      bash("cd " + in_anfuehrung(v.pfad().string()) + " || exit 1\n" + umgebung() +
           "true\ntrap '[ \"$fertig\" = 1 ] || kill -9 $erste $s1 2>/dev/null' EXIT\n" +
           "strace -o " + s1 + " -e trace=flock -e inject=flock:signal=SIGSTOP:when=1 " + p +
           " --dry-run >/dev/null 2>&1 & s1=$!\n" +
           "for i in $(seq 6000); do grep -q 'stopped by SIGSTOP' " + s1 +
           " 2>/dev/null && break; sleep 0.01; done\n" + "grep -q 'stopped by SIGSTOP' " + s1 +
           " || exit 1\nerste=$(cat /proc/$s1/task/$s1/children)\n" + "timeout 60 " + p +
           " --dry-run >/dev/null 2>&1 || exit 1\necho zweite-fertig\n" +
           "kill -CONT $erste\nwait $s1 || exit 1\necho erste-fertig\nfertig=1");
  EXPECT_EQ(e.status, 0) << e.ausgabe << lies(spur / "erste.log");
  EXPECT_NE(e.ausgabe.find("zweite-fertig"), std::string::npos) << e.ausgabe;
  EXPECT_NE(e.ausgabe.find("erste-fertig"), std::string::npos) << e.ausgabe;
  EXPECT_EQ(inhalt(v.pfad()), vorher_);
}

}  // namespace
}  // namespace fael::test

#endif  // !_WIN32
