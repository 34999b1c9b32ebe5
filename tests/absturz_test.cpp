// The built program on a real directory, killed, signalled or failed by the kernel at every
// system call of a run of its kind (strace's fault injection), on a full disk, and started
// twice at once. After each, one more run must leave exactly the files of one
// uninterrupted run.
// They start it through bash and strace, so they are left out on Windows.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <sstream>

#include "prozess.h"

namespace fael::test {
namespace {

bool strace_da() { return bash("strace -o /dev/null true").status == 0; }

class Absturz : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!strace_da()) GTEST_SKIP() << "strace fehlt oder darf nicht verfolgen";
    beispiel(vorlage_.pfad());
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
  static Ergebnis lauf(const Arbeitsverzeichnis& v, const std::string& vorher = "") {
    // LeakSanitizer cannot work under strace; leaks are looked for by the tests in memory.
    return bash("cd " + in_anfuehrung(v.pfad().string()) +
                " && export ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 && " + vorher + " " +
                in_anfuehrung(programm) + " >/dev/null");
  }
  // No data file may hold a part of a record (the sample has none to begin with).
  static void ganze_saetze(const Arbeitsverzeichnis& v) {
    for (const auto& [name, bytes] : inhalt(v.pfad()))
      if (name.rfind("FL", 0) == 0) {
        EXPECT_EQ(bytes.size() % 358, 0u) << name;
      }
  }
  // How often an uninterrupted run makes the system call (the hand-over's menu included).
  int aufrufe(const std::string& aufruf) {
    Arbeitsverzeichnis v;
    kopiere(v);
    const std::string log = (v / "strace.log").string();
    lauf(v, "strace -o " + in_anfuehrung(log) + " -e trace=" + aufruf);
    std::istringstream zeilen(lies(log));
    int n = 0;
    for (std::string z; std::getline(zeilen, z);) n += z.rfind(aufruf + "(", 0) == 0;
    return n;
  }
  // Stops or fails each call of the system call in turn and checks the run after it.
  void jede_stelle(const std::string& aufruf, const std::string& wirkung, int erwartet) {
    const int anzahl = aufrufe(aufruf);
    ASSERT_GT(anzahl, 0) << aufruf;
    for (int n = 1; n <= anzahl; ++n) {
      SCOPED_TRACE(aufruf + " Nr. " + std::to_string(n) + " " + wirkung);
      Arbeitsverzeichnis v;
      kopiere(v);
      const Ergebnis e = lauf(v, "strace -o /dev/null -e trace=" + aufruf + " -e inject=" + aufruf +
                                     ":" + wirkung + ":when=" + std::to_string(n));
      ++stellen;
      const auto danach = inhalt(v.pfad());
      // Before the program's own work (the loader) or after the hand-over (the menu) any
      // status is possible; in between only the expected one.
      if (danach != vorher_ && danach != nachher_) {
        EXPECT_EQ(e.status, erwartet) << e.ausgabe;
      }
      if (erwartet < 128) ganze_saetze(v);
      ASSERT_EQ(lauf(v).status, 0);
      EXPECT_EQ(inhalt(v.pfad()), nachher_);
    }
  }

  Arbeitsverzeichnis vorlage_;
  std::map<std::string, std::string> vorher_, nachher_;
  int stellen = 0;
};

const char* const dateiaufrufe[] = {"openat", "newfstatat", "pread64",    "pwrite64", "ftruncate",
                                    "fsync",  "unlink",     "getdents64", "close",    "flock"};

TEST_F(Absturz, GetoetetBeiJedemSystemaufruf) {
  for (const char* aufruf : dateiaufrufe) jede_stelle(aufruf, "signal=SIGKILL", 128 + 9);
  RecordProperty("stellen", stellen);
  std::printf("[          ] %d Abbruchstellen\n", stellen);
}

TEST_F(Absturz, StrgCUndSigtermMittenImLauf) {
  jede_stelle("pwrite64", "signal=SIGTERM", 128 + 15);
  jede_stelle("unlink", "signal=SIGINT", 128 + 2);
  jede_stelle("fsync", "signal=SIGINT", 128 + 2);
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

TEST_F(Absturz, VollePlatte) {
  // A file-size limit makes the kernel refuse writes past it, as a full disk does.
  for (int kib = 1; kib <= 8; ++kib) {
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    Arbeitsverzeichnis v;
    kopiere(v);
    const Ergebnis e = lauf(v, "trap '' XFSZ; ulimit -f " + std::to_string(kib) + ";");
    if (e.status != 0) {
      EXPECT_EQ(e.status, 61) << e.ausgabe;
    }
    ganze_saetze(v);
    ASSERT_EQ(lauf(v).status, 0);
    EXPECT_EQ(inhalt(v.pfad()), nachher_);
  }
}

TEST_F(Absturz, ZweiLaeufeZugleich) {
  // The first run is held up inside its carry-over while it holds the directory; the second,
  // started meanwhile, must wait for it and then find nothing left to carry.
  Arbeitsverzeichnis v;
  kopiere(v);
  const std::string p = in_anfuehrung(programm);
  const Ergebnis e =
      bash("cd " + in_anfuehrung(v.pfad().string()) +
           " && export ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 && { strace -o /dev/null -e trace=fsync -e inject=fsync:delay_exit=400000 " + p +
           " >/dev/null & } && sleep 0.2 && " + p + " >/dev/null && wait $! && echo beide");
  EXPECT_EQ(e.status, 0);
  EXPECT_NE(e.ausgabe.find("beide"), std::string::npos) << e.ausgabe;
  EXPECT_EQ(inhalt(v.pfad()), nachher_);
}

}  // namespace
}  // namespace fael::test

#endif  // !_WIN32
