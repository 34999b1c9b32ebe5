#include "frame/lauf.h"

#include <new>

#include "dates/datum.h"
#include "files/datenverzeichnis.h"
#include "files/faelligkeitsdatei.h"
#include "files/stammdatei.h"
#include "frame/bildschirme.h"
#include "frame/laufbericht.h"
#include "reorg/erhebung.h"
#include "reorg/erzeugung.h"
#include "reorg/planung.h"
#include "reorg/uebertrag.h"

namespace fael {

void reorganisieren(Plattform& plattform, const Laufkontext& k, Bericht& bericht,
                    const std::function<void()>& wartet, const Aufbewahrung& aufbewahrung) {
  Datenverzeichnis dv(plattform, k.pfad);
  // Two workstations starting the menu over one shared directory run one after the other.
  if (!dv.sperren(false, wartet)) bericht.keine_sperre();
  Aufzeichnung ruecknahme(dv, aufbewahrung,
                          [&](const std::string& g) { bericht.keine_ruecknahme(g); });
  bericht.abschnitt(Abschnitt::fortsetzung);
  wiederherstellen(dv, bericht);

  bericht.abschnitt(Abschnitt::planung);
  ruecknahme.vor_der_stammdatei();
  const Stammdatei stam = stammdatei_lesen(dv, bericht);
  const Planfenster fenster = planfenster(k.monatnr, k.jahrnr);
  const Plan plan = plane(stam, fenster, bericht);
  ruecknahme.vor_der_planung(plan);
  erzeuge(dv, stam, plan, bericht);

  bericht.abschnitt(Abschnitt::erhebung);
  ruecknahme.vor_der_erhebung(fenster.jetztmon);
  const std::vector<std::string> alt = erhebe(dv, fenster.jetztmon, bericht);
  bericht.abschnitt(Abschnitt::uebertrag);
  ruecknahme.vor_dem_uebertrag(faelname(fenster.jetztmon));
  uebertrage(dv, faelname(fenster.jetztmon), alt, bericht);
  ruecknahme.abschliessen();
}

namespace {

// The record goes to standard output where there is no terminal, and to the log file if asked.
void berichten(Plattform& plattform, const Laufbericht& bericht, const Laufoptionen& optionen,
               const std::string& verzeichnis) {
  Bildschirm& b = plattform.bildschirm();
  if (b.zeilenweise()) plattform.text_ausgeben(false, bericht.text());
  if (bericht.ohne_sperre())
    plattform.text_ausgeben(true, "faelreorg: Das Dateisystem von " + verzeichnis +
                                      " bietet keine Sperren; ein gleichzeitiger Lauf einer "
                                      "anderen Arbeitsstation wurde nicht abgewartet.\n");
  if (optionen.logdatei.empty()) return;
  try {
    bericht.protokollieren(plattform, optionen.logdatei, verzeichnis);
  } catch (const Fehler& f) {
    // The reorganisation is done either way; the log is only its record.
    plattform.text_ausgeben(true, "faelreorg: Warnung: das Protokoll " + optionen.logdatei +
                                      " konnte nicht geschrieben werden: " + f.what() + "\n");
  }
}

}  // namespace

int lauf(Plattform& plattform, const Laufoptionen& optionen) {
  Bildschirm& b = plattform.bildschirm();
  Laufbericht bericht;
  std::string verzeichnis;
  int status = 0;
  std::string detail;
  try {
    const std::string pfad = plattform.arbeitsverzeichnis();
    verzeichnis = pfad.empty() ? std::string(1, plattform.trenner()) : pfad;
    const Laufkontext k = laufkontext(pfad, plattform.heute());
    banner(b);
    reorganisieren(plattform, k, bericht, [&] { wartemeldung(b); }, {true, optionen.archiv});
    if (!optionen.hauptmenue) {
      schlussbild(b);
      bericht.ende(0, {}, true);
      berichten(plattform, bericht, optionen, verzeichnis);
      return 0;
    }
    endbild(b);
    plattform.ausfuehren_pruefen(hauptmenue);
    // Before the hand-over: the program is replaced by the main menu.
    bericht.ende(0, {}, false);
    berichten(plattform, bericht, optionen, verzeichnis);
    plattform.ausfuehren(hauptmenue);
    return 0;
  } catch (const Fehler& f) {
    status = f.code();
    detail = f.what();
  } catch (const std::bad_alloc&) {
    status = code::kein_speicher;
    detail = "Nicht genug Speicher";
  }
  fehlerbild(b, status, detail);
  if (b.zeilenweise() && !detail.empty())
    plattform.text_ausgeben(true,
                            "faelreorg: Code " + std::to_string(status) + ": " + detail + "\n");
  bericht.ende(status, detail, !optionen.hauptmenue);
  berichten(plattform, bericht, optionen, verzeichnis.empty() ? "?" : verzeichnis);
  return status;
}

}  // namespace fael
