// Interruptions at the edges: a run stopped between deleting two spellings of one past file,
// and the files a power loss leaves on a file system that commits an append's length before
// its bytes (zero bytes where records should be). After each, the next run must leave exactly
// what one uninterrupted run leaves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "frame/lauf.h"
#include "frame/pruefung.h"
#include "reorg/journal.h"
#include "testdaten.h"

namespace fael::test {
namespace {

using Dateien = std::map<std::string, Bytes>;

Bytes mit_nullen(Bytes b, std::size_t n) {
  b.insert(b.end(), n, '\0');
  return b;
}

std::unique_ptr<Verzeichnis> dezember(const std::function<void(Verzeichnis&)>& aufbau) {
  auto v = std::make_unique<Verzeichnis>(Datum{23, 12, 2026});
  v->datei("stam.DAT", stamdatei({{"monatlich", "01.01.2025", "31.12.2028"},
                                  {"viertelj\x84hrlich", "15.01.2025", "31.12.2030"},
                                  {"monatlich", "31.01.2026", "31.12.2029"}}));
  aufbau(*v);
  return v;
}

// A run with a log in the directory: its status and the log's text. The log is removed again,
// so that the files compare as without it.
std::pair<int, std::string> lauf_mit_protokoll(Verzeichnis& v) {
  const int status = lauf(v.p, {true, "/daten/lauf.log", {}});
  const Bytes& b = v.p.inhalt("/daten/lauf.log");
  std::string text(b.begin(), b.end());
  v.p.entferne("/daten/lauf.log");
  return {status, text};
}

// A run stopped right after it deleted the past file pfad, before the journal went.
void nach_der_loeschung_anhalten(Verzeichnis& v, const std::string& pfad) {
  bool geloescht = false;
  v.p.eingriff = [&](const Operation& o) {
    if (geloescht) return Eingriff{Eingriff::abbruch};
    geloescht = geht_weg(o) && o.pfad == pfad;
    return Eingriff{};
  };
  EXPECT_THROW(lauf(v.p), Abbruch);
  v.p.eingriff = nullptr;
  ASSERT_TRUE(v.gibt(journalname));
}

Dateien ungestoert(const std::function<void(Verzeichnis&)>& aufbau) {
  auto v = dezember(aufbau);
  EXPECT_EQ(lauf(v->p), 0);
  return v->p.dateien();
}

TEST(Unterbrechung, ZwischenDenLoeschungenZweierSchreibweisen) {
  for (const char* status_a : {"9", "0"}) {
    SCOPED_TRACE(status_a);
    const auto aufbau = [&](Verzeichnis& v) {
      v.datei("FL202611.DAT", saetze({faelsatz(5, "20261105", status_a)}));
      v.datei("fl202611.dat", saetze({faelsatz(6, "20261106")}));
    };
    const Dateien richtig = ungestoert(aufbau);
    // Each spelling is carried once: B, and A when it is open.
    const auto heute = feldwerte(richtig.at("/daten/FL202612.DAT"), stanr);
    EXPECT_EQ(std::count(heute.begin(), heute.end(), "6   "), 1);
    EXPECT_EQ(std::count(heute.begin(), heute.end(), "5   "), status_a[0] == '0' ? 1 : 0);
    EXPECT_EQ(richtig.count("/daten/fl202611.dat") + richtig.count("/daten/FL202611.DAT"), 0u);

    // Stopped at every deletion of a past file, the first included.
    for (int halt = 1; halt <= 2; ++halt) {
      SCOPED_TRACE(halt);
      auto v = dezember(aufbau);
      int loeschungen = 0;
      v->p.eingriff = [&](const Operation& o) {
        const bool alt = o.pfad.find("202611") != std::string::npos;
        return geht_weg(o) && alt && ++loeschungen == halt ? Eingriff{Eingriff::abbruch}
                                                           : Eingriff{};
      };
      EXPECT_THROW(lauf(v->p), Abbruch);
      v->p.eingriff = nullptr;
      ASSERT_TRUE(v->gibt(journalname));
      EXPECT_EQ(lauf(v->p), 0);
      EXPECT_TRUE(gleiche_daten(v->p.dateien(), richtig));
    }
  }
}

// A past file the journal names that went some other way (moved away, lost in a restore) is
// no deletion of the stopped run: the records it held were not carried. The run changes
// nothing and ends with 90, whichever of them is gone.
TEST(Unterbrechung, EineAltdateiDesJournalsFehlt) {
  const auto aufbau = [](Verzeichnis& v) {
    v.datei("FL202609.DAT", saetze({faelsatz(7, "20260901")}));
    v.datei("FL202610.DAT", saetze({faelsatz(8, "20261001"), faelsatz(2, "20261001", "9")}));
    v.datei("FL202611.DAT", saetze({faelsatz(9, "20261101")}));
  };
  for (const char* weg : {"FL202609.DAT", "FL202610.DAT", "FL202611.DAT"}) {
    SCOPED_TRACE(weg);
    auto v = dezember(aufbau);
    // Stopped in the middle of writing the carried records.
    v->p.eingriff = [](const Operation& o) {
      return o.op == Op::schreiben && o.pfad == "/daten/FL202612.DAT" && o.offset > 0
                 ? Eingriff{Eingriff::abbruch, 0, 100}
                 : Eingriff{};
    };
    EXPECT_THROW(lauf(v->p), Abbruch);
    v->p.eingriff = nullptr;
    ASSERT_TRUE(v->gibt(journalname));
    v->p.entferne(std::string("/daten/") + weg);
    const Dateien vorher = v->p.dateien();
    // The check foresees it, as the run will find it.
    std::string text, fehler;
    EXPECT_EQ(pruefen(
                  v->p, [&](std::string_view t) { return text += t, true; }, fehler),
              1);
    EXPECT_NE(text.find("faelreorg.jrn: der nächste Lauf endet mit Code 90"), std::string::npos)
        << text;
    EXPECT_EQ(v->p.dateien(), vorher);
    const auto [status, log] = lauf_mit_protokoll(*v);
    EXPECT_EQ(status, 90);
    // Its record does not call finished what it left as it was.
    EXPECT_NE(log.find("Unterbrochener Übertrag nach FL202612.DAT nicht abgeschlossen."),
              std::string::npos)
        << log;
    EXPECT_EQ(v->p.dateien(), vorher);
  }
  // Stopped among the deletions: the first files are gone as the run deleted them, and the
  // next run finishes.
  const Dateien richtig = ungestoert(aufbau);
  auto v = dezember(aufbau);
  int loeschungen = 0;
  v->p.eingriff = [&](const Operation& o) {
    return geht_weg(o) && o.pfad.find("/FL2026") != std::string::npos && ++loeschungen == 2
               ? Eingriff{Eingriff::abbruch}
               : Eingriff{};
  };
  EXPECT_THROW(lauf(v->p), Abbruch);
  v->p.eingriff = nullptr;
  const auto [status, log] = lauf_mit_protokoll(*v);
  EXPECT_EQ(status, 0);
  // The closed record of a file still there goes with it, and the record says so.
  EXPECT_NE(log.find("1 geschlossener Satz entfallen, 2 Dateien gelöscht."), std::string::npos)
      << log;
  EXPECT_TRUE(gleiche_daten(v->p.dateien(), richtig));
}

// Stopped after its past file's deletion, the next run finishes a carry-over whose target
// does not look like a carry-over's (found by fuzzing): none was created for closed records
// alone; an incomplete trailing part is still there where nothing was carried; a carried
// record of a damaged past file ends in zero bytes, which the rule of the files counts to the
// trailing part.
TEST(Unterbrechung, NachDerLoeschungEinZielOhneDieUeblicheForm) {
  Bytes nullen_am_ende = saetze({faelsatz(5, "20261105"), faelsatz(6, "20261106", "9")});
  std::fill(nullen_am_ende.begin() + faellaenge - 10, nullen_am_ende.begin() + faellaenge, '\0');
  Bytes mit_rest = saetze({faelsatz(7, "20261201")});
  mit_rest.insert(mit_rest.end(), 100, 'x');
  const struct {
    const char* was;
    Bytes heute, alt;
  } faelle[] = {
      {"nur geschlossene, keine heutige Datei",
       {},
       saetze({faelsatz(5, "20261105", "9"), faelsatz(6, "20261106", "9")})},
      {"nur geschlossene, heutige Datei mit Rest", mit_rest,
       saetze({faelsatz(5, "20261105", "9")})},
      {"uebertragener Satz endet mit Nullbytes", {}, nullen_am_ende},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    const auto aufbau = [&](Verzeichnis& v) {
      v.p.entferne("/daten/stam.DAT");  // nothing planned: today's file as it is set up
      if (!f.heute.empty()) v.datei("FL202612.DAT", f.heute);
      v.datei("fl202611.dat", f.alt);
    };
    const Dateien richtig = ungestoert(aufbau);
    auto v = dezember(aufbau);
    nach_der_loeschung_anhalten(*v, "/daten/fl202611.dat");
    EXPECT_EQ(lauf(v->p), 0);
    EXPECT_TRUE(gleiche_daten(v->p.dateien(), richtig));
  }
}

// The journal names a past file by its spelling on disk; a file of another spelling that comes
// in after the stop (copied from a DOS disk) is another file: finishing the journal leaves it,
// and the run carries it like any other past file.
TEST(Unterbrechung, EineAndereSchreibweiseNachDemAbbruch) {
  auto v =
      dezember([&](Verzeichnis& w) { w.datei("FL202611.DAT", saetze({faelsatz(6, "20261106")})); });
  nach_der_loeschung_anhalten(*v, "/daten/FL202611.DAT");
  v->datei("fl202611.dat", saetze({faelsatz(7, "20261107"), faelsatz(8, "20261108", "9")}));
  ASSERT_EQ(lauf(v->p), 0);
  const auto heute = feldwerte(v->inhalt("FL202612.DAT"), stanr);
  EXPECT_EQ(std::count(heute.begin(), heute.end(), "6   "), 1) << "aus FL202611.DAT";
  EXPECT_EQ(std::count(heute.begin(), heute.end(), "7   "), 1) << "aus fl202611.dat";
  EXPECT_EQ(std::count(heute.begin(), heute.end(), "8   "), 0) << "erledigt";
  EXPECT_FALSE(v->gibt("fl202611.dat"));
  EXPECT_FALSE(v->gibt(journalname));
}

// What a power loss can leave, each against the directory it came from.
TEST(Unterbrechung, NullbytesStattDerSaetzeEinesAnhaengens) {
  const Bytes drei =
      saetze({faelsatz(2, "20270101"), faelsatz(9, "20270109"), faelsatz(8, "20270108")});
  const Bytes torn = [] {
    Bytes b = saetze({faelsatz(2, "20270201")});
    b.insert(b.end(), 334, 'r');
    return b;
  }();
  struct Fall {
    const char* was;
    std::function<void(Verzeichnis&)> vorher;  // the directory the interrupted run started on
    std::function<void(Verzeichnis&)> danach;  // what the power loss left of it
  };
  const Fall faelle[] = {
      {"Fensterdatei: der neue Satz als Nullbytes",
       [&](Verzeichnis& v) { v.datei("FL202701.DAT", drei); },
       [&](Verzeichnis& v) { v.datei("FL202701.DAT", mit_nullen(drei, 358)); }},
      {"Fensterdatei: zerrissener Rest und Nullbytes bilden einen ganzen Satz",
       [&](Verzeichnis& v) { v.datei("FL202702.DAT", torn); },
       [&](Verzeichnis& v) { v.datei("FL202702.DAT", mit_nullen(torn, 24)); }},
      {"Fensterdatei: ein Satz halb geschrieben, halb Nullbytes",
       [&](Verzeichnis& v) { v.datei("FL202701.DAT", drei); },
       [&](Verzeichnis& v) {
         Bytes b = drei;
         const Faelsatz neu = faelsatz(3, "20270131");
         b.insert(b.end(), neu.bytes.begin(), neu.bytes.begin() + 200);
         v.datei("FL202701.DAT", mit_nullen(b, 158));
       }},
      {"Fensterdatei: mehr Nullbytes als neue Saetze",
       [&](Verzeichnis& v) {
         v.datei("FL202701.DAT", saetze({faelsatz(2, "20270101"), faelsatz(3, "20270115")}));
       },
       [&](Verzeichnis& v) {
         v.datei("FL202701.DAT",
                 mit_nullen(saetze({faelsatz(2, "20270101"), faelsatz(3, "20270115")}), 716));
       }},
      {"vergangene Datei mit Nullbytes am Ende",
       [&](Verzeichnis& v) { v.datei("FL202611.DAT", saetze({faelsatz(6, "20261106")})); },
       [&](Verzeichnis& v) {
         v.datei("FL202611.DAT", mit_nullen(saetze({faelsatz(6, "20261106")}), 716));
       }},
      {"heutige Datei: Nullbytes hinter der Laenge des Journals",
       [&](Verzeichnis& v) { v.datei("FL202611.DAT", saetze({faelsatz(6, "20261106")})); },
       [&](Verzeichnis& v) {
         // Planning had written and flushed today's file, the journal was written, the carried
         // record's length reached the disk without its bytes.
         auto u = dezember(
             [&](Verzeichnis& w) { w.datei("FL202611.DAT", saetze({faelsatz(6, "20261106")})); });
         u->p.eingriff = [](const Operation& o) {
           return o.op == Op::schreiben && o.pfad == "/daten/FL202612.DAT" && o.offset > 0
                      ? Eingriff{Eingriff::abbruch}
                      : Eingriff{};
         };
         EXPECT_THROW(lauf(u->p), Abbruch);
         for (const auto& [pfad, b] : u->p.dateien()) v.p.datei(pfad, b);
         v.datei("FL202612.DAT", mit_nullen(v.inhalt("FL202612.DAT"), 358));
       }},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    const Dateien richtig = ungestoert(f.vorher);
    auto v = dezember(f.danach);
    EXPECT_EQ(lauf(v->p), 0);
    EXPECT_TRUE(gleiche_daten(v->p.dateien(), richtig));
  }
}

}  // namespace
}  // namespace fael::test
