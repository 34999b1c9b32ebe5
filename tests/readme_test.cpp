// README's examples against the built programs, and the promise that the tables for people
// fit the 80 columns of the consoles these installations use.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frame/tabelle.h"
#include "prozess.h"
#include "streng.h"

namespace fael::test {
namespace {

std::string im(const fs::path& v, const std::string& befehl) {
  return "cd " + in_anfuehrung(v.string()) + " && " + befehl;
}

// The code blocks of README.md (lines indented by four blanks), without the indent.
std::vector<std::string> readme_bloecke() {
  std::istringstream readme(lies(fs::path(FAEL_QUELLE) / "README.md"));
  std::vector<std::string> bloecke;
  std::string block;
  for (std::string zeile; std::getline(readme, zeile);) {
    if (zeile.starts_with("    ")) {
      block += zeile.substr(4) + "\n";
    } else if (!block.empty()) {
      bloecke.push_back(block);
      block.clear();
    }
  }
  if (!block.empty()) bloecke.push_back(block);
  return bloecke;
}

// The block that starts with the text given.
std::string block(const std::string& anfang) {
  for (const std::string& b : readme_bloecke())
    if (b.starts_with(anfang)) return b;
  return "(kein Block „" + anfang + "“ in README.md)";
}

const std::string zeig = in_anfuehrung(werkzeuge + "/faelzeig");

// The directory of README, before and after a run on 22 December 2026 (the sample of
// faelbeispiel); its tables, and every table of the programs, within 79 columns.
TEST(Readme, BeispieleWieDieProgrammeSieZeigen) {
  if (bash("command -v faketime").status != 0) FAEL_UEBERSPRINGEN("faketime fehlt");
  Arbeitsverzeichnis v;
  bash(in_anfuehrung(werkzeuge + "/faelbeispiel") + " --heute 2026-12-22 " +
       in_anfuehrung(v.pfad().string()));
  const std::string am_tag = "faketime '2026-12-22 12:00:00' ";
  std::vector<std::string> ausgaben;
  // A table for people is kept for the check of its width; CSV is for programs.
  const auto zeige = [&](const std::string& befehl, bool fuer_menschen = true) {
    const Ergebnis e = bash(im(v.pfad(), befehl));
    if (fuer_menschen) ausgaben.push_back(e.ausgabe);
    return e.ausgabe;
  };
  EXPECT_EQ(zeige(zeig + " FL202610.DAT"), block("FL202610.DAT: "));
  EXPECT_EQ(zeige(zeig + " FL202611.DAT"), block("FL202611.DAT: "));
  // README shows the CSV's first lines.
  const std::string csv = block("$ faelzeig --csv FL202611.DAT");
  EXPECT_TRUE(("$ faelzeig --csv FL202611.DAT\n" + zeige(zeig + " --csv FL202611.DAT", false))
                  .starts_with(csv))
      << csv;
  zeige(zeig + " stam.DAT");
  zeige(am_tag + in_anfuehrung(programm) + " --dry-run --no-menu");
  ASSERT_EQ(bash(im(v.pfad(), am_tag + in_anfuehrung(programm) + " --no-menu")).status, 0);
  EXPECT_EQ(zeige(zeig + " FL202612.DAT"), block("FL202612.DAT: "));
  for (const std::string& aus : ausgaben) {
    std::istringstream zeilen(aus);
    for (std::string z; std::getline(zeilen, z);) EXPECT_LE(anzeigebreite(z), zeilenbreite) << z;
  }
}

// README's recipes are the shipped files, which CI runs: none may drift from the other.
TEST(Readme, RezepteSindDieBeispieldateien) {
  const std::string readme = lies(fs::path(FAEL_QUELLE) / "README.md");
  for (const char* name : {"faelreorg-start.sh", "faelreorg.cron", "faelreorg.service",
                           "faelreorg.timer", "faelreorg.logrotate", "faelreorg-start.bat"}) {
    SCOPED_TRACE(name);
    std::string datei = lies(fs::path(FAEL_QUELLE) / "docs" / "beispiele" / name);
    ASSERT_FALSE(datei.empty());
    // As a code block: every line indented by four blanks, an empty one empty.
    std::istringstream zeilen(datei);
    std::string block = "\n";
    for (std::string z; std::getline(zeilen, z);) {
      if (!z.empty() && z.back() == '\r') z.pop_back();
      block += (z.empty() ? "" : "    " + z) + "\n";
    }
    EXPECT_NE(readme.find(block + "\n"), std::string::npos)
        << "README.md zeigt " << name << " nicht so, wie die Datei ist";
  }
}

}  // namespace
}  // namespace fael::test

#endif  // !_WIN32
