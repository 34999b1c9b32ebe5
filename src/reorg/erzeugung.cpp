#include "reorg/erzeugung.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "dates/zahltext.h"
#include "files/faelligkeitsdatei.h"
#include "reorg/erhebung.h"

namespace fael {

std::uint32_t stanr_nummer(std::string_view feld) {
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
    if (const std::uint32_t nummer = stanr_nummer({saetze.data() + pos + f.offset, f.breite}))
      da_[nummer] = true;
}

void erzeuge(Datenverzeichnis& dv, const Stammdatei& stam, const Plan& plan, Bericht& bericht) {
  // The new records of a month, in a buffer kept from month to month (it only grows). Where a
  // record goes to the place that held the same entry's record in the previous month, only
  // the month's fields are written: an entry that falls due every month mostly keeps its
  // place.
  std::vector<char> neu;
  constexpr std::uint32_t keiner = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> eintrag_am_platz;  // the plan entry whose record each place holds
  bool angelegt = false, verzeichnis_gesichert = false;
  // A month under two spellings with different bytes (both kept as files of their own): an
  // entry planned into either is there already. One listing serves the whole pass.
  std::map<double, std::vector<std::string>> schreibweisen;
  for (std::string& name : dv.eintraege())
    if (const double m = monat_aus_name(name); m != 0) schreibweisen[m].push_back(std::move(name));
  for (const auto& [schluessel, monat] : plan.monate) {
    Faelligkeitsdatei datei(dv, faelname(schluessel), true);
    angelegt |= datei.angelegt();
    Satznummern vorhanden;
    datei.alle_lesen([&](std::span<const char> block) { vorhanden.aufnehmen(block); });
    if (const auto weitere = schreibweisen.find(schluessel); weitere != schreibweisen.end())
      for (const std::string& name : weitere->second) {
        if (name == datei.name()) continue;
        Faelligkeitsdatei andere(dv, name, false, Schreibweise::genau);
        if (andere.geoeffnet())
          andere.alle_lesen([&](std::span<const char> block) { vorhanden.aufnehmen(block); });
      }
    neu.resize(std::max(neu.size(), monat.saetze.size() * faellaenge));
    eintrag_am_platz.resize(neu.size() / faellaenge, keiner);
    std::size_t neue = 0;
    // Entries with the same due day fall due on the same date of the month.
    std::vector<std::optional<Faelschluss>> schluesse(plan.tage.size());  // by Plan::tage
    for (const std::uint32_t i : monat.saetze) {
      const Planeintrag& e = plan.eintraege[i];
      if (vorhanden.enthaelt(e.satznr)) continue;
      vorhanden.setzen(e.satznr);
      std::optional<Faelschluss>& schluss = schluesse[e.tagnr];
      if (!schluss) schluss = faelschluss(monat.text, plan.tage[e.tagnr]);
      const std::span<char, faellaenge> satz(neu.data() + neue * faellaenge, faellaenge);
      if (eintrag_am_platz[neue] != i) eintragsfelder(stam, e, satz);
      eintrag_am_platz[neue++] = i;
      monatsfelder(*schluss, satz);
    }
    // On disk before the run ends: a length that reaches the disk without its bytes would
    // show the main menu records of zero bytes until the next run.
    if (neue > 0) {
      const auto geschrieben = std::span<const char>(neu).first(neue * faellaenge);
      // What a killed run left unflushed goes to disk first: a power loss could otherwise keep
      // the new records and lose older bytes before them, a hole of zeros inside the file; and
      // a copy of the file it deleted could come back beside the changed file as another one.
      if (!datei.angelegt()) {
        if (!verzeichnis_gesichert) dv.sichern();
        verzeichnis_gesichert = true;
        datei.sichern();
      }
      datei.anhaengen(geschrieben);
      datei.sichern();
      for (std::size_t pos = 0; pos < geschrieben.size(); pos += faellaenge)
        bericht.neu(datei.name(), geschrieben.subspan(pos, faellaenge));
    }
    datei.schliessen();
  }
  if (angelegt) dv.sichern();
}

}  // namespace fael
