// The undo (--undo): after each kind of run it gives back every data file, names and bytes,
// as before the run, and the run again gives what it gave; it refuses, changing nothing,
// where something changed since; it is itself safe against stops and power loss.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "frame/lauf.h"
#include "frame/pruefung.h"
#include "frame/vorschau.h"
#include "platform/namen.h"
#include "reorg/journal.h"
#include "reorg/ruecknahmebuch.h"
#include "testdaten.h"
#include "zufallsverzeichnis.h"

namespace fael::test {
namespace {

using Dateien = std::map<std::string, Bytes>;

Bytes mit(Bytes b, std::size_t n, char c) {
  b.insert(b.end(), n, c);
  return b;
}

std::unique_ptr<Verzeichnis> dezember(const std::function<void(Verzeichnis&)>& aufbau) {
  auto v = std::make_unique<Verzeichnis>(Datum{22, 12, 2026});
  v->datei("stam.DAT", stamdatei({{"monatlich", "01.01.2025", "31.12.2028"},
                                  {"viertelj\x84hrlich", "15.01.2025", "31.12.2030"},
                                  {"monatlich", "31.01.2026", "31.12.2029"}}));
  aufbau(*v);
  return v;
}

// A run stopped at the first operation that stop() picks, half-way through a write; whether
// it got there.
bool anhalten(SpeicherPlattform& p, const std::function<bool(const Operation&)>& stop) {
  bool gestoppt = false;
  p.eingriff = [&](const Operation& o) {
    if (!gestoppt && stop(o)) gestoppt = true;
    return gestoppt ? Eingriff{Eingriff::abbruch, 0, o.laenge / 2} : Eingriff{};
  };
  try {
    lauf(p);
  } catch (const Abbruch&) {
  }
  p.eingriff = nullptr;
  return gestoppt;
}

std::string csv_der_ruecknahme(SpeicherPlattform& p, int& status) {
  std::string text, fehler;
  status = zuruecknahme(
      p, {true, Vorschauformat::csv, {}}, [&](std::string_view t) { return text += t, true; },
      fehler);
  return text;
}

// Runs, previews the undo, takes the run back and runs again: the preview changed nothing and
// named each file the undo then changed, as it changed it; the undo gave back the data files
// as they were; the second run gave what the first gave.
void hin_und_zurueck(Verzeichnis& v) {
  const Dateien vorher = v.p.dateien();
  ASSERT_EQ(lauf(v.p), 0);
  const Dateien nachher = v.p.dateien();
  int status = -1;
  const std::string csv = csv_der_ruecknahme(v.p, status);
  EXPECT_EQ(status, 0) << csv;
  EXPECT_EQ(v.p.dateien(), nachher) << "die Vorschau hat etwas verändert";
  std::string text;
  ASSERT_EQ(rueckgaengig(v.p, &text), 0) << text;
  EXPECT_TRUE(gleiche_daten(v.p.dateien(), vorher)) << text;
  const Dateien zurueck = ohne_aufbewahrung(v.p.dateien());
  for (const auto& [pfad, b] : ohne_aufbewahrung(nachher)) {
    const std::string name = pfad.substr(7);
    const bool weg = !zurueck.count(pfad), anders = !weg && zurueck.at(pfad) != b;
    EXPECT_EQ(csv.find("entfernen," + name + ",") != std::string::npos, weg) << name << csv;
    EXPECT_EQ(csv.find("zuruecksetzen," + name + ",") != std::string::npos, anders) << name << csv;
  }
  for (const auto& [pfad, b] : zurueck) {
    if (nachher.count(pfad)) continue;
    EXPECT_NE(csv.find("zurueckholen," + pfad.substr(7) + ",VORREORG/"), std::string::npos)
        << pfad << csv;
  }
  ASSERT_EQ(lauf(v.p), 0);
  EXPECT_TRUE(gleiche_daten(v.p.dateien(), nachher));
}

TEST(Ruecknahme, NachJederArtVonLauf) {
  Bytes nullen_am_ende = saetze({faelsatz(5, "20261105"), faelsatz(6, "20261106", "9")});
  std::fill(nullen_am_ende.begin() + faellaenge - 10, nullen_am_ende.begin() + faellaenge, '\0');
  const struct {
    const char* was;
    std::function<void(Verzeichnis&)> aufbau;
  } faelle[] = {
      {"nur Einplanung, alle Dateien neu", [](Verzeichnis&) {}},
      {"Einplanung in vorhandene Dateien mit Rest und Nullbytes",
       [](Verzeichnis& v) {
         v.datei("FL202612.DAT", mit(saetze({faelsatz(9, "20261201")}), 100, 'r'));
         v.datei("FL202701.DAT", mit(mit(saetze({faelsatz(9, "20270101")}), 50, 'z'), 5000, '\0'));
         v.datei("FL202702.DAT", mit({}, 3 * faellaenge, '\0'));
       }},
      {"Übertrag, heutige Datei mit Nullbytes",
       [](Verzeichnis& v) {
         v.datei("FL202612.DAT", mit(saetze({faelsatz(9, "20261201")}), 700, '\0'));
         v.datei("FL202609.DAT", {});
         v.datei("FL202610.DAT", saetze({faelsatz(7, "20261001"), faelsatz(8, "20261002", "9")}));
         v.datei("FL202611.DAT", mit(saetze({faelsatz(2, "20261101")}), 40, 'r'));
       }},
      {"zwei Schreibweisen eines vergangenen Monats",
       [](Verzeichnis& v) {
         v.datei("FL202611.DAT", saetze({faelsatz(5, "20261105", "9")}));
         v.datei("fl202611.dat", saetze({faelsatz(6, "20261106")}));
       }},
      {"stam.DAT angelegt",
       [](Verzeichnis& v) {
         v.p.entferne("/daten/stam.DAT");
         v.datei("FL202611.DAT", saetze({faelsatz(6, "20261106")}));
       }},
      {"übertragener Satz endet mit Nullbytes, keine heutige Datei",
       [&](Verzeichnis& v) {
         v.p.entferne("/daten/stam.DAT");
         v.datei("fl202611.dat", nullen_am_ende);
       }},
      {"ein Journal, das ein Lauf ohne Aufzeichnung hinterließ",
       [](Verzeichnis& v) {
         v.datei("FL202610.DAT", saetze({faelsatz(7, "20261001")}));
         v.datei("FL202611.DAT", saetze({faelsatz(8, "20261101")}));
         ASSERT_TRUE(anhalten(v.p, [](const Operation& o) {
           return geht_weg(o) && o.pfad.find("FL2026") != std::string::npos;
         }));
         ASSERT_TRUE(v.gibt(journalname));
         for (const auto& [pfad, b] : v.p.dateien())
           if (pfad.starts_with("/daten/VORREORG/")) v.p.entferne(pfad);
         v.p.entferne("/daten/VORREORG");
       }},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    auto v = dezember(f.aufbau);
    hin_und_zurueck(*v);
  }
}

// For every random directory of the preview's agreement test: the run and then the undo leave
// every data file as it was (as before the stopped run that left the directory, where one
// did); the run again gives what the first gave (except after a month's end, the documented
// limit of a stopped run).
TEST(Ruecknahme, ZufaelligeVerzeichnisse) {
  std::mt19937 z(4711);
  for (int runde = 0; runde < 400; ++runde) {
    SCOPED_TRACE(runde);
    Zufallsanfang anfang;
    auto v = zufallsverzeichnis(z, &anfang);
    const Dateien anfangs = v->p.dateien();
    // A stopped run whose record was done (stopped behind its end) is a run of its own; a run
    // that then changes something is taken back to how it found the directory. Any other
    // stopped run is taken back with the run that goes on with it.
    const Bytes buch = v->inhalt("VORREORG/LAUF.TXT");
    const bool fertig =
        buch_lesen(std::string(buch.begin(), buch.end())).buch.stand == Ruecknahmebuch::fertig;
    const int status = lauf(v->p, {.hauptmenue = true, .logdatei = "/daten/lauf.log"});
    const Bytes log = v->inhalt("lauf.log");
    v->p.entferne("/daten/lauf.log");
    const Dateien nachher = v->p.dateien();
    const bool eigener = fertig && !gleiche_daten(nachher, anfangs);
    const Dateien vorher =
        anfang.vor_dem_abbruch.empty() || eigener ? anfangs : anfang.vor_dem_abbruch;
    std::string text;
    const int zurueck = rueckgaengig(v->p, &text);
    EXPECT_TRUE(zurueck == 0 || (zurueck == 94 && gleiche_daten(nachher, vorher)))
        << text << "\nStatus " << status << "\n"
        << std::string(v->inhalt("VORREORG/LAUF.TXT").begin(), v->inhalt("VORREORG/LAUF.TXT").end())
        << (anfang.vor_dem_abbruch.empty() ? "" : "nach Abbruch")
        << std::string(log.begin(), log.end());
    EXPECT_TRUE(gleiche_daten(v->p.dateien(), vorher)) << text;
    if (anfang.anderer_monat) continue;
    EXPECT_EQ(lauf(v->p), status);
    EXPECT_TRUE(gleiche_daten(v->p.dateien(), nachher));
  }
}

// A run stopped anywhere and the run that finishes its work are taken back as one, to the state
// before the stopped run; so is the stopped run alone.
TEST(Ruecknahme, UnterbrochenerLaufUndSeineFortsetzungAlsEiner) {
  const auto aufbau = [](Verzeichnis& v) {
    v.datei("FL202612.DAT", mit(saetze({faelsatz(9, "20261201")}), 10, 'r'));
    v.datei("FL202610.DAT", saetze({faelsatz(7, "20261001"), faelsatz(8, "20261002", "9")}));
    v.datei("FL202611.DAT", saetze({faelsatz(6, "20261101")}));
  };
  auto r = dezember(aufbau);
  const Dateien vorher = r->p.dateien();
  ASSERT_EQ(lauf(r->p), 0);
  const Dateien nachher = r->p.dateien();
  const std::pair<const char*, int> stellen[] = {{"schreiben /daten/FL202612.DAT", 1},
                                                 {"schreiben /daten/FL202612.DAT", 2},
                                                 {"umbenennen /daten/FL202610.DAT", 1},
                                                 {"umbenennen /daten/FL202611.DAT", 1},
                                                 {"loeschen /daten/faelreorg.jrn", 1}};
  for (const auto& [wo, nr] : stellen) {
    SCOPED_TRACE(std::string(wo) + " " + std::to_string(nr));
    auto v = dezember(aufbau);
    int n = 0;
    ASSERT_TRUE(anhalten(v->p, [&, wo = wo, nr = nr](const Operation& o) {
      return std::string(opname(o.op)) + " " + o.pfad == wo && ++n == nr;
    }));
    const Dateien gestoppt = v->p.dateien();
    EXPECT_NE(gestoppt, vorher);
    auto allein = nachbau(gestoppt, v->p.datum);
    EXPECT_EQ(rueckgaengig(allein->p), 0);
    EXPECT_TRUE(gleiche_daten(allein->p.dateien(), vorher));
    ASSERT_EQ(lauf(v->p), 0);
    EXPECT_TRUE(gleiche_daten(v->p.dateien(), nachher));
    std::string text;
    EXPECT_EQ(rueckgaengig(v->p, &text), 0);
    EXPECT_TRUE(gleiche_daten(v->p.dateien(), vorher));
    EXPECT_NE(text.find("(unterbrochen, fortgesetzt am "), std::string::npos) << text;
  }
}

// After a disturbed run: the next run ends as one that was never disturbed, and the undo
// gives back the files before the disturbed run.
void fertig_und_zurueck(Verzeichnis& v, const Dateien& vorher, const Dateien& nachher) {
  ASSERT_EQ(lauf(v.p), 0);
  EXPECT_TRUE(gleiche_daten(v.p.dateien(), nachher));
  std::string text;
  EXPECT_EQ(rueckgaengig(v.p, &text), 0) << text;
  EXPECT_TRUE(gleiche_daten(v.p.dateien(), vorher)) << text;
}

// A run that fails to flush the folder right after moving a past file into it: on its way out
// it must not make the file's absence in the data directory durable before its presence in the
// folder. After a power loss the next run finishes, and the undo gives back every past file.
TEST(Ruecknahme, OrdnerNichtGesichertWennDerLaufEndet) {
  const auto aufbau = [](Verzeichnis& v) {
    v.datei("FL202610.DAT", saetze({faelsatz(7, "20261001"), faelsatz(8, "20261002", "9")}));
    v.datei("fl202611.dat", Bytes{});
  };
  auto r = dezember(aufbau);
  const Dateien vorher = r->p.dateien();
  ASSERT_EQ(lauf(r->p), 0);
  const Dateien nachher = r->p.dateien();
  for (const char* name : {"/daten/FL202610.DAT", "/daten/fl202611.dat"}) {
    for (const Ausfall ausfall : {Ausfall::geordnet, Ausfall::teilweise}) {
      SCOPED_TRACE(std::string(name) + " " + ausfallname(ausfall));
      auto v = dezember(aufbau);
      bool verschoben = false, gestoert = false;
      v->p.eingriff = [&](const Operation& o) {
        if (o.op == Op::umbenennen && o.pfad == name) verschoben = true;
        if (verschoben && !gestoert && o.op == Op::verzeichnis_sichern &&
            o.pfad == "/daten/VORREORG") {
          gestoert = true;
          return Eingriff{Eingriff::fehler, code::pfad_fehlt, 0};
        }
        return Eingriff{};
      };
      EXPECT_EQ(lauf(v->p), code::pfad_fehlt);
      ASSERT_TRUE(gestoert);
      v->p.stromausfall(ausfall, 1);
      // The next run flushes the folder first; where it cannot, it changes nothing.
      const Dateien gestoppt = v->p.dateien();
      bool einmal = false;
      v->p.eingriff = [&](const Operation& o) {
        return o.op == Op::verzeichnis_sichern && o.pfad == "/daten/VORREORG" && !einmal
                   ? (einmal = true, Eingriff{Eingriff::fehler, code::geraetefehler, 0})
                   : Eingriff{};
      };
      EXPECT_EQ(lauf(v->p), code::geraetefehler);
      EXPECT_EQ(v->p.dateien(), gestoppt);
      v->p.eingriff = nullptr;
      fertig_und_zurueck(*v, vorher, nachher);
    }
  }
}

// A block of the record written and flushed whose closing fails: the run ends with that
// failure, and what the block would have said is said again in the next one (the failed
// write's own undo writes one), in its place, not twice. Each later block of a run is tried,
// then the run is finished and taken back.
TEST(Ruecknahme, BlockDerAufzeichnungNichtGeschlossen) {
  const auto aufbau = [](Verzeichnis& v) {
    // A carry-over into today's file with nothing to carry, stopped before its journal went:
    // the record's first block keeps the journal, the planning's comes in the next one.
    Journal j;
    j.ziel = "FL202612.DAT";
    const std::string text = kodieren(j);
    v.datei("faelreorg.jrn", Bytes(text.begin(), text.end()));
    v.datei("FL202612.DAT", Bytes{});
    v.datei("FL202610.DAT", saetze({faelsatz(7, "20261001"), faelsatz(8, "20261002", "9")}));
    v.datei("fl202611.dat", Bytes{});
  };
  auto r = dezember(aufbau);
  const Dateien vorher = r->p.dateien();
  ASSERT_EQ(lauf(r->p), 0);
  const Dateien nachher = r->p.dateien();
  for (int block = 1;; ++block) {
    SCOPED_TRACE(block);
    auto v = dezember(aufbau);
    int n = 0;
    v->p.eingriff = [&](const Operation& o) {
      return o.op == Op::schliessen && o.pfad == "/daten/VORREORG/LAUF.TXT" && ++n == block
                 ? Eingriff{Eingriff::fehler, code::geraetefehler, 0}
                 : Eingriff{};
    };
    const int status = lauf(v->p);
    v->p.eingriff = nullptr;
    if (n < block) break;
    EXPECT_EQ(status, code::geraetefehler);
    fertig_und_zurueck(*v, vorher, nachher);
  }
}

// The folder copied back from a medium that writes names in small letters (a FAT stick): the
// names the program made are found in any case, and the undo gives back what it kept.
TEST(Ruecknahme, OrdnerInKleinbuchstabenZurueckkopiert) {
  auto v = dezember([](Verzeichnis& w) {
    w.datei("FL202612.DAT", mit(saetze({faelsatz(9, "20261201")}), 7, 'r'));
    w.datei("FL202611.DAT", saetze({faelsatz(6, "20261106")}));
  });
  const Dateien vorher = v->p.dateien();
  ASSERT_EQ(lauf(v->p), 0);
  Dateien klein;
  for (const auto& [pfad, b] : v->p.dateien())
    klein[pfad.starts_with("/daten/VORREORG/") ? "/daten/" + klein_geschrieben(pfad.substr(7))
                                               : pfad] = b;
  auto w = nachbau(klein, v->p.datum);
  ASSERT_TRUE(w->gibt("vorreorg/lauf.txt"));
  std::string text;
  EXPECT_EQ(rueckgaengig(w->p, &text), 0) << text;
  EXPECT_TRUE(gleiche_daten(w->p.dateien(), vorher)) << text;
  // The run again gives what it gave, and is taken back too, from the folder as it is spelled.
  ASSERT_EQ(lauf(w->p), 0);
  EXPECT_TRUE(gleiche_daten(w->p.dateien(), klein));
  EXPECT_EQ(rueckgaengig(w->p, &text), 0) << text;
  EXPECT_TRUE(gleiche_daten(w->p.dateien(), vorher)) << text;
}

// A past file nobody may open stops the run that carries it over (75) after it began; the undo
// takes back what the run did without opening that file, which the run never touched.
TEST(Ruecknahme, DateiOhneZugriffBleibtUngeoeffnet) {
  for (const char* name : {"FL202610.DAT", "FL202611.DAT"}) {
    SCOPED_TRACE(name);
    auto v = dezember([](Verzeichnis& w) {
      w.datei("FL202612.DAT", mit(saetze({faelsatz(9, "20261201")}), 700, '\0'));
      w.datei("FL202609.DAT", {});
      w.datei("FL202610.DAT", saetze({faelsatz(7, "20261001"), faelsatz(8, "20261002", "9")}));
      w.datei("FL202611.DAT", mit(saetze({faelsatz(2, "20261101")}), 40, 'r'));
    });
    v->p.kein_zugriff(std::string("/daten/") + name);
    const Dateien vorher = v->p.dateien();
    ASSERT_EQ(lauf(v->p), 75);
    ASSERT_FALSE(gleiche_daten(v->p.dateien(), vorher));
    std::string text;
    EXPECT_EQ(rueckgaengig(v->p, &text), 0) << text;
    EXPECT_TRUE(gleiche_daten(v->p.dateien(), vorher)) << text;
  }
}

// One undo, that of the last run that changed something: a run that changes nothing keeps it,
// one that changes something replaces it and drops what the one before kept.
TEST(Ruecknahme, NurDerLetzteLaufDerEtwasAenderte) {
  auto v =
      dezember([](Verzeichnis& w) { w.datei("FL202611.DAT", saetze({faelsatz(6, "20261106")})); });
  const Dateien vorher = v->p.dateien();
  ASSERT_EQ(lauf(v->p), 0);
  const Dateien nach_erstem = v->p.dateien();
  ASSERT_EQ(lauf(v->p), 0);  // the day's second start: nothing to do
  EXPECT_EQ(v->p.dateien(), nach_erstem) << "nicht einmal die Aufzeichnung ist anders";
  // A new entry planned the day after: that run is the one to take back.
  v->p.datum = {23, 12, 2026};
  v->datei("stam.DAT", stamdatei({{"monatlich", "01.01.2025", "31.12.2028"},
                                  {"viertelj\x84hrlich", "15.01.2025", "31.12.2030"},
                                  {"monatlich", "31.01.2026", "31.12.2029"},
                                  {"j\x84hrlich", "05.03.2026", "31.12.2030"}}));
  v->datei("VORREORG/NOTIZ.TXT", {'n'});  // someone's file: not the folder's kind, it stays
  const Dateien vor_drittem = v->p.dateien();
  ASSERT_EQ(lauf(v->p), 0);
  for (const auto& [pfad, b] : v->p.dateien())
    EXPECT_FALSE(pfad.ends_with(".ALT")) << "vom ersten Lauf aufbewahrt: " << pfad;
  EXPECT_TRUE(v->gibt("VORREORG/NOTIZ.TXT"));
  EXPECT_EQ(rueckgaengig(v->p), 0);
  EXPECT_TRUE(gleiche_daten(v->p.dateien(), vor_drittem));
  EXPECT_FALSE(gleiche_daten(v->p.dateien(), vorher));
  std::string text;
  EXPECT_EQ(rueckgaengig(v->p, &text), 94) << "a second undo";
  EXPECT_NE(text.find("ist schon zurückgenommen"), std::string::npos) << text;
}

// Refused, with a line naming what changed, and nothing changed: a record closed in the main
// menu (one byte, the same length), a file added, a data file gone, a kept file gone or changed.
TEST(Ruecknahme, VerweigertWennSichSeitDemLaufEtwasAenderte) {
  const auto aufbau = [](Verzeichnis& v) {
    v.datei("FL202612.DAT", saetze({faelsatz(9, "20261201")}));
    v.datei("FL202611.DAT", saetze({faelsatz(6, "20261106")}));
  };
  const struct {
    const char* was;
    std::function<void(Verzeichnis&)> aendern;
    int code;
    const char* zeile;
  } faelle[] = {
      {"Satz in der heutigen Datei abgeschlossen",
       [](Verzeichnis& v) {
         Bytes b = v.inhalt("FL202612.DAT");
         b[faelfelder[fl17].offset] = '9';
         v.datei("FL202612.DAT", b);
       },
       95, "FL202612.DAT ist verändert"},
      {"Satz in einer angelegten Datei abgeschlossen",
       [](Verzeichnis& v) {
         Bytes b = v.inhalt("FL202703.DAT");
         b[faellaenge + faelfelder[fl17].offset] = '9';
         v.datei("FL202703.DAT", b);
       },
       95, "FL202703.DAT ist verändert"},
      {"Datei hinzugekommen", [](Verzeichnis& v) { v.datei("fl202801.dat", {}); }, 95,
       "fl202801.dat ist hinzugekommen"},
      {"Datei entfernt", [](Verzeichnis& v) { v.p.entferne("/daten/FL202704.DAT"); }, 95,
       "FL202704.DAT fehlt"},
      {"aufbewahrte Datei entfernt",
       [](Verzeichnis& v) { v.p.entferne("/daten/VORREORG/00010001.ALT"); }, 95,
       "die aufbewahrte Datei VORREORG/00010001.ALT (FL202611.DAT) fehlt"},
      {"aufbewahrte Datei verändert", [](Verzeichnis& v) { v.datei("VORREORG/00010001.ALT", {}); },
       95, "die aufbewahrte Datei VORREORG/00010001.ALT (FL202611.DAT) ist verändert"},
      {"Aufzeichnung beschädigt",
       [](Verzeichnis& v) {
         Bytes b = v.inhalt("VORREORG/LAUF.TXT");
         b[30] ^= 1;
         v.datei("VORREORG/LAUF.TXT", b);
       },
       97, "VORREORG/LAUF.TXT, die Aufzeichnung für faelreorg --undo, stimmt nicht"},
      {"keine Aufzeichnung", [](Verzeichnis& v) { v.p.entferne("/daten/VORREORG/LAUF.TXT"); }, 94,
       "Es gibt keinen Lauf, der sich zurücknehmen ließe"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    auto v = dezember(aufbau);
    ASSERT_EQ(lauf(v->p), 0);
    f.aendern(*v);
    const Dateien vorher = v->p.dateien();
    int status = -1;
    const std::string csv = csv_der_ruecknahme(v->p, status);
    EXPECT_EQ(status, f.code);
    EXPECT_NE(csv.find("\nfehler,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("Code " + std::to_string(f.code) + ": "), std::string::npos) << csv;
    std::string text;
    EXPECT_EQ(rueckgaengig(v->p, &text), f.code);
    EXPECT_NE(text.find(f.zeile), std::string::npos) << text;
    EXPECT_EQ(v->p.dateien(), vorher);
  }
}

// A damaged record stops the run too, before it changes anything: it may be an undo's that
// was begun; the check names it.
TEST(Ruecknahme, BeschaedigteAufzeichnungHaeltDenLaufAn) {
  auto v =
      dezember([](Verzeichnis& w) { w.datei("FL202611.DAT", saetze({faelsatz(6, "20261106")})); });
  ASSERT_EQ(lauf(v->p), 0);
  Bytes b = v->inhalt("VORREORG/LAUF.TXT");
  std::string crlf;
  for (const char c : b) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  v->datei("VORREORG/LAUF.TXT", Bytes(crlf.begin(), crlf.end()));
  v->p.datum = {2, 1, 2027};
  const Dateien vorher = v->p.dateien();
  EXPECT_EQ(lauf(v->p), 97);
  EXPECT_EQ(v->p.dateien(), vorher);
  std::string text, fehler;
  EXPECT_EQ(pruefen(
                v->p, [&](std::string_view t) { return text += t, true; }, fehler),
            1);
  EXPECT_NE(text.find("Der nächste Lauf endet mit Code 97"), std::string::npos) << text;
}

// A record cut short afterwards (a copy tool, a file system's repair) at any byte: the undo
// either refuses with 97, changing nothing, or, where what is left is the record of a run
// stopped there, gives back exactly the files as before the run. It never removes the
// files the run made while leaving the past files it kept in the folder.
TEST(Ruecknahme, AbgeschnitteneAufzeichnung) {
  const auto aufbau = [](Verzeichnis& w) {
    w.datei("FL202610.DAT", saetze({faelsatz(2, "20261001"), faelsatz(3, "20261015", "9")}));
    w.datei("FL202611.DAT", saetze({faelsatz(6, "20261106")}));
  };
  auto v = dezember(aufbau);
  const Dateien vorher = v->p.dateien();
  ASSERT_EQ(lauf(v->p), 0);
  const Dateien nachher = v->p.dateien();
  const Bytes buch = v->inhalt("VORREORG/LAUF.TXT");
  int abgewiesen = 0;
  for (std::size_t n = 0; n < buch.size(); ++n) {
    SCOPED_TRACE(n);
    auto w = std::make_unique<Verzeichnis>(Datum{22, 12, 2026});
    w->p.ordner("/daten/VORREORG");
    for (const auto& [pfad, b] : nachher) w->p.datei(pfad, b);
    w->datei("VORREORG/LAUF.TXT", Bytes(buch.begin(), buch.begin() + std::ptrdiff_t(n)));
    const Dateien davor = w->p.dateien();
    std::string text;
    const int status = rueckgaengig(w->p, &text);
    if (status == 97) {
      ++abgewiesen;
      EXPECT_EQ(w->p.dateien(), davor);
    } else {
      ASSERT_EQ(status, 0) << text;
      EXPECT_TRUE(gleiche_daten(w->p.dateien(), vorher)) << text;
    }
  }
  EXPECT_GT(abgewiesen, 0);
}

// A created file the undo may not remove (read-only): the undo finds it before it changes
// anything, so that no undo is left half done, holding every run back.
TEST(Ruecknahme, VorhersehbarerFehlerAendertNichts) {
  auto v =
      dezember([](Verzeichnis& w) { w.datei("FL202611.DAT", saetze({faelsatz(6, "20261106")})); });
  ASSERT_EQ(lauf(v->p), 0);
  v->p.nur_lesen("/daten/FL202705.DAT");
  const Dateien davor = v->p.dateien();
  std::string text;
  EXPECT_EQ(rueckgaengig(v->p, &text), 75) << text;
  EXPECT_EQ(v->p.dateien(), davor);
  v->p.nur_lesen("/daten/FL202705.DAT", false);
  EXPECT_EQ(lauf(v->p), 0) << "no undo begun, no refusal with 96";
}

// The check stays silent about an undo that is possible (there is one after every run); beside
// what needs attention it says whether the last run can be taken back, and what that restores.
TEST(Ruecknahme, PruefungSagtWasEineRuecknahmeWiederherstellte) {
  auto v = dezember([](Verzeichnis& w) {
    w.datei("FL202612.DAT", saetze({faelsatz(9, "20261201")}));
    w.datei("FL202611.DAT", saetze({faelsatz(6, "20261106")}));
  });
  ASSERT_EQ(lauf(v->p), 0);
  const auto pruefung = [&](std::string& text) {
    text.clear();
    std::string fehler;
    return pruefen(
        v->p, [&](std::string_view t) { return text += t, true; }, fehler);
  };
  std::string text;
  EXPECT_EQ(pruefung(text), 0);
  EXPECT_EQ(text, "");
  // An entry that plans nothing: a finding, and no file the undo looks after changes.
  v->datei("stam.DAT", stamdatei({{"monatlich", "01.01.2025", "31.12.2028"},
                                  {"viertelj\x84hrlich", "15.01.2025", "31.12.2030"},
                                  {"monatlich", "31.01.2026", "31.12.2029"},
                                  {"w\x94"
                                   "chentlich",
                                   "01.01.2026", "31.12.2029"}}));
  const Dateien vorher = v->p.dateien();
  EXPECT_EQ(pruefung(text), 1);
  EXPECT_NE(text.find("Rücknahme: faelreorg --undo nähme den Lauf vom 22.12.2026 12:00:00 zurück "
                      "(12 Dateien entfernt, 1 zurückgeholt, 1 zurückgesetzt)."),
            std::string::npos)
      << text;
  EXPECT_EQ(v->p.dateien(), vorher);
  Bytes b = v->inhalt("FL202612.DAT");
  b[faelfelder[fl17].offset] = '9';
  v->datei("FL202612.DAT", b);
  EXPECT_EQ(pruefung(text), 1);
  EXPECT_NE(text.find("Rücknahme: faelreorg --undo endet mit Code 95: Seit dem Lauf vom 22.12.2026 "
                      "12:00:00: FL202612.DAT ist verändert"),
            std::string::npos)
      << text;
}

// Where the folder cannot be made, the run goes on as before there was an undo, and its
// record says that it cannot be taken back.
TEST(Ruecknahme, OhneOrdnerGehtDerLaufWeiter) {
  const auto aufbau = [](Verzeichnis& w) {
    w.datei("FL202611.DAT", saetze({faelsatz(6, "20261106")}));
    w.datei("VORREORG", {'x'});
  };
  auto ohne =
      dezember([](Verzeichnis& w) { w.datei("FL202611.DAT", saetze({faelsatz(6, "20261106")})); });
  ASSERT_EQ(lauf(ohne->p), 0);
  auto v = dezember(aufbau);
  ASSERT_EQ(lauf(v->p, {.hauptmenue = true, .logdatei = "/daten/lauf.log"}), 0);
  const Bytes log = v->inhalt("lauf.log");
  v->p.entferne("/daten/lauf.log");
  EXPECT_NE(
      std::string(log.begin(), log.end()).find("Dieser Lauf kann nicht zurückgenommen werden: "),
      std::string::npos)
      << std::string(log.begin(), log.end());
  Dateien erwartet = ohne_aufbewahrung(ohne->p.dateien());
  erwartet["/daten/VORREORG"] = {'x'};
  EXPECT_EQ(v->p.dateien(), erwartet);
  std::string text;
  EXPECT_EQ(rueckgaengig(v->p, &text), 94) << text;
}

// A run whose record cannot be written before its first change goes on without an undo, and
// drops what the run before kept, as every run that changes something does: no record names it.
TEST(Ruecknahme, OhneAufzeichnungFaelltDasFruehereWeg) {
  auto v =
      dezember([](Verzeichnis& w) { w.datei("FL202611.DAT", saetze({faelsatz(6, "20261106")})); });
  ASSERT_EQ(lauf(v->p), 0);
  ASSERT_TRUE(v->gibt("VORREORG/00010001.ALT"));
  v->p.datum = {5, 1, 2027};
  v->p.eingriff = [](const Operation& o) {
    return o.op == Op::schreiben && o.pfad == "/daten/VORREORG/LAUF.NEU"
               ? Eingriff{Eingriff::fehler, code::platte_voll, 0}
               : Eingriff{};
  };
  EXPECT_EQ(lauf(v->p), 0);
  v->p.eingriff = nullptr;
  for (const auto& [pfad, inhalt] : v->p.dateien())
    EXPECT_FALSE(pfad.starts_with("/daten/VORREORG/")) << pfad;
  std::string text;
  EXPECT_EQ(rueckgaengig(v->p, &text), 94) << text;
}

// --archive: every past file the run removes is kept for good, byte for byte, under a name of
// its own (the run's beginning, a number, its name as spelled) that no file of another run or
// spelling takes, also where letter case is not told apart; before it is removed.
TEST(Ruecknahme, ArchivBehaeltJedeEntfernteAltdatei) {
  const auto aufbau = [](Verzeichnis& v) {
    v.p.ordner("/archiv");
    v.datei("FL202609.DAT", {});
    v.datei("FL202611.DAT", saetze({faelsatz(5, "20261105", "9")}));
    v.datei("fl202611.dat", mit(saetze({faelsatz(6, "20261106")}), 30, 'r'));
  };
  auto v = dezember(aufbau);
  const Dateien vorher = v->p.dateien();
  ASSERT_EQ(lauf(v->p, {.hauptmenue = false, .logdatei = {}, .archiv = "/archiv"}), 0);
  Dateien archiv;
  for (const auto& [pfad, b] : v->p.dateien())
    if (pfad.starts_with("/archiv/")) archiv[pfad.substr(8)] = b;
  EXPECT_EQ(archiv,
            (Dateien{{"20261222-120000-001-FL202609.DAT", {}},
                     {"20261222-120000-002-FL202611.DAT", vorher.at("/daten/FL202611.DAT")},
                     {"20261222-120000-003-fl202611.dat", vorher.at("/daten/fl202611.dat")}}));
  // Taken back, the past files come back; the archive keeps its copies.
  EXPECT_EQ(rueckgaengig(v->p), 0);
  Dateien ohne_archiv = v->p.dateien();
  std::erase_if(ohne_archiv, [](const auto& d) { return d.first.starts_with("/archiv/"); });
  EXPECT_TRUE(gleiche_daten(ohne_archiv, vorher));
  // The same run again in the same second: no name is taken twice, in any case.
  ASSERT_EQ(lauf(v->p, {.hauptmenue = false, .logdatei = {}, .archiv = "/archiv"}), 0);
  std::set<std::string> namen;
  for (const auto& [pfad, b] : v->p.dateien()) {
    if (pfad.starts_with("/archiv/")) {
      EXPECT_TRUE(namen.insert(klein_geschrieben(pfad)).second) << pfad;
    }
  }
  EXPECT_EQ(namen.size(), 6u);
  // Kept for good before a file goes: where the copy fails, the file stays; where the archive is
  // missing, the run changes nothing.
  auto w = dezember(aufbau);
  const Dateien davor = w->p.dateien();
  w->p.eingriff = [](const Operation& o) {
    return o.op == Op::schreiben && o.pfad.starts_with("/archiv/")
               ? Eingriff{Eingriff::fehler, 61, 3}
               : Eingriff{};
  };
  EXPECT_EQ(lauf(w->p, {.hauptmenue = false, .logdatei = {}, .archiv = "/archiv"}), 61);
  EXPECT_TRUE(w->gibt("fl202611.dat"));
  EXPECT_TRUE(w->gibt("FL202611.DAT"));
  // And no copy left part-way, which would look like an archived file: each one there is its
  // file whole.
  for (const auto& [pfad, b] : w->p.dateien()) {
    if (!pfad.starts_with("/archiv/")) continue;
    const auto alt = davor.find("/daten/" + pfad.substr(pfad.find('-', 24) + 1));
    ASSERT_NE(alt, davor.end()) << pfad;
    EXPECT_EQ(b, alt->second) << pfad;
  }
  auto x = dezember(aufbau);
  x->p.entferne("/archiv");
  const Dateien unberuehrt = x->p.dateien();
  EXPECT_EQ(lauf(x->p, {.hauptmenue = false, .logdatei = {}, .archiv = "/archiv"}), 76);
  EXPECT_EQ(x->p.dateien(), unberuehrt);
  // Power lost anywhere: each past file is still in the directory, or in the archive.
  const std::size_t operationen = [&] {
    auto r = dezember(aufbau);
    lauf(r->p, {.hauptmenue = false, .logdatei = {}, .archiv = "/archiv"});
    return r->p.vorgaenge.size();
  }();
  for (std::size_t k = 1; k <= operationen; ++k) {
    SCOPED_TRACE(k);
    auto y = dezember(aufbau);
    std::size_t n = 0;
    y->p.eingriff = [&](const Operation&) {
      return ++n == k ? Eingriff{Eingriff::abbruch} : Eingriff{};
    };
    try {
      lauf(y->p, {.hauptmenue = false, .logdatei = {}, .archiv = "/archiv"});
    } catch (const Abbruch&) {
    }
    y->p.stromausfall();
    const Dateien danach = y->p.dateien();
    for (const char* name : {"FL202609.DAT", "FL202611.DAT", "fl202611.dat"}) {
      const Bytes& b = vorher.at(std::string("/daten/") + name);
      const bool da =
          danach.count(std::string("/daten/") + name) ||
          std::any_of(danach.begin(), danach.end(), [&](const auto& d) {
            return d.first.starts_with("/archiv/") && d.first.ends_with(name) && d.second == b;
          });
      EXPECT_TRUE(da) << name;
    }
  }
}

// An undo stopped at any of its operations, or losing power there in any model, is finished by
// the next: the directory as before the run. Until then a run refuses, and changes nothing.
TEST(Ruecknahme, AbbruchUndStromausfallInDerRuecknahme) {
  const auto aufbau = [](Verzeichnis& v) {
    v.datei("FL202612.DAT", mit(saetze({faelsatz(9, "20261201")}), 300, '\0'));
    v.datei("FL202701.DAT", mit(saetze({faelsatz(9, "20270101")}), 20, 'r'));
    v.datei("FL202610.DAT", saetze({faelsatz(7, "20261001"), faelsatz(8, "20261002", "9")}));
    v.datei("FL202611.DAT", saetze({faelsatz(6, "20261101")}));
    v.datei("fl202611.dat", saetze({faelsatz(5, "20261102")}));
  };
  auto r = dezember(aufbau);
  const Dateien vorher = r->p.dateien();
  ASSERT_EQ(lauf(r->p), 0);
  const Dateien nachher = r->p.dateien();
  r->p.vorgaenge.clear();
  ASSERT_EQ(rueckgaengig(r->p), 0);
  const std::vector<Operation> ops = r->p.vorgaenge;
  std::size_t stellen = 0;
  for (std::size_t k = 1; k <= ops.size() + 1; ++k) {
    for (const int ausfall : {-1, 0, 1, 2, 3}) {  // none, or power lost in one of the models
      for (std::uint32_t saat = 0; saat < (ausfall == 1 || ausfall == 3 ? 4u : 1u); ++saat) {
        SCOPED_TRACE(std::to_string(k) + " " +
                     (ausfall < 0 ? "Abbruch" : ausfallname(Ausfall(ausfall))) + " " +
                     std::to_string(saat));
        auto v = nachbau(nachher, r->p.datum);
        std::size_t n = 0;
        v->p.eingriff = [&](const Operation& o) {
          return ++n == k ? Eingriff{Eingriff::abbruch, 0, o.laenge / 2} : Eingriff{};
        };
        try {
          rueckgaengig(v->p);
        } catch (const Abbruch&) {
        }
        v->p.eingriff = nullptr;
        if (ausfall >= 0)
          v->p.stromausfall(Ausfall(ausfall), static_cast<std::uint32_t>(k * 31 + saat));
        ++stellen;
        const Dateien danach = v->p.dateien();
        const GelesenesBuch g = buch_lesen(std::string(v->inhalt("VORREORG/LAUF.TXT").begin(),
                                                       v->inhalt("VORREORG/LAUF.TXT").end()));
        ASSERT_EQ(g.zustand, GelesenesBuch::gueltig);
        if (g.buch.stand == Ruecknahmebuch::begonnen) {
          // The run's preview foresees it; the run refuses and changes nothing.
          std::string vorschautext, fehler;
          EXPECT_EQ(vorschau(
                        v->p, {Vorschauformat::csv, true, {}},
                        [&](std::string_view t) { return vorschautext += t, true; }, fehler),
                    96);
          EXPECT_EQ(lauf(v->p), 96);
          EXPECT_EQ(v->p.dateien(), danach);
        }
        std::string text;
        const int status = rueckgaengig(v->p, &text);
        EXPECT_TRUE(status == 0 ||
                    (status == 94 && g.buch.stand == Ruecknahmebuch::zurueckgenommen))
            << text;
        EXPECT_TRUE(gleiche_daten(v->p.dateien(), vorher)) << text;
      }
    }
  }
  std::printf("[          ] %zu Abbrueche und Stromausfaelle in der Ruecknahme\n", stellen);
}

}  // namespace
}  // namespace fael::test
