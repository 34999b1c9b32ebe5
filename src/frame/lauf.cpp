#include "frame/lauf.h"

#include <new>

#include "dates/datum.h"
#include "files/datenverzeichnis.h"
#include "files/faelligkeitsdatei.h"
#include "files/sperrdatei.h"
#include "files/stammdatei.h"
#include "frame/bildschirme.h"
#include "frame/laufbericht.h"
#include "frame/texte.h"
#include "reorg/datendateien.h"
#include "reorg/datumsabgleich.h"
#include "reorg/erhebung.h"
#include "reorg/erzeugung.h"
#include "reorg/journal.h"
#include "reorg/kopien.h"
#include "reorg/planung.h"
#include "reorg/uebertrag.h"

namespace fael {

namespace {

void ausfuehren(Datenverzeichnis& dv, const Laufkontext& k, Bericht& bericht,
                const Aufbewahrung& aufbewahrung) {
  // An undo begun and not finished, or a damaged record of the last run, refuses here.
  Aufzeichnung ruecknahme(dv, aufbewahrung,
                          [&](const std::string& g) { bericht.keine_ruecknahme(g); });
  const Planfenster fenster = planfenster(k.monatnr, k.jahrnr);
  // Before anything is changed, also the journal of a stopped run.
  datum_abgleichen(dv, fenster, k.heute, k.datum_bestaetigt, bericht);
  // Copies of a month under a second spelling go first: a journal's carry-over and planning
  // would make them differ. The spelling a journal names stays.
  kopien_entfernen(dv, fenster, journal_namen(journal_lesen(dv)), bericht);
  bericht.abschnitt(Abschnitt::fortsetzung);
  wiederherstellen(dv, fenster.jetztmon, bericht);

  bericht.abschnitt(Abschnitt::planung);
  ruecknahme.vor_der_stammdatei();
  const Stammdatei stam = stammdatei_lesen(dv, bericht);
  const Plan plan = plane(stam, fenster, bericht);
  bericht.geplant(stam, plan);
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

// On the way to the error screen: the run holds the directory no longer. Should the removal
// fail too, the failure that ended the run is the one to show; the next run of this workstation
// takes the lock file over. The run may have stopped right after moving a past file into the
// kept folder, before that folder was flushed: it is flushed first, and where that fails the
// data directory is left unflushed, so that a power loss cannot keep the file's absence there
// without its presence in the folder (a stale lock file is the lesser harm).
void freigeben_nach_fehler(Datenverzeichnis& dv, Sperrdatei& sperre) {
  bool aufbewahrt = false;
  try {
    aufbewahrung_sichern(dv);
    aufbewahrt = true;
  } catch (const Fehler&) {
  }
  try {
    sperre.freigeben(aufbewahrt);
  } catch (const Fehler&) {
  }
}

}  // namespace

void reorganisieren(Plattform& plattform, const Laufkontext& k, Bericht& bericht,
                    const std::function<void()>& wartet, int wartezeit,
                    const Aufbewahrung& aufbewahrung) {
  Datenverzeichnis dv(plattform, k.pfad);
  // Two workstations starting the menu over one shared directory run one after the other: the
  // lock on the directory keeps out the runs its file system's locks reach, the lock file those
  // of other workstations it does not reach (a share without a lock daemon).
  dv.sperren(false, wartet);
  aufbewahrung_sichern(dv);
  Sperrdatei sperre(dv);
  const std::string uebernommen = sperre.nehmen({wartet, wartezeit});
  if (!uebernommen.empty()) bericht.sperre_uebernommen(uebernommen);
  try {
    ausfuehren(dv, k, bericht, aufbewahrung);
  } catch (const Fehler&) {
    freigeben_nach_fehler(dv, sperre);
    throw;
  } catch (const std::bad_alloc&) {
    freigeben_nach_fehler(dv, sperre);
    throw;
  }
  sperre.freigeben();
}

namespace {

// The record goes to standard output where there is no terminal, and on a terminal below the
// screen when asked (the run ended without the main menu); to the log file if asked.
void berichten(Plattform& plattform, const Laufbericht& bericht, const Laufoptionen& optionen,
               const std::string& verzeichnis, bool am_terminal = false) {
  Bildschirm& b = plattform.bildschirm();
  if (b.zeilenweise() || am_terminal) plattform.text_ausgeben(false, bericht.text());
  for (const std::string& w : bericht.warnungen(verzeichnis))
    plattform.text_ausgeben(true, "faelreorg: Warnung: " + w + "\n");
  if (optionen.logdatei.empty()) return;
  try {
    bericht.protokollieren(plattform, optionen.logdatei, verzeichnis, optionen.loggrenze);
  } catch (const Fehler& f) {
    // The reorganisation is done either way; the log is only its record.
    plattform.text_ausgeben(true, "faelreorg: Warnung: das Protokoll " + optionen.logdatei +
                                      " konnte nicht geschrieben werden: " + f.what() + "\n");
  }
}

// Whether the directory holds no data file at all after a failure: perhaps the wrong one.
bool ohne_daten(Plattform& plattform, const std::string& pfad) {
  try {
    Datenverzeichnis dv(plattform, pfad);
    return ohne_datendateien(dv, dv.eintraege());
  } catch (const Fehler&) {
    return false;
  }
}

// Whether a journal lies in the directory after a failure: the carry-over is unfinished.
bool journal_liegt(Plattform& plattform, const std::string& pfad) {
  try {
    return Datenverzeichnis(plattform, pfad).oeffnen(journalname, false) != nullptr;
  } catch (const Fehler&) {
    return false;
  }
}

}  // namespace

int lauf(Plattform& plattform, const Laufoptionen& optionen) {
  Bildschirm& b = plattform.bildschirm();
  Laufbericht bericht;
  std::string pfad, verzeichnis;
  int status = 0;
  std::string detail;
  bool beim_hauptmenue = false;
  try {
    pfad = plattform.arbeitsverzeichnis();
    verzeichnis = pfad.empty() ? std::string(1, plattform.trenner()) : pfad;
    Laufkontext k = laufkontext(pfad, plattform.heute());
    k.datum_bestaetigt = optionen.datum_bestaetigt;
    banner(b, verzeichnis);
    reorganisieren(plattform, k, bericht, [&] { wartemeldung(b); }, optionen.wartezeit,
                   {true, optionen.archiv});
    if (!optionen.hauptmenue) {
      schlussbild(b);
      bericht.ende(0, {}, true);
      berichten(plattform, bericht, optionen, verzeichnis, true);
      return 0;
    }
    beim_hauptmenue = true;
    endbild(b);
    plattform.ausfuehren_pruefen(hauptmenue);
    // Before the hand-over: the program is replaced by the main menu.
    bericht.ende(0, {}, false);
    berichten(plattform, bericht, optionen, verzeichnis);
    bericht.gegeben();
    plattform.ausfuehren(hauptmenue);
    return 0;
  } catch (const Fehler& f) {
    status = f.code();
    detail = f.what();
  } catch (const std::bad_alloc&) {
    status = code::kein_speicher;
    detail = "Nicht genug Speicher";
  }
  // The line stands on its own (a cron mail holds nothing else): what failed, what is left
  // behind, and what to do.
  const bool uebertrag_offen =
      !verzeichnis.empty() && status != code::journal_widerspruch && journal_liegt(plattform, pfad);
  const std::string zu_tun = ratschlag(status, beim_hauptmenue);
  std::string zeile = detail.empty() ? "" : detail + ". ";
  if (uebertrag_offen) zeile += std::string(uebertrag_unterbrochen) + " ";
  // Before the advice: what fails in a mount point whose drive is not mounted (it may not be
  // written, say) is only how the wrong directory shows.
  if (!verzeichnis.empty() && ohne_daten(plattform, pfad)) {
    zeile += std::string(ohne_daten_hinweis) + " ";
    bericht.ohne_datendateien();
  }
  zeile += zu_tun;
  fehlerbild(b, status, zeile);
  if (b.zeilenweise()) plattform.text_ausgeben(true, fehlerzeile(status, verzeichnis, zeile));
  bericht.ende(status, detail, !optionen.hauptmenue);
  bericht.nach_fehler(uebertrag_offen, zu_tun);
  berichten(plattform, bericht, optionen, verzeichnis.empty() ? "?" : verzeichnis);
  return status;
}

}  // namespace fael
