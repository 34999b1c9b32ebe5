// The POSIX platform on the real file system. Every test works in a fresh directory of its
// own; whatever changes process state (current directory, locks, exec, signals, user id) runs
// in a forked child.
#if !defined(_WIN32)

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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

// In the child: gives up root's rights, so that file permissions count. "" when that worked.
std::string ohne_root_rechte() {
  if (::geteuid() != 0) return "";
  if (::setgid(65534) != 0 || ::setuid(65534) != 0) return "kein-benutzerwechsel";
  return "";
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

struct OeffnenFall {
  const char* was;
  std::vector<std::string> vorhanden;  // see neu_anfangen()
  std::string name;
  bool anlegen;
  std::string ergebnis;  // "inhalt=<content of the file opened>", "keine", "fehler=<code>"
  std::vector<std::string> danach;
  Schreibweise s = Schreibweise::beliebig;  // genau: a name read from the directory
};

TEST_F(PosixPlattformTest, OeffnetNamenOhneRuecksichtAufGrossKlein) {
  const OeffnenFall faelle[] = {
      {"fehlend: angelegt wie geschrieben", {}, "stam.DAT", true, "inhalt=", {"stam.DAT"}},
      {"andere Schreibweise", {"STAM.DAT=abc"}, "stam.DAT", true, "inhalt=abc", {"STAM.DAT"}},
      {"genaue Schreibweise zuerst",
       {"STAM.DAT=gross", "stam.DAT=klein"},
       "stam.DAT",
       true,
       "inhalt=klein",
       {"STAM.DAT", "stam.DAT"}},
      {"fehlend ohne anlegen", {}, "FL200305.DAT", false, "keine", {}},
      {"andere Schreibweise ohne anlegen",
       {"fl200305.dat=x"},
       "FL200305.DAT",
       false,
       "inhalt=x",
       {"fl200305.dat"}},
      {"Verzeichnis", {"stam.DAT/"}, "stam.DAT", true, "fehler=75", {"stam.DAT"}},
      {"Verzeichnis anders geschrieben",
       {"STAM.DAT/"},
       "stam.DAT",
       true,
       "fehler=75",
       {"STAM.DAT"}},
      {"Verzeichnis fehlt", {}, "fehlt/stam.DAT", true, "fehler=76", {}},
      {"Verzeichnis fehlt, ohne anlegen", {}, "fehlt/stam.DAT", false, "fehler=76", {}},
      {"Datei als Verzeichnis", {"x="}, "x/stam.DAT", true, "fehler=76", {"x"}},
      {"genau: die andere Schreibweise ist eine andere Datei",
       {"fl200305.dat=x"},
       "FL200305.DAT",
       false,
       "keine",
       {"fl200305.dat"},
       Schreibweise::genau},
      {"genau: angelegt wie geschrieben, neben der anderen",
       {"fl200305.dat=x"},
       "FL200305.DAT",
       true,
       "inhalt=",
       {"FL200305.DAT", "fl200305.dat"},
       Schreibweise::genau},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    neu_anfangen(f.vorhanden);
    std::string ergebnis;
    try {
      const auto d = plattform_.oeffnen(pfad(f.name), f.anlegen, f.s);
      ergebnis = d ? "inhalt=" + inhalt(*d) : "keine";
      if (d) {
        EXPECT_EQ(d->zugriff(), Zugriff::lesen_schreiben);
      }
    } catch (const Fehler& fehler) {
      ergebnis = "fehler=" + std::to_string(fehler.code());
    }
    EXPECT_EQ(ergebnis, f.ergebnis);
    EXPECT_EQ(namen(), f.danach);
  }
}

TEST_F(PosixPlattformTest, DateiSchreibtUndLiestAnBytepositionen) {
  auto d = plattform_.oeffnen(pfad("FL200305.DAT"), true);
  const std::string satz = "abc";
  d->schreiben(5, satz);
  EXPECT_EQ(d->laenge(), 8u);
  EXPECT_EQ(inhalt(*d), std::string("\0\0\0\0\0abc", 8));

  char puffer[10];
  EXPECT_EQ(d->lesen(6, puffer), 2u) << "beyond the end only what is there";
  EXPECT_EQ(std::string(puffer, 2), "bc");
  EXPECT_EQ(d->lesen(100, puffer), 0u);

  d->kuerzen(2);
  d->sichern();
  d->schliessen();
  d->schliessen();
  EXPECT_EQ(fs::file_size(pfad("FL200305.DAT")), 2u);
  EXPECT_NE(code_von([&] { d->laenge(); }), 0) << "closed";
}

TEST_F(PosixPlattformTest, VolleSchreibzielePlatteVoll) {
  if (!fs::exists("/dev/full")) FAEL_UEBERSPRINGEN("no /dev/full");
  auto d = plattform_.oeffnen("/dev/full", false);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(code_von([&] { d->schreiben(0, std::string(358, 'x')); }), 61);
}

// File permissions do not bind root, so the child gives up root's rights first; where it
// cannot (no CAP_SETUID), the test is skipped.
TEST_F(PosixPlattformTest, FaelltBeiVerweigertemZugriffAufWenigerZurueck) {
  struct Fall {
    fs::perms rechte;
    std::string ergebnis;
  };
  using P = fs::perms;
  const Fall faelle[] = {
      {P::owner_read | P::group_read | P::others_read, "nur_lesen lesen=0 schreiben=75"},
      {P::owner_write | P::group_write | P::others_write, "nur_schreiben lesen=75 schreiben=0"},
      {P::none, "fehler=75"},
      {P::all, "lesen_schreiben lesen=0 schreiben=0"},
  };
  fs::permissions(dir_, P::all);
  const std::map<Zugriff, std::string> zugriffe = {{Zugriff::lesen_schreiben, "lesen_schreiben"},
                                                   {Zugriff::nur_schreiben, "nur_schreiben"},
                                                   {Zugriff::nur_lesen, "nur_lesen"}};
  for (const auto& f : faelle) {
    datei("stam.DAT", "satz");
    fs::permissions(pfad("stam.DAT"), f.rechte);
    const Kind kind = im_kind([&]() -> std::string {
      if (auto nein = ohne_root_rechte(); !nein.empty()) return nein;
      auto d = plattform_.oeffnen(pfad("stam.DAT"), true);
      char puffer[4];
      const int lesen = code_von([&] { d->lesen(0, puffer); });
      const int schreiben = code_von([&] { d->schreiben(0, std::string("neu")); });
      return zugriffe.at(d->zugriff()) + " lesen=" + std::to_string(lesen) +
             " schreiben=" + std::to_string(schreiben);
    });
    if (kind.ausgabe == "kein-benutzerwechsel") FAEL_UEBERSPRINGEN("cannot drop root's rights");
    EXPECT_EQ(kind.ausgabe, f.ergebnis);
    fs::remove(pfad("stam.DAT"));
  }
}

struct LoeschenFall {
  const char* was;
  std::vector<std::string> vorhanden;  // see neu_anfangen()
  std::string name;
  int code;
  std::vector<std::string> danach;
  Schreibweise s = Schreibweise::beliebig;
};

TEST_F(PosixPlattformTest, LoeschtNamenOhneRuecksichtAufGrossKlein) {
  const LoeschenFall faelle[] = {
      {"genaue Schreibweise", {"FL200305.DAT=", "stam.DAT="}, "FL200305.DAT", 0, {"stam.DAT"}},
      {"andere Schreibweise", {"FL200305.DAT="}, "fl200305.Dat", 0, {}},
      {"von zweien die genaue",
       {"FL200305.DAT=", "fl200305.dat="},
       "fl200305.dat",
       0,
       {"FL200305.DAT"}},
      {"Datei fehlt", {"FL200304.DAT="}, "FL200305.DAT", 53, {"FL200304.DAT"}},
      {"Verzeichnis fehlt", {}, "fehlt/FL200305.DAT", 76, {}},
      {"ein Verzeichnis", {"FL200305.DAT/"}, "fl200305.dat", 75, {"FL200305.DAT"}},
      {"schreibgeschuetzt", {"FL200305.DAT!"}, "FL200305.DAT", 75, {"FL200305.DAT"}},
      {"genau: die andere Schreibweise bleibt",
       {"fl200305.dat="},
       "FL200305.DAT",
       53,
       {"fl200305.dat"},
       Schreibweise::genau},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    neu_anfangen(f.vorhanden);
    EXPECT_EQ(code_von([&] { plattform_.loeschen(pfad(f.name), f.s); }), f.code);
    EXPECT_EQ(namen(), f.danach);
  }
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

TEST_F(PosixPlattformTest, EintraegeNennenAlleNamenOhnePunkte) {
  datei("a.DAT");
  datei("B.DAT");
  fs::create_directory(pfad("sub"));
  const std::vector<std::string> erwartet = {"B.DAT", "a.DAT", "sub"};
  EXPECT_EQ(plattform_.eintraege(dir_), erwartet);
  EXPECT_EQ(plattform_.eintraege(dir_ + "/"), erwartet);
  EXPECT_EQ(code_von([&] { plattform_.eintraege(pfad("fehlt")); }), 76);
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

// Two runs on one directory: the second waits until the first has ended. Each child reports
// its steps through the shared pipe; the order of the reports is the evidence, no clock is.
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

TEST_F(PosixPlattformTest, SperreWartetAufDasEndeDesAnderenLaufs) {
  int ereignisse[2];
  int freigabe[2];
  ASSERT_EQ(::pipe(ereignisse), 0);
  ASSERT_EQ(::pipe(freigabe), 0);
  auto melden = [&](char c) { return ::write(ereignisse[1], &c, 1) == 1; };
  auto lauf = [&](const std::function<void()>& nach_sperre, char vorher, char nachher) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::alarm(20);
      ::close(ereignisse[0]);
      ::close(freigabe[1]);
      melden(vorher);
      try {
        plattform_.sperren(dir_);
      } catch (...) {
        ::_exit(2);
      }
      melden(nachher);
      nach_sperre();
      ::_exit(0);
    }
    return pid;
  };
  auto naechstes = [&]() {
    pollfd p{ereignisse[0], POLLIN, 0};
    char c = '-';
    if (::poll(&p, 1, 20'000) == 1 && ::read(ereignisse[0], &c, 1) == 1) return c;
    return '-';  // nothing within 20 seconds
  };

  // First run: takes the lock, then holds it until the test lets it go and reports 'e' as its
  // last act before ending.
  const pid_t erster = lauf(
      [&] {
        char c;
        if (::read(freigabe[0], &c, 1) != 1) ::_exit(3);
        melden('e');
      },
      'a', 'A');
  std::string folge;
  folge += naechstes();
  folge += naechstes();
  ASSERT_EQ(folge, "aA");

  const pid_t zweiter = lauf([] {}, 'b', 'B');
  folge += naechstes();
  ASSERT_EQ(folge, "aAb");
  ::usleep(100'000);  // give the second run the chance to pass the lock wrongly
  ASSERT_EQ(::write(freigabe[1], "x", 1), 1);
  folge += naechstes();
  folge += naechstes();
  EXPECT_EQ(folge, "aAbeB");

  int status = 0;
  ::waitpid(erster, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::waitpid(zweiter, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ereignisse[0], ereignisse[1], freigabe[0], freigabe[1]}) ::close(fd);
  EXPECT_TRUE(namen().empty()) << "the lock leaves no file";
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
