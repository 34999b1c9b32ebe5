#include "reorg/kopien.h"

#include <algorithm>
#include <map>
#include <vector>

#include "files/faelligkeitsdatei.h"
#include "reorg/erhebung.h"

namespace fael {

bool gleiche_bytes(Datenverzeichnis& dv, const std::string& a, const std::string& b) {
  Faelligkeitsdatei erste(dv, a, false, Schreibweise::genau);
  Faelligkeitsdatei zweite(dv, b, false, Schreibweise::genau);
  if (!erste.geoeffnet() || !zweite.geoeffnet() || erste.laenge() != zweite.laenge()) return false;
  std::vector<char> x(64 * 1024), y(x.size());
  for (std::uint64_t pos = 0; pos < erste.laenge(); pos += x.size()) {
    erste.roh_lesen(pos, x);
    zweite.roh_lesen(pos, y);
    if (x != y) return false;
  }
  return true;
}

std::vector<std::pair<std::string, std::string>> kopien_finden(
    Datenverzeichnis& dv, const Planfenster& fenster, const std::vector<std::string>& bevorzugt) {
  // altdateien() orders the spellings of one month with the usual one first; a spelling that a
  // journal names comes before it, as its carry-over goes on with that one.
  std::map<double, std::vector<std::string>> monate;
  for (std::string& name : altdateien(dv.eintraege(), fenster.schlussmon + 1))
    monate[monat_aus_name(name)].push_back(std::move(name));
  std::vector<std::pair<std::string, std::string>> kopien;
  for (auto& [monat, namen] : monate) {
    if (namen.size() < 2) continue;
    std::stable_partition(namen.begin(), namen.end(), [&](const std::string& n) {
      return std::find(bevorzugt.begin(), bevorzugt.end(), n) != bevorzugt.end();
    });
    for (std::size_t i = 1; i < namen.size(); ++i)
      if (gleiche_bytes(dv, namen[0], namen[i])) kopien.emplace_back(namen[i], namen[0]);
  }
  return kopien;
}

void kopien_entfernen(Datenverzeichnis& dv, const Planfenster& fenster,
                      const std::vector<std::string>& bevorzugt, Bericht& bericht) {
  for (const auto& [kopie, original] : kopien_finden(dv, fenster, bevorzugt)) {
    dv.loeschen(kopie, Schreibweise::genau);
    bericht.kopie_geloescht(kopie, original);
  }
  // A copy brought back by a power loss would differ once the first spelling changed: the
  // directory is made durable before that, by the journal's recovery and by the journal
  // before anything is carried, and by planning before its first append to a file.
}

}  // namespace fael
