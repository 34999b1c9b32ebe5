#pragma once
// The data directory of a run: every data file lies in it and is reached by its name.
#include <functional>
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
  // A name the program builds matches any letter case; a name read from the directory is
  // looked up genau.
  std::unique_ptr<Datei> oeffnen(std::string_view name, bool anlegen,
                                 Schreibweise s = Schreibweise::beliebig) {
    return plattform_.oeffnen(pfad_zu(name), anlegen, s);
  }
  void loeschen(std::string_view name, Schreibweise s = Schreibweise::beliebig) {
    plattform_.loeschen(pfad_zu(name), s);
  }
  std::vector<std::string> eintraege() { return plattform_.eintraege(pfad_zu("")); }
  void sichern() { plattform_.verzeichnis_sichern(pfad_zu("")); }
  // Exclusive for a reorganisation, shared for reading (see Plattform::sperren).
  bool sperren(bool geteilt = false, const std::function<void()>& wartet = {}) {
    return plattform_.sperren(pfad_zu(""), geteilt, wartet);
  }
  const std::string& pfad() const { return pfad_; }
  Plattform& plattform() { return plattform_; }

 private:
  Plattform& plattform_;
  std::string pfad_;
};

}  // namespace fael
