// The survey of past due-date files and the carry-over of their open records.
#include <gtest/gtest.h>

#include "frame/lauf.h"
#include "reorg/erhebung.h"
#include "reorg/journal.h"
#include "testdaten.h"

namespace fael::test {
namespace {

TEST(Uebertrag, BeispielMaerz2005) {
  Verzeichnis v({15, 3, 2005});
  const Eintrag sieben{"monatlich", "20.01.2005", "31.12.2005"};
  v.datei("FL200412.DAT", {});
  v.datei("FL200501.DAT",
          saetze({faelsatz(5, "20050110", "9"), faelsatz(7, "20050120", "0", sieben)}));
  v.datei("FL200502.DAT", saetze({faelsatz(7, "20050220", "0", sieben)}));
  const Bytes heute = saetze(
      {faelsatz(2, "20050301"), faelsatz(7, "20050320", "0", sieben), faelsatz(9, "20050305")});
  v.datei("FL200503.DAT", heute);
  const Bytes vor_1999 = saetze({faelsatz(4, "19981201")});
  v.datei("FL199812.DAT", vor_1999);
  const Bytes spaeter = saetze({faelsatz(4, "20050401")});
  v.datei("FL200504.DAT", spaeter);
  ASSERT_EQ(lauf(v.p), 0);

  Bytes erwartet = heute;
  for (const Faelsatz& f :
       {faelsatz(7, "20050120", "0", sieben), faelsatz(7, "20050220", "0", sieben)})
    erwartet.insert(erwartet.end(), f.bytes.begin(), f.bytes.end());
  EXPECT_EQ(v.inhalt("FL200503.DAT"), erwartet);
  EXPECT_EQ(v.faeldateien(),
            (std::vector<std::string>{"FL199812.DAT", "FL200503.DAT", "FL200504.DAT"}));
  EXPECT_EQ(v.inhalt("FL199812.DAT"), vor_1999);
  EXPECT_EQ(v.inhalt("FL200504.DAT"), spaeter);
  EXPECT_FALSE(v.gibt(journalname));
  EXPECT_EQ(v.p.offene_dateien(), 0);
}

TEST(Uebertrag, BesuchteMonate) {
  struct Fall {
    Datum heute;
    double erster, letzter;  // 0, 0: none
  };
  const Fall faelle[] = {
      {{10, 1, 1999}, 0, 0},
      {{10, 2, 1999}, 199901, 199901},
      {{24, 12, 2004}, 199901, 200411},
      {{3, 1, 2005}, 199901, 200412},
      {{15, 3, 2005}, 199901, 200502},
      {{15, 3, 1998}, 0, 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.heute.jahr * 100 + f.heute.monat);
    // Every month from 1998 to 2006 has a file; the ones listed are exactly the visited ones.
    std::vector<std::string> namen;
    for (int j = 1998; j <= 2006; ++j)
      for (int m = 1; m <= 12; ++m) namen.push_back("FL" + std::to_string(j * 100 + m) + ".DAT");
    namen.push_back("FL199900.DAT");
    namen.push_back("FL199913.DAT");
    namen.push_back("fl200001.dat");
    const auto liste = altdateien(namen, f.heute.jahr * 100.0 + f.heute.monat);
    if (f.erster == 0) {
      EXPECT_TRUE(liste.empty());
      continue;
    }
    ASSERT_FALSE(liste.empty());
    EXPECT_EQ(liste.front(), "FL" + std::to_string(int(f.erster)) + ".DAT");
    EXPECT_EQ(liste.back(), "FL" + std::to_string(int(f.letzter)) + ".DAT");
    const bool mit_2000 = f.letzter >= 200001;
    const int monate = (int(f.letzter) / 100 - 1999) * 12 + int(f.letzter) % 100;
    EXPECT_EQ(liste.size(), std::size_t(monate + (mit_2000 ? 1 : 0)));
  }
}

TEST(Uebertrag, SonderfaelleDerAltdateien) {
  Verzeichnis v({15, 3, 2005});
  Bytes rest = saetze({faelsatz(3, "20050105"), faelsatz(4, "20050106", "9")});
  rest.insert(rest.end(), 200, 'z');  // incomplete trailing part: never carried
  v.datei("FL200501.DAT", rest);
  v.datei("FL200502.DAT", Bytes(357, 'k'));  // shorter than one record
  v.datei("FL200411.DAT", {});
  // A status that is not "9" counts as open.
  v.datei("FL200410.DAT", saetze({faelsatz(5, "20041001", " "), faelsatz(6, "20041002", "8")}));
  v.datei("FL200409.DAT", saetze({faelsatz(5, "20040901", "9")}));
  ASSERT_EQ(lauf(v.p), 0);
  EXPECT_EQ(v.faeldateien(), std::vector<std::string>{"FL200503.DAT"});
  EXPECT_EQ(feldwerte(v.inhalt("FL200503.DAT"), stanr),
            (std::vector<std::string>{"5   ", "6   ", "3   "}));
  EXPECT_EQ(v.inhalt("FL200503.DAT").size(), 3 * faellaenge);
}

TEST(Uebertrag, AlleGeschlossenOderKeineAltdateien) {
  for (const bool mit_altdatei : {true, false}) {
    SCOPED_TRACE(mit_altdatei);
    Verzeichnis v({15, 3, 2005});
    if (mit_altdatei) v.datei("FL200501.DAT", saetze({faelsatz(5, "20050110", "9")}));
    ASSERT_EQ(lauf(v.p), 0);
    EXPECT_EQ(v.faeldateien(), std::vector<std::string>{});
    for (const Operation& o : v.p.vorgaenge) {
      if (o.op == Op::oeffnen) continue;
      EXPECT_EQ(o.pfad.find("FL200503"), std::string::npos) << opname(o.op);
    }
  }
}

TEST(Uebertrag, OffeneSaetzeHintenAnEineUnvollstaendigeHeutigeDatei) {
  Verzeichnis v({15, 3, 2005});
  v.datei("FL200501.DAT", saetze({faelsatz(7, "20050120")}));
  v.datei("FL200502.DAT", saetze({faelsatz(7, "20050220")}));
  Bytes heute = saetze({faelsatz(2, "20050301")});
  heute.insert(heute.end(), 300, 't');
  v.datei("FL200503.DAT", heute);
  ASSERT_EQ(lauf(v.p), 0);
  EXPECT_EQ(drehdaten(v.inhalt("FL200503.DAT")),
            (std::vector<std::string>{"20050301", "20050120", "20050220"}));
  EXPECT_EQ(v.inhalt("FL200503.DAT").size(), 3 * faellaenge);
}

// Zero bytes a power loss left behind today's records (longer than what is carried, shorter,
// and from its first byte) are no records: the carried ones take their place and the file ends
// with the last of them.
TEST(Uebertrag, NullbytesDerHeutigenDateiWeichenDenUebertragenen) {
  for (const std::size_t nullen : {3 * faellaenge + 11, std::size_t{100}}) {
    for (const bool mit_satz : {true, false}) {
      SCOPED_TRACE(std::to_string(nullen) + (mit_satz ? " hinter einem Satz" : " allein"));
      Verzeichnis v({15, 3, 2005});
      v.datei("FL200502.DAT", saetze({faelsatz(7, "20050220")}));
      Bytes heute = mit_satz ? saetze({faelsatz(2, "20050301")}) : Bytes{};
      heute.insert(heute.end(), nullen, '\0');
      v.datei("FL200503.DAT", heute);
      ASSERT_EQ(lauf(v.p), 0);
      const Bytes soll = mit_satz ? saetze({faelsatz(2, "20050301"), faelsatz(7, "20050220")})
                                  : saetze({faelsatz(7, "20050220")});
      EXPECT_EQ(v.inhalt("FL200503.DAT"), soll);
    }
  }
}

// Where the file system offers no locks, another run can finish a journal between its reading
// and its flush: this run then has nothing left to finish, and goes on.
TEST(Uebertrag, JournalVerschwindetZwischenLesenUndSichern) {
  Verzeichnis v({15, 3, 2005});
  v.datei("FL200503.DAT", saetze({faelsatz(2, "20050301")}));
  const std::string text = kodieren({"FL200503.DAT", faellaenge, {"FL200501.DAT"}});
  v.datei(journalname, Bytes(text.begin(), text.end()));
  int oeffnungen = 0;
  v.p.eingriff = [&](const Operation& o) {
    if (o.op == Op::oeffnen && o.pfad == "/daten/" + std::string(journalname) &&
        ++oeffnungen == 4)  // read by the date check, the look for copies and the recovery,
                            // then opened to be flushed
      v.p.entferne(o.pfad);
    return Eingriff{};
  };
  EXPECT_EQ(lauf(v.p), 0);
  EXPECT_FALSE(v.gibt(journalname));
  EXPECT_EQ(drehdaten(v.inhalt("FL200503.DAT")), std::vector<std::string>{"20050301"});
}

TEST(Uebertrag, NurLesbareAltdateiBeendetMitCode75UndVerliertNichts) {
  Verzeichnis v({15, 3, 2005});
  const Bytes alt = saetze({faelsatz(7, "20050120")});
  v.datei("FL200501.DAT", alt);
  v.p.nur_lesen("/daten/FL200501.DAT");
  EXPECT_EQ(lauf(v.p), 75);
  EXPECT_EQ(v.inhalt("FL200501.DAT"), alt);
  EXPECT_TRUE(v.gibt(journalname));
  // Once the file may be deleted, the next run finishes without a second copy.
  v.p.nur_lesen("/daten/FL200501.DAT", false);
  ASSERT_EQ(lauf(v.p), 0);
  EXPECT_EQ(v.inhalt("FL200503.DAT"), alt);
  EXPECT_FALSE(v.gibt(journalname));
}

TEST(Journal, KodierenUndPruefen) {
  const Journal j{"FL200503.DAT", 1074, {"FL200501.DAT", "fl200502.dat"}};
  const std::string text = kodieren(j);
  const GelesenesJournal gelesen = dekodieren(text);
  EXPECT_EQ(gelesen.zustand, GelesenesJournal::gueltig);
  EXPECT_EQ(gelesen.journal, j);
  // Cut short while it was written, perhaps with the zeros of a length that reached the disk
  // before the bytes: torn.
  for (std::size_t n = 0; n < text.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(dekodieren(text.substr(0, n)).zustand, GelesenesJournal::zerrissen);
    EXPECT_EQ(dekodieren(text.substr(0, n) + std::string(300, '\0')).zustand,
              GelesenesJournal::zerrissen);
  }
  // Complete, but changed afterwards: neither valid nor torn.
  std::string crlf;
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string ziffer = text;
  ziffer[ziffer.find("1074")] = '2';
  std::string name = text;
  name[name.find("fl200502")] = 'F';
  for (const std::string& falsch : {crlf, ziffer, name, text + " ", text + "\n", " " + text,
                                    text.substr(0, 30) + "x" + text.substr(31)}) {
    SCOPED_TRACE(falsch);
    EXPECT_EQ(dekodieren(falsch).zustand, GelesenesJournal::ungueltig);
  }
}

}  // namespace
}  // namespace fael::test
