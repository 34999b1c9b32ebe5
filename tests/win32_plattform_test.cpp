// What only the Windows platform does (the contract it shares with the other platforms is
// plattform_vertrag_test.cpp): the drive letter, other programs' hold on files, the console
// screen, and the built program started as a process. Every test works in a fresh directory of
// its own.
#if defined(_WIN32)

#include <share.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "frame/bildschirme.h"
#include "platform/cp437.h"
#include "platform/fehler.h"
#include "platform/win32/fehlercode.h"
#include "platform/win32/konsole_bildschirm.h"
#include "platform/win32/win32_plattform.h"
#include "pruefkonsole.h"
#include "speicher/zellen_bildschirm.h"
#include "streng.h"

namespace fael::win32 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// This test program, and the program under test, found before any test changes the current
// directory. A cross build names the program by its path on the build machine; under Wine that
// machine's root is drive Z:.
const fs::path testprogramm = fs::absolute(__argv[0]);
const fs::path programm = [] {
  fs::path p = fs::absolute(FAEL_PROGRAMM);
  if (!fs::exists(p) && FAEL_PROGRAMM[0] == '/') p = fs::path(std::string("Z:") + FAEL_PROGRAMM);
  return p;
}();

std::string umgebung(const char* name) {
  const char* wert = std::getenv(name);
  return wert ? wert : "";
}

// Started as qtamain.pbc (a copy of this test program in a data directory), the program is the
// main menu that faelreorg hands over to: it writes its current directory and whether that
// directory is still locked to the file that FAEL_HAUPTMENUE_BERICHT names, and ends with the
// status FAEL_HAUPTMENUE_STATUS (0 without it). No test runs then.
const bool als_hauptmenue = [] {
  const std::string name = testprogramm.filename().string();
  if (name.size() != 11 || !std::equal(name.begin(), name.end(), "qtamain.pbc", [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
      }))
    return false;
  if (const std::string bericht = umgebung("FAEL_HAUPTMENUE_BERICHT"); !bericht.empty()) {
    Win32Plattform plattform;
    const std::string hier = plattform.arbeitsverzeichnis();
    // A run that still held its lock would keep this one waiting.
    auto gesperrt = std::async(std::launch::async, [hier] {
      Win32Plattform andere;
      andere.sperren(hier + "\\");
    });
    const bool frei = gesperrt.wait_for(5s) == std::future_status::ready;
    std::ofstream(bericht, std::ios::binary) << hier << "\n"
                                             << (frei ? "frei" : "gesperrt") << "\n";
    if (!frei) std::_Exit(99);  // the waiting thread with it
  }
  std::_Exit(std::atoi(umgebung("FAEL_HAUPTMENUE_STATUS").c_str()));
}();

std::string lies(const fs::path& pfad) {
  std::ifstream datei(pfad, std::ios::binary);
  return {std::istreambuf_iterator<char>(datei), std::istreambuf_iterator<char>()};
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

// The message of the Fehler that aktion throws, "" when it throws none.
std::string text_von(const std::function<void()>& aktion) {
  try {
    aktion();
  } catch (const Fehler& f) {
    return f.what();
  }
  return "";
}

class Win32PlattformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device zufall;
    dir_ = fs::temp_directory_path() / ("faelwin-" + std::to_string(zufall()));
    fs::create_directories(dir_);
    dir_ = fs::canonical(dir_);
  }
  void TearDown() override {
    fs::current_path(anfang_);
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
      fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  std::string pfad(const std::string& name) const { return (dir_ / name).string(); }
  void datei(const std::string& name, const std::string& inhalt = "") const {
    std::ofstream(dir_ / name, std::ios::binary) << inhalt;
  }

  const fs::path anfang_ = fs::current_path();
  fs::path dir_;
  Win32Plattform plattform_;
};

TEST(Win32Fehlercode, OrdnetWindowsFehlerDenCodesZu) {
  // The values of winerror.h, written out so that the table is checked against them.
  const std::vector<std::pair<unsigned long, int>> faelle = {
      {2, 53},    // ERROR_FILE_NOT_FOUND
      {3, 76},    // ERROR_PATH_NOT_FOUND
      {4, 67},    // ERROR_TOO_MANY_OPEN_FILES
      {5, 75},    // ERROR_ACCESS_DENIED
      {8, 7},     // ERROR_NOT_ENOUGH_MEMORY
      {14, 7},    // ERROR_OUTOFMEMORY
      {15, 68},   // ERROR_INVALID_DRIVE
      {19, 70},   // ERROR_WRITE_PROTECT
      {21, 71},   // ERROR_NOT_READY
      {23, 72},   // ERROR_CRC
      {25, 72},   // ERROR_SEEK
      {26, 72},   // ERROR_NOT_DOS_DISK
      {27, 72},   // ERROR_SECTOR_NOT_FOUND
      {29, 72},   // ERROR_WRITE_FAULT
      {30, 72},   // ERROR_READ_FAULT
      {31, 57},   // ERROR_GEN_FAILURE
      {32, 70},   // ERROR_SHARING_VIOLATION
      {33, 70},   // ERROR_LOCK_VIOLATION
      {39, 61},   // ERROR_HANDLE_DISK_FULL
      {112, 61},  // ERROR_DISK_FULL
      {0, 99},    // ERROR_SUCCESS
      {6, 99},    // ERROR_INVALID_HANDLE
      {123, 99},  // ERROR_INVALID_NAME
      {193, 99},  // ERROR_BAD_EXE_FORMAT
  };
  for (const auto& [fehler, code] : faelle) EXPECT_EQ(fehlercode(fehler), code) << fehler;
}

bool gleich_ohne_gross_klein(const std::string& a, const std::string& b) {
  const auto klein = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return klein(x) == klein(y); });
}

TEST_F(Win32PlattformTest, ArbeitsverzeichnisMitLaufwerkOhneTrennerAmEnde) {
  const fs::path umlaute = dir_ / fs::path(u8"Gr\u00fc\u00dfe M\u00fcller");
  fs::create_directory(umlaute);
  struct Fall {
    fs::path verzeichnis;
    std::string erwartet;  // UTF-8
  };
  const Fall faelle[] = {
      {"C:\\", "C:"},
      {dir_, dir_.string()},
      {umlaute, dir_.string() + "\\Gr\xc3\xbc\xc3\x9f"
                                "e M\xc3\xbcller"},
  };
  for (const auto& f : faelle) {
    fs::current_path(f.verzeichnis);
    const std::string pfad = plattform_.arbeitsverzeichnis();
    EXPECT_TRUE(gleich_ohne_gross_klein(pfad, f.erwartet)) << pfad << " statt " << f.erwartet;
    if (f.verzeichnis.parent_path() == f.verzeichnis) continue;  // a drive root may be closed
    // The path leads back to the same directory.
    auto d = plattform_.oeffnen(pfad + "\\probe.DAT", true);
    ASSERT_NE(d, nullptr) << pfad;
    d->schliessen();
    EXPECT_TRUE(fs::exists(f.verzeichnis / "probe.DAT")) << pfad;
  }
}

// The kept folder of an undo: made once, taken as it is when it is there, refused where the
// name is a file; files go into it and back, replacing the file of that name.
TEST_F(Win32PlattformTest, OrdnerAnlegenUndDateienHineinUndZurueck) {
  EXPECT_TRUE(plattform_.ordner_anlegen(pfad("VORREORG")));
  EXPECT_FALSE(plattform_.ordner_anlegen(pfad("VORREORG")));
  EXPECT_FALSE(plattform_.ordner_anlegen(pfad("vorreorg"))) << "the same, in any case";
  datei("DATEI");
  EXPECT_EQ(code_von([&] { plattform_.ordner_anlegen(pfad("DATEI")); }), 75);
  EXPECT_EQ(code_von([&] { plattform_.ordner_anlegen(pfad("fehlt\\VORREORG")); }), 76);

  datei("FL200305.DAT", "alt");
  plattform_.umbenennen(pfad("FL200305.DAT"), pfad("VORREORG\\00010001.ALT"));
  EXPECT_FALSE(fs::exists(dir_ / "FL200305.DAT"));
  datei("FL200305.DAT", "neu");
  // Back into the directory the run holds locked, as an undo moves it.
  ASSERT_TRUE(plattform_.sperren(dir_.string()));
  plattform_.umbenennen(pfad("VORREORG\\00010001.ALT"), pfad("FL200305.DAT"));
  EXPECT_EQ(lies(dir_ / "FL200305.DAT"), "alt");
  EXPECT_TRUE(plattform_.eintraege(pfad("VORREORG")).empty());
  EXPECT_EQ(code_von([&] {
              plattform_.umbenennen(pfad("VORREORG\\00010001.ALT"), pfad("FL200305.DAT"));
            }),
            53);
}

// Another program that holds a file: without sharing it, the file cannot be opened; while it
// has it open, it cannot be deleted. Both are 70, as on the PC.
TEST_F(Win32PlattformTest, DateiEinesAnderenProgramms) {
  datei("FL200303.DAT", "x");
  datei("FL200304.DAT", "x");
  std::FILE* exklusiv = _fsopen(pfad("FL200303.DAT").c_str(), "r+b", _SH_DENYRW);
  std::FILE* offen = _fsopen(pfad("FL200304.DAT").c_str(), "r+b", _SH_DENYNO);
  ASSERT_NE(exklusiv, nullptr);
  ASSERT_NE(offen, nullptr);
  EXPECT_EQ(code_von([&] { plattform_.oeffnen(pfad("FL200303.DAT"), true); }), 70);
  EXPECT_EQ(code_von([&] { plattform_.loeschen(pfad("FL200304.DAT")); }), 70);
  std::fclose(exklusiv);
  std::fclose(offen);
  EXPECT_TRUE(fs::exists(dir_ / "FL200303.DAT") && fs::exists(dir_ / "FL200304.DAT"));
}

// What the run says of a name that belongs to a directory or of a read-only file, as on Linux.
TEST_F(Win32PlattformTest, VerzeichnisUndSchreibschutzImText) {
  fs::create_directory(dir_ / "FL200301.DAT");
  datei("FL200302.DAT", "x");
  fs::permissions(dir_ / "FL200302.DAT", fs::perms::owner_write, fs::perm_options::remove);
  struct Fall {
    std::function<void()> aktion;
    const char* text;
  };
  const Fall faelle[] = {
      {[&] { plattform_.loeschen(pfad("fl200301.dat")); }, "fl200301.dat ist ein Verzeichnis"},
      {[&] { plattform_.loeschen_pruefen(pfad("FL200301.DAT"), Schreibweise::genau); },
       "FL200301.DAT ist ein Verzeichnis"},
      {[&] { plattform_.oeffnen(pfad("FL200301.DAT"), true); }, "FL200301.DAT ist ein Verzeichnis"},
      {[&] { plattform_.loeschen(pfad("FL200302.DAT")); },
       "FL200302.DAT ist schreibgesch\xc3\xbctzt und kann nicht gel\xc3\xb6scht werden"},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(code_von(f.aktion), 75) << f.text;
    EXPECT_NE(text_von(f.aktion).find(f.text), std::string::npos) << text_von(f.aktion);
  }
}

// What the lock file relies on: creation only where there is no file, and the state of a
// process of this machine by its number and creation time.
TEST_F(Win32PlattformTest, NeuAnlegenUndZustandEinesProzesses) {
  const auto neu = plattform_.neu_anlegen(pfad("faelreorg.lck"));
  ASSERT_TRUE(neu);
  EXPECT_TRUE(neu->angelegt());
  EXPECT_FALSE(plattform_.neu_anlegen(pfad("FAELREORG.LCK")));
  const Prozess ich = plattform_.dieser_prozess();
  EXPECT_EQ(ich.nummer, ::GetCurrentProcessId());
  EXPECT_FALSE(ich.rechner.empty());
  EXPECT_FALSE(ich.kennung.empty());
  EXPECT_EQ(plattform_.zustand(ich), Prozesszustand::laeuft);
  EXPECT_EQ(plattform_.zustand({ich.rechner, ich.nummer, "1"}), Prozesszustand::beendet);
  EXPECT_EQ(plattform_.zustand({ich.rechner, 0xFFFFFFF0u, ich.kennung}), Prozesszustand::beendet);
}

// The built program, run in the test's directory with its screen output captured.
class Win32ProgrammTest : public Win32PlattformTest {
 protected:
  void SetUp() override {
    Win32PlattformTest::SetUp();
    ASSERT_TRUE(fs::exists(programm)) << programm << " fehlt: zuerst bauen";
    ablage_ = dir_.string() + "-ablage";
    fs::create_directory(ablage_);
  }
  void TearDown() override {
    for (const char* name : {"FAEL_HAUPTMENUE_STATUS", "FAEL_HAUPTMENUE_BERICHT"})
      _putenv((std::string(name) + "=").c_str());
    Win32PlattformTest::TearDown();
    std::error_code ec;
    fs::remove_all(ablage_, ec);
  }
  // Through the command processor, which changes into the directory and collects the output.
  unsigned long starten() {
    const std::string befehl = "cd /d \"" + dir_.string() + "\" && \"" + programm.string() +
                               "\" > \"" + (ablage_ / "ausgabe").string() + "\" 2>&1";
    return static_cast<unsigned long>(std::system(befehl.c_str()));
  }
  std::string ausgabe() const { return lies(ablage_ / "ausgabe"); }

  fs::path ablage_;
};

const std::string bannertext = "Reorganisation der F\xc3\xa4lligkeitsdateien";  // UTF-8

TEST_F(Win32ProgrammTest, FehlendesHauptmenueEndetMitCode53) {
  EXPECT_EQ(starten(), 53u);
  const std::string text = ausgabe();
  // Without a console: one line naming the run and its directory, then the error row.
  EXPECT_NE(text.find("faelreorg: " + bannertext + " in " + dir_.string() + "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" FEHLERMELDUNG :   CODE  53   "), std::string::npos) << text;
  EXPECT_EQ(lies(dir_ / "stam.DAT"), "") << "created empty by the run";
}

// The sample tool into a directory given with its drive, as LIESMICH.txt says
// (faelbeispiel.exe C:\PROBE): one that exists already, and one it makes.
TEST_F(Win32ProgrammTest, BeispielInEinVerzeichnisMitLaufwerk) {
  const fs::path beispiel = programm.parent_path() / "faelbeispiel.exe";
  for (const fs::path& ziel : {dir_, dir_ / "neu"}) {
    SCOPED_TRACE(ziel.string());
    ASSERT_EQ(ziel.string().substr(1, 2), ":\\");
    const std::string befehl = "\"\"" + beispiel.string() + "\" \"" + ziel.string() + "\" > \"" +
                               (ablage_ / "ausgabe").string() + "\" 2>&1\"";
    EXPECT_EQ(std::system(befehl.c_str()), 0) << ausgabe();
    EXPECT_TRUE(fs::exists(ziel / "stam.DAT")) << ausgabe();
  }
}

TEST_F(Win32ProgrammTest, UebergabeStartetDasHauptmenueUndGibtSeinenStatusWeiter) {
  fs::copy_file(testprogramm, dir_ / "qtamain.pbc");
  _putenv("FAEL_HAUPTMENUE_STATUS=42");
  _putenv(("FAEL_HAUPTMENUE_BERICHT=" + (ablage_ / "bericht").string()).c_str());
  EXPECT_EQ(starten(), 42u);
  const std::string bericht = lies(ablage_ / "bericht");
  const auto zeilenende = bericht.find('\n');
  ASSERT_NE(zeilenende, std::string::npos) << "the main menu did not run: " << ausgabe();
  std::error_code ec;
  EXPECT_TRUE(fs::equivalent(bericht.substr(0, zeilenende), dir_, ec))
      << "started in " << bericht.substr(0, zeilenende);
  EXPECT_EQ(bericht.substr(zeilenende + 1), "frei\n") << "the run's lock outlived the hand-over";
  EXPECT_NE(ausgabe().find(bannertext), std::string::npos);
  EXPECT_EQ(ausgabe().find("FEHLERMELDUNG"), std::string::npos) << ausgabe();
}

TEST_F(Win32ProgrammTest, ZweiterLaufWartetAufDieSperre) {
  auto sperre = std::make_unique<Win32Plattform>();
  sperre->sperren(dir_.string() + "\\");
  sperre->sperren(dir_.string() + "\\");  // this process holds it already: no waiting
  EXPECT_TRUE(plattform_.eintraege(dir_.string()).empty()) << "the lock leaves no file";

  auto lauf = std::async(std::launch::async, [this] { return starten(); });
  // Until the lock is free the run has shown its banner and touched no file.
  EXPECT_EQ(lauf.wait_for(3s), std::future_status::timeout);
  EXPECT_FALSE(fs::exists(dir_ / "stam.DAT")) << "the run did not wait";
  sperre.reset();
  ASSERT_EQ(lauf.wait_for(30s), std::future_status::ready);
  EXPECT_EQ(lauf.get(), 53u) << ausgabe();
  EXPECT_TRUE(fs::exists(dir_ / "stam.DAT"));
}

std::string zelltext(char32_t zeichen) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(zeichen));
  return text;
}

// The console screen against the cell screen: the same calls give the same cells.
TEST(Win32Konsole, ZeigtDieBildschirmeWieDerZellenbildschirm) {
  struct Fall {
    const char* was;
    std::function<void(Bildschirm&)> aufrufe;
    bool cursor_sichtbar;
    int farben_danach;  // -1: the console's colours from before
  };
  const Fall faelle[] = {
      {"Banner", [](Bildschirm& b) { banner(b); }, false, 0x0F},
      // The grey screen stays for the main menu; the console gets its colours and cursor back.
      {"Ende des Laufs",
       [](Bildschirm& b) {
         banner(b);
         endbild(b);
       },
       true, -1},
      {"Fehler waehrend des Laufs",
       [](Bildschirm& b) {
         banner(b);
         fehlerbild(b, 61);
       },
       true, -1},
      {"Fehler bei der Uebergabe",
       [](Bildschirm& b) {
         banner(b);
         endbild(b);
         fehlerbild(b, 53);
       },
       true, -1},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    void* puffer = pruefkonsole_anlegen();
    // Wine gives a console only to a program started on a terminal; tools/windows-test.sh runs
    // this test once more on one, with FAEL_KONSOLE=1.
    if (puffer == nullptr && umgebung("FAEL_KONSOLE") == "1") FAIL() << "no console";
    if (puffer == nullptr) FAEL_UEBERSPRINGEN("no console to be had");
    const int vorher = konsolenfarben(puffer);
    {
      KonsoleBildschirm konsole(puffer);
      f.aufrufe(konsole);
    }
    ZellenBildschirm zellen;
    f.aufrufe(zellen);

    const std::vector<Konsolenzelle> gezeigt = konsolenzellen(puffer, 25, 80);
    ASSERT_EQ(gezeigt.size(), 25u * 80u);
    int abweichungen = 0;
    for (int z = 1; z <= 25; ++z) {
      for (int s = 1; s <= 80; ++s) {
        const Zelle& soll = zellen.zelle(z, s);
        const Konsolenzelle& ist = gezeigt[(z - 1) * 80 + (s - 1)];
        const char32_t zeichen = cp437_nach_unicode(static_cast<unsigned char>(soll.zeichen));
        if (ist.zeichen != zeichen || ist.vg != soll.vg || ist.hg != soll.hg) {
          if (++abweichungen <= 5)
            ADD_FAILURE() << "row " << z << ", column " << s << ": " << zelltext(ist.zeichen) << " "
                          << ist.vg << "/" << ist.hg << " instead of " << zelltext(zeichen) << " "
                          << soll.vg << "/" << soll.hg;
        }
      }
    }
    EXPECT_EQ(konsolencursor_sichtbar(puffer), f.cursor_sichtbar);
    EXPECT_EQ(konsolenfarben(puffer), f.farben_danach < 0 ? vorher : f.farben_danach);
    pruefkonsole_schliessen(puffer);
  }
}

}  // namespace
}  // namespace fael::win32

#endif  // _WIN32
