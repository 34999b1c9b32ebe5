#include "frame/pruefung.h"

#include <algorithm>
#include <map>
#include <new>
#include <optional>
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
#include "reorg/datumsabgleich.h"
#include "reorg/erhebung.h"
#include "reorg/journal.h"
#include "reorg/kopien.h"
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
    if (n.grund == Planungsgrund::beginn)
      beginne.push_back({n.satznr, zeilen.size() - 1, std::string(n.feld)});
  }

  // The master file as read and what it plans: one without entries is named.
  void geplant(const Stammdatei& stam, const Plan& plan) override {
    // One left empty by a run in a directory that had lost it plans nothing, run after run.
    if (!stam.angelegt() && stam.satzanzahl() < 2)
      zeilen.push_back("stam.DAT enthält keinen Eintrag; es wird nichts geplant.");
    beginne_deuten(plan);
  }

  // A start date read by position: which line tells it, and its text.
  struct Beginn {
    std::uint64_t satznr;
    std::size_t zeile;
    std::string text;
  };
  std::vector<Beginn> beginne;

  // What a start date read by position plans: the first due date in the window, and how it
  // stands to the date the text means where that is a date of another form (2027-02-01).
  void beginne_deuten(const Plan& plan) {
    for (const Beginn& b : beginne) {
      std::string erster;
      for (const auto& [monat, m] : plan.monate) {
        for (const std::uint32_t i : m.saetze)
          if (plan.eintraege[i].satznr == b.satznr) {
            const std::string d = drehdatum(m.text, plan.tage[plan.eintraege[i].tagnr]);
            erster = d.substr(6, 2) + "." + d.substr(4, 2) + "." + d.substr(0, 4);
            break;
          }
        if (!erster.empty()) break;
      }
      if (erster.empty()) continue;
      std::string& z = zeilen[b.zeile];
      z.pop_back();  // the full stop
      z += ": der erste Termin ist danach der " + erster;
      if (const std::string gemeint = iso_als_datum(b.text); !gemeint.empty())
        z += ", gemeint ist wohl der " + gemeint + "; das Datum als TT.MM.JJJJ eintragen";
      z += ".";
    }
  }

 private:
  // TT.MM.JJJJ for a text of the form JJJJ-MM-TT, "" for any other.
  static std::string iso_als_datum(const std::string& t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return {};
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
      if (t[i] < '0' || t[i] > '9') return {};
    return t.substr(8, 2) + "." + t.substr(5, 2) + "." + t.substr(0, 4);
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

// Of the rest of the run, what the findings above do not tell already.
class Folgebefunde : public Bericht {
 public:
  explicit Folgebefunde(Befunde& b) : b_(b) {}
  void ohne_datendateien() override {
    const std::string z =
        "Im Verzeichnis liegt keine Datendatei (keine FLjjjjmm.DAT, kein Eintrag in stam.DAT): "
        "ist es das richtige Verzeichnis, ist das Netzlaufwerk eingehängt?";
    if (std::find(b_.zeilen.begin(), b_.zeilen.end(), z) == b_.zeilen.end()) b_.zeilen.push_back(z);
  }

 private:
  Befunde& b_;
};

// The run over the overlay: the findings of its planning, and how far it came. A run that
// stops before planning (a refused date, a journal that does not check out) leaves planning to
// the check itself, which names every entry that plans nothing all the same.
class Laufbefunde final : public Folgebefunde {
 public:
  explicit Laufbefunde(Befunde& b) : Folgebefunde(b) {}
  Befunde planung;
  bool bei_der_planung = false;  // the run came as far as reading stam.DAT
  bool geplant_ = false;         // and planned

  void abschnitt(Abschnitt a) override { bei_der_planung |= a == Abschnitt::planung; }
  void stammdatei_angelegt() override { planung.stammdatei_angelegt(); }
  void nicht_planbar(const NichtPlanbar& n) override { planung.nicht_planbar(n); }
  void datum_unlesbar(const NichtPlanbar& n) override { planung.datum_unlesbar(n); }
  void geplant(const Stammdatei& stam, const Plan& plan) override {
    planung.geplant(stam, plan);
    geplant_ = true;
  }
};

// A failure the check has named already, as the failure itself: its code and its whole text,
// which names the file and what failed there.
struct GemeldeterFehler {
  int code;
  std::string text;
  bool operator==(const GemeldeterFehler&) const = default;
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
            std::string& fehler, const std::function<void()>& wartet, int wartezeit) {
  Befunde b;
  try {
    const Laufkontext k = laufkontext(echt.arbeitsverzeichnis(), echt.heute());
    // Over the overlay, so that not even a missing stam.DAT is created.
    Ueberlagerung u(echt, k.pfad);
    Datenverzeichnis dv(u, k.pfad);
    dv.sperren(true, wartet);
    // A running reorganisation's lock file is waited for on the real directory, before the
    // overlay has looked at it; one left by a run that ended is named.
    Datenverzeichnis wirklich(echt, k.pfad);
    const std::string verlassen = Sperrdatei(wirklich).abwarten({wartet, wartezeit});
    if (!verlassen.empty())
      b.zeilen.push_back("Die Sperrdatei " + verlassen +
                         " liegt noch im Verzeichnis; der nächste Lauf übernimmt sie.");
    // Failures named as findings, so that the run's own failure is not named twice.
    std::vector<GemeldeterFehler> gemeldet;
    const auto gemeldet_als = [&](const Fehler& f) { gemeldet.push_back({f.code(), f.what()}); };
    // A file that cannot be read is a finding of its own; the check goes on with the rest.
    const auto befund = [&](std::vector<std::string>& zeilen, const Fehler& f) {
      gemeldet_als(f);
      zeilen.push_back(std::string(f.what()) + "; der nächste Lauf endet daran mit Code " +
                       std::to_string(f.code()) + ". Siehe faelreorg(1), EXIT-STATUS " +
                       std::to_string(f.code()) + ".");
    };
    const Planfenster fenster = planfenster(k.monatnr, k.jahrnr);
    // As the run does, first the date against the directory: a refused run does nothing else,
    // not even finish a journal.
    bool abgewiesen = false;
    try {
      Folgebefunde folgen(b);
      datum_abgleichen(dv, fenster, k.heute, false, folgen);
    } catch (const Fehler& f) {
      // A month file it cannot read, or a directory it cannot list, is told below with the
      // failure the run ends with there.
      if (f.code() == code::datum_widerspruch) {
        abgewiesen = true;
        gemeldet_als(f);
        b.zeilen.push_back("Der nächste Lauf endet mit Code 91: " + std::string(f.what()) +
                           ". Siehe faelreorg(1), EXIT-STATUS 91.");
      }
    }
    // Copies as the run finds them, before a journal's carry-over would make them differ.
    std::vector<std::pair<std::string, std::string>> kopien;
    try {
      kopien = kopien_finden(dv, fenster, journal_namen(journal_lesen(dv)));
    } catch (const Fehler&) {
      // a file that cannot be read is told below
    }
    if (!abgewiesen) {
      try {
        Journalbefund j;
        wiederherstellen(dv, fenster.jetztmon, j);
        if (!j.text.empty()) b.zeilen.push_back(j.text);
      } catch (const Fehler& f) {
        gemeldet_als(f);
        b.zeilen.push_back(std::string(journalname) + ": der nächste Lauf endet mit Code " +
                           std::to_string(f.code()) + " und ändert nichts: " + f.what() +
                           ". Siehe faelreorg(1), EXIT-STATUS " + std::to_string(f.code()) + ".");
      }
    }
    // The findings of stam.DAT and its planning stand here, told by the run below.
    const std::size_t planstelle = b.zeilen.size();

    // The data files as they lie in the directory.
    std::map<double, std::vector<std::string>> monate;
    for (const std::string& name : dv.eintraege()) {
      const double monat = monat_aus_name(name);
      if (monat == 0) continue;
      monate[monat].push_back(name);
      try {
        Faelligkeitsdatei f(dv, name, false, Schreibweise::genau);
        if (!f.geoeffnet()) {
          // The failure the run meets when it writes there, named as a finding.
          const Fehler verweis(code::zugriff_verweigert,
                               name + " ist ein Verweis auf eine Datei, die es nicht gibt");
          gemeldet_als(verweis);
          b.zeilen.push_back(std::string(verweis.what()) + ".");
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
        befund(b.zeilen, f);
      }
    }
    for (const auto& [kopie, original] : kopien)
      b.zeilen.push_back(kopie + " hat dieselben Bytes wie " + original +
                         " (eine Kopie unter einer zweiten Schreibweise); der nächste Lauf löscht "
                         "die Kopie, der Monat zählt einmal.");
    for (auto& [monat, namen] : monate) {
      std::string liste;
      std::size_t andere = 0;
      for (const std::string& n : namen) {
        if (std::any_of(kopien.begin(), kopien.end(), [&](const auto& k) { return k.first == n; }))
          continue;
        liste += (liste.empty() ? "" : " und ") + n;
        ++andere;
      }
      if (andere > 1)
        b.zeilen.push_back(liste +
                           ": mehrere Schreibweisen eines Monats mit verschiedenen Bytes, jede "
                           "eine eigene Datei; ist der Monat vergangen, überträgt der Lauf die "
                           "offenen Sätze aus jeder und löscht alle.");
    }
    // The rest of the run carried out over the same overlay, its journal already done above:
    // its planning's findings, and the failure the next run would end with (a past file that
    // may not be deleted, a directory files may not be created in). One that reading stam.DAT
    // or planning meets is a finding of stam.DAT; one named above already is not said again.
    Laufbefunde lauf(b);
    std::optional<Fehler> endet;
    try {
      reorganisieren(u, k, lauf, {}, wartezeit);
    } catch (const Fehler& f) {
      if (lauf.bei_der_planung && !lauf.geplant_)
        befund(lauf.planung.zeilen, f);
      else
        endet = f;
    }
    if (!lauf.bei_der_planung) {
      // The run stopped before planning: the check plans itself, so that every entry that
      // plans nothing is named beside what stops the run.
      try {
        const Stammdatei stam = stammdatei_lesen(dv, lauf.planung);
        lauf.planung.geplant(stam, plane(stam, fenster, lauf.planung));
      } catch (const Fehler& f) {
        befund(lauf.planung.zeilen, f);
      }
    }
    b.zeilen.insert(b.zeilen.begin() + static_cast<std::ptrdiff_t>(planstelle),
                    lauf.planung.zeilen.begin(), lauf.planung.zeilen.end());
    if (endet && std::find(gemeldet.begin(), gemeldet.end(),
                           GemeldeterFehler{endet->code(), endet->what()}) == gemeldet.end())
      b.zeilen.push_back("Der nächste Lauf endet mit Code " + std::to_string(endet->code()) + ": " +
                         endet->what() + ". Siehe faelreorg(1), EXIT-STATUS " +
                         std::to_string(endet->code()) + ".");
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
