/*
 * Reads the master file into memory in a single pass and serves its records by number. One length
 * taken at opening bounds both the records kept and those streamed to the callback, so later
 * growth goes unnoticed, and a file that shrinks meanwhile yields fewer records. The object holds
 * no open file afterwards.
 */
#include "files/stammdatei.h"

#include <algorithm>
#include <cstring>

namespace fael {

Stammdatei::Stammdatei(std::vector<char> bytes, std::uint64_t laenge, bool angelegt)
    : bytes_(std::move(bytes)), laenge_(laenge), angelegt_(angelegt) {
  // Drops a torn last record: 1000 bytes keep 999, three records of 333.
  bytes_.resize(bytes_.size() / stamlaenge * stamlaenge);
}

Stammdatei Stammdatei::lesen(Datenverzeichnis& dv, std::uint64_t hoechstens,
                             const std::function<void(std::uint64_t, const Stamsatz&)>& darueber) {
  auto datei = dv.oeffnen(stamname, true);
  const bool angelegt = datei->angelegt();
  const std::uint64_t laenge = datei->laenge();
  const std::uint64_t saetze = std::min(laenge / stamlaenge, hoechstens);
  std::vector<char> bytes(saetze * stamlaenge);
  if (!bytes.empty()) bytes.resize(datei->lesen(0, bytes));  // fewer only if it shrank meanwhile
  if (darueber) {
    std::vector<char> block(2048 * stamlaenge);
    Stamsatz satz;
    for (std::uint64_t n = saetze + 1; n <= laenge / stamlaenge;) {
      const std::uint64_t anzahl = std::min<std::uint64_t>(2048, laenge / stamlaenge - n + 1);
      const std::size_t gelesen =
          datei->lesen((n - 1) * stamlaenge, std::span(block).first(anzahl * stamlaenge));
      // Without this stop, a file that shrank would leave n unchanged and the loop endless.
      if (gelesen < stamlaenge) break;
      // A short read advances n by its whole records, and the next block resumes there.
      for (std::size_t pos = 0; pos + stamlaenge <= gelesen; pos += stamlaenge, ++n) {
        std::memcpy(satz.bytes.data(), block.data() + pos, stamlaenge);
        darueber(n, satz);
      }
    }
  }
  datei->schliessen();
  return Stammdatei(std::move(bytes), laenge, angelegt);
}

Stamsatz Stammdatei::satz(std::uint64_t n) const {
  if (n < 1) throw Fehler(code::satznummer, "Satznummer unter 1");
  Stamsatz s;  // bytes behind the end read as 0
  if (n <= gelesen()) std::memcpy(s.bytes.data(), bytes_.data() + (n - 1) * stamlaenge, stamlaenge);
  return s;
}

}  // namespace fael
