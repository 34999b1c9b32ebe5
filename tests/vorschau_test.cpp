// The preview: it touches nothing, it ends with the code the run would end with, and what it
// reports is what the run then does, step by step and in the run's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "files/satzaufbau.h"
#include "frame/lauf.h"
#include "frame/vorschau.h"
#include "platform/namen.h"
#include "reorg/journal.h"
#include "testdaten.h"
#include "zufallsverzeichnis.h"

namespace fael::test {
namespace {

using Zeilen = std::vector<std::vector<std::string>>;

// RFC 4180, as the preview writes it.
Zeilen csv_lesen(const std::string& text, char trenner = ',') {
  Zeilen zeilen(1);
  std::string feld;
  bool zitat = false, feld_da = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (zitat) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        feld += '"';
        ++i;
      } else if (c == '"') {
        zitat = false;
      } else {
        feld += c;
      }
    } else if (c == '"') {
      zitat = feld_da = true;
    } else if (c == trenner) {
      zeilen.back().push_back(feld);
      feld.clear();
    } else if (c == '\n') {
      zeilen.back().push_back(feld);
      feld.clear();
      zeilen.emplace_back();
    } else if (c != '\r') {
      feld += c;
    }
  }
  if (zeilen.back().empty()) zeilen.pop_back();
  return zeilen;
}

struct Ergebnis {
  int status;
  std::string text;
};

Ergebnis vorschau_von(SpeicherPlattform& p, Vorschauformat format = Vorschauformat::csv) {
  Ergebnis e{0, {}};
  std::string eigener_fehler;
  e.status = vorschau(
      p, {format, true, {}},
      [&](std::string_view t) {
        e.text += t;
        return true;
      },
      eigener_fehler);
  e.text += eigener_fehler;
  return e;
}

// (stanr, due date) of every whole record, by the rule of the files: a trailing region of
// zero bytes belongs to the incomplete trailing part.
std::vector<std::pair<std::string, std::string>> saetze_von(const Bytes& b) {
  std::size_t ende = b.size();
  while (ende > 0 && b[ende - 1] == 0) --ende;
  std::vector<std::pair<std::string, std::string>> s;
  for (std::size_t pos = 0; pos + faellaenge <= ende; pos += faellaenge) {
    std::string nr(b.data() + pos + faelfelder[stanr].offset, faelfelder[stanr].breite);
    nr.erase(nr.find_last_not_of(' ') + 1);
    s.emplace_back(nr, std::string(b.data() + pos + faelfelder[drehdat].offset, 8));
  }
  return s;
}

// The numbers of a sum: new records, carried, closed ones dropped, files deleted, entries not
// planned, records carried when a journal was finished, and those of its records found in
// today's file already.
using Summe = std::array<std::uint64_t, 7>;

std::uint64_t zahl(const std::ssub_match& m) { return m.matched ? std::stoull(m.str()) : 0; }

// The table's prose as one line: sentences are broken into lines of 80 columns.
std::string flach(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

Summe summe_der_vorschau(const std::string& tabelle) {
  static const std::regex muster(
      "Summe: (\\d+) neuer? S(?:atz|ätze), (\\d+) S(?:atz|ätze) übertragen, (\\d+) "
      "geschlossener? S(?:atz|ätze) entf(?:ällt|allen), (\\d+) Datei(?:en)? gelöscht"
      "(?:, (\\d+) Eintr(?:ag|äge) nicht planbar)?(?:; zuvor beim Abschluss des "
      "unterbrochenen Übertrags (\\d+) S(?:atz|ätze) übertragen(?:, (\\d+) stand(?:en)? schon "
      "darin)?)?(?:; \\d+ geschlossener? S(?:atz|ätze) bleib(?:t|en), weil der Lauf vor dem "
      "Löschen (?:seiner|ihrer) Datei(?:en)? endet)?\\.");
  const std::string text = flach(tabelle);
  std::smatch m;
  EXPECT_TRUE(std::regex_search(text, m, muster)) << tabelle;
  return {zahl(m[1]), zahl(m[2]), zahl(m[3]), zahl(m[4]), zahl(m[5]), zahl(m[6]), zahl(m[7])};
}

Summe summe_des_laufs(const std::string& bericht) {
  static const std::regex neu("  [^ ]+: (\\d+) neuer? S(?:atz|ätze)");
  static const std::regex uebertragen("  Nach [^ ]+ übertragen: (\\d+) offener? S(?:atz|ätze)");
  static const std::regex entfallen(
      "  (\\d+) vergangene Datei(?:en)? gelöscht, (\\d+) geschlossener? S(?:atz|ätze) "
      "entfiel(?:en)? "
      "mit ih(?:r|nen)\\.");
  static const std::regex nicht_planbar("  Nicht planbar: (\\d+) Eintr(?:ag|äge)");
  static const std::regex fortgesetzt(
      "  Den Übertrag eines unterbrochenen Laufs nach [^ ]+ zu Ende gebracht: (?:(\\d+) offener? "
      "S(?:atz|ätze) übertragen)?(?:, )?(?:(\\d+) offener? S(?:atz|ätze) stand(?:en)? schon "
      "darin)?\\.");
  Summe s{};
  std::istringstream zeilen(bericht);
  for (std::string z; std::getline(zeilen, z);) {
    std::smatch m;
    if (std::regex_match(z, m, neu)) s[0] += zahl(m[1]);
    if (std::regex_match(z, m, uebertragen)) s[1] += zahl(m[1]);
    if (std::regex_match(z, m, entfallen)) s[3] += zahl(m[1]), s[2] += zahl(m[2]);
    if (std::regex_match(z, m, nicht_planbar)) s[4] += zahl(m[1]);
    if (std::regex_match(z, m, fortgesetzt)) s[5] += zahl(m[1]), s[6] += zahl(m[2]);
  }
  return s;
}

// Runs the preview and then the run on the directory, and checks that the preview changed
// nothing, ended as the run ended, that every record the run added to a file and every
// file it deleted was announced, in the run's order, and that its sum is the run's record.
void stimmt_ueberein(Verzeichnis& v) {
  const auto vorher = v.p.dateien();
  const Ergebnis e = vorschau_von(v.p);
  const Ergebnis tabelle = vorschau_von(v.p, Vorschauformat::tabelle);
  ASSERT_EQ(v.p.dateien(), vorher) << "die Vorschau hat etwas verändert";
  const std::string log = "/daten/lauf.log";
  const int status = lauf(v.p, {true, log, {}});
  const Bytes& laufbericht = v.p.inhalt(log);
  ASSERT_EQ(e.status, status) << e.text << std::string(laufbericht.begin(), laufbericht.end());
  if (status == 0 && v.p.gibt(log)) {
    const Bytes& b = v.p.inhalt(log);
    EXPECT_EQ(summe_der_vorschau(tabelle.text), summe_des_laufs(std::string(b.begin(), b.end())))
        << tabelle.text << std::string(b.begin(), b.end());
  }
  v.p.entferne(log);
  if (status != 0) {
    const Zeilen z = csv_lesen(e.text);
    ASSERT_FALSE(z.empty());
    EXPECT_EQ(z.back()[0], "fehler") << e.text;
    return;
  }
  const auto nachher = v.p.dateien();
  // The table's heading of the carry-over names today's file as it then lies on disk (once a
  // record went there).
  static const std::regex heute("offene Sätze nach ([^ ,]+),");
  if (std::smatch m; std::regex_search(tabelle.text, m, heute) &&
                     e.text.find("\nuebertragen,") != std::string::npos) {
    EXPECT_TRUE(nachher.count("/daten/" + m[1].str())) << m[1].str();
  }

  // The journal of a stopped run: the records behind its length before are written anew.
  std::string ziel;
  std::size_t ab = 0;
  if (const auto j = vorher.find("/daten/" + std::string(journalname)); j != vorher.end()) {
    const GelesenesJournal g = dekodieren(std::string(j->second.begin(), j->second.end()));
    if (g.zustand == GelesenesJournal::gueltig) {
      ziel = "/daten/" + g.journal.ziel;
      ab = g.journal.ziellaenge / faellaenge;
    }
  }
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> gemeldet, schon_da;
  std::set<std::string> als_geloescht;
  const Zeilen zeilen = csv_lesen(e.text);
  ASSERT_FALSE(zeilen.empty());
  EXPECT_EQ(zeilen[0], (std::vector<std::string>{"aktion", "datei", "quelle", "stanr", "name",
                                                 "intervall", "faellig", "hinweis"}));
  for (const auto& f : zeilen) {
    ASSERT_EQ(f.size(), 8u);
    std::string datum = f[6];
    datum.erase(std::remove(datum.begin(), datum.end(), '-'), datum.end());
    if (f[0] == "neu" || f[0] == "uebertragen")
      gemeldet["/daten/" + f[1]].emplace_back(f[3], datum);
    if (f[0] == "schon_uebertragen") schon_da["/daten/" + f[1]].emplace_back(f[3], datum);
    // A lock file taken over goes too (and the run's own one after it), and a copy.
    if (f[0] == "loeschen" || f[0] == "sperre_uebernehmen" || f[0] == "kopie_loeschen") {
      EXPECT_TRUE(als_geloescht.insert("/daten/" + f[1]).second) << f[1];
    }
  }
  // Every file that went was announced, and every announced one is gone (a journal's target
  // may be created and deleted in the same run).
  for (const auto& [pfad, b] : ohne_aufbewahrung(vorher)) {
    if (!nachher.count(pfad) && pfad != "/daten/" + std::string(journalname)) {
      EXPECT_TRUE(als_geloescht.count(pfad)) << pfad;
    }
  }
  for (const std::string& pfad : als_geloescht) {
    EXPECT_FALSE(nachher.count(pfad)) << pfad;
    gemeldet.erase(pfad);
  }

  for (const auto& [pfad, b] : nachher) {
    if (pfad.size() < 9 || !gleicher_name(pfad.substr(7, 2), "FL")) continue;  // /daten/FL...

    SCOPED_TRACE(pfad);
    const auto danach = saetze_von(b);
    const auto neu = gemeldet[pfad];
    gemeldet.erase(pfad);
    ASSERT_GE(danach.size(), neu.size());
    EXPECT_TRUE(std::equal(neu.begin(), neu.end(), danach.end() - std::ptrdiff_t(neu.size())));
    // Before the announced records: what the file held, whole.
    const std::size_t behalten = danach.size() - neu.size();
    const auto alt = vorher.count(pfad) ? saetze_von(vorher.at(pfad))
                                        : std::vector<std::pair<std::string, std::string>>{};
    if (pfad == ziel) {
      EXPECT_GE(behalten, std::min(ab, alt.size()));
    } else {
      EXPECT_EQ(behalten, alt.size());
    }
    ASSERT_LE(behalten, alt.size());
    EXPECT_TRUE(std::equal(danach.begin(), danach.begin() + std::ptrdiff_t(behalten), alt.begin()));
  }
  for (const auto& [pfad, saetze] : gemeldet) EXPECT_TRUE(saetze.empty()) << pfad;
  // A record said to stand in the journal's target already was there before.
  for (const auto& [pfad, saetze] : schon_da) {
    SCOPED_TRACE(pfad);
    ASSERT_TRUE(vorher.count(pfad));
    const auto davor = saetze_von(vorher.at(pfad));
    for (const auto& satz : saetze)
      EXPECT_LE(std::count(saetze.begin(), saetze.end(), satz),
                std::count(davor.begin(), davor.end(), satz))
          << satz.first;
  }
}

TEST(Vorschau, BeruehrtNichtsUndNenntJedenSchrittInDerReihenfolgeDesLaufs) {
  Verzeichnis v({15, 3, 2005});
  v.p.entferne("/daten/qtamain.pbc");
  v.datei("FL200412.DAT", {});
  v.datei("FL200501.DAT", saetze({faelsatz(5, "20050110", "9"), faelsatz(7, "20050120")}));
  const auto vorher = v.p.dateien();
  const Ergebnis e = vorschau_von(v.p);
  EXPECT_EQ(e.status, 53);
  EXPECT_EQ(v.p.dateien(), vorher);  // not even stam.DAT is created
  for (const Operation& o : v.p.vorgaenge)
    EXPECT_TRUE(o.pfad.empty() || o.op == Op::oeffnen || o.op == Op::laenge || o.op == Op::lesen ||
                o.op == Op::schliessen || o.op == Op::eintraege || o.op == Op::sperren)
        << opname(o.op) << " " << o.pfad;
  EXPECT_EQ(e.text,
            "aktion,datei,quelle,stanr,name,intervall,faellig,hinweis\n"
            "stam_anlegen,stam.DAT,,,,,,\n"
            "loeschen,FL200412.DAT,,,,,,leer\n"
            "entfaellt,,FL200501.DAT,5,M\xc3\xbcller GmbH,monatlich,2005-01-10,\n"
            "uebertragen,FL200503.DAT,FL200501.DAT,7,M\xc3\xbcller GmbH,monatlich,2005-01-20,\n"
            "loeschen,FL200501.DAT,,,,,,\n"
            "fehler,,,,,,,Code 53: fehlt: qtamain.pbc\n");
  const Ergebnis t = vorschau_von(v.p, Vorschauformat::tabelle);
  EXPECT_NE(flach(t.text).find(
                "Summe: 0 neue S\xc3\xa4tze, 1 Satz \xc3\xbc"
                "bertragen, 1 geschlossener Satz entf\xc3\xa4llt, 2 Dateien gel\xc3\xb6scht."),
            std::string::npos)
      << t.text;
  EXPECT_NE(t.text.find("Der Lauf w\xc3\xbcrde mit Code 53 enden"), std::string::npos);
  EXPECT_NE(t.text.find("stam.DAT fehlt"), std::string::npos);
  // The spreadsheet form: the same rows, with semicolons, a byte order mark and CRLF.
  const Ergebnis x = vorschau_von(v.p, Vorschauformat::excel);
  ASSERT_TRUE(
      x.text.starts_with("\xef\xbb\xbf"
                         "aktion;datei;quelle;stanr;"));
  EXPECT_EQ(csv_lesen(x.text.substr(3), ';'), csv_lesen(e.text));
  EXPECT_NE(x.text.find("2005-01-20;\r\n"), std::string::npos);
}

// The rows of entries that cannot be planned stand under their heading, whatever the reason:
// the record number and the name in their columns, the reason beside them exactly as the
// field is (its blanks too), a long one continued under itself.
TEST(Vorschau, NichtPlanbareUnterIhrerUeberschrift) {
  const std::string kopf = "  Satz   Name                  Grund\n";
  struct Fall {
    Eintrag eintrag;
    std::string zeilen;  // below the heading
  };
  const Fall faelle[] = {
      {{"MONATLICH", "01.01.2005", "31.12.2009", "1", "Allianz Versicherung"},
       "  2      Allianz Versicherung  Intervall \xe2\x80\x9eMONATLICH\xe2\x80\x9c unbekannt\n"},
      {{" monatlich", "01.01.2005", "31.12.2009", "1", "Blank davor"},
       "  2      Blank davor           Intervall \xe2\x80\x9e monatlich\xe2\x80\x9c unbekannt\n"},
      {{"alle  2 Monate", "01.01.2005", "31.12.2009", "1", "Zwei Blanks"},
       "  2      Zwei Blanks           Intervall \xe2\x80\x9e"
       "alle  2 Monate\xe2\x80\x9c unbekannt\n"},
      {{"monatlich", "00.01.2005", "31.12.2009", "1", "Tag Null"},
       "  2      Tag Null              Beginn \xe2\x80\x9e"
       "00.01.2005\xe2\x80\x9c: F\xc3\xa4lligkeitstag unter 1\n"},
      {{"monatlich", "2005-01-01", "2009-12-31", "1", "ISO"},
       "  2      ISO                   Beginn \xe2\x80\x9e"
       "2005-01-01\xe2\x80\x9c ist kein lesbares Datum\n"},
      {{"monatlich", "01.01.2005", "", "1", "Ohne Ende"},
       "  2      Ohne Ende             kein Enddatum\n"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.eintrag.sta01);
    Verzeichnis v({15, 3, 2005});
    v.datei("stam.DAT", stamdatei({f.eintrag}));
    const std::string t = vorschau_von(v.p, Vorschauformat::tabelle).text;
    EXPECT_NE(t.find(kopf + f.zeilen + "\n"), std::string::npos) << t;
  }
  // A number above 9999, and a reason longer than its column.
  Verzeichnis v({15, 3, 2005});
  std::vector<Eintrag> eintraege(9999, Eintrag{"monatlich", "01.01.2005", "31.12.2009", "0"});
  eintraege.push_back({"monatlich", "01.01.2005", "31.12.2009", "1", "Satz Zehntausend"});
  v.datei("stam.DAT", stamdatei(eintraege));
  const std::string t = vorschau_von(v.p, Vorschauformat::tabelle).text;
  EXPECT_NE(t.find(kopf +
                   "  10001  Satz Zehntausend      Satznummer \xc3\xbc"
                   "ber 9999 (passt nicht in die vier\n" +
                   std::string(31, ' ') + "Stellen von stanr)\n\n"),
            std::string::npos)
      << t;
}

// Directories at the edges: each is previewed and then run, and the two must agree.
TEST(Vorschau, SagtDenLaufAuchAnDenRaendernVoraus) {
  struct Fall {
    const char* was;
    std::function<void(Verzeichnis&)> aufbau;
    int status;
  };
  const auto satz = [](int nr, const char* datum, const char* status = "0") {
    return saetze({faelsatz(nr, datum, status)});
  };
  // Two spellings of a past month, the run stopped at the deletion of the first one or of the
  // second: the preview finishes the journal as the run does, naming the spelling it deletes.
  const auto halt_bei_loeschung = [](int halt) {
    return [halt](Verzeichnis& v) {
      v.datei("FL200502.DAT", saetze({faelsatz(3, "20050215", "9"), faelsatz(5, "20050205")}));
      v.datei("fl200502.dat", saetze({faelsatz(4, "20050216"), faelsatz(6, "20050206", "9")}));
      int loeschungen = 0;
      v.p.eingriff = [&](const Operation& o) {
        const bool alt = geht_weg(o) && o.pfad.find("200502") != std::string::npos;
        return alt && ++loeschungen == halt ? Eingriff{Eingriff::abbruch} : Eingriff{};
      };
      EXPECT_THROW(lauf(v.p), Abbruch);
      v.p.eingriff = nullptr;
    };
  };
  const Fall faelle[] = {
      {"Halt vor der Loeschung der ersten von zwei Schreibweisen", halt_bei_loeschung(1), 0},
      {"Halt zwischen den Loeschungen zweier Schreibweisen", halt_bei_loeschung(2), 0},
      {"zwei Schreibweisen eines vergangenen Monats",
       [&](Verzeichnis& v) {
         v.datei("FL200502.DAT", satz(3, "20050215", "9"));
         v.datei("fl200502.dat", satz(4, "20050216"));
       },
       0},
      // Named by every row as it is spelled on disk: the checks below match rows to files.
      {"heutige und k\xc3\xbcnftige Datei klein geschrieben",
       [&](Verzeichnis& v) {
         v.datei("fl200503.dat", satz(9, "20050301"));
         v.datei("Fl200504.Dat", {});
         v.datei("FL200502.DAT", satz(4, "20050216"));
       },
       0},
      {"nur lesbare vergangene Datei",
       [&](Verzeichnis& v) {
         v.datei("FL200502.DAT", satz(4, "20050216"));
         v.p.nur_lesen("/daten/FL200502.DAT");
       },
       75},
      {"Hauptmen\xc3\xbc nicht startbar", [](Verzeichnis& v) { v.p.ausfuehrbar.clear(); }, 75},
      {"Datenverzeichnis ohne Schreibrecht", [](Verzeichnis& v) { v.p.ordner("/daten", false); },
       75},
      {"Verzeichnis mit dem Namen eines Monats vor 1999",
       [](Verzeichnis& v) { v.p.ordner("/daten/FL199812.DAT"); }, 0},
      {"Verzeichnis mit dem Namen der heutigen Datei",
       [](Verzeichnis& v) { v.p.ordner("/daten/FL200503.DAT"); }, 75},
      {"Stammdatei gro\xc3\x9f geschrieben",
       [](Verzeichnis& v) {
         v.p.entferne("/daten/stam.DAT");
         v.datei("STAM.DAT", stamdatei({{"monatlich", "31.01.2005", "31.12.2009"}}));
       },
       0},
      {"zerrissenes Journal",
       [](Verzeichnis& v) {
         const std::string j = kodieren({"FL200503.DAT", 0, {"FL200502.DAT"}});
         v.datei(journalname, Bytes(j.begin(), j.begin() + 30));
         v.datei("FL200502.DAT", saetze({faelsatz(4, "20050216")}));
       },
       0},
      {"ver\xc3\xa4ndertes Journal",
       [](Verzeichnis& v) {
         const std::string j = kodieren({"FL200503.DAT", 0, {"FL200502.DAT"}}) + " ";
         v.datei(journalname, Bytes(j.begin(), j.end()));
       },
       90},
      {"Nullbytes hinter den Saetzen",
       [](Verzeichnis& v) {
         Bytes b = saetze({faelsatz(2, "20050331")});
         b.resize(b.size() + 2 * faellaenge, '\0');
         v.datei("FL200503.DAT", b);
         Bytes alt = saetze({faelsatz(4, "20050216")});
         alt.resize(alt.size() + 100, '\0');
         v.datei("FL200502.DAT", alt);
       },
       0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    Verzeichnis v({15, 3, 2005});
    v.datei("stam.DAT", stamdatei({{"monatlich", "31.01.2005", "31.12.2009"},
                                   {"viertelj\x84hrlich", "15.02.2005", "31.12.2009"}}));
    f.aufbau(v);
    const auto vorher = v.p.dateien();
    EXPECT_EQ(vorschau_von(v.p).status, f.status);
    EXPECT_EQ(v.p.dateien(), vorher);
    stimmt_ueberein(v);
  }
}

// A carry-over stopped on the last day of a month, previewed on the first of the next: the
// preview finishes it as the run does, and counts nothing twice.
TEST(Vorschau, NachEinemUnterbrochenenUebertragDesVormonats) {
  const auto aufbau = [] {
    auto v = std::make_unique<Verzeichnis>(Datum{30, 11, 2026});
    v->datei("stam.DAT", stamdatei({{"monatlich", "01.01.2025", "31.12.2028"}}));
    std::vector<Faelsatz> alt;
    for (int i = 0; i < 4500; ++i)
      alt.push_back(faelsatz(2 + i % 9000, "20261015", i % 3 ? "0" : "9"));
    v->datei("FL202610.DAT", saetze(alt));
    return v;
  };
  // The first write into November's file is planning's, the two after it the carry-over's
  // blocks of 2048 and 952 records; each is stopped half-way. What the stopped run wrote
  // whole is found in place, the rest carried: 1024 and 1976, or 2048 + 476 and 476.
  struct Halt {
    std::uint64_t schreiben;
    std::string summe;
  };
  for (const Halt& h : {Halt{2,
                             "1976 S\xc3\xa4tze \xc3\xbc"
                             "bertragen, 1024 standen schon darin."},
                        Halt{3,
                             "476 S\xc3\xa4tze \xc3\xbc"
                             "bertragen, 2524 standen schon darin."}}) {
    const std::uint64_t halt = h.schreiben;
    SCOPED_TRACE(halt);
    auto v = aufbau();
    std::uint64_t schreiben = 0;
    v->p.eingriff = [&](const Operation& o) {
      if (o.op == Op::schreiben && o.pfad == "/daten/FL202611.DAT" && ++schreiben == halt)
        return Eingriff{Eingriff::abbruch, 0, o.laenge / 2};
      return Eingriff{};
    };
    EXPECT_THROW(lauf(v->p), Abbruch);
    v->p.eingriff = nullptr;
    ASSERT_TRUE(v->gibt(journalname));
    v->p.datum = {1, 12, 2026};
    const Ergebnis t = vorschau_von(v->p, Vorschauformat::tabelle);
    EXPECT_NE(t.text.find("Ein unterbrochener \xc3\x9c"
                          "bertrag nach FL202611.DAT"),
              std::string::npos)
        << t.text.substr(0, 2000);
    EXPECT_NE(flach(t.text).find("zuvor beim Abschluss des unterbrochenen \xc3\x9c"
                                 "bertrags " +
                                 h.summe),
              std::string::npos)
        << t.text.substr(t.text.size() - 500);
    stimmt_ueberein(*v);
  }
}

TEST(Vorschau, StimmtMitDemLaufUeberein) {
  std::mt19937 z(4711);
  for (int runde = 0; runde < 400; ++runde) {
    SCOPED_TRACE(runde);
    auto v = zufallsverzeichnis(z);
    stimmt_ueberein(*v);
  }
}

}  // namespace
}  // namespace fael::test
