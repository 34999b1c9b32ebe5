#include "reorg/kopien.h"

#include <map>
#include <vector>

#include "files/faelligkeitsdatei.h"
#include "reorg/erhebung.h"

namespace fael {

bool gleiche_bytes(Datenverzeichnis& dv, const std::string& a, const std::string& b) {
  Faelligkeitsdatei erste(dv, a, false, Schreibweise::genau);
  Faelligkeitsdatei zweite(dv, b, false, Schreibweise::genau);
  if (!erste.offen() || !zweite.offen() || erste.laenge() != zweite.laenge()) return false;
  std::vector<char> x(64 * 1024), y(x.size());
  for (std::uint64_t pos = 0; pos < erste.laenge(); pos += x.size()) {
    erste.roh_lesen(pos, x);
    zweite.roh_lesen(pos, y);
    if (x != y) return false;
  }
  return true;
}

void kopien_entfernen(Datenverzeichnis& dv, const Planfenster& fenster, Bericht& bericht) {
  // altdateien() orders the spellings of one month with the usual one first.
  std::map<double, std::vector<std::string>> monate;
  for (std::string& name : altdateien(dv.eintraege(), fenster.schlussmon + 1))
    monate[monat_aus_name(name)].push_back(std::move(name));
  for (const auto& [monat, namen] : monate) {
    for (std::size_t i = 1; i < namen.size(); ++i) {
      if (!gleiche_bytes(dv, namen[0], namen[i])) continue;
      dv.loeschen(namen[i], Schreibweise::genau);
      bericht.kopie_geloescht(namen[i], namen[0]);
    }
  }
  // A copy brought back by a power loss would differ once the first spelling changed: the
  // directory is made durable before that, by planning before its first append to a file and
  // by the journal before anything is carried.
}

}  // namespace fael
