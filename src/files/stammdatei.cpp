#include "files/stammdatei.h"

#include <algorithm>
#include <cstring>

namespace fael {

Stammdatei::Stammdatei(std::vector<char> bytes, std::uint64_t laenge)
    : bytes_(std::move(bytes)), laenge_(laenge) {
  bytes_.resize(bytes_.size() / stamlaenge * stamlaenge);
}

Stammdatei Stammdatei::lesen(Datenverzeichnis& dv, std::uint64_t hoechstens) {
  auto datei = dv.oeffnen(stamname, true);
  const std::uint64_t laenge = datei->laenge();
  const std::uint64_t saetze = std::min(laenge / stamlaenge, hoechstens);
  std::vector<char> bytes(saetze * stamlaenge);
  if (!bytes.empty()) bytes.resize(datei->lesen(0, bytes));  // fewer only if it shrank meanwhile
  datei->schliessen();
  return Stammdatei(std::move(bytes), laenge);
}

Stamsatz Stammdatei::satz(std::uint64_t n) const {
  if (n < 1) throw Fehler(code::satznummer, "Satznummer unter 1");
  Stamsatz s;  // bytes behind the end read as 0
  if (n <= gelesen()) std::memcpy(s.bytes.data(), bytes_.data() + (n - 1) * stamlaenge, stamlaenge);
  return s;
}

}  // namespace fael
