// The record files: counts of whole records, reading, appending over an incomplete tail, and
// a failed write that leaves no part of a record.
#include <gtest/gtest.h>

#include <algorithm>

#include "files/faelligkeitsdatei.h"
#include "files/stammdatei.h"
#include "testdaten.h"

namespace fael::test {
namespace {

TEST(Dateien, StammdateiZaehltNurGanzeSaetze) {
  struct Fall {
    std::size_t laenge, saetze;
  };
  for (const Fall f : {Fall{0, 0}, Fall{100, 0}, Fall{333, 1}, Fall{1000, 3}, Fall{666, 2}}) {
    SCOPED_TRACE(f.laenge);
    Verzeichnis v({1, 1, 2005});
    Bytes b(f.laenge);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>('a' + i / 333);
    v.datei("stam.DAT", b);
    Datenverzeichnis dv(v.p, "/daten");
    const Stammdatei s = Stammdatei::lesen(dv, 9999);
    EXPECT_EQ(s.satzanzahl(), f.saetze);
    if (f.saetze >= 3) {
      EXPECT_EQ(s.satz(3).bytes[0], 'c');
    }
    EXPECT_EQ(s.satz(f.saetze + 1).bytes[0], '\0');  // behind the end: zeros
    try {
      s.satz(0);
      ADD_FAILURE() << "Satz 0 gelesen";
    } catch (const Fehler& e) {
      EXPECT_EQ(e.code(), 63);
    }
  }
  Verzeichnis ohne({1, 1, 2005});
  Datenverzeichnis dv(ohne.p, "/daten");
  EXPECT_EQ(Stammdatei::lesen(dv, 9999).satzanzahl(), 0u);
  EXPECT_TRUE(ohne.gibt("stam.DAT"));  // created empty
}

TEST(Dateien, AnhaengenUeberDenUnvollstaendigenRest) {
  Verzeichnis v({1, 1, 2005});
  v.datei("FL200501.DAT", Bytes(800, 'x'));  // 2 whole records and 84 bytes
  Datenverzeichnis dv(v.p, "/daten");
  Faelligkeitsdatei d(dv, "FL200501.DAT", false);
  EXPECT_EQ(d.satzanzahl(), 2u);
  const Faelsatz s = faelsatz(5, "20050105");
  d.anhaengen(s.bytes);
  d.schliessen();
  EXPECT_EQ(v.inhalt("FL200501.DAT").size(), 1074u);
  EXPECT_EQ(feldwerte(v.inhalt("FL200501.DAT"), stanr)[2], "5   ");
}

// A trailing region of zero bytes is never records, however far back it reaches: written bytes
// end on either side of a 4 KiB block's edge, zeros reach over several blocks or fill the whole
// file. The next record goes where the written bytes end, and the zeros behind it go.
TEST(Dateien, NullbytesAmEndeUeberBlockgrenzenHinweg) {
  struct Fall {
    const char* was;
    std::size_t daten, nullen;  // written bytes, then zero bytes
  };
  const Fall faelle[] = {
      {"ein Satz, zwoelf Saetze Nullbytes", faellaenge, 12 * faellaenge},
      {"ein Satz, 4095 Nullbytes", faellaenge, 4095},
      {"ein Satz, 4096 Nullbytes", faellaenge, 4096},
      {"ein Satz, 4097 Nullbytes", faellaenge, 4097},
      {"Daten bis Byte 4095", 4095, 5000},
      {"Daten bis Byte 4096", 4096, 5000},
      {"Daten bis Byte 4097", 4097, 5000},
      {"Daten ueber drei Bloecke, ohne Nullbytes", 3 * 4096 + 1, 0},
      {"ein Nullbyte", 0, 1},
      {"Nullbytes vom ersten Byte an, ein Block", 0, 4096},
      {"Nullbytes vom ersten Byte an, drei Bloecke und ein Byte", 0, 3 * 4096 + 1},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    Verzeichnis v({1, 1, 2005});
    Bytes b(f.daten + f.nullen, '\0');
    for (std::size_t i = 0; i < f.daten; ++i) b[i] = static_cast<char>('a' + i % 26);
    v.datei("FL200501.DAT", b);
    Datenverzeichnis dv(v.p, "/daten");
    Faelligkeitsdatei d(dv, "FL200501.DAT", false);
    EXPECT_EQ(d.datenende(), f.daten);
    EXPECT_EQ(d.satzanzahl(), f.daten / faellaenge);
    const Faelsatz s = faelsatz(5, "20050105");
    d.anhaengen(s.bytes);
    d.schliessen();
    const Bytes& nachher = v.inhalt("FL200501.DAT");
    ASSERT_EQ(nachher.size(), (f.daten / faellaenge + 1) * faellaenge);
    EXPECT_TRUE(std::equal(b.begin(), b.begin() + std::ptrdiff_t(f.daten / faellaenge * faellaenge),
                           nachher.begin()));
    EXPECT_EQ(feldwerte(nachher, stanr).back(), "5   ");
  }
}

TEST(Dateien, FehlgeschlagenesSchreibenLaesstKeinenHalbenSatz) {
  Verzeichnis v({1, 1, 2005});
  const Bytes vorher = saetze({faelsatz(2, "20050102")});
  v.datei("FL200501.DAT", vorher);
  v.p.eingriff = [](const Operation& o) {
    return o.op == Op::schreiben ? Eingriff{Eingriff::fehler, 61, 500} : Eingriff{};
  };
  Datenverzeichnis dv(v.p, "/daten");
  Faelligkeitsdatei d(dv, "FL200501.DAT", false);
  const Bytes neu = saetze({faelsatz(3, "20050103"), faelsatz(4, "20050104")});
  EXPECT_THROW(d.anhaengen(neu), Fehler);
  EXPECT_EQ(v.inhalt("FL200501.DAT"), vorher);
}

}  // namespace
}  // namespace fael::test
