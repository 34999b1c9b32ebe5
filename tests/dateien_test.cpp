// The record files: counts of whole records, reading, appending over an incomplete tail, and
// a failed write that leaves no part of a record.
#include <gtest/gtest.h>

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
