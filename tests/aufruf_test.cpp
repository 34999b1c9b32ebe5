// The command line of the built program: arguments that are refused or answered without
// touching a file, and the help beside the manual page.
// They start it through bash, so they are left out on Windows.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <sstream>

#include "prozess.h"

namespace fael::test {
namespace {

// Each row runs the program once in its own empty directory and checks three things: the exit
// status, a piece of the message, and that the directory is still empty afterwards.
TEST(Programm, ArgumenteBeruehrenKeineDatei) {
  struct Fall {
    // Goes into the bash line unquoted, so that bash splits it at spaces into separate arguments;
    // a character special to the shell would need its own quoting in the row.
    std::string argumente;
    int status;
    // Searched for as a substring, so "faelreorg 1." holds for every 1.x version.
    std::string text;
  };
  // Several rows pin which check answers first. 31.02.2026 has the right shape but is no calendar
  // day, and gets the same message as the short form 1.1.2000; 01.01.2000 passes that check and
  // fails only because it is not today. With --check the same date is refused for the combination
  // instead.
  const Fall faelle[] = {
      {"--help", 0, "Aufruf: faelreorg"},
      {"-h", 0, "Aufruf: faelreorg"},
      {"--version", 0, "faelreorg 1."},
      {"-V", 0, "faelreorg 1."},
      {"--help --version", 0, "Aufruf: faelreorg"},
      {"--hilfe", 2, "unbekannte Option '--hilfe'"},
      {"--dry-run --dry-run", 2, "--dry-run zweimal angegeben"},
      {"--dry-run --format=json", 2, "unbekanntes Format 'json' (möglich: tabelle, csv, excel)"},
      {"--format=csv", 2, "--format gilt nur mit --dry-run"},
      {"--dry-run --check", 2, "--dry-run und --check schließen einander aus"},
      {"--log", 2, "--log braucht einen Wert"},
      {"--check --log=x", 2, "--log gilt nur für den Lauf selbst"},
      {"-- --help", 2, "überzähliges Argument '--help'"},
      {"stam.DAT", 2, "überzähliges Argument 'stam.DAT'"},
      {"--no-menu=ja", 2, "--no-menu nimmt keinen Wert"},
      {"--log=stam.DAT", 2, "stam.DAT ist ein Name der Datendateien"},
      {"--log=../daten/fl202612.dat", 2, "fl202612.dat ist ein Name der Datendateien"},
      {"--log FAELREORG.JRN", 2, "FAELREORG.JRN ist ein Name der Datendateien"},
      {"--confirm-date=31.02.2026", 2, "--confirm-date braucht das heutige Datum als TT.MM.JJJJ"},
      {"--confirm-date=1.1.2000", 2, "--confirm-date braucht das heutige Datum als TT.MM.JJJJ"},
      {"--confirm-date=01.01.2000", 2, "bestätigt nicht das heutige Datum"},
      {"--check --confirm-date=01.01.2000", 2, "--confirm-date gilt nicht mit --check"},
      {"--log-max=0", 2, "--log-max gilt nur mit --log"},
      {"--log=x --log-max=1G", 2, "--log-max=1G: keine Größe"},
      {"--log=x --log-max=", 2, "--log-max=: keine Größe"},
      {"--log=x --log-max=-1", 2, "--log-max=-1: keine Größe"},
      {"--log=faelreorg.lck", 2, "faelreorg.lck ist ein Name der Datendateien"},
      {"--wait", 2, "--wait braucht einen Wert"},
      {"--wait=lang", 2, "--wait=lang: eine Zahl von Sekunden von 0 bis 86400"},
      {"--check --wait=-1", 2, "--wait=-1: eine Zahl"},
      {"--wait=86401", 2, "--wait=86401: eine Zahl"},
      {"--undo --check", 2, "--undo und --check schließen einander aus"},
      {"--undo --log=x", 2, "--log gilt nur für den Lauf selbst"},
      {"--undo --no-menu", 2, "--no-menu gilt nicht mit --undo"},
      {"--undo --format=csv", 2, "--format gilt nur mit --dry-run"},
      {"--archive", 2, "--archive braucht einen Wert"},
      {"--archive=", 2, "--archive braucht ein Verzeichnis"},
      {"--dry-run --archive=/tmp", 2, "--archive gilt nur für den Lauf selbst"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.argumente);
    Arbeitsverzeichnis v;
    // The order of the redirections matters: 2>&1 first points stderr at the captured output, then
    // >/dev/null drops stdout alone. The other way round both would be lost. So a refusal must
    // come on stderr, and help or version on stdout.
    const Ergebnis e = bash(im(v, in_anfuehrung(programm) + " " + f.argumente +
                                      (f.status ? " 2>&1 >/dev/null" : " 2>/dev/null")));
    EXPECT_EQ(e.status, f.status);
    EXPECT_NE(e.ausgabe.find(f.text), std::string::npos) << e.ausgabe;
    // Also covers rows such as --log=x --log-max=1G, where the log x must not be created before
    // the arguments are refused.
    EXPECT_TRUE(fs::is_empty(v.pfad()));
  }
}

TEST(Programm, HilfeUndHandbuchStimmenUeberein) {
  const std::string hilfe = bash(in_anfuehrung(programm) + " --help").ausgabe;
  std::string handbuch = lies(std::string(FAEL_QUELLE) + "/docs/faelreorg.1");
  // roff writes a minus of an option as \-.
  for (std::size_t p; (p = handbuch.find("\\-")) != std::string::npos;) handbuch.erase(p, 1);
  // Kept by hand: a new option is compared only once it is added here. The search is for plain
  // text, so the manual must write --log= without a font change before the equals sign.
  for (const char* option :
       {"--no-menu", "--log=", "--dry-run", "--format=csv", "--format=excel", "--check",
        "--wait=", "--undo", "--archive=", "--help", "--version", "-h", "-V", "NO_COLOR"}) {
    EXPECT_NE(handbuch.find(option), std::string::npos) << option;
    EXPECT_NE(hilfe.find(option), std::string::npos) << option;
  }
  // The exit statuses: the same ones, in the same order.
  std::vector<std::string> in_hilfe, im_handbuch;
  // Without this heading find returns npos and substr throws, which fails the test.
  std::istringstream h(hilfe.substr(hilfe.find("Exit-Status:")));
  for (std::string z; std::getline(h, z);) {
    const auto ziffer = z.find_first_not_of(' ');
    // A status is indented by at most three spaces; a digit further in belongs to running text.
    // From "  2  text" ziffer is 2, the next space is at 3, and "2" is kept.
    if (ziffer != std::string::npos && ziffer <= 3 &&
        std::isdigit(static_cast<unsigned char>(z[ziffer])))
      in_hilfe.push_back(z.substr(ziffer, z.find(' ', ziffer) - ziffer));
  }
  std::istringstream m(
      handbuch.substr(handbuch.find(".SH EXIT-STATUS"),
                      handbuch.find(".SH ABWEICHUNGEN") - handbuch.find(".SH EXIT-STATUS")));
  // For a line of just ".B " z[3] is the terminating null, which is no digit. The whole rest of
  // the line is taken, so the number must stand alone there.
  for (std::string z; std::getline(m, z);)
    if (z.starts_with(".B ") && std::isdigit(static_cast<unsigned char>(z[3])))
      im_handbuch.push_back(z.substr(3));
  EXPECT_EQ(in_hilfe, im_handbuch);
  // Two empty lists would be equal too; the minimum catches a changed layout from which nothing is
  // read any more.
  EXPECT_GE(in_hilfe.size(), 18u);
}

}  // namespace
}  // namespace fael::test

#endif  // !_WIN32
