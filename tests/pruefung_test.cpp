// The check (--check) of the built program on a sample directory: silent where nothing is
// wrong, each finding named, nothing changed, a directory that cannot be read.
// They start it through bash, so they are left out on Windows.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <cctype>

#include "prozess.h"

namespace fael::test {
namespace {

TEST(Pruefung, PruefungNenntWasJemandAnsehenSollte) {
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
  // Zero bytes at the end are an incomplete trailing part too: one record's length of them,
  // and a file that is zeros from its first byte over more than a block.
  bash(im(v, "head -c 358 /dev/zero >> " + monatsdatei(-3) + " && head -c 4097 /dev/zero > " +
                 monatsdatei(2)));
  e = bash(im(v, pruefe));
  EXPECT_EQ(e.status, 1);
  for (const std::string& text :
       {monatsdatei(-2) + " endet mit 4 Bytes, die keinen ganzen Satz bilden",
        klein + " hat dieselben Bytes wie " + monatsdatei(-1),
        monatsdatei(3) + " ist ein Verzeichnis; der nächste Lauf endet daran mit Code 75. Siehe "
                         "faelreorg(1), EXIT-STATUS 75.",
        monatsdatei(-3) + " endet mit 358 Bytes, die keinen ganzen Satz bilden",
        monatsdatei(2) + " endet mit 4097 Bytes, die keinen ganzen Satz bilden",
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

}  // namespace
}  // namespace fael::test

#endif  // !_WIN32
