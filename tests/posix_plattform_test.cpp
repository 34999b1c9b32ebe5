// What only the POSIX platform does, on the real file system (the contract it shares with the
// other platforms is plattform_vertrag_test.cpp). Every test works in a fresh directory of its
// own; whatever changes process state (current directory, locks, exec, signals) runs in a
// forked child.
#if !defined(_WIN32)

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fehler.h"
#include "platform/posix/fehlercode.h"
#include "platform/posix/posix_plattform.h"
#include "platform/posix/signale.h"
#include "streng.h"

namespace fael::posix {
namespace {

namespace fs = std::filesystem;

// Runs arbeit in a child process whose standard output is a pipe, and returns what the child
// wrote there and how it ended. The child is killed after 20 seconds at the latest.
struct Kind {
  std::string ausgabe;
  int status = -1;  // exit status, or 128 + signal number
};

Kind im_kind(const std::function<std::string()>& arbeit) {
  int rohr[2];
  if (::pipe(rohr) != 0) return {"pipe: " + std::to_string(errno), -1};
  std::fflush(nullptr);  // nothing of ours may be flushed a second time by the child
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(20);
    ::dup2(rohr[1], STDOUT_FILENO);
    ::close(rohr[0]);
    ::close(rohr[1]);
    std::string ergebnis;
    try {
      ergebnis = arbeit();
    } catch (const Fehler& f) {
      ergebnis = "fehler=" + std::to_string(f.code());
    } catch (...) {
      ergebnis = "ausnahme";
    }
    if (::write(STDOUT_FILENO, ergebnis.data(), ergebnis.size()) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(rohr[1]);
  Kind kind;
  char puffer[256];
  ssize_t n;
  while ((n = ::read(rohr[0], puffer, sizeof puffer)) > 0) kind.ausgabe.append(puffer, n);
  ::close(rohr[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  kind.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return kind;
}

// The code of the Fehler that aktion throws, 0 when it throws none.
int code_von(const std::function<void()>& aktion) {
  try {
    aktion();
  } catch (const Fehler& f) {
    return f.code();
  }
  return 0;
}

class PosixPlattformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string muster = (fs::temp_directory_path() / "faelposix-XXXXXX").string();
    ASSERT_NE(::mkdtemp(muster.data()), nullptr);
    dir_ = fs::canonical(muster).string();
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir_, ec)) {
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir_, ec);
  }

  std::string pfad(const std::string& name) const { return dir_ + "/" + name; }
  void datei(const std::string& name, const std::string& inhalt = "") const {
    std::ofstream(pfad(name), std::ios::binary) << inhalt;
  }
  std::string inhalt(Datei& d) const {
    std::string text(d.laenge(), '\0');
    text.resize(d.lesen(0, text));
    return text;
  }
  // A fresh, empty directory with the entries given: "NAME=content" a file, "NAME!" an empty
  // file without write permission, "NAME/" a directory.
  void neu_anfangen(const std::vector<std::string>& vorhanden) {
    TearDown();
    SetUp();
    for (const auto& e : vorhanden) {
      if (e.ends_with('/')) {
        fs::create_directory(pfad(e.substr(0, e.size() - 1)));
      } else if (e.ends_with('!')) {
        const std::string name = e.substr(0, e.size() - 1);
        datei(name);
        fs::permissions(pfad(name), fs::perms::owner_read | fs::perms::group_read);
      } else {
        const auto gleich = e.find('=');
        datei(e.substr(0, gleich), e.substr(gleich + 1));
      }
    }
  }
  std::vector<std::string> namen() const {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir_)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  }

  std::string dir_;
  PosixPlattform plattform_;
};

TEST(Fehlercode, OrdnetErrnoWerteDenCodesZu) {
  const std::vector<std::pair<int, int>> faelle = {
      {ENOENT, 76}, {ENOTDIR, 76},      {EMFILE, 67}, {ENFILE, 67}, {EACCES, 75},      {EPERM, 75},
      {EISDIR, 75}, {EBADF, 75},        {EROFS, 70},  {EAGAIN, 70}, {ETXTBSY, 70},     {ENOSPC, 61},
      {EDQUOT, 61}, {EFBIG, 61},        {EIO, 57},    {ENOMEM, 7},  {ENXIO, 68},       {ENODEV, 68},
      {EINVAL, 99}, {ENAMETOOLONG, 99}, {ELOOP, 99},  {EEXIST, 99}, {EWOULDBLOCK, 70},
  };
  for (const auto& [errno_wert, code] : faelle) {
    EXPECT_EQ(fehlercode(errno_wert), code) << "errno " << errno_wert;
  }
}

// The plain line names what is really wrong: no "gibt es nicht" for something that is there.
TEST(Fehlercode, ZeileNenntDieUrsache) {
  const struct {
    int errno_wert;
    const char* zeile;
  } faelle[] = {
      {ENOENT, "Das Verzeichnis /daten gibt es nicht (für FL202612.DAT)"},
      {ENOTDIR, "Auf dem Weg zu /daten/FL202612.DAT liegt etwas, das kein Verzeichnis ist"},
      {ENAMETOOLONG, "Der Pfad /daten/FL202612.DAT ist zu lang für das Dateisystem"},
      {ELOOP, "Die symbolischen Verweise auf dem Weg zu /daten/FL202612.DAT bilden eine Schleife"},
  };
  for (const auto& f : faelle) {
    const std::string zeile = systemfehler("anlegen", "/daten/FL202612.DAT", f.errno_wert).what();
    EXPECT_TRUE(zeile.starts_with(f.zeile)) << zeile;
  }
}

// What the contract of every platform leaves open: a closed file gives its descriptor back.
TEST_F(PosixPlattformTest, GeschlosseneDateiGibtIhrenDeskriptorFrei) {
  auto d = plattform_.oeffnen(pfad("FL200305.DAT"), true);
  d->schliessen();
  EXPECT_NE(code_von([&] { d->laenge(); }), 0) << "closed";
}

TEST_F(PosixPlattformTest, VolleSchreibzielePlatteVoll) {
  if (!fs::exists("/dev/full")) FAEL_UEBERSPRINGEN("no /dev/full");
  auto d = plattform_.oeffnen("/dev/full", false);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(code_von([&] { d->schreiben(0, std::string(358, 'x')); }), 61);
}

// Created only where there is no file of the name: what the lock file relies on.
TEST_F(PosixPlattformTest, NeuAnlegenNurWoNichtsIst) {
  struct Fall {
    const char* was;
    std::vector<std::string> vorhanden;
    std::string name;
    const char* ergebnis;  // "neu", "da" (nullptr), or the failure code
    std::string inhalt;    // of the file of that name afterwards
  };
  const Fall faelle[] = {
      {"fehlt", {}, "faelreorg.lck", "neu", ""},
      {"da", {"faelreorg.lck=besetzt"}, "faelreorg.lck", "da", "besetzt"},
      {"ein Verzeichnis", {"faelreorg.lck/"}, "faelreorg.lck", "da", ""},
      {"Verzeichnis fehlt", {}, "fehlt/faelreorg.lck", "fehler=76", ""},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    neu_anfangen(f.vorhanden);
    std::string ergebnis;
    try {
      const auto d = plattform_.neu_anlegen(pfad(f.name));
      ergebnis = !d ? "da" : d->angelegt() ? "neu" : "alt";
    } catch (const Fehler& e) {
      ergebnis = "fehler=" + std::to_string(e.code());
    }
    EXPECT_EQ(ergebnis, f.ergebnis);
    if (fs::is_regular_file(pfad(f.name))) {
      std::ifstream d(pfad(f.name));
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(d), {}), f.inhalt);
    }
  }
  neu_anfangen({});
  fs::create_symlink("/gibt/es/nicht", pfad("faelreorg.lck"));
  EXPECT_EQ(code_von([&] { plattform_.neu_anlegen(pfad("faelreorg.lck")); }), 75);
}

// This process, and processes of this machine as a lock file names them: running, ended, its
// number now another's, or from before the machine was last started.
TEST_F(PosixPlattformTest, ZustandEinesProzessesDiesesRechners) {
  const Prozess ich = plattform_.dieser_prozess();
  EXPECT_EQ(ich.nummer, static_cast<std::uint64_t>(::getpid()));
  ASSERT_NE(ich.kennung.find('/'), std::string::npos) << ich.kennung;
  const std::string boot = ich.kennung.substr(0, ich.kennung.find('/'));
  const pid_t kind = ::fork();
  if (kind == 0) ::_exit(0);
  ::waitpid(kind, nullptr, 0);
  // Ended but not yet waited for: a zombie runs no more.
  int rohr[2];
  ASSERT_EQ(::pipe(rohr), 0);
  const pid_t zombie = ::fork();
  if (zombie == 0) {
    ::close(rohr[0]);
    ::_exit(0);
  }
  ::close(rohr[1]);
  char b;
  while (::read(rohr[0], &b, 1) > 0) {
  }
  ::close(rohr[0]);
  std::string zombie_kennung;
  for (int i = 0; i < 200 && zombie_kennung.empty(); ++i) {
    std::ifstream stat("/proc/" + std::to_string(zombie) + "/stat");
    std::string text(std::istreambuf_iterator<char>(stat), {});
    // Its start as the lock file would name it: field 22, the 20th behind the name.
    if (const auto z = text.rfind(") Z "); z != std::string::npos) {
      std::istringstream felder(text.substr(z + 2));
      std::string feld;
      for (int i = 0; i < 20; ++i) felder >> feld;
      zombie_kennung = boot + "/" + feld;
    }
    if (zombie_kennung.empty()) ::usleep(10 * 1000);
  }
  struct Fall {
    const char* was;
    Prozess p;
    Prozesszustand soll;
  };
  const Fall faelle[] = {
      {"dieser", ich, Prozesszustand::laeuft},
      {"beendet",
       {ich.rechner, static_cast<std::uint64_t>(kind), boot + "/1"},
       Prozesszustand::beendet},
      {"andere Startzeit", {ich.rechner, ich.nummer, boot + "/1"}, Prozesszustand::beendet},
      {"Zombie",
       {ich.rechner, static_cast<std::uint64_t>(zombie), zombie_kennung},
       Prozesszustand::beendet},
      {"anderer Start des Rechners",
       {ich.rechner, ich.nummer, "frueher" + ich.kennung.substr(boot.size())},
       Prozesszustand::beendet},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    EXPECT_EQ(plattform_.zustand(f.p), f.soll);
  }
  ::waitpid(zombie, nullptr, 0);
}

// The kept folder of an undo: made once, taken as it is when it is there, refused where the
// name is not a directory of the data directory's file system; files go into it and back.
TEST_F(PosixPlattformTest, OrdnerAnlegenUndDateienHineinUndZurueck) {
  struct Fall {
    const char* was;
    std::vector<std::string> vorhanden;
    std::string name;
    std::string ergebnis;  // "angelegt", "da", "fehler=<code>"
  };
  const Fall faelle[] = {
      {"neu", {}, "VORREORG", "angelegt"},
      {"schon da", {"VORREORG/"}, "VORREORG", "da"},
      {"eine Datei dieses Namens", {"VORREORG="}, "VORREORG", "fehler=75"},
      {"Verzeichnis fehlt", {}, "fehlt/VORREORG", "fehler=76"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    neu_anfangen(f.vorhanden);
    std::string ergebnis;
    try {
      ergebnis = plattform_.ordner_anlegen(pfad(f.name)) ? "angelegt" : "da";
    } catch (const Fehler& fehler) {
      ergebnis = "fehler=" + std::to_string(fehler.code());
    }
    EXPECT_EQ(ergebnis, f.ergebnis);
  }
  // A link to a directory elsewhere is no place to keep files in.
  neu_anfangen({"woanders/"});
  ASSERT_EQ(::symlink(pfad("woanders").c_str(), pfad("VORREORG").c_str()), 0);
  EXPECT_EQ(code_von([&] { plattform_.ordner_anlegen(pfad("VORREORG")); }), 75);

  neu_anfangen({"FL200305.DAT=alt", "VORREORG/"});
  plattform_.umbenennen(pfad("FL200305.DAT"), pfad("VORREORG/00010001.ALT"));
  EXPECT_EQ(namen(), std::vector<std::string>{"VORREORG"});
  datei("FL200305.DAT", "neu");
  plattform_.umbenennen(pfad("VORREORG/00010001.ALT"), pfad("FL200305.DAT"));
  auto d = plattform_.oeffnen(pfad("FL200305.DAT"), false);
  EXPECT_EQ(inhalt(*d), "alt") << "the file of that name is replaced";
  EXPECT_TRUE(plattform_.eintraege(pfad("VORREORG")).empty());
  EXPECT_EQ(
      code_von([&] { plattform_.umbenennen(pfad("VORREORG/00010001.ALT"), pfad("FL200305.DAT")); }),
      53);
}

TEST_F(PosixPlattformTest, VerzeichnisSichern) {
  EXPECT_EQ(code_von([&] { plattform_.verzeichnis_sichern(dir_); }), 0);
  EXPECT_EQ(code_von([&] { plattform_.verzeichnis_sichern(pfad("fehlt")); }), 76);
}

TEST_F(PosixPlattformTest, ArbeitsverzeichnisOhneTrennerAmEnde) {
  fs::create_directory(pfad("weg"));
  struct Fall {
    std::string verzeichnis;
    bool danach_entfernen;
    std::string ergebnis;
  };
  const Fall faelle[] = {
      {"/", false, ""},
      {dir_, false, dir_},
      {pfad("weg"), true, "fehler=76"},
  };
  for (const auto& f : faelle) {
    const Kind kind = im_kind([&]() -> std::string {
      if (::chdir(f.verzeichnis.c_str()) != 0) return "chdir";
      if (f.danach_entfernen && ::rmdir(f.verzeichnis.c_str()) != 0) return "rmdir";
      return plattform_.arbeitsverzeichnis();
    });
    EXPECT_EQ(kind.ausgabe, f.ergebnis) << f.verzeichnis;
  }
}

// A standard descriptor the caller closed is taken before any data file could be: a message
// meant for it must never land in a file, and writing to it still fails.
TEST_F(PosixPlattformTest, GeschlosseneStandardausgabeNimmtKeineDatei) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(STDOUT_FILENO);
    ::close(STDERR_FILENO);
    PosixPlattform p;
    auto datei = p.oeffnen(pfad("stam.DAT"), true);
    struct stat st {};
    const bool frei = ::fstat(STDOUT_FILENO, &st) == 0 && S_ISCHR(st.st_mode) &&
                      ::fstat(STDERR_FILENO, &st) == 0 && S_ISCHR(st.st_mode) &&
                      ::write(STDOUT_FILENO, "x", 1) < 0;
    ::_exit(frei ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(fs::file_size(pfad("stam.DAT")), 0u);
}

TEST_F(PosixPlattformTest, ZweiteSperreImSelbenProzessWartetNicht) {
  const Kind kind = im_kind([&]() -> std::string {
    plattform_.sperren(dir_);
    PosixPlattform andere;
    andere.sperren(dir_);
    return "gesperrt";
  });
  EXPECT_EQ(kind.ausgabe, "gesperrt");
}

TEST_F(PosixPlattformTest, AusfuehrenErsetztDenProzess) {
  struct Fall {
    const char* was;
    std::string datei;  // "" for none
    std::string inhalt;
    fs::perms rechte;
    std::string ergebnis;
  };
  using P = fs::perms;
  const std::string skript = "#!/bin/sh\necho \"gestartet $#\"\n";
  const Fall faelle[] = {
      {"in anderer Schreibweise", "QTAMAIN.PBC", skript, P::owner_all, "gestartet 0\n"},
      {"fehlt", "", "", P::none, "fehler=53"},
      {"nicht ausfuehrbar", "qtamain.pbc", skript, P::owner_read | P::owner_write, "fehler=75"},
      {"kein Programm", "qtamain.pbc", "kein Programm\n", P::owner_all, "fehler=75"},
      {"Interpreter fehlt", "qtamain.pbc", "#!/gibt/es/nicht\n", P::owner_all, "fehler=75"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    if (!f.datei.empty()) {
      datei(f.datei, f.inhalt);
      fs::permissions(pfad(f.datei), f.rechte);
    }
    const Kind kind = im_kind([&]() -> std::string {
      if (::chdir(dir_.c_str()) != 0) return "chdir";
      plattform_.ausfuehren("qtamain.pbc");
      return "zurueckgekehrt";
    });
    EXPECT_EQ(kind.ausgabe, f.ergebnis);
    EXPECT_EQ(kind.status, 0);
    if (!f.datei.empty()) fs::remove(pfad(f.datei));
  }
}

TEST(AbbruchSignale, SetzenDasTerminalZurueckUndBeenden) {
  for (const int signal : {SIGINT, SIGTERM}) {
    const Kind kind = im_kind([&]() -> std::string {
      ::signal(signal, SIG_DFL);
      abbruch_signale_einrichten();
      ::raise(signal);
      return "nicht beendet";
    });
    EXPECT_EQ(kind.ausgabe, "\x1b[0m\x1b[?25h\n") << "signal " << signal;
    EXPECT_EQ(kind.status, 128 + signal);
  }
}

}  // namespace
}  // namespace fael::posix

#endif  // !_WIN32
