#include "frame/lauf.h"

#include <new>

#include "dates/datum.h"
#include "files/datenverzeichnis.h"
#include "files/faelligkeitsdatei.h"
#include "files/stammdatei.h"
#include "frame/bildschirme.h"
#include "reorg/erhebung.h"
#include "reorg/erzeugung.h"
#include "reorg/planung.h"
#include "reorg/uebertrag.h"

namespace fael {

void reorganisieren(Plattform& plattform, const Laufkontext& k, Bericht& bericht,
                    const std::function<void()>& wartet) {
  Datenverzeichnis dv(plattform, k.pfad);
  // Two workstations starting the menu over one shared directory run one after the other.
  if (!dv.sperren(false, wartet)) bericht.keine_sperre();
  bericht.abschnitt(Abschnitt::fortsetzung);
  wiederherstellen(dv, bericht);

  bericht.abschnitt(Abschnitt::planung);
  const Stammdatei stam =
      Stammdatei::lesen(dv, hoechste_satznr, [&](std::uint64_t satznr, const Stamsatz& satz) {
        // Its number does not fit stanr: not planned, but told.
        if (satz.feld(sta13) == "0") return;
        std::string name(satz.feld(sta01));
        feldkurz(name);
        bericht.nicht_planbar({satznr, name, Planungsgrund::satznummer, {}});
      });
  if (stam.angelegt()) bericht.stammdatei_angelegt();
  const Planfenster fenster = planfenster(k.monatnr, k.jahrnr);
  erzeuge(dv, plane(stam, fenster, bericht), bericht);

  bericht.abschnitt(Abschnitt::erhebung);
  const std::vector<std::string> alt = erhebe(dv, fenster.jetztmon, bericht);
  bericht.abschnitt(Abschnitt::uebertrag);
  uebertrage(dv, faelname(fenster.jetztmon), alt, bericht);
}

int lauf(Plattform& plattform) {
  Bildschirm& b = plattform.bildschirm();
  try {
    const std::string pfad = plattform.arbeitsverzeichnis();
    const Laufkontext k = laufkontext(pfad, plattform.heute());
    banner(b);
    reorganisieren(plattform, k, kein_bericht());
    endbild(b);
    plattform.ausfuehren(hauptmenue);
    return 0;
  } catch (const Fehler& f) {
    fehlerbild(b, f.code());
    return f.code();
  } catch (const std::bad_alloc&) {
    fehlerbild(b, code::kein_speicher);
    return code::kein_speicher;
  }
}

}  // namespace fael
