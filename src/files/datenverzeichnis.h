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

// The master file; it is also the model of every file the program creates in the directory.
inline constexpr char stamname[] = "stam.DAT";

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
  //
  // Every file the program creates in the directory is created here, by these two: it belongs
  // to the owner and group of stam.DAT and has its permissions (or the directory's, while there
  // is no stam.DAT), whoever runs the program, so that a run as root leaves no file the users'
  // next run could not write (see Plattform::oeffnen).
  std::unique_ptr<Datei> oeffnen(std::string_view name, bool anlegen,
                                 Schreibweise s = Schreibweise::beliebig) {
    return plattform_.oeffnen(pfad_zu(name), anlegen, s, anlegen ? vorbild() : std::string());
  }
  // Only if there is no file of the name; nullptr when there is one.
  std::unique_ptr<Datei> neu_anlegen(std::string_view name) {
    return plattform_.neu_anlegen(pfad_zu(name), vorbild());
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
  std::string vorbild() const { return pfad_zu(stamname); }

  Plattform& plattform_;
  std::string pfad_;
};

}  // namespace fael
