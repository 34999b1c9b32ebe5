#include "frame/lauf.h"

#include <new>

#include "files/datenverzeichnis.h"
#include "files/faelligkeitsdatei.h"
#include "files/stammdatei.h"
#include "frame/bildschirme.h"
#include "frame/laufkontext.h"
#include "reorg/erhebung.h"
#include "reorg/erzeugung.h"
#include "reorg/planung.h"
#include "reorg/uebertrag.h"

namespace fael {

namespace {

void reorganisieren(Plattform& plattform, const Laufkontext& k) {
  Datenverzeichnis dv(plattform, k.pfad);
  // Two workstations starting the menu over one shared directory run one after the other.
  plattform.sperren(dv.pfad_zu(""));
  wiederherstellen(dv);

  const Stammdatei stam = Stammdatei::lesen(dv, hoechste_satznr);
  const Planfenster fenster = planfenster(k.monatnr, k.jahrnr);
  erzeuge(dv, stam, plane(stam, fenster));

  const std::vector<std::string> alt = erhebe(dv, fenster.jetztmon);
  uebertrage(dv, faelname(fenster.jetztmon), alt);
}

}  // namespace

int lauf(Plattform& plattform) {
  Bildschirm& b = plattform.bildschirm();
  try {
    const std::string pfad = plattform.arbeitsverzeichnis();
    const Laufkontext k = laufkontext(pfad, plattform.heute());
    banner(b);
    reorganisieren(plattform, k);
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
