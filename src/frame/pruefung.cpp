#include "frame/pruefung.h"

#include <algorithm>
#include <map>
#include <new>
#include <vector>

#include "dates/datum.h"
#include "files/faelligkeitsdatei.h"
#include "files/stammdatei.h"
#include "frame/lauf.h"
#include "frame/laufkontext.h"
#include "frame/texte.h"
#include "frame/vorschau.h"
#include "platform/cp437.h"
#include "platform/namen.h"
#include "platform/ueberlagerung/ueberlagerung.h"
#include "reorg/erhebung.h"
#include "reorg/journal.h"
#include "reorg/planung.h"
#include "reorg/ruecknahme.h"
#include "reorg/uebertrag.h"

namespace fael {

namespace {

class Befunde final : public Bericht {
 public:
  std::vector<std::string> zeilen;
  void stammdatei_angelegt() override {
    zeilen.push_back("stam.DAT fehlt; der Lauf legt sie leer an.");
  }
  void nicht_planbar(const NichtPlanbar& n) override {
    zeilen.push_back("Satz " + std::to_string(n.satznr) + " (" + cp437_zur_anzeige(n.name) +
                     ") wird nicht geplant: " + grundtext(n.grund, n.feld));
  }
  void datum_unlesbar(const NichtPlanbar& n) override {
    zeilen.push_back("Satz " + std::to_string(n.satznr) + " (" + cp437_zur_anzeige(n.name) +
                     "): " + grundtext(n.grund, n.feld) +
                     "; es wird nach den Stellen der Datumsform gelesen und so geplant.");
  }
};

// What the run does first with a journal of a stopped run, found by doing it over the overlay.
class Journalbefund final : public Bericht {
 public:
  std::string text;
  void journal_verworfen() override {
    text = std::string(journalname) +
           ": beim Schreiben abgebrochen, noch nichts übertragen; der nächste Lauf verwirft es.";
  }
  void journal_fortgesetzt(const std::string& ziel, const std::vector<std::string>&) override {
    text = std::string(journalname) + ": ein Übertrag nach " + ziel +
           " wurde unterbrochen; der nächste Lauf schließt ihn ab.";
  }
};

// What an undo would restore, counted as the preview of it finds it.
class Ruecknahmebefund final : public Ruecknahmebericht {
 public:
  std::string welcher;
  std::uint64_t zu_entfernen = 0, zu_holen = 0, zu_setzen = 0;
  void lauf(const Ruecknahmebuch& b, bool) override { welcher = als_anzeige(b.beginn); }
  void entfernt(const std::string&) override { ++zu_entfernen; }
  void zurueckgeholt(const std::string&, const std::string&) override { ++zu_holen; }
  void zurueckgesetzt(const std::string&, std::uint64_t, std::uint64_t) override { ++zu_setzen; }
};

// Whether the last run can be taken back, and what that would restore: told beside the
// findings, no finding of its own (an undo is there after every run).
std::string ruecknahme_moeglich(Plattform& echt, const std::string& pfad) {
  Datenverzeichnis dv(echt, pfad);
  Ruecknahmebefund r;
  try {
    zuruecknehmen(dv, r, true);
  } catch (const Fehler& f) {
    return "Rücknahme: faelreorg --undo endet mit Code " + std::to_string(f.code()) + ": " +
           f.what() + ".";
  }
  return "Rücknahme: faelreorg --undo nähme den Lauf vom " + r.welcher + " zurück (" +
         anzahl(r.zu_entfernen, "Datei", "Dateien") + " entfernt, " + std::to_string(r.zu_holen) +
         " zurückgeholt, " + std::to_string(r.zu_setzen) + " zurückgesetzt).";
}

}  // namespace

int pruefen(Plattform& echt, const std::function<bool(std::string_view)>& schreibe,
            std::string& fehler, const std::function<void()>& wartet) {
  Befunde b;
  try {
    const Laufkontext k = laufkontext(echt.arbeitsverzeichnis(), echt.heute());
    // Over the overlay, so that not even a missing stam.DAT is created.
    Ueberlagerung u(echt, k.pfad);
    Datenverzeichnis dv(u, k.pfad);
    dv.sperren(true, wartet);
    // A file that cannot be read is a finding of its own; the check goes on with the rest.
    const auto befund = [&](const Fehler& f) {
      b.zeilen.push_back(std::string(f.what()) + "; der Lauf endet hier mit Code " +
                         std::to_string(f.code()) + ".");
    };
    try {
      Journalbefund j;
      wiederherstellen(dv, j);
      if (!j.text.empty()) b.zeilen.push_back(j.text);
    } catch (const Fehler& f) {
      b.zeilen.push_back(std::string(journalname) + ": der nächste Lauf endet mit Code " +
                         std::to_string(f.code()) + " und ändert nichts: " + f.what() +
                         ". Siehe faelreorg(1), EXIT-STATUS " + std::to_string(f.code()) + ".");
    }
    try {
      plane(stammdatei_lesen(dv, b), planfenster(k.monatnr, k.jahrnr), b);
    } catch (const Fehler& f) {
      befund(f);
    }

    // The data files as they lie in the directory.
    std::map<double, std::vector<std::string>> monate;
    for (const std::string& name : dv.eintraege()) {
      const double monat = monat_aus_name(name);
      if (monat == 0) continue;
      monate[monat].push_back(name);
      try {
        Faelligkeitsdatei f(dv, name, false, Schreibweise::genau);
        if (!f.offen()) {
          b.zeilen.push_back(name + " ist ein Verweis auf eine Datei, die es nicht gibt.");
          continue;
        }
        char probe[1];
        if (f.laenge() > 0) f.roh_lesen(0, probe);
        const std::uint64_t rest = f.laenge() - f.anhaengeposition();
        if (rest > 0)
          b.zeilen.push_back(name + " endet mit " + anzahl(rest, "Byte", "Bytes") +
                             ", die keinen ganzen Satz bilden (ein abgebrochener Schreibvorgang); "
                             "sie entfallen beim Übertrag oder werden vom nächsten Satz "
                             "überschrieben.");
      } catch (const Fehler& f) {
        befund(f);
      }
    }
    for (const auto& [monat, namen] : monate) {
      if (namen.size() < 2) continue;
      std::string liste;
      for (const std::string& n : namen) liste += (liste.empty() ? "" : " und ") + n;
      b.zeilen.push_back(liste +
                         ": mehrere Schreibweisen eines Monats; jede ist eine eigene "
                         "Datei (eine vergangene wird jede für sich übertragen).");
    }
    // What the next run would end with, found by carrying the rest of it out over the same
    // overlay, its journal already done above: a past file that may not be deleted, a
    // directory files may not be created in. Said once when a finding above names it already.
    try {
      Bericht still;
      reorganisieren(u, k, still);
    } catch (const Fehler& f) {
      const std::string was = f.what();
      if (std::none_of(b.zeilen.begin(), b.zeilen.end(),
                       [&](const std::string& z) { return z.find(was) != std::string::npos; }))
        b.zeilen.push_back("Der nächste Lauf endet mit Code " + std::to_string(f.code()) + ": " +
                           was + ". Siehe faelreorg(1), EXIT-STATUS " + std::to_string(f.code()) +
                           ".");
    }
  } catch (const Fehler& f) {
    fehler = f.what();
    return f.code();
  } catch (const std::bad_alloc&) {
    fehler = "Nicht genug Speicher";
    return code::kein_speicher;
  } catch (const Zwischendateifehler& f) {
    fehler = zwischendatei_fehlt(f);
    return ausgabe_fehlgeschlagen;
  }
  if (b.zeilen.empty()) return 0;
  try {
    b.zeilen.push_back(ruecknahme_moeglich(echt, echt.arbeitsverzeichnis()));
  } catch (const Fehler&) {
    // The directory could be read a moment ago; the findings stand without it.
  }
  for (const std::string& z : b.zeilen)
    if (!schreibe(z + "\n")) return ausgabe_fehlgeschlagen;
  return etwas_gefunden;
}

}  // namespace fael
