#pragma once
// The preview's foresight: what an operation of the Dateisystem would fail with, found
// without carrying it out. Each system provides it; the overlay the preview and the check run
// on asks it of the system under it, and the run and the undo ask it before a change they
// cannot take back.
#include <string>

#include "platform/dateisystem.h"

namespace fael {

class Vorausschau {
 public:
  virtual ~Vorausschau() = default;

  // Each throws the failure that the operation would end with, as far as it can be known
  // without carrying it out, and does nothing else.
  virtual void anlegen_pruefen(const std::string& pfad) = 0;
  virtual void loeschen_pruefen(const std::string& pfad, Schreibweise s) = 0;
  virtual void ausfuehren_pruefen(const std::string& programm) = 0;
};

}  // namespace fael
