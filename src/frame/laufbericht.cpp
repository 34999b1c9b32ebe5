/*
 * Gathers what a run tells of itself through the Bericht callbacks into counters and lists, and
 * turns these into German text. text() and warnungen() read that state and change nothing, so they
 * can be asked more than once. ende() and, after a failure, nach_fehler() have to come before
 * them, because the result, the advice and one of the warnings depend on what they set.
 * protokollieren() uses the same text with a dated heading for the log.
 */
#include "frame/laufbericht.h"

#include <cstdio>

#include "frame/texte.h"
#include "platform/cp437.h"

namespace fael {

namespace {

// Later entries are counted without a line: of 23 entries 20 keep theirs, and zaehlungen() gives
// the other 3 as a number.
constexpr std::size_t gezeigte_eintraege = 20;

// Looks at the last entry alone, so the calls for one file have to come in a row: A, A, B gives A
// 2 and B 1, while a later A would open a second entry.
void zaehle(std::vector<std::pair<std::string, std::uint64_t>>& liste, const std::string& datei) {
  if (liste.empty() || liste.back().first != datei) liste.emplace_back(datei, 0);
  ++liste.back().second;
}

}  // namespace

void Laufbericht::nicht_planbar(const NichtPlanbar& n) {
  if (++nicht_planbar_ <= gezeigte_eintraege)
    nicht_planbar_zeilen_.push_back("Satz " + std::to_string(n.satznr) + " (" +
                                    cp437_zur_anzeige(n.name) + "): " + grundtext(n.grund, n.feld));
}

void Laufbericht::neu(const std::string& datei, std::span<const char>) { zaehle(neu_, datei); }

// While abschnitt() stands at the journal's section, records go into one number without their
// target, since the journal's own line names it from fortsetzungsziel_.
void Laufbericht::uebertragen(const std::string&, const std::string& ziel, std::span<const char>) {
  if (fortsetzung_)
    ++fortgesetzt_;
  else
    zaehle(uebertragen_, ziel);
}

// Until this is called status_ is 0, which text() reports as a finished run.
void Laufbericht::ende(int status, const std::string& detail, bool ohne_menue) {
  status_ = status;
  detail_ = detail;
  ohne_menue_ = ohne_menue;
}

// What the run did, line by line, before its result.
void Laufbericht::zaehlungen(std::string& t) const {
  if (!sperre_uebernommen_.empty()) t += "  Sperrdatei übernommen: " + sperre_uebernommen_ + ".\n";
  if (journal_verworfen_)
    t += "  Ein beim Schreiben abgebrochenes Journal wurde verworfen (nichts war übertragen).\n";
  // A journal of a stopped run is finished first: the normal course after an interruption.
  // What the stopped run had carried is not counted again (its record counted it).
  std::string saetze;
  if (fortgesetzt_ > 0)
    saetze = anzahl(fortgesetzt_, "offener Satz", "offene Sätze") + " übertragen";
  if (vorgefunden_ > 0)
    saetze += (saetze.empty() ? "" : ", ") +
              anzahl(vorgefunden_, "offener Satz stand", "offene Sätze standen") + " schon darin";
  // fortsetzung_fertig_ turns true when another section begins after the journal's, so a run that
  // stopped inside it gets the second wording. With 2 records carried and 3 found in place, saetze
  // holds both parts, joined by a comma.
  if (!fortsetzungsziel_.empty() && fortsetzung_fertig_)
    t += "  Den Übertrag eines unterbrochenen Laufs nach " + fortsetzungsziel_ +
         " zu Ende gebracht" +
         (saetze.empty() ? " (seine Sätze standen schon darin).\n" : ": " + saetze + ".\n");
  else if (!fortsetzungsziel_.empty())
    t += "  Den Übertrag eines unterbrochenen Laufs nach " + fortsetzungsziel_ +
         " nicht zu Ende gebracht" + (saetze.empty() ? "" : " (" + saetze + ")") + ".\n";
  if (ohne_daten_) t += "  " + std::string(ohne_daten_hinweis) + "\n";
  if (stam_angelegt_) t += "  stam.DAT fehlte und wurde leer angelegt; es wurde nichts geplant.\n";
  if (!ohne_ruecknahme_.empty())
    t += "  Dieser Lauf kann nicht zurückgenommen werden: " + ohne_ruecknahme_ + ".\n";
  for (const auto& [kopie, original] : kopien_)
    t += "  " + kopie + " ist eine Kopie von " + original +
         " (dieselben Bytes): die Kopie gelöscht, der Monat zählt einmal.\n";
  for (const auto& [datei, n] : neu_)
    t += "  " + datei + ": " + anzahl(n, "neuer Satz", "neue Sätze") + "\n";
  // "siehe unten" points to the line text() adds after the result when the status is not 0.
  for (const auto& [ziel, n] : uebertragen_)
    t += "  Nach " + ziel + " übertragen: " + anzahl(n, "offener Satz", "offene Sätze") +
         (uebertrag_offen_ ? " (der Übertrag ist nicht abgeschlossen, siehe unten)" : "") + "\n";
  // entfallen_ grows only when a file's deletion is reported, so closed records of a file still
  // there are left out. "Nichts zu tun" needs status 0, as a failed run may have stopped before
  // its work.
  if (entfallen_ > 0 || geloescht_ > 0)
    t += "  " + anzahl(geloescht_, "vergangene Datei", "vergangene Dateien") + " gelöscht, " +
         anzahl(entfallen_, "geschlossener Satz entfiel", "geschlossene Sätze entfielen") +
         (geloescht_ == 1 ? " mit ihr.\n" : " mit ihnen.\n");
  else if (neu_.empty() && uebertragen_.empty() && fortsetzungsziel_.empty() && status_ == 0)
    t += "  Nichts zu tun: keine neuen Sätze, kein vergangener Monat.\n";
  if (nicht_planbar_ > 0) {
    t += "  Nicht planbar: " + anzahl(nicht_planbar_, "Eintrag", "Einträge") + "\n";
    for (const std::string& z : nicht_planbar_zeilen_) t += "    " + z + "\n";
    if (nicht_planbar_ > nicht_planbar_zeilen_.size())
      t += "    ... und " + std::to_string(nicht_planbar_ - nicht_planbar_zeilen_.size()) +
           " weitere\n";
  }
}

std::string Laufbericht::text(const Zeitpunkt* kopf, const std::string& verzeichnis) const {
  std::string t;
  if (kopf) {
    char zeit[64];
    std::snprintf(zeit, sizeof zeit, "%04d-%02d-%02d %02d:%02d:%02d", kopf->datum.jahr,
                  kopf->datum.monat, kopf->datum.tag, kopf->stunde, kopf->minute, kopf->sekunde);
    t += std::string(zeit) + "  " + verzeichnis + "\n";
  }
  if (!gegeben_) zaehlungen(t);
  if (status_ != 0) {
    t += "  Ergebnis: Fehler, Code " + std::to_string(status_) + ": " + detail_ + "\n";
    if (uebertrag_offen_) t += "  " + std::string(uebertrag_unterbrochen) + "\n";
    if (!ratschlag_.empty()) t += "  Zu tun: " + ratschlag_ + "\n";
  } else
    t += ohne_menue_ ? "  Ergebnis: fertig (ohne Hauptmenü).\n"
                     : "  Ergebnis: fertig, das Hauptmenü wird gestartet.\n";
  return t;
}

std::vector<std::string> Laufbericht::warnungen(const std::string& verzeichnis) const {
  // After a failure its line says it already.
  std::vector<std::string> w;
  // This case also tells of a newly created stam.DAT, so the two never give two warnings. After a
  // failure the second can still apply.
  if (ohne_daten_ && status_ == 0)
    w.push_back("In " + verzeichnis +
                " liegt keine Datendatei (keine FLjjjjmm.DAT, kein Eintrag in stam.DAT): ist es "
                "das richtige Verzeichnis, ist das Netzlaufwerk eingehängt? " +
                (stam_angelegt_ ? "stam.DAT wurde leer angelegt, es wurde nichts geplant."
                                : "Es wurde nichts geplant."));
  else if (stam_angelegt_)
    w.push_back("stam.DAT fehlte in " + verzeichnis +
                " und wurde leer angelegt; es wurde nichts geplant.");
  // Also where the record goes nowhere a person reads (cron's output to /dev/null).
  if (!ohne_ruecknahme_.empty())
    w.push_back("Der Lauf in " + verzeichnis +
                " kann nicht zurückgenommen werden: " + ohne_ruecknahme_ + ".");
  return w;
}

void Laufbericht::protokollieren(Plattform& p, const std::string& datei,
                                 const std::string& verzeichnis, std::uint64_t grenze) const {
  const Zeitpunkt jetzt = p.jetzt();
  const std::string eintrag = text(&jetzt, verzeichnis) + "\n";
  // Its own model: a new log takes owner, group and permissions from its directory, as the data
  // files take them from stam.DAT, so that the start script of each user and the nightly run as
  // the data's owner append to one log.
  auto log = p.oeffnen(datei, true, Schreibweise::genau, datei);
  // An empty log is not moved aside, so a record larger than grenze is still written whole. With
  // grenze 1000 and 900 bytes in the log, a record of 100 stays and one of 101 begins a new log.
  if (grenze > 0 && log->laenge() > 0 && log->laenge() + eintrag.size() > grenze) {
    // Closed before the renaming, as some platforms refuse to rename an open file.
    log->schliessen();
    p.umbenennen(datei, datei + ".1");
    log = p.oeffnen(datei, true, Schreibweise::genau, datei);
  }
  log->schreiben(log->laenge(), eintrag);
  log->schliessen();
}

}  // namespace fael
