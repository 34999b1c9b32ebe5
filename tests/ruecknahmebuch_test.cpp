// The undo's record as text: what it says, read back; a block cut short is left out, one that
// does not check out makes the whole record damaged.
#include <gtest/gtest.h>

#include "reorg/ruecknahmebuch.h"

namespace fael {
namespace {

Bucheintrag fehlte(const std::string& name) {
  Bucheintrag e;
  e.name = name;
  e.fehlte = true;
  return e;
}

Bucheintrag vorher(const std::string& name, std::uint64_t ab, const std::string& rest,
                   std::uint64_t nullen, const std::string& aufbewahrt = {}) {
  Bucheintrag e;
  e.name = name;
  e.angehaengt = true;
  e.ab = ab;
  e.rest = rest;
  e.nullen = nullen;
  e.laenge = ab + rest.size() + nullen;
  e.aufbewahrt = aufbewahrt;
  return e;
}

Bucheintrag behalten(const std::string& name, const std::string& aufbewahrt) {
  Bucheintrag e;
  e.name = name;
  e.aufbewahrt = aufbewahrt;
  return e;
}

struct Buchtext {
  std::string text;
  std::vector<std::size_t> enden;  // where each block ends
};

// A record with every kind of line, block by block as runs and an undo write it.
Buchtext vollstaendig() {
  Buchschreiber s;
  Buchtext b;
  const auto block = [&](const std::string& zeilen) {
    b.text += s.block(zeilen);
    b.enden.push_back(b.text.size());
  };
  block(kopfzeilen(0x2a, "2026-12-22 12:00:00") + zeile(fehlte("stam.DAT")) +
        zeile(vorher("FL202612.DAT", 716, std::string("r\0r", 3), 400)) +
        zeile(fehlte("FL202701.DAT")));
  block(zeile("fortsetzung", "2026-12-22 12:05:00") +
        zeile(behalten("fl202611.dat", "002A0001.ALT")) +
        behalten_zeile("FL202612.DAT", "002A0002.ALT") + zeile(fehlte("faelreorg.jrn")));
  block(zeile("ende", "2026-12-22 12:05:01") +
        zeile(Nachher{"FL202701.DAT", "", 716, 0x1234, 0xfedcba9876543210ULL}) +
        zeile(Nachher{"fl202611.dat", "002A0001.ALT", 358, 0, 0}) + zeile("datei", "FL202701.DAT") +
        zeile("datei", "stam.DAT"));
  block(zeile("ruecknahme", "2026-12-23 09:00:00"));
  block(zeile("zurueckgenommen", "2026-12-23 09:00:02"));
  return b;
}

TEST(Ruecknahmebuch, LiestZurueckWasGeschriebenWurde) {
  const Buchtext b = vollstaendig();
  const GelesenesBuch g = buch_lesen(b.text);
  ASSERT_EQ(g.zustand, GelesenesBuch::gueltig) << g.grund;
  EXPECT_EQ(g.gueltig_bis, b.text.size());
  const Ruecknahmebuch& r = g.buch;
  EXPECT_EQ(r.stand, Ruecknahmebuch::zurueckgenommen);
  EXPECT_EQ(r.lauf, 0x2au);
  EXPECT_EQ(r.beginn, "2026-12-22 12:00:00");
  EXPECT_EQ(r.fortsetzungen, std::vector<std::string>{"2026-12-22 12:05:00"});
  ASSERT_EQ(r.eintraege.size(), 5u);
  EXPECT_EQ(r.eintraege[0], fehlte("stam.DAT"));
  EXPECT_EQ(r.eintraege[1],
            vorher("FL202612.DAT", 716, std::string("r\0r", 3), 400, "002A0002.ALT"))
      << "appended, then moved away";
  EXPECT_EQ(r.eintraege[3], behalten("fl202611.dat", "002A0001.ALT"));
  EXPECT_EQ(r.ende, "2026-12-22 12:05:01");
  EXPECT_EQ(r.nachher,
            (std::vector<Nachher>{{"FL202701.DAT", "", 716, 0x1234, 0xfedcba9876543210ULL},
                                  {"fl202611.dat", "002A0001.ALT", 358, 0, 0}}));
  EXPECT_EQ(r.dateien, (std::vector<std::string>{"FL202701.DAT", "stam.DAT"}));
  EXPECT_EQ(r.ruecknahme_um, "2026-12-23 09:00:00");
  EXPECT_EQ(r.zurueckgenommen_um, "2026-12-23 09:00:02");
  EXPECT_EQ(aufbewahrungsname(0x2a, 1), "002A0001.ALT");
}

// Cut short anywhere, with or without the zero bytes of a length that reached the disk before
// its data: the blocks before the cut, as they were; nothing at all before the first whole one.
TEST(Ruecknahmebuch, AbgebrochenerAbschnittZaehltNicht) {
  const Buchtext b = vollstaendig();
  const Ruecknahmebuch::Stand staende[] = {Ruecknahmebuch::offen, Ruecknahmebuch::offen,
                                           Ruecknahmebuch::fertig, Ruecknahmebuch::begonnen,
                                           Ruecknahmebuch::zurueckgenommen};
  for (std::size_t laenge = 0; laenge <= b.text.size(); ++laenge) {
    for (const bool nullen : {false, true}) {
      SCOPED_TRACE(std::to_string(laenge) + (nullen ? " mit Nullbytes" : ""));
      std::string text = b.text.substr(0, laenge);
      if (nullen) text.resize(b.text.size() + 100, '\0');
      const GelesenesBuch g = buch_lesen(text);
      std::size_t ganz = 0;
      while (ganz < b.enden.size() && b.enden[ganz] <= laenge) ++ganz;
      if (ganz == 0) {
        EXPECT_EQ(g.zustand, GelesenesBuch::leer) << g.grund;
        continue;
      }
      ASSERT_EQ(g.zustand, GelesenesBuch::gueltig) << g.grund;
      EXPECT_EQ(g.gueltig_bis, b.enden[ganz - 1]);
      EXPECT_EQ(g.buch.stand, staende[ganz - 1]);
      EXPECT_EQ(g.buch.fortsetzungen.size(), ganz >= 2 ? 1u : 0u);
    }
  }
}

// A changed byte, a text-mode copy, facts out of their order: damaged, whatever else it says.
TEST(Ruecknahmebuch, VeraendertesBuchIstBeschaedigt) {
  const Buchtext b = vollstaendig();
  // Every byte but the last line end, whose loss leaves a block that reads as cut short.
  for (std::size_t i = 0; i + 1 < b.text.size(); ++i) {
    std::string text = b.text;
    text[i] = static_cast<char>(text[i] == 'x' ? 'y' : 'x');
    EXPECT_EQ(buch_lesen(text).zustand, GelesenesBuch::beschaedigt) << i;
  }
  std::string crlf;
  for (const char c : b.text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(buch_lesen(crlf).zustand, GelesenesBuch::beschaedigt);

  const std::string kopf = kopfzeilen(1, "2026-12-22 12:00:00");
  const std::string neu = zeile(fehlte("FL202701.DAT"));
  const std::string da = zeile(vorher("FL202701.DAT", 4, {}, 6));
  const std::string ende = zeile("ende", "2026-12-22 12:00:01");
  const std::vector<std::vector<std::string>> falsch = {
      {neu},                                                       // no head
      {kopf + neu + da},                                           // missing, then there
      {kopf + da, da},                                             // the same beginning twice
      {kopf + neu, ende, neu},                                     // facts after the end
      {kopf, zeile("zurueckgenommen", "2026-12-23 09:00:00")},     // taken back, never begun
      {kopf, ende + zeile(Nachher{"FL202612.DAT", "", 1, 2, 3})},  // after, never before
      {kopf + zeile(fehlte("FL 202701.DAT"))},                     // no name of a file
  };
  for (const auto& bloecke : falsch) {
    Buchschreiber s;
    std::string text;
    for (const std::string& block : bloecke) text += s.block(block);
    EXPECT_EQ(buch_lesen(text).zustand, GelesenesBuch::beschaedigt) << text;
  }
}

}  // namespace
}  // namespace fael
