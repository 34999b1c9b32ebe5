#pragma once
// The generation pass: every planned month's due-date file gets the due records of the plan
// that it does not hold yet. Each month file is read once and written (and flushed) at most
// once.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "files/datenverzeichnis.h"
#include "reorg/bericht.h"
#include "reorg/planung.h"

namespace fael {

void erzeuge(Datenverzeichnis& dv, const Stammdatei& stam, const Plan& plan,
             Bericht& bericht = kein_bericht());

// The master record number that a stanr field stands for: its numeric value when that is a
// whole number from 1 to 9999, otherwise 0.
std::uint32_t stanr_nummer(std::string_view stanr_feld);

// The master record numbers that records of a due-date file stand for.
class Satznummern {
 public:
  Satznummern() : da_(hoechste_satznr + 1, false) {}
  void aufnehmen(std::span<const char> saetze);
  bool enthaelt(std::uint32_t satznr) const { return da_[satznr]; }
  void setzen(std::uint32_t satznr) { da_[satznr] = true; }

 private:
  std::vector<bool> da_;
};

}  // namespace fael
