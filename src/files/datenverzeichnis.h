#pragma once
// The data directory of a run: every data file lies in it and is reached by its name.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/dateinamen.h"
#include "platform/namen.h"
#include "platform/plattform.h"

namespace fael {

// Sees every change of the data directory before it is made: the record an undo needs
// (reorg/aufzeichnung.h). It opens, creates and deletes in the directory's place, by the same
// names, and may turn a deletion into keeping the file aside.
class Aenderungsaufsicht {
 public:
  virtual ~Aenderungsaufsicht() = default;
  virtual std::unique_ptr<Datei> oeffnen(const std::string& name, bool anlegen, Schreibweise s) = 0;
  virtual void loeschen(const std::string& name, Schreibweise s) = 0;
  // Before the directory's creations and deletions are made durable.
  virtual void vor_dem_sichern() = 0;
};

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
    if (aufsicht_) return aufsicht_->oeffnen(std::string(name), anlegen, s);
    return plattform_.oeffnen(pfad_zu(name), anlegen, s, anlegen ? vorbild() : std::string());
  }
  // Only if there is no file of the name; nullptr when there is one.
  std::unique_ptr<Datei> neu_anlegen(std::string_view name) {
    return plattform_.neu_anlegen(pfad_zu(name), vorbild());
  }
  void loeschen(std::string_view name, Schreibweise s = Schreibweise::beliebig) {
    if (aufsicht_) return aufsicht_->loeschen(std::string(name), s);
    plattform_.loeschen(pfad_zu(name), s);
  }
  std::vector<std::string> eintraege() { return plattform_.eintraege(pfad_zu("")); }
  void sichern() {
    if (aufsicht_) aufsicht_->vor_dem_sichern();
    plattform_.verzeichnis_sichern(pfad_zu(""));
  }
  // Exclusive for a reorganisation, shared for reading (see Plattform::sperren).
  bool sperren(bool geteilt = false, const std::function<void()>& wartet = {}) {
    return plattform_.sperren(pfad_zu(""), geteilt, wartet);
  }
  const std::string& pfad() const { return pfad_; }
  Plattform& plattform() { return plattform_; }
  // From here on every change goes through a (nullptr: straight to the platform again).
  void beaufsichtigen(Aenderungsaufsicht* a) { aufsicht_ = a; }
  // The model whose owner, group and permissions a created file takes.
  std::string vorbild() const { return pfad_zu(stamname); }

 private:
  Plattform& plattform_;
  std::string pfad_;
  Aenderungsaufsicht* aufsicht_ = nullptr;
};

}  // namespace fael
