#include "reorg/erzeugung.h"

#include <cmath>
#include <map>

#include "dates/zahltext.h"
#include "files/faelligkeitsdatei.h"

namespace fael {

void Satznummern::aufnehmen(std::span<const char> saetze) {
  const Feld& f = faelfelder[stanr];
  for (std::size_t pos = 0; pos + faellaenge <= saetze.size(); pos += faellaenge) {
    const double wert = zahlwert(std::string_view(saetze.data() + pos + f.offset, f.breite));
    if (wert >= 1 && wert <= hoechste_satznr && wert == std::floor(wert))
      da_[static_cast<std::size_t>(wert)] = true;
  }
}

void erzeuge(Datenverzeichnis& dv, const Plan& plan, Bericht& bericht) {
  std::vector<char> neu;
  bool angelegt = false;
  for (const auto& [schluessel, monat] : plan.monate) {
    Faelligkeitsdatei datei(dv, faelname(schluessel), true);
    angelegt |= datei.angelegt();
    Satznummern vorhanden;
    datei.alle_lesen([&](std::span<const char> block) { vorhanden.aufnehmen(block); });
    neu.clear();
    neu.reserve(monat.saetze.size() * faellaenge);
    // Entries with the same due day fall due on the same date of the month.
    std::map<std::array<char, 2>, std::string> daten;
    for (const std::uint32_t i : monat.saetze) {
      const Planeintrag& e = plan.eintraege[i];
      if (vorhanden.enthaelt(e.satznr)) continue;
      vorhanden.setzen(e.satznr);
      auto datum = daten.find(e.ttf);
      if (datum == daten.end()) datum = daten.emplace(e.ttf, drehdatum(monat.text, e.ttf)).first;
      const Faelsatz satz = faelsatz(e, datum->second);
      neu.insert(neu.end(), satz.bytes.begin(), satz.bytes.end());
      bericht.neu(datei.name(), satz.bytes);
    }
    // On disk before the run ends: a length that reaches the disk without its bytes would
    // show the main menu records of zero bytes until the next run.
    if (!neu.empty()) {
      datei.anhaengen(neu);
      datei.sichern();
    }
    datei.schliessen();
  }
  if (angelegt) dv.sichern();
}

}  // namespace fael
