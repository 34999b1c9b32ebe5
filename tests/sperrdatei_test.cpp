// The lock file faelreorg.lck in memory: what a run finds there (none, one left by an ended run
// of this machine, a live run of this machine, another workstation's, a torn one) and what it
// does about it, with the waits counted instead of waited; the preview and the check, which
// wait without creating it; and that it is durable while the run holds it and gone after.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "files/sperrdatei.h"
#include "frame/lauf.h"
#include "frame/pruefung.h"
#include "frame/vorschau.h"
#include "testdaten.h"

namespace fael::test {
namespace {

// A run without the main menu, and a preview as CSV, that wait so long for another
// workstation's lock file.
Laufoptionen mit_wartezeit(int wartezeit, const std::string& protokoll = "") {
  Laufoptionen o;
  o.hauptmenue = false;
  o.logdatei = protokoll;
  o.wartezeit = wartezeit;
  return o;
}
Vorschauoptionen vorschau_mit_wartezeit(int wartezeit, std::function<void()> wartet = {}) {
  Vorschauoptionen o;
  o.format = Vorschauformat::csv;
  o.hauptmenue = false;
  o.wartet = std::move(wartet);
  o.wartezeit = wartezeit;
  return o;
}

const std::string sperre = std::string("/daten/") + sperrname;
const std::string protokoll = "/protokoll/lauf.log";

Bytes als_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string text_von(const Bytes& b) { return std::string(b.begin(), b.end()); }

std::string von(const Prozess& p) { return sperrtext({p, "22.12.2026 12:00:00"}); }

// A directory with a past file, so that the run carries, and a log for its record.
std::unique_ptr<Verzeichnis> verzeichnis() {
  auto v = std::make_unique<Verzeichnis>(Datum{15, 3, 2005});
  v->datei("stam.DAT", stamdatei({{"monatlich", "31.01.2005", "31.12.2009"}}));
  v->datei("FL200502.DAT", saetze({faelsatz(4, "20050216")}));
  v->p.ordner("/protokoll");
  return v;
}

struct Lauf {
  int status;
  std::string bericht;
  bool gewartet;  // the waiting line was shown on the banner
};

Lauf lauf_mit_bericht(Verzeichnis& v, int wartezeit = 5) {
  v.p.entferne(protokoll);
  const int status = lauf(v.p, mit_wartezeit(wartezeit, protokoll));
  const auto& aufrufe = v.p.schirm.aufrufe();
  const bool gewartet =
      std::count_if(aufrufe.begin(), aufrufe.end(), [](const std::string& a) {
        return a.starts_with("zeile Warte auf die Reorganisation einer anderen Arbeitsstation ...");
      }) == 1;
  return {status, text_von(v.p.inhalt(protokoll)), gewartet};
}

// After the n-th pause, the other run is done: its lock file goes.
void geht_nach(SpeicherPlattform& p, int pausen) {
  auto zaehler = std::make_shared<int>(0);
  p.eingriff = [&p, zaehler, pausen](const Operation& o) {
    if (o.op == Op::schlafen && ++*zaehler == pausen) p.entferne(sperre);
    return Eingriff{};
  };
}

TEST(Sperrdatei, WasDerLaufVorfindet) {
  const Prozess ich = SpeicherPlattform().prozess;
  struct Fall {
    const char* was;
    std::function<void(Verzeichnis&)> aufbau;
    int status;
    int geschlafen;          // milliseconds of pauses
    const char* im_bericht;  // a line of the record
  };
  const auto liegt = [](const std::string& text) {
    return [text](Verzeichnis& v) { v.p.datei(sperre, als_bytes(text)); };
  };
  const Fall faelle[] = {
      {"keine", [](Verzeichnis&) {}, 0, 0, "Ergebnis: fertig"},
      {"vom beendeten Prozess dieses Rechners", liegt(von({ich.rechner, 200, "boot1/7"})), 0, 0,
       "Sperrdatei übernommen: faelreorg.lck eines abgebrochenen Laufs (Arbeitsstation speicher, "
       "Prozess 200, Beginn 22.12.2026 12:00:00)."},
      {"von einem anderen Prozess mit derselben Nummer",
       [&](Verzeichnis& v) {
         v.p.prozesse[200] = "boot1/9";
         v.p.datei(sperre, als_bytes(von({ich.rechner, 200, "boot1/7"})));
       },
       0, 0, "Sperrdatei übernommen"},
      {"von diesem Prozess selbst (ein früherer Lauf, der scheiterte)", liegt(von(ich)), 0, 0,
       "Sperrdatei übernommen"},
      {"Rechnername in anderer Schreibweise", liegt(von({"SPEICHER", 200, "boot1/7"})), 0, 0,
       "Sperrdatei übernommen"},
      {"laufender Prozess dieses Rechners, länger als die Wartezeit",
       [&](Verzeichnis& v) {
         v.p.prozesse[200] = "boot1/7";
         v.p.datei(sperre, als_bytes(von({ich.rechner, 200, "boot1/7"})));
         geht_nach(v.p, 40);
       },
       0, 8000, "Ergebnis: fertig"},
      {"andere Arbeitsstation, die rechtzeitig fertig wird",
       [&](Verzeichnis& v) {
         v.p.datei(sperre, als_bytes(von({"buero-pc2", 200, "x"})));
         geht_nach(v.p, 10);
       },
       0, 2000, "Ergebnis: fertig"},
      {"andere Arbeitsstation", liegt(von({"buero-pc2", 4711, "x"})), 70, 5000,
       "Ergebnis: Fehler, Code 70: Die Arbeitsstation buero-pc2 (Prozess 4711) hält das "
       "Verzeichnis seit 22.12.2026 12:00:00 (faelreorg.lck) und hat es in 5 Sekunden nicht "
       "freigegeben. Läuft dort keine Reorganisation mehr, faelreorg.lck löschen und neu starten"},
      {"Prozess dieses Rechners, dessen Zustand sich nicht feststellen lässt",
       [&](Verzeichnis& v) {
         v.p.prozesse[200] = "?";
         v.p.datei(sperre, als_bytes(von({ich.rechner, 200, "boot1/7"})));
       },
       70, 5000, "Die Arbeitsstation speicher (Prozess 200) hält das Verzeichnis"},
      {"leer", liegt(""), 0, gnadenfrist_ms,
       "Sperrdatei übernommen: faelreorg.lck ohne vollständigen Inhalt"},
      {"abgerissen", liegt(von(ich).substr(0, 30)), 0, gnadenfrist_ms, "ohne vollständigen Inhalt"},
      {"Nullbytes", liegt(std::string(40, '\0')), 0, gnadenfrist_ms, "ohne vollständigen Inhalt"},
      {"unvollständig, dann von einer anderen Arbeitsstation vervollständigt",
       [&](Verzeichnis& v) {
         const std::string ganz = von({"buero-pc2", 4711, "x"});
         v.p.datei(sperre, als_bytes(ganz.substr(0, 25)));
         auto zaehler = std::make_shared<int>(0);
         v.p.eingriff = [&v, ganz, zaehler](const Operation& o) {
           if (o.op == Op::schlafen && ++*zaehler == 5) v.p.datei(sperre, als_bytes(ganz));
           return Eingriff{};
         };
       },
       70, 1000 + 5000, "Die Arbeitsstation buero-pc2"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    auto v = verzeichnis();
    f.aufbau(*v);
    const auto vorher = v->p.dateien();
    // While the run holds the directory, its lock file names it.
    std::string waehrend;
    auto aufbau_eingriff = v->p.eingriff;
    v->p.eingriff = [&](const Operation& o) {
      if (o.op == Op::oeffnen && o.pfad == "/daten/stam.DAT")
        waehrend = text_von(v->p.inhalt(sperre));
      return aufbau_eingriff ? aufbau_eingriff(o) : Eingriff{};
    };
    const Lauf l = lauf_mit_bericht(*v);
    EXPECT_EQ(l.status, f.status) << l.bericht;
    EXPECT_EQ(v->p.geschlafen, f.geschlafen);
    EXPECT_EQ(l.gewartet, f.geschlafen >= 1000);
    EXPECT_NE(l.bericht.find(f.im_bericht), std::string::npos) << l.bericht;
    if (f.status == 0) {
      EXPECT_FALSE(v->gibt(sperrname)) << text_von(v->inhalt(sperrname));
      const auto inhaber = sperrinhaber(waehrend);
      ASSERT_TRUE(inhaber) << waehrend;
      EXPECT_EQ(inhaber->prozess.rechner, ich.rechner);
      EXPECT_EQ(inhaber->prozess.nummer, ich.nummer);
      EXPECT_EQ(inhaber->prozess.kennung, ich.kennung);
      EXPECT_EQ(inhaber->beginn, "15.03.2005 12:00:00");
    } else {
      // Nothing changed: the other workstation's lock file stays as it is.
      auto danach = v->p.dateien();
      danach.erase(protokoll);
      auto soll = vorher;
      soll[sperre] = v->inhalt(sperrname);
      EXPECT_TRUE(sperrinhaber(text_von(soll[sperre])));
      EXPECT_TRUE(gleiche_dateien(danach, soll));
    }
  }
}

// Two runs that take over at the same moment: each goes on only where the lock file that
// stands there is its own, and gives the lock file another run has just created (maybe not
// yet written) the whole time to be written.
TEST(Sperrdatei, ZweiUebernahmenZugleich) {
  const std::string fremd = von({"buero-pc2", 4711, "x"});
  const auto ist_meine = [](const Bytes& b) {
    const auto inhaber = sperrinhaber(text_von(b));
    return inhaber && inhaber->prozess.nummer == SpeicherPlattform().prozess.nummer;
  };
  struct Fall {
    const char* was;
    std::string vorgefunden;  // the abandoned lock file the run finds
    // What the other run does, before each operation of this one.
    std::function<Eingriff(Verzeichnis&, const Operation&, bool& getan)> andere;
  };
  const Fall faelle[] = {
      {"die andere legt ihre gleich nach dem Löschen an", "",
       [&](Verzeichnis& v, const Operation& o, bool& getan) {
         // The other run removed the abandoned file first and created its own, still empty:
         // this run's removal finds nothing. The other writes its text at the next pause.
         if (o.op == Op::loeschen && o.pfad == sperre && !getan) {
           getan = true;
           v.p.datei(sperre, Bytes());
           return Eingriff{Eingriff::fehler, code::nicht_gefunden};
         }
         if (o.op == Op::schlafen && getan && v.inhalt(sperrname).empty())
           v.p.datei(sperre, als_bytes(fremd));
         return Eingriff{};
       }},
      {"die andere ersetzt die eben geschriebene", von({"speicher", 200, "boot1/7"}),
       [&](Verzeichnis& v, const Operation& o, bool& getan) {
         // Right after this run wrote and flushed its own, the other run, which had judged the
         // abandoned file at the same moment, removed this one and created its own.
         if (o.op == Op::verzeichnis_sichern && !getan && v.gibt(sperrname) &&
             ist_meine(v.inhalt(sperrname))) {
           getan = true;
           v.p.entferne(sperre);
           v.p.datei(sperre, als_bytes(fremd));
         }
         return Eingriff{};
       }},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    auto v = verzeichnis();
    v->p.datei(sperre, als_bytes(f.vorgefunden));
    bool getan = false;
    v->p.eingriff = [&](const Operation& o) { return f.andere(*v, o, getan); };
    const Bytes alt = v->inhalt("FL200502.DAT");
    const Lauf l = lauf_mit_bericht(*v, 3);
    // The other workstation holds the directory: this run waits for it and changes nothing.
    EXPECT_TRUE(getan);
    EXPECT_EQ(l.status, 70) << l.bericht;
    EXPECT_NE(l.bericht.find("Die Arbeitsstation buero-pc2 (Prozess 4711)"), std::string::npos)
        << l.bericht;
    ASSERT_TRUE(v->gibt(sperrname));
    EXPECT_EQ(text_von(v->inhalt(sperrname)), fremd);
    EXPECT_EQ(v->inhalt("FL200502.DAT"), alt);
    EXPECT_FALSE(v->gibt("FL200503.DAT"));
  }
}

// A lock file removed by its run between two operations of this one: a network share answers
// the next operation on the open file as a missing path (76). That is the other run having
// finished, not a missing directory: the run goes on.
TEST(Sperrdatei, VerschwindetZwischenZweiOperationen) {
  const Prozess ich = SpeicherPlattform().prozess;
  struct Fall {
    const char* was;
    Op op;
    bool eigene;  // the run's own lock file, just created
  };
  const Fall faelle[] = {
      {"beim Lesen der Länge", Op::laenge, false},
      {"beim Lesen", Op::lesen, false},
      {"beim Schreiben der eigenen", Op::schreiben, true},
      {"beim Sichern der eigenen", Op::sichern, true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    auto v = verzeichnis();
    if (!f.eigene) {
      v->p.prozesse[200] = "boot1/7";
      v->p.datei(sperre, als_bytes(von({ich.rechner, 200, "boot1/7"})));
    }
    bool getan = false;
    v->p.eingriff = [&](const Operation& o) {
      if (getan || o.op != f.op || o.pfad != sperre) return Eingriff{};
      getan = true;
      v->p.entferne(sperre);
      return Eingriff{Eingriff::fehler, code::pfad_fehlt};
    };
    const Lauf l = lauf_mit_bericht(*v);
    EXPECT_TRUE(getan);
    EXPECT_EQ(l.status, 0) << l.bericht;
    EXPECT_FALSE(v->gibt(sperrname));
    EXPECT_FALSE(v->gibt("FL200502.DAT"));
  }
}

// The wait the message names, in the number's form: "1 Sekunde", "2 Sekunden".
TEST(Sperrdatei, WartezeitInDerMeldung) {
  for (const auto& [wartezeit, text] :
       {std::pair{1, "und hat es in 1 Sekunde nicht freigegeben."},
        std::pair{2, "und hat es in 2 Sekunden nicht freigegeben."}}) {
    SCOPED_TRACE(wartezeit);
    auto v = verzeichnis();
    v->p.datei(sperre, als_bytes(von({"buero-pc2", 4711, "x"})));
    const Lauf l = lauf_mit_bericht(*v, wartezeit);
    EXPECT_EQ(l.status, 70);
    EXPECT_NE(l.bericht.find(text), std::string::npos) << l.bericht;
  }
}

TEST(Sperrdatei, WirdAufgehobenAuchBeimFehler) {
  auto v = verzeichnis();
  v->p.eingriff = [](const Operation& o) {
    return o.op == Op::lesen && o.pfad == "/daten/stam.DAT" ? Eingriff{Eingriff::fehler, 72}
                                                            : Eingriff{};
  };
  EXPECT_EQ(lauf(v->p, mit_wartezeit(5)), 72);
  EXPECT_FALSE(v->gibt(sperrname));
}

// Held, it is on disk: a power loss while the run works keeps it, whole, for the next run of
// this machine to take over (rather than for another workstation to run beside a half-done
// one when the file server lost it).
TEST(Sperrdatei, HaeltEinenStromausfallAus) {
  auto v = verzeichnis();
  v->p.eingriff = [](const Operation& o) {
    return o.op == Op::oeffnen && o.pfad == "/daten/stam.DAT" ? Eingriff{Eingriff::abbruch}
                                                              : Eingriff{};
  };
  EXPECT_THROW(lauf(v->p, mit_wartezeit(5)), Abbruch);
  v->p.stromausfall(Ausfall::geordnet);
  ASSERT_TRUE(v->gibt(sperrname));
  EXPECT_TRUE(sperrinhaber(text_von(v->inhalt(sperrname))));
}

// The preview and the check wait as the run would, and never create or remove the lock file.
TEST(Sperrdatei, VorschauUndPruefungWartenOhneSieAnzulegen) {
  const Prozess ich = SpeicherPlattform().prozess;
  struct Fall {
    const char* was;
    std::string sperrdatei;  // "" for none
    int status_vorschau, status_pruefung;
    const char* befund;  // of the check
  };
  const Fall faelle[] = {
      {"keine", "", 0, 0, ""},
      {"verlassen", von({ich.rechner, 200, "boot1/7"}), 0, 1,
       "Die Sperrdatei faelreorg.lck eines abgebrochenen Laufs (Arbeitsstation speicher, Prozess "
       "200, Beginn 22.12.2026 12:00:00) liegt noch im Verzeichnis; der nächste Lauf übernimmt "
       "sie."},
      {"andere Arbeitsstation", von({"buero-pc2", 4711, "x"}), 70, 70, ""},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    auto v = verzeichnis();
    if (!f.sperrdatei.empty()) v->p.datei(sperre, als_bytes(f.sperrdatei));
    const auto vorher = v->p.dateien();
    std::string text, fehler;
    const auto schreibe = [&](std::string_view t) { return text += t, true; };
    EXPECT_EQ(vorschau(v->p, vorschau_mit_wartezeit(3), schreibe, fehler), f.status_vorschau)
        << text;
    if (f.status_vorschau == 70) {
      EXPECT_NE(text.find("fehler,,,,,,,\"Code 70: Die Arbeitsstation buero-pc2"),
                std::string::npos)
          << text;
    }
    text.clear();
    EXPECT_EQ(pruefen(v->p, schreibe, fehler, {}, 3), f.status_pruefung) << text;
    EXPECT_NE(text.find(f.befund), std::string::npos) << text;
    if (f.status_pruefung == 70) {
      EXPECT_NE(fehler.find("Die Arbeitsstation buero-pc2"), std::string::npos) << fehler;
    }
    EXPECT_EQ(v->p.dateien(), vorher);
    for (const Operation& o : v->p.vorgaenge) {
      EXPECT_FALSE(o.pfad == sperre && (o.op == Op::anlegen || o.op == Op::loeschen))
          << opname(o.op);
    }
  }
  // A live run of this machine is waited for, however long it takes.
  auto v = verzeichnis();
  v->p.prozesse[200] = "boot1/7";
  v->p.datei(sperre, als_bytes(von({ich.rechner, 200, "boot1/7"})));
  geht_nach(v->p, 30);
  std::string text, fehler;
  int meldungen = 0;
  EXPECT_EQ(vorschau(
                v->p, vorschau_mit_wartezeit(1, [&] { ++meldungen; }),
                [&](std::string_view t) { return text += t, true; }, fehler),
            0)
      << text;
  EXPECT_EQ(v->p.geschlafen, 6000);
  EXPECT_EQ(meldungen, 1);
  EXPECT_EQ(text.find("sperre_uebernehmen"), std::string::npos) << text;
}

}  // namespace
}  // namespace fael::test
