// Whole runs in which one operation fails or the program is stopped there: the failed run
// ends with the failure's code, leaves no record that is neither planned nor carried, and
// the next run (stopped again, for the deepest cases) ends in exactly the state of one
// uninterrupted run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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
  // The operations of the folder and the record for an undo, before the run's first change:
  // where a failure costs only the undo.
  std::set<std::size_t> aufbewahrung;
};

Bezug bezug() {
  auto v = szenario();
  Bezug b{v->p.dateien(), {}, 0, {}, {}};
  EXPECT_EQ(lauf(v->p), 0);
  b.nachher = v->p.dateien();
  b.operationen = v->p.vorgaenge.size();
  b.erlaubt = alle_saetze(b.vorher);
  for (const std::string& s : alle_saetze(b.nachher)) b.erlaubt.insert(s);
  bool davor = true;
  for (std::size_t i = 0; i < b.operationen && davor; ++i) {
    const Operation& o = v->p.vorgaenge[i];
    const bool ordner =
        o.op == Op::ordner_anlegen || (i > 0 && v->p.vorgaenge[i - 1].op == Op::ordner_anlegen);
    if (ordner || o.pfad.starts_with("/daten/VORREORG")) b.aufbewahrung.insert(i + 1);
    davor = !(o.op == Op::umbenennen && o.pfad == "/daten/VORREORG/LAUF.NEU");
  }
  EXPECT_GT(b.aufbewahrung.size(), 5u);
  return b;
}

// Whatever became of a run, an undo at once gives back the directory as it was before (or
// finds nothing to take back, where nothing was changed); and a run that finishes its work
// first is taken back together with it.
void zuruecknehmbar(const std::map<std::string, Bytes>& dateien,
                    const std::map<std::string, Bytes>& vorher,
                    const std::map<std::string, Bytes>& nachher, Datum heute) {
  auto sofort = nachbau(dateien, heute);
  std::string text;
  const int status = rueckgaengig(sofort->p, &text);
  EXPECT_TRUE(status == 0 || status == 94) << text;
  EXPECT_TRUE(gleiche_daten(sofort->p.dateien(), vorher)) << text;
  auto danach = nachbau(dateien, heute);
  ASSERT_EQ(lauf(danach->p), 0);
  EXPECT_TRUE(gleiche_daten(danach->p.dateien(), nachher));
  EXPECT_EQ(rueckgaengig(danach->p, &text), 0) << text;
  EXPECT_TRUE(gleiche_daten(danach->p.dateien(), vorher));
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
      const Operation& o = v->p.vorgaenge.at(k - 1);
      SCOPED_TRACE(std::to_string(k) + " " + opname(o.op) + " " + o.pfad + (halb ? " halb" : ""));
      if (b.aufbewahrung.count(k)) {
        // The run goes on without a record, and cannot be taken back.
        ASSERT_EQ(status, 0);
        EXPECT_TRUE(gleiche_daten(v->p.dateien(), b.nachher));
        EXPECT_FALSE(v->p.gibt("/daten/VORREORG/LAUF.TXT"));
        EXPECT_EQ(rueckgaengig(v->p), 94);
        continue;
      }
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
      zuruecknehmbar(v->p.dateien(), b.vorher, b.nachher, v->p.datum);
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
      zuruecknehmbar(nach_abbruch, b.vorher, b.nachher, v->p.datum);
      v->p.vorgaenge.clear();
      v->p.eingriff = nullptr;
      ASSERT_EQ(lauf(v->p), 0);
      EXPECT_TRUE(gleiche_daten(v->p.dateien(), b.nachher));
      // When the stop left a carry-over unfinished, the run that finishes it is itself
      // stopped at every one of its operations.
      if (!nach_abbruch.count("/daten/faelreorg.jrn")) continue;
      const std::size_t folge = v->p.vorgaenge.size();
      for (std::size_t j = 1; j <= folge; ++j) {
        SCOPED_TRACE("Folgelauf " + std::to_string(j));
        // Start from the state after the stop.
        auto q = nachbau(nach_abbruch, v->p.datum);
        stoere_bei(q->p, j, Eingriff::abbruch, halb);
        ++stellen;
        lauf_bis_abbruch(q->p);
        zuruecknehmbar(q->p.dateien(), b.vorher, b.nachher, v->p.datum);
      }
    }
  }
  std::printf("[          ] %zu Abbruchstellen, dazu %zu Abbrueche im Folgelauf\n",
              2 * b.operationen, stellen);
}

// The past months of szenario() without today's file and with nothing planned for today's
// month: the carry-over has to create its target.
std::unique_ptr<Verzeichnis> szenario_ohne_heutige_datei() {
  auto v = std::make_unique<Verzeichnis>(Datum{15, 3, 2005});
  v->datei("stam.DAT", stamdatei({{"viertelj\x84hrlich", "30.11.2004", "31.12.2010"},
                                  {"monatlich", "15.01.2005", "31.12.2009", "0"}}));
  v->datei("FL200501.DAT", saetze({faelsatz(2, "20050131"), faelsatz(7, "20050115", "9"),
                                   faelsatz(8, "20050129")}));
  v->datei("FL200502.DAT", saetze({faelsatz(2, "20050228"), faelsatz(3, "20050215", "A")}));
  v->datei("FL200412.DAT", saetze({faelsatz(4, "20041201", " ")}));
  return v;
}

// szenario() on a day with no past months left: planning only, every file it writes new.
std::unique_ptr<Verzeichnis> szenario_ohne_altdateien() {
  auto v = szenario();
  for (const char* name : {"FL200409.DAT", "FL200410.DAT", "fl200411.dat", "FL200412.DAT",
                           "FL200501.DAT", "FL200502.DAT", "FL200503.DAT", "FL200504.DAT"})
    v->p.entferne(std::string("/daten/") + name);
  return v;
}

// szenario() copied twice in part, as a DOS directory copied over itself in another letter
// case: a past month and a window month (its torn tail included) under a second spelling
// with the same bytes, and a past month under a second spelling with other bytes.
std::unique_ptr<Verzeichnis> szenario_mit_kopien() {
  auto v = szenario();
  v->datei("fl200501.dat", v->inhalt("FL200501.DAT"));
  v->datei("Fl200504.DAT", v->inhalt("FL200504.DAT"));
  v->datei("fl200502.dat", saetze({faelsatz(9, "20050210")}));
  return v;
}

// How many seeds the models that draw what survives get: FAEL_SAATEN, 8 unless set.
std::uint32_t saaten() {
  const char* umgebung = std::getenv("FAEL_SAATEN");
  return umgebung ? static_cast<std::uint32_t>(std::max(1, std::atoi(umgebung))) : 8;
}

using Aufbau = std::unique_ptr<Verzeichnis> (*)();
const Aufbau aufbauten[] = {&szenario, &szenario_ohne_heutige_datei, &szenario_ohne_altdateien,
                            &szenario_mit_kopien};

// Whether an operation changes what is in the directory or on disk; a power loss before any
// other operation leaves what one before the changing operation ahead of it leaves.
bool veraendernd(Op op) {
  return op == Op::anlegen || op == Op::schreiben || op == Op::kuerzen || op == Op::sichern ||
         op == Op::loeschen || op == Op::verzeichnis_sichern;
}

// Whether a stop before the k-th operation (counted from 1; one past the last: after the run)
// leaves another state than the stop before the one ahead of it: the operation ahead changed
// something, or this one is a write, of which the stop lets half reach the file.
bool neue_lage(const std::vector<Operation>& ops, std::size_t k) {
  return k == 1 || k > ops.size() || ops[k - 1].op == Op::schreiben || veraendernd(ops[k - 2].op);
}

// Power lost at any operation, and after the run: what the model lets survive of what was
// not flushed (only where the stop leaves a state of its own). The next run still ends in the state
// of one uninterrupted run, and its undo gives back the files before the stopped run; and the run
// that finishes a carry-over loses power too, at each of its operations.
void stromausfall_bei_jeder_operation(Ausfall art) {
  std::size_t stellen = 0;
  const bool zieht = art == Ausfall::einzeln || art == Ausfall::teilweise;
  for (const Aufbau aufbau : aufbauten) {
    for (std::uint32_t s = 1; s <= (zieht ? saaten() : 1); ++s) {
      SCOPED_TRACE(std::string(ausfallname(art)) + " Saat " + std::to_string(s));
      auto r = aufbau();
      const auto vorher = r->p.dateien();
      ASSERT_EQ(lauf(r->p), 0);
      const auto nachher = r->p.dateien();
      const std::vector<Operation> ops = r->p.vorgaenge;
      // A different draw at each place, the same at every run of the test.
      const auto saat = [&](std::size_t k, std::size_t j) {
        return static_cast<std::uint32_t>(s * 1000003u + k * 977u + j);
      };
      for (std::size_t k = 1; k <= ops.size() + 1; ++k) {
        if (!neue_lage(ops, k)) continue;
        SCOPED_TRACE(k);
        auto v = aufbau();
        stoere_bei(v->p, k, Eingriff::abbruch, true);
        lauf_bis_abbruch(v->p);  // past the last operation: after the run
        v->p.stromausfall(art, saat(k, 0));
        ++stellen;
        const auto nach_ausfall = v->p.dateien();
        zuruecknehmbar(nach_ausfall, vorher, nachher, v->p.datum);
        v->p.eingriff = nullptr;
        v->p.vorgaenge.clear();
        ASSERT_EQ(lauf(v->p), 0);
        EXPECT_TRUE(gleiche_daten(v->p.dateien(), nachher));
        // The stopped run and the one that finished it are taken back as one: a change left
        // unflushed that comes back (a deleted journal) must not make the second a run of its
        // own, whose undo would give back only that.
        {
          auto w = nachbau(v->p.dateien(), v->p.datum);
          EXPECT_EQ(rueckgaengig(w->p), 0);
          EXPECT_TRUE(gleiche_daten(w->p.dateien(), vorher));
        }
        if (!nach_ausfall.count("/daten/faelreorg.jrn")) continue;
        const std::vector<Operation> folge = v->p.vorgaenge;
        for (std::size_t j = 1; j <= folge.size(); ++j) {
          if (!neue_lage(folge, j)) continue;
          SCOPED_TRACE("Folgelauf " + std::to_string(j));
          auto q = nachbau(nach_ausfall, v->p.datum);
          stoere_bei(q->p, j, Eingriff::abbruch, true);
          lauf_bis_abbruch(q->p);
          q->p.stromausfall(art, saat(k, j));
          ++stellen;
          zuruecknehmbar(q->p.dateien(), vorher, nachher, v->p.datum);
        }
      }
    }
  }
  std::printf("[          ] %zu Stromausfaelle (%s)\n", stellen, ausfallname(art));
}

TEST(Stromausfall, NurGesichertesBleibt) { stromausfall_bei_jeder_operation(Ausfall::geordnet); }
TEST(Stromausfall, JedeAenderungEinzeln) { stromausfall_bei_jeder_operation(Ausfall::einzeln); }
TEST(Stromausfall, LaengeOhneBytes) { stromausfall_bei_jeder_operation(Ausfall::nullen); }
TEST(Stromausfall, LaengeMitEinemTeilDerBytes) {
  stromausfall_bei_jeder_operation(Ausfall::teilweise);
}

// A run killed where it had not yet made durable what it wrote (the page cache still holds
// it, so the next run sees and relies on it), and the next run loses power at any place: that
// run must make durable what it relies on, also what it did not write itself.
TEST(Stromausfall, NachEinemAbbruchImFolgelauf) {
  std::size_t stellen = 0;
  for (const Ausfall art : {Ausfall::geordnet, Ausfall::einzeln, Ausfall::nullen}) {
    for (const Aufbau aufbau : aufbauten) {
      SCOPED_TRACE(ausfallname(art));
      auto r = aufbau();
      const auto vorher = r->p.dateien();
      ASSERT_EQ(lauf(r->p), 0);
      const auto nachher = r->p.dateien();
      const std::vector<Operation> ops = r->p.vorgaenge;
      // Killed in the middle of a write or right before a flush: the most left unflushed.
      for (std::size_t k = 1; k <= ops.size(); ++k) {
        const Op op = ops[k - 1].op;
        if (op != Op::schreiben && op != Op::sichern && op != Op::verzeichnis_sichern) continue;
        std::vector<Operation> folge;
        {
          auto v = aufbau();
          stoere_bei(v->p, k, Eingriff::abbruch, true);
          lauf_bis_abbruch(v->p);
          v->p.vorgaenge.clear();
          lauf_bis_abbruch(v->p);
          folge = v->p.vorgaenge;
        }
        for (std::size_t j = 1; j <= folge.size() + 1; ++j) {
          if (!neue_lage(folge, j)) continue;
          SCOPED_TRACE(std::to_string(k) + ", Folgelauf " + std::to_string(j));
          auto v = aufbau();
          stoere_bei(v->p, k, Eingriff::abbruch, true);
          lauf_bis_abbruch(v->p);
          v->p.vorgaenge.clear();
          stoere_bei(v->p, j, Eingriff::abbruch, true);
          lauf_bis_abbruch(v->p);
          v->p.stromausfall(art, static_cast<std::uint32_t>(k * 7919u + j));
          ++stellen;
          zuruecknehmbar(v->p.dateien(), vorher, nachher, v->p.datum);
        }
      }
    }
  }
  std::printf("[          ] %zu Stromausfaelle nach einem Abbruch\n", stellen);
}

// A run that has ended has made durable what it wrote: a power loss right after it leaves
// the data files of the finished run. (The journal's deletion is the one change it leaves
// unflushed; a journal that comes back names only deleted files, and the next run finishes
// it without touching a data file.)
TEST(Stromausfall, NachDemLaufBleibtDasErgebnis) {
  for (const Ausfall art :
       {Ausfall::geordnet, Ausfall::einzeln, Ausfall::nullen, Ausfall::teilweise}) {
    for (const Aufbau aufbau : aufbauten) {
      for (std::uint32_t s = 0; s < 8 * saaten(); ++s) {
        SCOPED_TRACE(std::string(ausfallname(art)) + " Saat " + std::to_string(s));
        auto v = aufbau();
        const auto vorher = v->p.dateien();
        ASSERT_EQ(lauf(v->p), 0);
        const auto nachher = v->p.dateien();
        v->p.stromausfall(art, s);
        auto danach = v->p.dateien();
        danach.erase("/daten/faelreorg.jrn");
        EXPECT_TRUE(gleiche_daten(danach, nachher));
        // Its record too: the undo is as possible as before the power loss.
        auto w = nachbau(v->p.dateien(), v->p.datum);
        EXPECT_EQ(rueckgaengig(w->p), 0);
        EXPECT_TRUE(gleiche_daten(w->p.dateien(), vorher));
        ASSERT_EQ(lauf(v->p), 0);
        EXPECT_TRUE(gleiche_daten(v->p.dateien(), nachher));
      }
    }
  }
}

}  // namespace
}  // namespace fael::test
