#include "frame/laufbericht.h"

#include <cstdio>

#include "frame/texte.h"
#include "platform/cp437.h"

namespace fael {

namespace {

constexpr std::size_t gezeigte_eintraege = 20;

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

void Laufbericht::uebertragen(const std::string&, const std::string& ziel, std::span<const char>) {
  if (fortsetzung_)
    ++fortgesetzt_;
  else
    zaehle(uebertragen_, ziel);
}

void Laufbericht::ende(int status, const std::string& detail, bool ohne_menue) {
  status_ = status;
  detail_ = detail;
  ohne_menue_ = ohne_menue;
}

std::string Laufbericht::text(const Zeitpunkt* kopf, const std::string& verzeichnis) const {
  std::string t;
  if (kopf) {
    char zeit[64];
    std::snprintf(zeit, sizeof zeit, "%04d-%02d-%02d %02d:%02d:%02d", kopf->datum.jahr,
                  kopf->datum.monat, kopf->datum.tag, kopf->stunde, kopf->minute, kopf->sekunde);
    t += std::string(zeit) + "  " + verzeichnis + "\n";
  }
  if (ohne_sperre_) t += "  Das Dateisystem bietet keine Sperren; ohne Sperre gelaufen.\n";
  if (journal_verworfen_)
    t += "  Ein beim Schreiben abgebrochenes Journal wurde verworfen (nichts war übertragen).\n";
  if (!fortsetzungsziel_.empty() && fortsetzung_fertig_)
    t += "  Unterbrochener Übertrag abgeschlossen: " + anzahl(fortgesetzt_, "Satz", "Sätze") +
         " nach " + fortsetzungsziel_ + ".\n";
  else if (!fortsetzungsziel_.empty())
    t += "  Unterbrochener Übertrag nach " + fortsetzungsziel_ + " nicht abgeschlossen" +
         (fortgesetzt_ > 0 ? " (" + anzahl(fortgesetzt_, "Satz", "Sätze") + " übertragen)" : "") +
         ".\n";
  if (stam_angelegt_) t += "  stam.DAT fehlte und wurde leer angelegt.\n";
  if (!ohne_ruecknahme_.empty())
    t += "  Dieser Lauf kann nicht zurückgenommen werden: " + ohne_ruecknahme_ + ".\n";
  for (const auto& [datei, n] : neu_)
    t += "  " + datei + ": " + anzahl(n, "neuer Satz", "neue Sätze") + "\n";
  for (const auto& [ziel, n] : uebertragen_)
    t += "  Nach " + ziel + " übertragen: " + anzahl(n, "offener Satz", "offene Sätze") + "\n";
  t += "  " + anzahl(entfallen_, "geschlossener Satz entfallen", "geschlossene Sätze entfallen") +
       ", " + anzahl(geloescht_, "Datei", "Dateien") + " gelöscht.\n";
  if (nicht_planbar_ > 0) {
    t += "  Nicht planbar: " + anzahl(nicht_planbar_, "Eintrag", "Einträge") + "\n";
    for (const std::string& z : nicht_planbar_zeilen_) t += "    " + z + "\n";
    if (nicht_planbar_ > nicht_planbar_zeilen_.size())
      t += "    ... und " + std::to_string(nicht_planbar_ - nicht_planbar_zeilen_.size()) +
           " weitere\n";
  }
  if (status_ != 0)
    t += "  Ergebnis: Fehler, Code " + std::to_string(status_) + ": " + detail_ + "\n";
  else
    t += ohne_menue_ ? "  Ergebnis: fertig (ohne Hauptmenü).\n"
                     : "  Ergebnis: fertig, das Hauptmenü wird gestartet.\n";
  return t;
}

void Laufbericht::protokollieren(Plattform& p, const std::string& datei,
                                 const std::string& verzeichnis) const {
  const Zeitpunkt jetzt = p.jetzt();
  const std::string eintrag = text(&jetzt, verzeichnis) + "\n";
  auto log = p.oeffnen(datei, true, Schreibweise::genau);
  if (log->laenge() > 0 && log->laenge() + eintrag.size() > groesste_logdatei) {
    log->schliessen();
    p.umbenennen(datei, datei + ".1");
    log = p.oeffnen(datei, true, Schreibweise::genau);
  }
  log->schreiben(log->laenge(), eintrag);
  log->schliessen();
}

}  // namespace fael
