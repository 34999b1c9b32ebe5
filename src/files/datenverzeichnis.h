#pragma once
// The data directory of a run: every data file lies in it and is reached by its name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/namen.h"
#include "platform/plattform.h"

namespace fael {

class Datenverzeichnis {
 public:
  Datenverzeichnis(Plattform& plattform, std::string pfad)
      : plattform_(plattform), pfad_(std::move(pfad)) {}

  // pfad + separator + name, e.g. /daten/stam.DAT.
  std::string pfad_zu(std::string_view name) const {
    return pfad_ + plattform_.trenner() + std::string(name);
  }
  std::unique_ptr<Datei> oeffnen(std::string_view name, bool anlegen) {
    return plattform_.oeffnen(pfad_zu(name), anlegen);
  }
  void loeschen(std::string_view name) { plattform_.loeschen(pfad_zu(name)); }
  std::vector<std::string> eintraege() { return plattform_.eintraege(pfad_zu("")); }
  void sichern() { plattform_.verzeichnis_sichern(pfad_zu("")); }
  Plattform& plattform() { return plattform_; }

 private:
  Plattform& plattform_;
  std::string pfad_;
};

}  // namespace fael
