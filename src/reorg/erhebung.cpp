/*
 * Turns a directory listing into the ordered list of past month files: names become numeric month
 * keys, the keys are filtered and sorted, and only then is each file opened to drop the empty
 * ones.
 */
#include "reorg/erhebung.h"

#include <algorithm>

#include "files/faelligkeitsdatei.h"

namespace fael {

double monat_aus_name(const std::string& name) {
  // The length test comes first: substr(8) throws on a name shorter than that, and the loop below
  // reads up to index 7.
  if (name.size() != 12 || !gleicher_name(name.substr(0, 2), faelvorsilbe) ||
      !gleicher_name(name.substr(8), faelendung))
    return 0;
  double schluessel = 0;
  for (std::size_t i = 2; i < 8; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    schluessel = schluessel * 10 + (name[i] - '0');
  }
  // FL202611.DAT gives 202611 % 100 = 11 and is accepted; FL202613.DAT gives 13 and yields 0.
  const int monat = static_cast<int>(schluessel) % 100;
  return monat >= 1 && monat <= 12 ? schluessel : 0;
}

std::vector<std::string> altdateien(const std::vector<std::string>& eintraege, double jetztmon) {
  std::vector<std::pair<double, std::string>> gefunden;
  for (const std::string& name : eintraege) {
    const double m = monat_aus_name(name);
    // The 0 of a foreign name falls below the lower bound, so it needs no test of its own.
    if (m >= erster_altmonat && m < jetztmon) gefunden.emplace_back(m, name);
  }
  // Names that differ only in letter case are all taken, the usual spelling first.
  std::sort(gefunden.begin(), gefunden.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    const bool a_ueblich = a.second == faelname(a.first), b_ueblich = b.second == faelname(b.first);
    if (a_ueblich != b_ueblich) return a_ueblich;
    return a.second < b.second;
  });
  std::vector<std::string> namen;
  for (auto& [m, name] : gefunden) namen.push_back(std::move(name));
  return namen;
}

std::vector<std::string> erhebe(Datenverzeichnis& dv, double jetztmon, Bericht& bericht) {
  std::vector<std::string> liste;
  if (jetztmon <= erster_altmonat) return liste;
  for (std::string& name : altdateien(dv.eintraege(), jetztmon)) {
    Faelligkeitsdatei datei(dv, name, false, Schreibweise::genau);
    if (!datei.geoeffnet()) continue;
    const bool leer = datei.laenge() == 0;
    // The length is taken before closing, and the file is closed before deletion, which some
    // platforms refuse while it is open.
    datei.schliessen();
    if (leer) {
      dv.loeschen(name, Schreibweise::genau);
      bericht.leer_geloescht(name);
    } else {
      liste.push_back(std::move(name));
    }
  }
  return liste;
}

}  // namespace fael
