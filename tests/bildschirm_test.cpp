// The screens: the ANSI terminal, the plain line output, the cell screen in memory, and the
// code page 437 they all write in.
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "speicher/zellen_bildschirm.h"
#if !defined(_WIN32)
#include "platform/posix/terminal_bildschirm.h"
#include "platform/zeilen_bildschirm.h"
#endif

namespace fael {
namespace {

#if !defined(_WIN32)

using Aufrufe = std::function<void(Bildschirm&)>;

// The bytes that a screen of type S writes for the calls, captured through a temporary file.
template <typename S, typename... Args>
std::string ausgabe(const Aufrufe& aufrufe, Args&&... args) {
  // Without a temporary file the marker text comes back in place of the output, so the caller's
  // comparison fails with a readable value instead of working on a null stream.
  std::FILE* datei = std::tmpfile();
  if (datei == nullptr) return "<tmpfile>";
  {
    // The screen lives only in this inner block: its destructor has run before the file is read
    // back. The stream stays owned by this function, which closes it at the end.
    S bildschirm(datei, std::forward<Args>(args)...);
    aufrufe(bildschirm);
  }
  std::string text;
  // Going from writing to reading on one stream needs a positioning call in between; rewind is
  // that call and also goes back to the first byte.
  std::rewind(datei);
  char puffer[256];
  // Appending by count, not as a C string, keeps NUL bytes in the result, so a screen that let one
  // through would be noticed.
  std::size_t n;
  while ((n = std::fread(puffer, 1, sizeof puffer, datei)) > 0) text.append(puffer, n);
  std::fclose(datei);
  return text;
}

TEST(TerminalBildschirm, SchreibtAnsiFolgen) {
  struct Fall {
    const char* was;
    const char* term;
    Aufrufe aufrufe;
    std::string bytes;
  };
  // Colours are given as PC numbers and expected as ANSI ones: farbe(15, 0) becomes 97 and 40,
  // while background 15 gives 47, the same as 7. The two numbers around 800 and 250 on the Linux
  // console set the bell's pitch and length; the same sequences without a value put the defaults
  // back after the tone.
  const Fall faelle[] = {
      {"Farben", "xterm", [](Bildschirm& b) { b.farbe(15, 0); }, "\x1b[97;40m"},
      {"grauer Grund", "xterm", [](Bildschirm& b) { b.farbe(0, 15); }, "\x1b[30;47m"},
      {"Vordergrund", "xterm", [](Bildschirm& b) { b.vordergrund(12); }, "\x1b[91m"},
      {"Loeschen", "xterm", [](Bildschirm& b) { b.loeschen(); }, "\x1b[2J\x1b[H"},
      {"Cursor", "xterm", [](Bildschirm& b) { b.cursor(12, 10); }, "\x1b[12;10H"},
      {"Cursor aus", "xterm", [](Bildschirm& b) { b.cursor_aus(); }, "\x1b[?25l"},
      {"Zeile in UTF-8", "xterm", [](Bildschirm& b) { b.zeile("wird durchgef\x81hrt."); },
       "wird durchgef\xc3\xbchrt.\r\n"},
      {"Nullbyte als Leerzeichen", "xterm", [](Bildschirm& b) { b.zeile(std::string(2, '\0')); },
       "  \r\n"},
      {"Textmodus", "xterm", [](Bildschirm& b) { b.textmodus(); }, ""},
      {"Grafikmodus loescht", "xterm", [](Bildschirm& b) { b.grafikmodus(); }, "\x1b[2J\x1b[H"},
      {"Ton", "xterm", [](Bildschirm& b) { b.piep(800, 250); }, "\a"},
      {"Ton auf der Linux-Konsole", "linux", [](Bildschirm& b) { b.piep(800, 250); },
       "\x1b[10;800]\x1b[11;250]\a\x1b[10]\x1b[11]"},
      {"Abschluss", "linux", [](Bildschirm& b) { b.abschluss(); }, "\x1b[0m\x1b[?25h"},
      {"Vordergrund nach dem Abschluss mit dem gesetzten Hintergrund", "xterm",
       [](Bildschirm& b) {
         // The reset in abschluss also drops the background on the terminal. The first vordergrund
         // after it must therefore send 47 again along with 93; the second sends 91 alone, as the
         // background is in force by then.
         b.farbe(0, 15);
         b.abschluss();
         b.vordergrund(14);
         b.vordergrund(12);
       },
       "\x1b[30;47m\x1b[0m\x1b[?25h\x1b[93;47m\x1b[91m"},
      {"Fehlerzeile", "xterm",
       [](Bildschirm& b) {
         // No farbe came before, so vordergrund sends 93 without any background.
         b.textmodus();
         b.vordergrund(14);
         b.cursor(10, 10);
         b.cursor_aus();
         b.zeile(" CODE  53  ");
       },
       "\x1b[93m\x1b[10;10H\x1b[?25l CODE  53  \r\n"},
  };
  for (const auto& f : faelle) {
    // Each case gets a new screen and file, so no colour state carries over from the case before.
    EXPECT_EQ(ausgabe<posix::TerminalBildschirm>(f.aufrufe, f.term), f.bytes) << f.was;
  }
}

TEST(TerminalBildschirm, OhneFarbeBleibenPositionenUndTexte) {
  // The false after the terminal name switches colour off: farbe and vordergrund leave no bytes,
  // while clearing, positioning and the UTF-8 text stay as they are.
  const std::string bytes = ausgabe<posix::TerminalBildschirm>(
      [](Bildschirm& b) {
        b.farbe(0, 15);
        b.loeschen();
        b.vordergrund(14);
        b.cursor(10, 10);
        b.zeile("F\x84llig");
      },
      "xterm", false);
  EXPECT_EQ(bytes, "\x1b[2J\x1b[H\x1b[10;10HF\xc3\xa4llig\r\n");
}

TEST(TerminalBildschirm, PcPaletteAufAnsiFarben) {
  // PC: black blue green cyan red magenta brown grey, then the bright ones.
  const int vordergrund[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(posix::ansi_vordergrund(pc), vordergrund[pc]) << "PC " << pc;
  }
  // Backgrounds have no bright half: 8 falls back to 40 like 0, and 15 to 47 like 7.
  const std::pair<int, int> hintergrund[] = {{0, 40}, {1, 44}, {3, 46}, {4, 41},
                                             {6, 43}, {7, 47}, {8, 40}, {15, 47}};
  for (const auto& [pc, ansi] : hintergrund) {
    EXPECT_EQ(posix::ansi_hintergrund(pc), ansi) << "PC " << pc;
  }
}

TEST(ZeilenBildschirm, SchreibtNurDieTexte) {
  // Lines end in a bare \n here, unlike the \r\n of the terminal screen.
  const std::string text = ausgabe<ZeilenBildschirm>([](Bildschirm& b) {
    b.textmodus();
    b.farbe(15, 0);
    b.loeschen();
    b.cursor(12, 10);
    b.cursor_aus();
    b.vordergrund(14);
    b.zeile("Q");
    b.zeile("Reorganisation der F\x84lligkeitsdateien");
    b.grafikmodus();
    b.piep(800, 250);
    b.warten(3'600'000);  // would hold the test for an hour if it waited
    b.abschluss();
  });
  EXPECT_EQ(text, "Q\nReorganisation der F\xc3\xa4lligkeitsdateien\n");
}

#endif  // !_WIN32

TEST(Cp437, Umlaute) {
  // Each pair is checked in both directions. Bytes such as 0x01 and 0x7f count as their glyphs
  // here, not as control characters.
  const std::pair<char, std::string> faelle[] = {
      {'\x84', "ä"}, {'\x81', "ü"}, {'\x94', "ö"}, {'\x8e', "Ä"}, {'\x99', "Ö"},      {'\x9a', "Ü"},
      {'\xe1', "ß"}, {'\x01', "☺"}, {'\x7f', "⌂"}, {'\xb0', "░"}, {'\xff', "\u00a0"}, {'A', "A"},
  };
  for (const auto& [byte, utf8] : faelle) {
    EXPECT_EQ(cp437_nach_utf8(std::string(1, byte)), utf8);
    EXPECT_EQ(utf8_nach_cp437(utf8), std::string(1, byte)) << utf8;
  }
}

TEST(Cp437, AlleBytesHinUndZurueck) {
  std::string alle;
  // The counter is an int because a single byte could never reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) alle += static_cast<char>(b);
  // This holds only if no two bytes share a UTF-8 form; otherwise one of them would come back as
  // the other.
  EXPECT_EQ(utf8_nach_cp437(cp437_nach_utf8(alle)), alle);
}

TEST(Cp437, ZeichenOhneCp437Form) {
  // A valid character without a counterpart costs one question mark however long it is (€ has
  // three bytes), whereas malformed input costs one for each byte, as the three for the surrogate
  // show. β works one way only, since 0xe1 decodes to ß.
  const std::pair<std::string, std::string> faelle[] = {
      {"\n\t", "\n\t"},             // control characters as themselves
      {"β", "\xe1"},                // shares its glyph with ß
      {"€", "?"},                   // none in code page 437
      {"\xff", "?"},                // no UTF-8
      {"a\xc3", "a?"},              // cut off
      {"\xc0\xaf", "??"},           // overlong
      {"\xed\xa0\x80", "???"},      // surrogate
      {"\xf0\x9f\x98\x80x", "?x"},  // outside the basic plane
  };
  for (const auto& [utf8, cp437] : faelle) EXPECT_EQ(utf8_nach_cp437(utf8), cp437) << utf8;
}

std::string wiederholt(char c, int n) { return std::string(n, c); }

TEST(ZellenBildschirm, LoeschenInDenAktuellenFarben) {
  ZellenBildschirm b;
  EXPECT_EQ(b.zelle(1, 1).vg, 7) << "the PC starts light grey on black";
  // Moved away from the corner first, so that the return to 1,1 below is the work of loeschen.
  b.cursor(20, 20);
  b.farbe(0, 15);
  b.loeschen();
  for (int z = 1; z <= 25; ++z) {
    for (int s = 1; s <= 80; ++s) {
      const Zelle& c = b.zelle(z, s);
      // ASSERT stops at the first wrong cell; EXPECT could report all 2000.
      ASSERT_TRUE(c.zeichen == ' ' && c.vg == 0 && c.hg == 7) << z << "," << s;
    }
  }
  // The screen remembers the background as it was set, 15, although the cells hold 7.
  EXPECT_EQ(b.hintergrundfarbe(), 15);
  EXPECT_EQ(std::pair(b.cursorzeile(), b.cursorspalte()), std::pair(1, 1));
}

TEST(ZellenBildschirm, ZeileAmCursorMitUmbruch) {
  struct Fall {
    const char* was;
    int zeile, spalte;
    std::string text;
    std::vector<std::pair<int, std::string>> zeilen;  // expected texts of rows
    int cursorzeile;
  };
  const std::string leer = wiederholt(' ', 80);
  // The cursor ends at column 1 of the row after the last one written. Wrapping waits for a
  // further character: 80 characters from 3,1 leave it in row 4, not 5. From 1,79 "ab" fills the
  // row, "cd" goes to row 2 and the cursor to 3. Nothing scrolls at the bottom: from 25,79 "cd" is
  // lost, yet the cursor still counts on to 27.
  const Fall faelle[] = {
      {"mitten", 12, 10, "Q", {{12, wiederholt(' ', 9) + "Q" + wiederholt(' ', 70)}}, 13},
      {"leer", 5, 5, "", {{5, leer}}, 6},
      {"volle Zeile", 3, 1, wiederholt('x', 80), {{3, wiederholt('x', 80)}, {4, leer}}, 4},
      {"Umbruch nach Spalte 80",
       1,
       79,
       "abcd",
       {{1, wiederholt(' ', 78) + "ab"}, {2, "cd" + wiederholt(' ', 78)}},
       3},
      {"unter Zeile 25 verloren", 25, 79, "abcd", {{25, wiederholt(' ', 78) + "ab"}}, 27},
      {"ganz ausserhalb", 30, 1, "x", {{25, leer}}, 31},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    ZellenBildschirm b;
    b.cursor(f.zeile, f.spalte);
    b.zeile(f.text);
    for (const auto& [z, text] : f.zeilen) EXPECT_EQ(b.zeilentext(z), text) << "row " << z;
    EXPECT_EQ(b.cursorzeile(), f.cursorzeile);
    EXPECT_EQ(b.cursorspalte(), 1);
  }
}

TEST(ZellenBildschirm, FarbeGiltFuerDasDanachGeschriebene) {
  ZellenBildschirm b;
  b.farbe(15, 0);
  b.loeschen();
  b.cursor(12, 10);
  b.vordergrund(14);
  b.zeile("Q");
  // The line before has moved the cursor to 13,1, so continuing behind the Q needs a new position.
  b.cursor(12, 11);
  b.vordergrund(12);
  b.zeile("TAVIR");
  b.farbe(14, 15);
  b.cursor(10, 10);
  b.zeile("F");
  // Columns 9 and 16 flank the text in row 12 and keep the 15 on 0 from clearing, so a colour
  // change repaints no cell already on the screen. The F shows background 15 stored as 7.
  const std::pair<std::pair<int, int>, std::pair<int, int>> faelle[] = {
      {{12, 9}, {15, 0}},  {{12, 10}, {14, 0}}, {{12, 11}, {12, 0}},
      {{12, 15}, {12, 0}}, {{12, 16}, {15, 0}}, {{10, 10}, {14, 7}},
  };
  for (const auto& [ort, farben] : faelle) {
    const Zelle& c = b.zelle(ort.first, ort.second);
    EXPECT_EQ(std::pair(c.vg, c.hg), farben) << ort.first << "," << ort.second;
  }
  // Columns count from 1 but string positions from 0, so column 10 is index 9.
  EXPECT_EQ(b.zeilentext(12).substr(9, 6), "QTAVIR");
}

TEST(ZellenBildschirm, ZaehltWasKeineZellenAendert) {
  ZellenBildschirm b;
  b.grafikmodus();
  b.textmodus();
  // Called a second time to show that calls are counted, not just changes of mode.
  b.textmodus();
  b.cursor_aus();
  b.piep(800, 250);
  b.warten(400);
  b.abschluss();
  EXPECT_EQ(b.grafikmodus_aufrufe(), 1);
  EXPECT_EQ(b.textmodus_aufrufe(), 2);
  EXPECT_TRUE(b.cursor_versteckt());
  EXPECT_EQ(b.toene(), (std::vector<Ton>{{800, 250}}));
  EXPECT_EQ(b.wartezeiten(), std::vector<int>{400});
  EXPECT_TRUE(b.abgeschlossen());
  // The log keeps the order across all kinds of call, with their arguments, which the separate
  // counters cannot show.
  const std::vector<std::string> aufrufe = {"grafikmodus",  "textmodus",  "textmodus", "cursor_aus",
                                            "piep 800 250", "warten 400", "abschluss"};
  EXPECT_EQ(b.aufrufe(), aufrufe);
  // Rows and columns start at 1: row 26 is just past the bottom, column 0 just before the left
  // edge. Reading there throws, although writing there is silently dropped.
  EXPECT_THROW(b.zelle(26, 1), std::out_of_range);
  EXPECT_THROW(b.zelle(1, 0), std::out_of_range);
}

}  // namespace
}  // namespace fael
