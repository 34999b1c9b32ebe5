#include "reorg/erzeugung.h"

#include <cmath>
#include <optional>

#include "dates/zahltext.h"
#include "files/faelligkeitsdatei.h"

namespace fael {

std::uint32_t satznummer(std::string_view feld) {
  // The form the generation pass writes, up to four digits and then blanks ("17  "), has
  // exactly the value of its digits (all blanks: 0); every other text goes through the
  // numeric reading.
  std::size_t ziffern = 0;
  std::uint32_t nummer = 0;
  while (ziffern < feld.size() && ziffern < 4 && feld[ziffern] >= '0' && feld[ziffern] <= '9')
    nummer = nummer * 10 + static_cast<std::uint32_t>(feld[ziffern++] - '0');
  if (feld.find_first_not_of(' ', ziffern) == std::string_view::npos) return nummer;
  const double wert = zahlwert(feld);
  return wert >= 1 && wert <= hoechste_satznr && wert == std::floor(wert)
             ? static_cast<std::uint32_t>(wert)
             : 0;
}

void Satznummern::aufnehmen(std::span<const char> saetze) {
  const Feld& f = faelfelder[stanr];
  for (std::size_t pos = 0; pos + faellaenge <= saetze.size(); pos += faellaenge)
    if (const std::uint32_t nummer = satznummer({saetze.data() + pos + f.offset, f.breite}))
      da_[nummer] = true;
}

void erzeuge(Datenverzeichnis& dv, const Plan& plan) {
  std::vector<char> neu;
  for (const auto& [schluessel, monat] : plan.monate) {
    Faelligkeitsdatei datei(dv, "FL" + monat.text + ".DAT", true);
    Satznummern vorhanden;
    datei.alle_lesen([&](std::span<const char> block) { vorhanden.aufnehmen(block); });
    neu.clear();
    neu.reserve(monat.saetze.size() * faellaenge);
    // Entries with the same due day fall due on the same date of the month.
    std::vector<std::optional<Faelschluss>> schluesse(plan.tage.size());  // by Plan::tage
    for (const std::uint32_t i : monat.saetze) {
      const Planeintrag& e = plan.eintraege[i];
      if (vorhanden.enthaelt(e.satznr)) continue;
      vorhanden.setzen(e.satznr);
      std::optional<Faelschluss>& schluss = schluesse[e.tag];
      if (!schluss) schluss = faelschluss(monat.text, plan.tage[e.tag]);
      neu.insert(neu.end(), e.kopf.bytes.begin(), e.kopf.bytes.begin() + kopflaenge);
      neu.insert(neu.end(), schluss->begin(), schluss->end());
    }
    datei.anhaengen(neu);
    datei.schliessen();
  }
}

}  // namespace fael
