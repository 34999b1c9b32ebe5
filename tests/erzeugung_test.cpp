// The generation pass on an in-memory directory: the record's bytes, and runs that find
// records already there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string_view>

#include "dates/datum.h"
#include "dates/zahltext.h"
#include "frame/lauf.h"
#include "reorg/erzeugung.h"
#include "reorg/planung.h"
#include "testdaten.h"

namespace fael::test {
namespace {

TEST(Erzeugung, SatzBytegenau) {
  Verzeichnis v({20, 5, 2003});
  Bytes stam(stamlaenge, 'x');  // record 1: never an entry
  // sta01 .. sta13, at their widths; sta03 starts with NUL and is written as blanks.
  const std::string eintrag = std::string("M\x81ller GmbH         ") + "V-1001  " + '\0' +
                              "monatlich      " + "120,50      " + "Wartung Heizung     " +
                              "31.05.2003" + "31.05.2003" + std::string(59, ' ') + "Bemerkung\t" +
                              std::string(49, ' ') + std::string(59, ' ') + std::string(58, ' ') +
                              "\x01" + "1";
  ASSERT_EQ(eintrag.size(), stamlaenge);
  stam.insert(stam.end(), eintrag.begin(), eintrag.end());
  v.datei("stam.DAT", stam);
  ASSERT_EQ(lauf(v.p), 0);
  std::string erwartet = eintrag;
  erwartet[28] = ' ';
  erwartet +=
      "2   31"
      "0       "
      "0"
      "20030531  ";
  ASSERT_EQ(v.faeldateien(), std::vector<std::string>{"FL200305.DAT"});
  EXPECT_EQ(std::string(v.inhalt("FL200305.DAT").begin(), v.inhalt("FL200305.DAT").end()),
            erwartet);
}

// The master fields of a due record are the master record's fields as trimmed (feldkurz) and
// written back at their widths, sta13 as read: for fields of random bytes among them blanks,
// tabs, NUL (also first) and code page 437 letters.
TEST(Erzeugung, StammfelderGetrimmtUndZurueckgeschrieben) {
  Verzeichnis v({20, 5, 2003});
  std::mt19937 z(2003);
  const std::string zeichen = std::string("a  \t\x81", 5) + '\0';
  std::vector<Stamsatz> eintraege;
  Bytes stam(stamlaenge, ' ');
  for (int i = 0; i < 300; ++i) {
    Stamsatz s = stamsatz(Eintrag{"einmalig", "15.05.2003", "15.05.2003"});
    for (std::size_t f = 0; f < stamfeldanzahl; ++f) {
      const auto nr = static_cast<FeldNr>(f);
      if (nr == sta04 || nr == sta07 || nr == sta08 || nr == sta13) continue;  // planning
      std::string text(faelfelder[nr].breite, ' ');
      const std::size_t laenge = z() % (text.size() + 1);
      for (std::size_t p = 0; p < laenge; ++p) text[p] = zeichen[z() % zeichen.size()];
      s.setze(nr, text);
    }
    s.setze(sta13, i % 3 == 0 ? "1" : i % 3 == 1 ? "\x01" : std::string(1, '\0'));
    eintraege.push_back(s);
    stam.insert(stam.end(), s.bytes.begin(), s.bytes.end());
  }
  v.datei("stam.DAT", stam);
  ASSERT_EQ(lauf(v.p), 0);
  const Bytes& mai = v.inhalt("FL200305.DAT");
  ASSERT_EQ(mai.size(), eintraege.size() * faellaenge);
  for (std::size_t i = 0; i < eintraege.size(); ++i) {
    Faelsatz erwartet;
    for (std::size_t f = 0; f < stamfeldanzahl; ++f) {
      const auto nr = static_cast<FeldNr>(f);
      std::string text(eintraege[i].feld(nr));
      if (nr != sta13) feldkurz(text);
      erwartet.setze(nr, text);
    }
    EXPECT_TRUE(std::equal(erwartet.bytes.begin(), erwartet.bytes.begin() + stamlaenge,
                           mai.begin() + static_cast<std::ptrdiff_t>(i * faellaenge)))
        << "Satz " << i + 2;
  }
}

TEST(Erzeugung, ZweiterLaufAendertNichts) {
  Verzeichnis v({20, 5, 2003});
  v.datei("stam.DAT", stamdatei({{"monatlich", "31.01.2003", "31.12.2009"},
                                 {"viertelj\x84hrlich", "10.11.2002", "31.12.2010"},
                                 {"j\x84hrlich", "29.02.2000", "31.12.2010", "0"},
                                 {"halbj\x84hrlich", "30.08.2003", "31.12.2008"}}));
  ASSERT_EQ(lauf(v.p), 0);
  const auto nach_erstem = v.p.dateien();
  ASSERT_EQ(lauf(v.p), 0);
  EXPECT_EQ(v.p.dateien(), nach_erstem);
  EXPECT_EQ(feldwerte(v.inhalt("FL200308.DAT"), stanr),
            (std::vector<std::string>{"2   ", "3   ", "5   "}));
}

TEST(Erzeugung, VorhandeneSaetzeAndererUndGleicherEintraege) {
  Verzeichnis v({20, 5, 2003});
  v.datei("stam.DAT", stamdatei({{"monatlich", "15.03.2003", "31.12.2004"},
                                 {"monatlich", "10.03.2003", "31.12.2004"},
                                 {"monatlich", "12.03.2003", "31.12.2004"}}));
  // Another entry's record, one of entry 3 closed and with another date, and an incomplete
  // trailing part that the next append overwrites.
  Bytes b = saetze({faelsatz(7, "20030501"), faelsatz(3, "20030101", "9")});
  const Bytes vorher = b;
  b.insert(b.end(), 100, 'r');
  v.datei("FL200305.DAT", b);
  // stanr is read as a number: " 2", "2.0" and "2E0" all stand for record 2; "2.5" stands
  // for no record.
  const auto mit_stanr = [](const char* nr) {
    Faelsatz f = faelsatz(2, "20030710");
    f.setze(stanr, nr);
    return f;
  };
  v.datei("FL200306.DAT", saetze({mit_stanr("2E0")}));
  v.datei("FL200307.DAT", saetze({mit_stanr("2.5"), mit_stanr(" 3"), mit_stanr("4.0")}));
  ASSERT_EQ(lauf(v.p), 0);

  const Bytes& mai = v.inhalt("FL200305.DAT");
  EXPECT_EQ(feldwerte(mai, stanr), (std::vector<std::string>{"7   ", "3   ", "2   ", "4   "}));
  EXPECT_EQ(mai.size(), 4 * faellaenge);
  EXPECT_TRUE(std::equal(vorher.begin(), vorher.end(), mai.begin()));
  EXPECT_EQ(feldwerte(v.inhalt("FL200306.DAT"), stanr),
            (std::vector<std::string>{"2E0 ", "3   ", "4   "}));
  EXPECT_EQ(feldwerte(v.inhalt("FL200307.DAT"), stanr),
            (std::vector<std::string>{"2.5 ", " 3  ", "4.0 ", "2   "}));
}

TEST(Erzeugung, SatznummernBis9999) {
  Verzeichnis v({20, 5, 2003});
  std::vector<Eintrag> e(10000, Eintrag{"einmalig", "01.05.2003", "31.05.2003"});
  v.datei("stam.DAT", stamdatei(e));  // records 2 to 10001
  ASSERT_EQ(lauf(v.p), 0);
  const auto nummern = feldwerte(v.inhalt("FL200305.DAT"), stanr);
  ASSERT_EQ(nummern.size(), 9998u);
  EXPECT_EQ(nummern.front(), "2   ");
  EXPECT_EQ(nummern.back(), "9999");
}

TEST(Erzeugung, StammdateiOhneEintraege) {
  struct Fall {
    const char* was;
    std::optional<Bytes> stam;
  };
  const Bytes ein_satz = stamdatei({});
  Bytes kurz = stamdatei({{"monatlich", "15.05.2003", "31.12.2004"}});
  kurz.resize(2 * stamlaenge - 1);  // the entry is not whole
  const Fall faelle[] = {{"fehlt", std::nullopt},
                         {"leer", Bytes{}},
                         {"nur Satz 1", ein_satz},
                         {"unvollstaendig", kurz}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    Verzeichnis v({20, 5, 2003});
    if (f.stam) v.datei("stam.DAT", *f.stam);
    ASSERT_EQ(lauf(v.p), 0);
    EXPECT_TRUE(v.gibt("stam.DAT"));
    EXPECT_EQ(v.faeldateien(), std::vector<std::string>{});
  }
}

TEST(Erzeugung, GrossgeschriebeneDateienWerdenGefunden) {
  Verzeichnis v({20, 5, 2003});
  v.datei("STAM.DAT", stamdatei({{"einmalig", "15.05.2003", "31.05.2003"}}));
  v.datei("fl200305.dat", saetze({faelsatz(9, "20030501")}));
  ASSERT_EQ(lauf(v.p), 0);
  EXPECT_FALSE(v.p.gibt("/daten/stam.DAT") && v.p.dateien().count("/daten/stam.DAT"));
  EXPECT_EQ(v.p.dateien().count("/daten/FL200305.DAT"), 0u);
  EXPECT_EQ(feldwerte(v.p.inhalt("/daten/fl200305.dat"), stanr),
            (std::vector<std::string>{"9   ", "2   "}));
}

// The rule for a stanr field, straight from the numeric reading.
std::uint32_t stanr_nummer_nach_zahlwert(std::string_view feld) {
  const double wert = zahlwert(feld);
  return wert >= 1 && wert <= 9999 && wert == std::floor(wert) ? static_cast<std::uint32_t>(wert)
                                                               : 0;
}

std::string sichtbar(std::string_view feld) {
  std::string aus = "[";
  for (const unsigned char c : feld) {
    char zeichen[8];
    std::snprintf(zeichen, sizeof zeichen, c >= 32 && c < 127 ? "%c" : "\\x%02x", c);
    aus += zeichen;
  }
  return aus + "]";
}

TEST(Satznummer, Faelle) {
  const std::pair<std::string_view, std::uint32_t> faelle[] = {
      {"2   ", 2},    {"9999", 9999}, {"0002", 2},
      {" 2  ", 2},    {"  17", 17},   {"+2  ", 2},
      {"2.0 ", 2},    {"2E0 ", 2},    {"2d0 ", 2},
      {"1e3 ", 1000}, {"2 3 ", 2},    {"2x  ", 2},
      {"12\t ", 12},  {"2.5 ", 0},    {"0   ", 0},
      {"0000", 0},    {"    ", 0},    {"-2  ", 0},
      {"1E4 ", 0},    {"x2  ", 0},    {std::string_view("\0\0\0\0", 4), 0},
      {".5  ", 0},    {"", 0},        {"12345", 0},
      {"7", 7},
  };
  for (const auto& [feld, nummer] : faelle) EXPECT_EQ(stanr_nummer(feld), nummer) << sichtbar(feld);
}

// Every field of up to four characters from the characters that the numeric reading tells
// apart: each digit, the skipped blank, tab and line feed, both signs, the point, the four
// exponent letters, and characters that end a number (NUL, CR, comma, letters, bytes above
// 127).
TEST(Satznummer, GleichDerZahlenlesungFuerJedesKurzeFeld) {
  const std::string zeichen = std::string("0123456789 \t\n+-.EeDd") + '\0' + "\r,xX\x7f\x80\xff";
  std::string feld;
  std::size_t geprueft = 0;
  const auto alle = [&](auto& selbst, std::size_t laenge) -> void {
    if (feld.size() == laenge) {
      ASSERT_EQ(stanr_nummer(feld), stanr_nummer_nach_zahlwert(feld)) << sichtbar(feld);
      ++geprueft;
      return;
    }
    for (const char c : zeichen) {
      feld.push_back(c);
      selbst(selbst, laenge);
      feld.pop_back();
      if (testing::Test::HasFatalFailure()) return;
    }
  };
  for (std::size_t laenge = 0; laenge <= 4; ++laenge) alle(alle, laenge);
  const std::size_t n = zeichen.size();
  EXPECT_EQ(geprueft, 1 + n + n * n + n * n * n + n * n * n * n);
}

// Random fields of all 256 byte values, and of digits and blanks with a random byte among
// them, four characters wide as in a record, and five wide.
TEST(Satznummer, GleichDerZahlenlesungFuerZufaelligeFelder) {
  std::mt19937 z(20261223);
  for (int i = 0; i < 2'000'000; ++i) {
    std::string feld(i % 8 == 7 ? 5 : 4, ' ');
    for (char& c : feld) {
      const std::uint32_t wahl = z();
      c = wahl % 4 == 0   ? static_cast<char>(wahl >> 8)
          : wahl % 4 == 1 ? ' '
                          : static_cast<char>('0' + (wahl >> 8) % 10);
    }
    ASSERT_EQ(stanr_nummer(feld), stanr_nummer_nach_zahlwert(feld)) << sichtbar(feld);
  }
}

}  // namespace
}  // namespace fael::test
