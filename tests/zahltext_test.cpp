// Tests of the text/number conversions used for every numeric field.
#include "dates/zahltext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace fael {
namespace {

// Control characters made visible, so a failing case names its input readably.
std::string sichtbar(std::string_view text) {
  std::string aus = "\"";
  for (const char c : text) {
    if (c == '\t') {
      aus += "\\t";
    } else if (c == '\n') {
      aus += "\\n";
    } else if (c == '\r') {
      aus += "\\r";
    } else {
      aus += c;
    }
  }
  return aus + "\"";
}

struct ZahlwertFall {
  std::string_view text;
  double wert;
};

TEST(Zahlwert, LiestZahlenWieVorgesehen) {
  const ZahlwertFall faelle[] = {
      // nothing to read
      {"", 0.0},
      {"   ", 0.0},
      {"abc", 0.0},
      {".", 0.0},
      {"-", 0.0},
      {"E5", 0.0},
      // leading blanks, tabs and line feeds are skipped, other control characters are not
      {"42", 42.0},
      {"007", 7.0},
      {"  42", 42.0},
      {"\t\n 42", 42.0},
      {"\r42", 0.0},
      // signs: one, directly before the digits
      {"+5", 5.0},
      {"-5", -5.0},
      {" \t-17", -17.0},
      {"- 5", 0.0},
      {"+-5", 0.0},
      {"--5", 0.0},
      // decimal point
      {"3.25", 3.25},
      {".5", 0.5},
      {"5.", 5.0},
      {"-.5", -0.5},
      {"0.1", 0.1},
      {"1.2.3", 1.2},
      {"1,5", 1.0},
      // reading stops at the first character that does not fit
      {"12ab", 12.0},
      {"1 2", 1.0},
      {"03 ", 3.0},
      // exponent letters
      {"1E3", 1000.0},
      {"1e3", 1000.0},
      {"1D3", 1000.0},
      {"1d3", 1000.0},
      {"1F3", 1.0},
      {"2.5E-1", 0.25},
      {"1E+2", 100.0},
      {"-1.5d2", -150.0},
      {".5e1", 5.0},
      {"1e0003", 1000.0},
      // an exponent letter without digits is not part of the number
      {"1E", 1.0},
      {"1E+", 1.0},
      {"1e-", 1.0},
      {"1Ex", 1.0},
      {"1E 3", 1.0},
      {"7.5D-z", 7.5},
      // many digits are rounded once, correctly
      {"123456789012345678", 123456789012345678.0},
      {"0.30000000000000004", 0.30000000000000004},
  };
  for (const ZahlwertFall& fall : faelle) {
    SCOPED_TRACE(sichtbar(fall.text));
    EXPECT_EQ(zahlwert(fall.text), fall.wert);
  }
}

TEST(Zahlwert, LiestNurDieGegebeneAnsicht) {
  // A view into a longer text ends where the view ends, not at a NUL.
  const std::string_view text = "1234";
  EXPECT_EQ(zahlwert(text.substr(0, 2)), 12.0);
  EXPECT_EQ(zahlwert(std::string_view("12E3", 3)), 12.0);
}

TEST(Zahlwert, RiesigeExponentenGebenUnendlichOderNull) {
  const double unendlich = std::numeric_limits<double>::infinity();
  EXPECT_EQ(zahlwert("1E400"), unendlich);
  EXPECT_EQ(zahlwert("-1d400"), -unendlich);
  EXPECT_EQ(zahlwert("1e99999999999999999999999"), unendlich);
  EXPECT_EQ(zahlwert("0.00001e309"), 1e304);
  EXPECT_EQ(zahlwert("1E-400"), 0.0);
  EXPECT_EQ(zahlwert("12345e-99999999999999999999"), 0.0);
  EXPECT_EQ(zahlwert("0e99999"), 0.0);
  EXPECT_EQ(zahlwert("0.000e99999999"), 0.0);
  EXPECT_GT(zahlwert("4e-320"), 0.0);  // below the normal range, still not zero
}

struct DezimaltextFall {
  double zahl;
  std::string_view text;
};

TEST(Dezimaltext, SchreibtVorzeichenstelleUndZiffern) {
  const DezimaltextFall faelle[] = {
      {0.0, " 0"},
      {-0.0, " 0"},
      {7.0, " 7"},
      {123.0, " 123"},
      {-123.0, "-123"},
      {200305.0, " 200305"},
      {99912.0, " 99912"},
      {20030515.0, " 20030515"},
      {1e15, " 1000000000000000"},
      {-999999999999999.0, "-999999999999999"},
      {9007199254740993.0, " 9007199254740992"},  // nearest double of 2^53 + 1
      {2.5, " 2.5"},
      {-0.25, "-0.25"},
      {0.1, " 0.1"},
      {1e15 + 0.5, " 1000000000000000.5"},
      {-1.5, "-1.5"},
  };
  for (const DezimaltextFall& fall : faelle) {
    SCOPED_TRACE(fall.text);
    EXPECT_EQ(dezimaltext(fall.zahl), fall.text);
  }
}

TEST(Dezimaltext, LiestSichAlsDieselbeZahlZurueck) {
  const double zahlen[] = {1.0 / 3.0, -2.0 / 3.0, 1e-7, 123456.789, 1e300, -2.5e-300, 0.2F, 1e22};
  for (const double zahl : zahlen) {
    const std::string text = dezimaltext(zahl);
    SCOPED_TRACE(text);
    EXPECT_EQ(text.front() == '-', zahl < 0) << "sign position";
    EXPECT_EQ(zahlwert(text), zahl);
  }
}

TEST(Dezimaltext, GanzeZahlenLesenSichGenauZurueck) {
  for (double zahl = 1.0; zahl < 1e15; zahl = zahl * 7.0 + 3.0) {
    const std::string text = dezimaltext(zahl);
    SCOPED_TRACE(text);
    EXPECT_EQ(text.find_first_not_of(" 0123456789"), std::string::npos);
    EXPECT_EQ(zahlwert(text), zahl);
    EXPECT_EQ(dezimaltext(-zahl), std::string("-").append(text, 1));
  }
}

TEST(Monatstext, LetzteSechsZeichen) {
  EXPECT_EQ(monatstext(200305.0), "200305");
  EXPECT_EQ(monatstext(199901.0), "199901");
  EXPECT_EQ(monatstext(99912.0), " 99912");
  EXPECT_EQ(monatstext(1234567.0), "234567");
  EXPECT_EQ(monatstext(5.0), " 5");
}

}  // namespace
}  // namespace fael
