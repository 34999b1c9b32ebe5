// Whole runs in which one operation fails or the program is stopped there: the failed run
// ends with the failure's code, leaves no record that is neither planned nor carried, and
// the next run (stopped again, for the deepest cases) ends in exactly the state of one
// uninterrupted run.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "frame/lauf.h"
#include "testdaten.h"

namespace fael::test {
namespace {

std::unique_ptr<Verzeichnis> szenario() {
  auto v = std::make_unique<Verzeichnis>(Datum{15, 3, 2005});
  v->datei("stam.DAT", stamdatei({{"monatlich", "31.01.2005", "31.12.2009"},
                                  {"einmalig", "15.03.2005", "15.03.2005"},
                                  {"alle 2 Monate", "29.12.2004", "31.12.2008"},
                                  {"viertelj\x84hrlich", "30.11.2004", "31.12.2010"},
                                  {"halbj\x84hrlich", "31.08.2004", "31.12.2008"},
                                  {"j\x84hrlich", "29.02.2004", "31.12.2010"},
                                  {"monatlich", "15.01.2005", "31.12.2009", "0"},
                                  {"w\x94"
                                   "chentlich",
                                   "15.01.2005", "31.12.2009"}}));
  // In the window: a record of entry 2 already there, and an incomplete trailing part.
  Bytes april = saetze({faelsatz(2, "20050430"), faelsatz(11, "20050401")});
  april.insert(april.end(), 50, 'r');
  v->datei("FL200504.DAT", april);
  v->datei("FL200503.DAT", saetze({faelsatz(12, "20050301")}));
  // Past months: open and closed records, an empty file, a short one, a torn tail.
  v->datei("FL200409.DAT", saetze({faelsatz(2, "20040930"), faelsatz(3, "20040915", "9"),
                                   faelsatz(4, "20040929")}));
  v->datei("FL200410.DAT", {});
  Bytes nov = saetze({faelsatz(2, "20041130", "9"), faelsatz(5, "20041130")});
  nov.insert(nov.end(), 200, 'z');
  v->datei("fl200411.dat", nov);
  v->datei("FL200412.DAT", Bytes(100, 'k'));
  v->datei("FL200501.DAT", saetze({faelsatz(2, "20050131"), faelsatz(6, "20050131"),
                                   faelsatz(7, "20050115", "9"), faelsatz(8, "20050129")}));
  v->datei("FL200502.DAT", saetze({faelsatz(2, "20050228")}));
  return v;
}

int passender_code(Op op) {
  switch (op) {
    case Op::oeffnen:
      return 67;
    case Op::anlegen:
      return 75;
    case Op::lesen:
      return 72;
    case Op::schreiben:
      return 61;
    case Op::kuerzen:
      return 61;
    case Op::loeschen:
      return 75;
    case Op::sperren:
      return 70;
    case Op::ausfuehren:
      return 53;
    default:
      return 57;
  }
}

// Stops, or fails, the n-th operation from now (counted from 1).
void stoere_bei(SpeicherPlattform& p, std::size_t n, Eingriff::Art art, bool halb_geschrieben) {
  auto zaehler = std::make_shared<std::size_t>(0);
  p.eingriff = [=](const Operation& o) {
    if (++*zaehler != n) return Eingriff{};
    return Eingriff{art, passender_code(o.op), halb_geschrieben ? o.laenge / 2 + 1 : 0};
  };
}

std::set<std::string> alle_saetze(const std::map<std::string, Bytes>& dateien) {
  std::set<std::string> s;
  for (const auto& [pfad, b] : dateien)
    if (pfad.find("/daten/FL") == 0 || pfad.find("/daten/fl") == 0)
      for (std::size_t pos = 0; pos + faellaenge <= b.size(); pos += faellaenge)
        s.emplace(b.data() + pos, faellaenge);
  return s;
}

struct Bezug {
  std::map<std::string, Bytes> vorher, nachher;
  std::size_t operationen;
  std::set<std::string> erlaubt;  // records that may stand in a due-date file
};

Bezug bezug() {
  auto v = szenario();
  Bezug b{v->p.dateien(), {}, 0, {}};
  EXPECT_EQ(lauf(v->p), 0);
  b.nachher = v->p.dateien();
  b.operationen = v->p.protokoll.size();
  b.erlaubt = alle_saetze(b.vorher);
  for (const std::string& s : alle_saetze(b.nachher)) b.erlaubt.insert(s);
  return b;
}

int lauf_bis_abbruch(SpeicherPlattform& p) {
  try {
    return lauf(p);
  } catch (const Abbruch&) {
    return -1;
  }
}

TEST(Stoerung, JedeOperationSchlaegtFehl) {
  const Bezug b = bezug();
  ASSERT_GT(b.operationen, 40u);
  for (std::size_t k = 1; k <= b.operationen; ++k) {
    for (const bool halb : {false, true}) {
      auto v = szenario();
      stoere_bei(v->p, k, Eingriff::fehler, halb);
      const int status = lauf(v->p);
      const Operation& o = v->p.protokoll.at(k - 1);
      SCOPED_TRACE(std::to_string(k) + " " + opname(o.op) + " " + o.pfad + (halb ? " halb" : ""));
      ASSERT_EQ(status, passender_code(o.op));
      EXPECT_EQ(v->p.schirm.zeilentext(10).substr(9, 30),
                " FEHLERMELDUNG :   CODE  " + std::to_string(status) + "   ");
      EXPECT_TRUE(v->p.ausgefuehrt.empty());
      EXPECT_EQ(v->p.offene_dateien(), 0);
      for (const auto& [pfad, inhalt] : v->p.dateien()) {
        if (pfad.find("/daten/FL") != 0 && pfad.find("/daten/fl") != 0) continue;
        const auto alt = b.vorher.find(pfad);
        if (alt == b.vorher.end() || alt->second.size() % faellaenge == 0) {
          EXPECT_EQ(inhalt.size() % faellaenge, 0u) << pfad;
        }
      }
      for (const std::string& s : alle_saetze(v->p.dateien()))
        EXPECT_TRUE(b.erlaubt.count(s)) << "fremder Satz";
      v->p.eingriff = nullptr;
      ASSERT_EQ(lauf(v->p), 0);
      EXPECT_EQ(v->p.dateien(), b.nachher);
    }
  }
  std::printf("[          ] %zu Operationen, je zweimal zum Scheitern gebracht\n", b.operationen);
}

TEST(Stoerung, AbbruchBeiJederOperationAuchImFolgelauf) {
  const Bezug b = bezug();
  std::size_t stellen = 0;
  for (std::size_t k = 1; k <= b.operationen; ++k) {
    for (const bool halb : {false, true}) {
      SCOPED_TRACE(std::to_string(k) + (halb ? " halb" : ""));
      auto v = szenario();
      stoere_bei(v->p, k, Eingriff::abbruch, halb);
      ASSERT_EQ(lauf_bis_abbruch(v->p), -1);
      const auto nach_abbruch = v->p.dateien();
      v->p.protokoll.clear();
      v->p.eingriff = nullptr;
      ASSERT_EQ(lauf(v->p), 0);
      EXPECT_EQ(v->p.dateien(), b.nachher);
      // When the stop left a carry-over unfinished, the run that finishes it is itself
      // stopped at every one of its operations.
      if (!nach_abbruch.count("/daten/faelreorg.jrn")) continue;
      const std::size_t folge = v->p.protokoll.size();
      for (std::size_t j = 1; j <= folge; ++j) {
        SCOPED_TRACE("Folgelauf " + std::to_string(j));
        // Start from the state after the stop.
        SpeicherPlattform q;
        q.datum = {15, 3, 2005};
        q.ausfuehrbar.insert("/daten/qtamain.pbc");
        for (const auto& [pfad, inhalt] : nach_abbruch) q.datei(pfad, inhalt);
        stoere_bei(q, j, Eingriff::abbruch, halb);
        ++stellen;
        lauf_bis_abbruch(q);
        q.eingriff = nullptr;
        ASSERT_EQ(lauf(q), 0);
        EXPECT_EQ(q.dateien(), b.nachher);
      }
    }
  }
  std::printf("[          ] %zu Abbruchstellen, dazu %zu Abbrueche im Folgelauf\n",
              2 * b.operationen, stellen);
}

TEST(Stoerung, StromausfallBeiJederOperation) {
  // Power lost at any operation: what was not flushed is gone, deletions and creations not
  // made durable are undone. The next run still ends in the state of one uninterrupted run.
  const Bezug b = bezug();
  for (std::size_t k = 1; k <= b.operationen; ++k) {
    SCOPED_TRACE(k);
    auto v = szenario();
    stoere_bei(v->p, k, Eingriff::abbruch, true);
    ASSERT_EQ(lauf_bis_abbruch(v->p), -1);
    v->p.stromausfall();
    const auto nach_ausfall = v->p.dateien();
    v->p.eingriff = nullptr;
    v->p.protokoll.clear();
    ASSERT_EQ(lauf(v->p), 0);
    EXPECT_EQ(v->p.dateien(), b.nachher);
    // The run that finishes a carry-over loses power too, at each of its operations.
    if (!nach_ausfall.count("/daten/faelreorg.jrn")) continue;
    for (std::size_t j = 1; j <= v->p.protokoll.size(); ++j) {
      SCOPED_TRACE("Folgelauf " + std::to_string(j));
      SpeicherPlattform q;
      q.datum = {15, 3, 2005};
      q.ausfuehrbar.insert("/daten/qtamain.pbc");
      for (const auto& [pfad, inhalt] : nach_ausfall) q.datei(pfad, inhalt);
      stoere_bei(q, j, Eingriff::abbruch, true);
      lauf_bis_abbruch(q);
      q.stromausfall();
      q.eingriff = nullptr;
      ASSERT_EQ(lauf(q), 0);
      EXPECT_EQ(q.dateien(), b.nachher);
    }
  }
}

}  // namespace
}  // namespace fael::test
