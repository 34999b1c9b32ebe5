// Tests of the date services: feldkurz, datteil and datpruef.
#include "dates/datum.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

namespace fael {
namespace {

using namespace std::string_literals;

// Control characters made visible, so a failing case names its input readably.
std::string sichtbar(const std::string& text) {
  std::string aus = "\"";
  for (const char c : text) {
    if (c == '\0') {
      aus += "\\0";
    } else if (c == '\t') {
      aus += "\\t";
    } else {
      aus += c;
    }
  }
  return aus + "\"";
}

// --- feldkurz ---------------------------------------------------------------------------

struct FeldkurzFall {
  std::string vorher;
  std::string nachher;
};

TEST(Feldkurz, EntferntNurBlanksAmEnde) {
  const FeldkurzFall faelle[] = {
      {"monatlich      ", "monatlich"},
      {"     ", ""},
      {" ", ""},
      {"", ""},
      {"  AB ", "  AB"},
      {"A B  C   ", "A B  C"},
      {"ABC", "ABC"},
      {"AB\t", "AB\t"},
      {"AB\t  ", "AB\t"},
      {"\0AB"s, ""},
      {"\0"s, ""},
      {"\0   "s, ""},
      {"AB  \0"s, "AB  \0"s},
      {"AB \0 "s, "AB \0"s},
  };
  for (const FeldkurzFall& fall : faelle) {
    SCOPED_TRACE(sichtbar(fall.vorher));
    std::string text = fall.vorher;
    feldkurz(text);
    EXPECT_EQ(text, fall.nachher);
  }
}

// --- datteil ----------------------------------------------------------------------------

struct DatteilFall {
  std::string dattext;
  std::string tag;
  float monat;
  float jahr;
};

TEST(Datteil, ZerlegtNachPositionen) {
  const DatteilFall faelle[] = {
      // the four regular layouts
      {"05.03.2004", "05", 3.0F, 2004.0F},
      {"05032004", "05", 3.0F, 2004.0F},
      {"05.03.04", "05", 3.0F, 2004.0F},
      {"050304", "05", 3.0F, 2004.0F},
      {"31.12.2099", "31", 12.0F, 2099.0F},
      // two-digit years always get "20" in front
      {"05.03.98", "05", 3.0F, 2098.0F},
      {"050398", "05", 3.0F, 2098.0F},
      // blanks instead of leading zeros
      {" 5.03.2004", " 5", 3.0F, 2004.0F},
      {"05. 3.2004", "05", 3.0F, 2004.0F},
      // one-digit parts are still read by position
      {"5.3.2004", "5.", 0.2F, 2004.0F},
      // any character at positions 3 and 6 of a dotted text is a separator
      {"05-03.2004", "05", 3.0F, 2004.0F},
      // dotted texts of other lengths
      {"05.03.2", "05", 3.0F, 0.0F},
      {"05.03.20041", "05", 3.0F, 2004.0F},
      {"05.03.200", "05", 3.0F, 200.0F},
      {"05.03", "05", 3.0F, 0.0F},
      // compact texts of other lengths
      {"0503200", "05", 3.0F, 200.0F},
      {"05032", "05", 3.0F, 0.0F},
      {"0503", "05", 3.0F, 0.0F},
      {"050320041", "05", 3.0F, 2004.0F},
      // short texts: the day text takes the joining full stops
      {"", "..", 0.0F, 0.0F},
      {"5", "5.", 0.0F, 0.0F},
      // a text without full stops is compact, whatever separates its parts
      {"05/03/2004", "05", 0.0F, 3.0F},
      {"ab.cd.efgh", "ab", 0.0F, 0.0F},
  };
  for (const DatteilFall& fall : faelle) {
    SCOPED_TRACE(sichtbar(fall.dattext));
    const std::string eingabe = fall.dattext;
    std::string tag = "xx";
    float monat = -1.0F;
    float jahr = -1.0F;
    datteil(eingabe, tag, monat, jahr);
    EXPECT_EQ(tag, fall.tag);
    EXPECT_EQ(monat, fall.monat);
    EXPECT_EQ(jahr, fall.jahr);
    EXPECT_EQ(eingabe, fall.dattext);
  }
}

// Ten-character texts with a full stop take a shortcut: for random texts of the characters
// that matter (digits, full stops, blanks, signs, exponent letters, NUL, others) and of
// lengths around ten, it gives what the character-by-character splitting gives.
TEST(Datteil, AbkuerzungWieZeichenweise) {
  std::mt19937 z(19990101);
  const std::string zeichen = "0123456789.... +-Ee/x\x84"s + '\0';
  for (int i = 0; i < 300'000; ++i) {
    std::string text(i % 4 == 0 ? 8 + z() % 5 : 10, ' ');
    for (char& c : text) c = zeichen[z() % zeichen.size()];
    std::string tag = "xx", tag_zeichenweise = "yy";
    float monat = -1, jahr = -1, monat_zeichenweise = -2, jahr_zeichenweise = -2;
    datteil(text, tag, monat, jahr);
    datteil_zeichenweise(text, tag_zeichenweise, monat_zeichenweise, jahr_zeichenweise);
    ASSERT_EQ(tag, tag_zeichenweise) << sichtbar(text);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(monat), std::bit_cast<std::uint32_t>(monat_zeichenweise))
        << sichtbar(text);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(jahr), std::bit_cast<std::uint32_t>(jahr_zeichenweise))
        << sichtbar(text);
  }
}

// --- datpruef ---------------------------------------------------------------------------

struct DatpruefFall {
  float tag;
  float monat;
  float jahr;
  bool gueltig;
};

TEST(Datpruef, PrueftTagMonatUndSchaltjahr) {
  const DatpruefFall faelle[] = {
      // February and the leap rule
      {29, 2, 2004, true},
      {29, 2, 2003, false},
      {28, 2, 2003, true},
      {30, 2, 2004, false},
      {29, 2, 1900, true},
      {29, 2, 2000, true},
      {29, 2, 2096, true},
      {29, 2, 2098, false},
      {29, 2, 1999, false},
      {29, 2, 2100, true},
      {29, 2, 1899, true},
      {29, 2, 0, true},
      {29, 2, 3, true},
      {29, 2, -5, true},
      {30, 2, 2100, false},
      // 30-day and 31-day months
      {31, 4, 2003, false},
      {31, 6, 2003, false},
      {31, 9, 2003, false},
      {31, 11, 2003, false},
      {30, 4, 2003, true},
      {30, 6, 2003, true},
      {30, 9, 2003, true},
      {30, 11, 2003, true},
      {31, 1, 2003, true},
      {31, 3, 2003, true},
      {31, 5, 2003, true},
      {31, 7, 2003, true},
      {31, 8, 2003, true},
      {31, 10, 2003, true},
      {31, 12, 2003, true},
      {32, 1, 2003, false},
      {32, 12, 2003, false},
      // day and month below or above their range
      {0, 5, 2003, false},
      {-3, 5, 2003, false},
      {0, 0, 0, false},
      {1, 0, 2003, false},
      {1, 13, 2003, false},
      {1, 1, 2003, true},
      {1, 12, 2003, true},
      // comparisons are exact, nothing is made whole first
      {0.5F, 1, 2003, false},
      {1.5F, 1, 2003, true},
      {30.5F, 4, 2003, false},
      {31.5F, 1, 2003, false},
      {28.5F, 2, 2003, false},
      {29.5F, 2, 2004, false},
      {99, 1.5F, 2003, true},
      {40, 2.5F, 2003, true},
      {1, 0.5F, 2003, false},
      {1, 12.5F, 2003, false},
      {29, 2, 2004.5F, false},
      {29, 2, 1899.5F, false},
      // the year itself is never checked
      {31, 12, 99999, true},
  };
  for (const DatpruefFall& fall : faelle) {
    SCOPED_TRACE(testing::Message() << fall.tag << "." << fall.monat << "." << fall.jahr);
    std::string ergebnis = "alt";
    datpruef(fall.tag, fall.monat, fall.jahr, ergebnis);
    EXPECT_EQ(ergebnis, fall.gueltig ? "" : "Datumfehler");
  }
}

TEST(Datpruef, SchaltjahrUeberAlleJahre) {
  for (int jahr = 1800; jahr <= 2200; ++jahr) {
    SCOPED_TRACE(jahr);
    const bool schaltjahr = jahr < 1900 || jahr > 2099 || jahr % 4 == 0;
    std::string ergebnis;
    datpruef(29, 2, static_cast<float>(jahr), ergebnis);
    EXPECT_EQ(ergebnis.empty(), schaltjahr);
    datpruef(28, 2, static_cast<float>(jahr), ergebnis);
    EXPECT_EQ(ergebnis, "");
  }
}

TEST(Datpruef, UeberschreibtDasVorigeErgebnis) {
  std::string ergebnis = "Datumfehler";
  datpruef(15, 3, 2003, ergebnis);
  EXPECT_EQ(ergebnis, "");
  ergebnis = "irgendwas";
  datpruef(31, 4, 2003, ergebnis);
  EXPECT_EQ(ergebnis, "Datumfehler");
}

TEST(Datpruef, HerabsetzenFindetDenLetztenTagDesMonats) {
  // The due day is lowered until the check accepts it, as the due record composition does.
  const float letzter_tag_2003[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int monat = 1; monat <= 12; ++monat) {
    for (const float jahr : {2003.0F, 2004.0F}) {
      SCOPED_TRACE(testing::Message() << monat << "." << jahr);
      float tag = 31;
      std::string ergebnis;
      datpruef(tag, static_cast<float>(monat), jahr, ergebnis);
      while (!ergebnis.empty()) {
        tag -= 1;
        datpruef(tag, static_cast<float>(monat), jahr, ergebnis);
      }
      const float erwartet = (monat == 2 && jahr == 2004.0F) ? 29.0F : letzter_tag_2003[monat - 1];
      EXPECT_EQ(tag, erwartet);
    }
  }
}

}  // namespace
}  // namespace fael
