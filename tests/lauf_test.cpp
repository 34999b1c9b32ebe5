// The run frame on the cell screen: banner, end-of-run screen, error row, hand-over.
#include <gtest/gtest.h>

#include <algorithm>

#include "frame/lauf.h"
#include "frame/laufkontext.h"
#include "testdaten.h"

namespace fael::test {
namespace {

// Each test prepares a Verzeichnis, calls lauf() once on its platform member p, and then reads
// back what p recorded: return code, screen cells, started programs, call order and log. Screen
// checks go through pruefe_schirm, which takes the expected texts as a list and requires a blank
// everywhere else, so leftover output fails as surely as missing output. The banner list is shared
// as the starting point for a run that stops early. The last test leaves lauf() aside and checks
// the date values directly.
struct Text {
  int zeile, spalte, vg;
  std::string text;
};

// Every cell is a blank in the background colour but the texts given.
void pruefe_schirm(const ZellenBildschirm& s, int hg, const std::vector<Text>& texte) {
  for (int z = 1; z <= 25; ++z) {
    for (int sp = 1; sp <= 80; ++sp) {
      SCOPED_TRACE(std::to_string(z) + "," + std::to_string(sp));
      const Zelle& c = s.zelle(z, sp);
      // Checked under texts and blanks alike, so one background colour must fill the whole screen.
      EXPECT_EQ(c.hg, hg);
      const Text* t = nullptr;
      // The range is half-open: "TAVIR" at column 11 covers 11 to 15. There is no break, so where
      // texts overlap the later entry counts.
      for (const Text& x : texte)
        if (x.zeile == z && sp >= x.spalte && sp < x.spalte + int(x.text.size())) t = &x;
      if (t) {
        EXPECT_EQ(c.zeichen, t->text[sp - t->spalte]);
        EXPECT_EQ(c.vg, t->vg);
      } else {
        // The foreground of a blank is not compared here, but blanks inside a listed text are held
        // to its colour.
        EXPECT_EQ(c.zeichen, ' ');
      }
    }
  }
}

// The umlauts are single bytes, one per cell; as UTF-8 they would take two and shift the columns
// after them.
const std::vector<Text> banner = {
    {12, 10, 14, "Q"},
    {12, 11, 12, "TAVIR"},
    {14, 10, 3, "Reorganisation der F\x84lligkeitsdateien"},
    {15, 10, 3, "wird durchgef\x81hrt."},
    {17, 10, 15, "Bitte warten !"},
};

TEST(Lauf, EndbildUndUebergabe) {
  Verzeichnis v({20, 5, 2003});
  ASSERT_EQ(lauf(v.p), 0);
  EXPECT_EQ(v.p.ausgefuehrt, std::vector<std::string>{"/daten/qtamain.pbc"});
  // An empty list means that nothing of the banner may remain after the hand-over.
  pruefe_schirm(v.p.schirm, 7, {});
  EXPECT_EQ(v.p.schirm.grafikmodus_aufrufe(), 1);
  EXPECT_EQ(v.p.schirm.textmodus_aufrufe(), 2);
  EXPECT_TRUE(v.p.schirm.toene().empty());
  EXPECT_EQ(v.p.offene_dateien(), 0);
}

TEST(Lauf, BannerBleibtBeiEinemFehlerImLauf) {
  Verzeichnis v({20, 5, 2003});
  // A directory under the file's name makes opening it fail with 75.
  v.p.ordner("/daten/stam.DAT");
  ASSERT_EQ(lauf(v.p), 75);
  std::vector<Text> erwartet = banner;
  erwartet.push_back({10, 10, 14, " FEHLERMELDUNG :   CODE  75   "});
  // What failed and what to do, below the banner; the cursor then waits below it for the
  // prompt.
  erwartet.push_back(
      {19, 10, 14, "kein Zugriff: /daten/stam.DAT. Das Recht geben oder den Namen frei"});
  erwartet.push_back(
      {20, 10, 14, "machen, dann erneut starten. Siehe faelreorg(1), EXIT-STATUS 75."});
  // Background 0 instead of 7: the run stopped before the hand-over cleared the screen, so the
  // banner still stands.
  pruefe_schirm(v.p.schirm, 0, erwartet);
  EXPECT_EQ(v.p.schirm.cursorzeile(), 22);
  EXPECT_EQ(v.p.schirm.grafikmodus_aufrufe(), 0);
  EXPECT_TRUE(v.p.ausgefuehrt.empty());
  EXPECT_TRUE(v.p.schirm.abgeschlossen());
}

// The hand-over passed its check but failed when carried out: the record, given before the
// hand-over, is not given a second time; only the result follows it.
TEST(Lauf, UebergabeScheitertNachIhrerPruefung) {
  Verzeichnis v({20, 5, 2003});
  v.datei("stam.DAT", stamdatei({{"monatlich", "15.03.2003", "31.12.2004"}}));
  // Only the start of the program is made to fail; the default Eingriff lets all other operations
  // through.
  v.p.eingriff = [](const Operation& o) {
    return o.op == Op::ausfuehren ? Eingriff{Eingriff::fehler, 75, 0} : Eingriff{};
  };
  ASSERT_EQ(lauf(v.p, {true, "/daten/lauf.log"}), 75);
  const Bytes& b = v.inhalt("lauf.log");
  const std::string log(b.begin(), b.end());
  const auto zaehle = [&](const std::string& text) {
    std::size_t n = 0;
    // Searching on from p + 1 moves past the last hit, so the loop ends.
    for (std::size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1)) ++n;
    return n;
  };
  // Monthly from March 2003 and run on 20 May, the entry first falls due in May, hence FL200305.
  EXPECT_EQ(zaehle("FL200305.DAT: 1 neuer Satz"), 1u) << log;
  EXPECT_EQ(zaehle("Ergebnis: fertig, das Hauptmenü wird gestartet."), 1u) << log;
  EXPECT_EQ(zaehle("Ergebnis: Fehler, Code 75"), 1u) << log;
}

TEST(Lauf, HauptmenueFehltOderStartetNicht) {
  struct Fall {
    const char* was;
    bool da;
    int code;
    std::vector<std::pair<int, std::string>> zeilen;
  };
  const Fall faelle[] = {
      {"fehlt",
       false,
       53,
       {{19, "fehlt: qtamain.pbc. Die Reorganisation ist fertig, nur das Hauptmen\x81"},
        {20, "wurde nicht gestartet. qtamain.pbc ins Datenverzeichnis legen oder mit"},
        {21, "--no-menu starten. Siehe faelreorg(1), EXIT-STATUS 53."}}},
      {"nicht ausführbar",
       true,
       75,
       {{19, "nicht ausfuehrbar: qtamain.pbc. Die Reorganisation ist fertig, nur das"},
        {20, "Hauptmen\x81 wurde nicht gestartet. Siehe faelreorg(1), EXIT-STATUS 75."}}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    Verzeichnis v({20, 5, 2003});
    // A data directory (an entry in stam.DAT, inactive), not one that looks like the wrong one.
    v.datei("stam.DAT", stamdatei({{"monatlich", "15.03.2003", "31.12.2004", "0"}}));
    // With the file left in place this gives 75; once it is removed as well, its absence decides
    // and gives 53.
    v.p.ausfuehrbar.clear();
    if (!f.da) v.p.entferne("/daten/qtamain.pbc");
    ASSERT_EQ(lauf(v.p), f.code);
    // The error row stands on the light grey screen of the hand-over, after the beep; below,
    // that the reorganisation itself is done.
    std::vector<Text> texte = {
        {10, 10, 14, " FEHLERMELDUNG :   CODE  " + std::to_string(f.code) + "   "}};
    for (const auto& [zeile, text] : f.zeilen) texte.push_back({zeile, 10, 14, text});
    pruefe_schirm(v.p.schirm, 7, texte);
    EXPECT_EQ(v.p.schirm.toene(), (std::vector<Ton>{{800, 250}}));
    EXPECT_EQ(v.p.schirm.wartezeiten(), std::vector<int>{400});
    const auto& a = v.p.schirm.aufrufe();
    const auto piep = std::find(a.begin(), a.end(), "piep 800 250");
    const auto zeile = std::find_if(a.begin(), a.end(), [](const std::string& x) {
      return x.find("FEHLERMELDUNG") != std::string::npos;
    });
    // Without a beep piep would be end(), and the comparison would fail.
    EXPECT_LT(piep, zeile);
    EXPECT_EQ(v.p.schirm.zelle(10, 39).zeichen, ' ');
    EXPECT_EQ(v.p.schirm.zelle(10, 37).zeichen, ' ');
    // The row starts at column 10 and the code's second digit has index 26, so it stands in column
    // 36: '3' for 53.
    EXPECT_EQ(v.p.schirm.zelle(10, 36).zeichen, std::to_string(f.code)[1]);
  }
}

TEST(Lauf, ArbeitsverzeichnisFehlt) {
  Verzeichnis v({20, 5, 2003});
  v.p.verzeichnis = "/weg";
  EXPECT_EQ(lauf(v.p), 76);
  EXPECT_NE(v.p.schirm.zeilentext(10).find("CODE  76"), std::string::npos);
  // The missing directory must end the run before any operation is recorded.
  EXPECT_TRUE(v.p.vorgaenge.empty());
}

TEST(Lauf, Laufkontext) {
  struct Fall {
    Datum heute;
    const char* text;
    const char* monat;
    const char* jahr;
    float monatnr, jahrnr;
  };
  const Fall faelle[] = {{{31, 1, 1999}, "01-31-1999", "01", "1999", 1, 1999},
                         {{20, 5, 2003}, "05-20-2003", "05", "2003", 5, 2003},
                         {{24, 12, 2026}, "12-24-2026", "12", "2026", 12, 2026}};
  for (const Fall& f : faelle) {
    const Laufkontext k = laufkontext("/daten", f.heute);
    // Month first and padded to two digits: 20 May 2003 gives "05-20-2003".
    EXPECT_EQ(datumstext(f.heute), f.text);
    EXPECT_EQ(k.monat, f.monat);
    EXPECT_EQ(k.jahr, f.jahr);
    // Whole numbers this small are exact in a float, so plain equality holds.
    EXPECT_EQ(k.monatnr, f.monatnr);
    EXPECT_EQ(k.jahrnr, f.jahrnr);
  }
}

}  // namespace
}  // namespace fael::test
