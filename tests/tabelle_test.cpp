// The display of records: field texts, widths on the screen, text tables and both CSV dialects.
#include "frame/tabelle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/satz.h"

namespace fael {
namespace {

using namespace std::string_literals;

// Widths are columns, not UTF-8 bytes: Müller has 7 bytes but 6 columns, and a combining accent
// adds none.
TEST(Anzeigebreite, EineSpalteJeZeichen) {
  struct Fall {
    std::string text;
    std::size_t breite;
  };
  // Malformed bytes take one column each and must not swallow what follows: in the last case the
  // lead byte counts 1 and the parenthesis 1, giving 2.
  const Fall faelle[] = {
      {"", 0},
      {"abc", 3},
      {"Müller", 6},
      {"vierteljährlich", 15},
      {"Straße 5 – €", 12},
      {"\xF0\x9D\x84\x9E", 1},  // outside the basic plane
      {"e\xCC\x81", 1},         // e with a combining acute accent
      {"\x80x", 2},             // a stray continuation byte
      {"a\xC3", 2},             // a sequence cut off at the end
      {"\xC3(", 2},             // a sequence broken by an ASCII byte
  };
  for (const Fall& f : faelle) EXPECT_EQ(anzeigebreite(f.text), f.breite) << f.text;
}

Faelsatz beispielsatz() {
  Faelsatz s;
  // Empties every field first, so that those not set below, such as sta02, read back as empty
  // text.
  for (std::size_t nr = 0; nr < faelfelder.size(); ++nr) s.setze(FeldNr(nr), "");
  s.setze(sta01, "M\x81ller, Hans");
  s.setze(sta06, "  Miete");
  s.setze(sta07, "31.01.2024");
  // The s suffix keeps the NUL bytes; a plain literal would be cut at the first one, leaving
  // nothing here and only "a" for sta10.
  s.setze(sta09, "\0Rest"s);
  s.setze(sta10, "a\0b"s);
  s.setze(drehdat, "20240331");
  return s;
}

// The view points into the record, so s must outlive it; the tests therefore keep the record in a
// named variable.
std::string_view bytes(const Faelsatz& s) { return {s.bytes.data(), s.bytes.size()}; }

TEST(Feldanzeige, GekuerztUndInUtf8) {
  const Faelsatz s = beispielsatz();
  EXPECT_EQ(feldanzeige(bytes(s), sta01), "Müller, Hans");
  EXPECT_EQ(feldanzeige(bytes(s), sta06), "  Miete") << "blanks in front are content";
  EXPECT_EQ(feldanzeige(bytes(s), sta09), "") << "a field that starts with NUL is empty";
  EXPECT_EQ(feldanzeige(bytes(s), sta10), "a b") << "a NUL inside shows as a blank";
  EXPECT_EQ(feldanzeige(bytes(s), sta02), "");
  EXPECT_EQ(feldanzeige(bytes(s), drehdat), "20240331");
  // A master record has no fields beyond sta13.
  EXPECT_EQ(feldanzeige(bytes(s).substr(0, stamlaenge), drehdat), "");
}

TEST(Feldanzeige, CsvDatumNachIso8601) {
  Faelsatz s = beispielsatz();
  EXPECT_EQ(csv_feldwert(bytes(s), drehdat), "2024-03-31");
  EXPECT_EQ(csv_feldwert(bytes(s), sta07), "31.01.2024") << "master dates as stored";
  EXPECT_EQ(csv_feldwert(bytes(s), sta01), "Müller, Hans");
  // The whole value must be eight digits, not just its beginning: 2024033112 starts with a valid
  // date but has ten.
  for (const std::string gespeichert : {"2024033", "2024033x", "2024033112", "", "1.3.2024"}) {
    s.setze(drehdat, gespeichert);
    EXPECT_EQ(csv_feldwert(bytes(s), drehdat), gespeichert) << "not eight digits: as stored";
  }
  EXPECT_EQ(iso_datum("19990101"), "1999-01-01");
  EXPECT_EQ(iso_datum(" 19990101"), " 19990101");
}

TEST(Tabelle, SpaltenNachZeichenAusgerichtet) {
  Tabelle t;
  t.kopf = {"Nr", "sta04", "sta01"};
  // Columns without an entry here are aligned left. The second column is 15 wide, so with two
  // blanks between columns the third starts after 2 + 2 + 15 + 2 = 21 columns; padding by bytes
  // would shift the row with the ä.
  t.ausrichtung = {Ausrichtung::rechts};
  t.zeilen = {{"1", "vierteljährlich", "Müller"}, {"10", "monatlich", ""}, {"2", "", "x"}};
  EXPECT_EQ(als_text(t),
            "Nr  sta04            sta01\n"
            " 1  vierteljährlich  Müller\n"
            "10  monatlich\n"
            " 2                   x\n");
  // Without alignments the numbers move to the left, and widths come from the rows alone. The
  // second argument goes in front of each line.
  t.kopf.clear();
  t.ausrichtung.clear();
  EXPECT_EQ(als_text(t, "  "),
            "  1   vierteljährlich  Müller\n"
            "  10  monatlich\n"
            "  2                    x\n");
  EXPECT_EQ(als_text(Tabelle{}), "");
}

// Values that need quotes in one dialect or the other, byte for byte.
Tabelle csv_beispiel() {
  Tabelle t;
  t.kopf = {"datei", "nr", "sta01", "sta05"};
  t.zeilen = {{"FL202403.DAT", "1", "Müller, Hans", "1.250,00"},
              {"FL202403.DAT", "2", "Sag \"ja\"; gut", ""},
              {"x", "3", "a\r\nb", "x;y"}};
  return t;
}

// Rows end in a bare newline here, while the \r\n inside a value is kept. x;y needs no quotes, as
// the semicolon does not separate.
TEST(Csv, Rfc4180) {
  EXPECT_EQ(als_csv(csv_beispiel(), CsvArt::rfc4180),
            "datei,nr,sta01,sta05\n"
            "FL202403.DAT,1,\"Müller, Hans\",\"1.250,00\"\n"
            "FL202403.DAT,2,\"Sag \"\"ja\"\"; gut\",\n"
            "x,3,\"a\r\nb\",x;y\n");
}

// The comma in Müller, Hans still brings quotes although semicolons separate here, and x;y now
// needs them too.
TEST(Csv, Tabellenkalkulation) {
  EXPECT_EQ(als_csv(csv_beispiel(), CsvArt::tabellenkalkulation),
            "\xEF\xBB\xBF"
            "datei;nr;sta01;sta05\r\n"
            "FL202403.DAT;1;\"Müller, Hans\";\"1.250,00\"\r\n"
            "FL202403.DAT;2;\"Sag \"\"ja\"\"; gut\";\r\n"
            "x;3;\"a\r\nb\";\"x;y\"\r\n");
}

TEST(Csv, OhneKopfUndLeer) {
  Tabelle t;
  t.zeilen = {{"a"}};
  EXPECT_EQ(als_csv(t, CsvArt::rfc4180), "a\n");
  EXPECT_EQ(als_csv(Tabelle{}, CsvArt::rfc4180), "");
  EXPECT_EQ(als_csv(Tabelle{}, CsvArt::tabellenkalkulation), "\xEF\xBB\xBF")
      << "the byte order mark also in front of an empty table";
  // The single quote is doubled and then enclosed in two more, which makes four.
  EXPECT_EQ(csv_wert("\"", CsvArt::rfc4180), "\"\"\"\"");
  // A carriage return alone, without a newline, is enough to require quotes.
  EXPECT_EQ(csv_wert("a\rb", CsvArt::rfc4180), "\"a\rb\"");
}

}  // namespace
}  // namespace fael
