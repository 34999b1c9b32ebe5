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

// A journal cut short or overwritten after the carried records were written (a copy tool,
// fsck, a flush the file system lost) reads as torn, but the carry-over had begun: taken for
// torn, every carried record would be carried again. The run changes nothing and ends with
// 90, and so do the preview's and the check's foresight; where it is torn for real (stopped
// while it was written), the next run goes on as after any interruption.
TEST(Unterbrechung, AbgeschnittenesJournalNachDemUebertrag) {
  const auto aufbau = [](Verzeichnis& v) {
    v.datei("FL202610.DAT", saetze({faelsatz(2, "20261001"), faelsatz(3, "20261015", "9")}));
    v.datei("FL202611.DAT", saetze({faelsatz(2, "20261101"), faelsatz(3, "20261115")}));
  };
  const Dateien richtig = ungestoert(aufbau);
  // Stopped after the first past file was deleted, or after the carried records were
  // flushed, before any deletion.
  for (const char* halt : {"/daten/FL202610.DAT", ""}) {
    auto v = dezember(aufbau);
    if (*halt) {
      nach_der_loeschung_anhalten(*v, halt);
    } else {
      v->p.eingriff = [](const Operation& o) {
        return geht_weg(o) && !o.pfad.starts_with("/daten/VORREORG/") ? Eingriff{Eingriff::abbruch}
                                                                      : Eingriff{};
      };
      EXPECT_THROW(lauf(v->p), Abbruch);
      v->p.eingriff = nullptr;
    }
    const Bytes journal = v->inhalt(journalname);
    std::vector<Bytes> verdorben = {Bytes(journal.size(), '\0'), Bytes(600, '\0')};
    for (std::size_t n = 0; n < journal.size(); n += 7)
      verdorben.emplace_back(journal.begin(), journal.begin() + static_cast<std::ptrdiff_t>(n));
    // The lock file the stop left is the stopped run's, not data: the run takes it over.
    v->p.entferne("/daten/" + std::string(sperrname));
    for (const Bytes& j : verdorben) {
      if (dekodieren(std::string(j.begin(), j.end())).zustand != GelesenesJournal::zerrissen)
        continue;
      // Found the same day or a month later; and with a record the main menu added behind the
      // carried ones since.
      for (const Datum tag : {Datum{23, 12, 2026}, Datum{5, 1, 2027}}) {
        for (const bool nachgetragen : {false, true}) {
          SCOPED_TRACE(std::string(halt) + " " + std::to_string(j.size()) + " Bytes, " +
                       std::to_string(tag.monat) + (nachgetragen ? ", nachgetragen" : ""));
          Verzeichnis w(tag);
          for (const auto& [pfad, inhalt] : v->p.dateien()) w.p.datei(pfad, inhalt);
          w.datei(journalname, j);
          if (nachgetragen) {
            Bytes heute = w.inhalt("FL202612.DAT");
            const Bytes satz = saetze({faelsatz(9, "20261209")});
            heute.insert(heute.end(), satz.begin(), satz.end());
            w.datei("FL202612.DAT", heute);
          }
          const Dateien vorher = w.p.dateien();
          std::string text, fehler;
          EXPECT_EQ(pruefen(
                        w.p, [&](std::string_view t) { return text += t, true; }, fehler),
                    1);
          EXPECT_NE(text.find("faelreorg.jrn: der nächste Lauf endet mit Code 90"),
                    std::string::npos)
              << text;
          const auto [status, log] = lauf_mit_protokoll(w);
          EXPECT_EQ(status, 90);
          EXPECT_NE(log.find("ist abgeschnitten oder überschrieben, aber der Übertrag hatte "
                             "schon begonnen"),
                    std::string::npos)
              << log;
          EXPECT_EQ(w.p.dateien(), vorher);
        }
      }
    }
  }
  // Torn for real, stopped while it was being written: nothing was carried.
  for (std::uint64_t teil : {0, 10, 40}) {
    SCOPED_TRACE(teil);
    auto v = dezember(aufbau);
    v->p.eingriff = [&](const Operation& o) {
      return o.op == Op::schreiben && o.pfad == "/daten/faelreorg.jrn"
                 ? Eingriff{Eingriff::abbruch, 0, teil}
                 : Eingriff{};
    };
    EXPECT_THROW(lauf(v->p), Abbruch);
    v->p.eingriff = nullptr;
    EXPECT_EQ(lauf(v->p), 0);
    EXPECT_TRUE(gleiche_daten(v->p.dateien(), richtig));
  }
}

// A carry-over that resumes writes only what the stopped run did not: records already there
// are not written again (a FUSE FAT file system garbled such a rewrite), and the result is
// that of an uninterrupted run.
TEST(Unterbrechung, FortsetzungSchreibtNurWasFehlt) {
  const auto aufbau = [](Verzeichnis& v) {
    v.datei("FL202610.DAT", saetze({faelsatz(2, "20261001"), faelsatz(3, "20261015")}));
    v.datei("FL202611.DAT", saetze({faelsatz(2, "20261101"), faelsatz(3, "20261115")}));
  };
  const Dateien richtig = ungestoert(aufbau);
  const std::uint64_t ganz = 4 * faellaenge;  // the four carried records, one write
  for (const std::uint64_t teil : {ganz, ganz / 2 + 1, std::uint64_t{1}}) {
    SCOPED_TRACE(teil);
    auto v = dezember(aufbau);
    std::uint64_t anfang = 0;
    v->p.eingriff = [&](const Operation& o) {
      if (o.op != Op::schreiben || o.pfad != "/daten/FL202612.DAT" || o.laenge != ganz)
        return Eingriff{};
      anfang = o.offset;
      return Eingriff{Eingriff::abbruch, 0, teil};
    };
    EXPECT_THROW(lauf(v->p), Abbruch);
    v->p.eingriff = nullptr;
    ASSERT_GT(anfang, 0u);
    v->p.vorgaenge.clear();
    EXPECT_EQ(lauf(v->p), 0);
    EXPECT_TRUE(gleiche_daten(v->p.dateien(), richtig));
    std::uint64_t geschrieben = 0;
    for (const Operation& o : v->p.vorgaenge) {
      if (o.op != Op::schreiben || o.pfad != "/daten/FL202612.DAT") continue;
      EXPECT_GE(o.offset, anfang + teil);
      geschrieben += o.laenge;
    }
    EXPECT_EQ(geschrieben, ganz - teil);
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
    // The lock file the stop left is the stopped run's, not data: the run takes it over.
    ASSERT_TRUE(v->gibt(sperrname));
    Dateien vorher = v->p.dateien();
    // The check foresees it, as the run will find it.
    std::string text, fehler;
    EXPECT_EQ(pruefen(
                  v->p, [&](std::string_view t) { return text += t, true; }, fehler),
              1);
    EXPECT_NE(text.find("faelreorg.jrn: der nächste Lauf endet mit Code 90"), std::string::npos)
        << text;
    EXPECT_EQ(v->p.dateien(), vorher);
    vorher.erase("/daten/" + std::string(sperrname));
    const auto [status, log] = lauf_mit_protokoll(*v);
    EXPECT_EQ(status, 90);
    // Its record does not call finished what it left as it was.
    EXPECT_NE(log.find("Den Übertrag eines unterbrochenen Laufs nach FL202612.DAT nicht zu Ende "
                       "gebracht."),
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
  EXPECT_NE(log.find("2 vergangene Dateien gelöscht, 1 geschlossener Satz entfiel mit ihnen."),
            std::string::npos)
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

// A carry-over of closed records alone writes nothing into today's file, so that a today's
// file ending in zero bytes that are no whole number of records (left by an earlier power
// loss), or in an incomplete trailing part with zeros behind it, still ends so wherever the
// run is stopped. Stopped at each of its operations, before the deletions as after them, the
// next run finishes instead of ending with 90.
TEST(Unterbrechung, NurGeschlosseneInEineHeutigeDateiMitNullbytes) {
  const Bytes eins = saetze({faelsatz(7, "20261201")});
  Bytes rest = eins;
  rest.insert(rest.end(), 100, 'x');
  const struct {
    const char* was;
    Bytes heute;
  } faelle[] = {
      {"ein Nullbyte", mit_nullen(eins, 1)},      {"100 Nullbytes", mit_nullen(eins, 100)},
      {"357 Nullbytes", mit_nullen(eins, 357)},   {"359 Nullbytes", mit_nullen(eins, 359)},
      {"4097 Nullbytes", mit_nullen(eins, 4097)}, {"Rest und Nullbytes", mit_nullen(rest, 50)},
      {"nur Nullbytes", mit_nullen({}, 100)},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    const auto aufbau = [&](Verzeichnis& v) {
      v.p.entferne("/daten/stam.DAT");  // nothing planned: today's file as it is set up
      v.datei("FL202612.DAT", f.heute);
      v.datei("FL202611.DAT", saetze({faelsatz(5, "20261105", "9"), faelsatz(6, "20261106", "9")}));
    };
    const Dateien richtig = ungestoert(aufbau);
    for (std::size_t halt = 1;; ++halt) {
      SCOPED_TRACE(halt);
      auto v = dezember(aufbau);
      std::size_t operation = 0;
      v->p.eingriff = [&](const Operation&) {
        return ++operation == halt ? Eingriff{Eingriff::abbruch} : Eingriff{};
      };
      bool angehalten = false;
      try {
        lauf(v->p);
      } catch (const Abbruch&) {
        angehalten = true;
      }
      v->p.eingriff = nullptr;
      if (!angehalten) break;
      EXPECT_EQ(lauf(v->p), 0);
      EXPECT_TRUE(gleiche_daten(v->p.dateien(), richtig));
    }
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
      // Zero tails longer than the last 4 KiB block of the file, and a file that is zeros from
      // its first byte.
      {"vergangene Datei: ein offener Satz, zwoelf Saetze Nullbytes",
       [&](Verzeichnis& v) { v.datei("FL202611.DAT", saetze({faelsatz(6, "20261106")})); },
       [&](Verzeichnis& v) {
         v.datei("FL202611.DAT", mit_nullen(saetze({faelsatz(6, "20261106")}), 12 * 358));
       }},
      {"vergangene Datei nur aus Nullbytes", [&](Verzeichnis& v) { v.datei("FL202611.DAT", {}); },
       [&](Verzeichnis& v) { v.datei("FL202611.DAT", mit_nullen({}, 3 * 4096 + 1)); }},
      {"Fensterdatei: Nullbytes ueber mehr als einen Block",
       [&](Verzeichnis& v) { v.datei("FL202701.DAT", drei); },
       [&](Verzeichnis& v) { v.datei("FL202701.DAT", mit_nullen(drei, 4097)); }},
      {"Fensterdatei nur aus Nullbytes", [&](Verzeichnis&) {},
       [&](Verzeichnis& v) { v.datei("FL202702.DAT", mit_nullen({}, 4096)); }},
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
