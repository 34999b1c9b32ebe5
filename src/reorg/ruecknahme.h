#pragma once
// The undo (`faelreorg --undo`): brings every data file the last run changed back to its bytes
// before that run, from the record and the files kept in VORREORG (reorg/aufzeichnung.h).
//
// Only when nothing changed since: a run that ended must have left every file it changed as
// the record says (length and sums), the directory must hold the data files it left and no
// other, and every file it kept must be there; otherwise nothing is changed (95). The record of
// a run that was stopped says nothing of how it ended; then each file is checked for what the
// undo needs of it. The undo writes that it has begun before it changes anything, and that it
// is done at the end: one that is stopped is finished by the next, without the checks, whose
// files it has begun to change. Its steps, in the reverse order of the record: a created file
// removed, a kept file moved back under its name as spelled, an appended file cut back to where
// the run began writing and its bytes from there written back.
#include <cstdint>
#include <string>

#include "files/datenverzeichnis.h"
#include "reorg/ruecknahmebuch.h"

namespace fael {

// The steps of an undo, told as each is done (or, in a preview, found possible).
class Ruecknahmebericht {
 public:
  virtual ~Ruecknahmebericht() = default;
  // The run taken back, before the first step; fortgesetzt for an undo begun earlier.
  virtual void lauf(const Ruecknahmebuch& /*buch*/, bool /*fortgesetzt*/) {}
  virtual void entfernt(const std::string& /*datei*/) {}
  virtual void zurueckgeholt(const std::string& /*datei*/, const std::string& /*aufbewahrt*/) {}
  virtual void zurueckgesetzt(const std::string& /*datei*/, std::uint64_t /*von*/,
                              std::uint64_t /*auf*/) {}
};

// Takes back the last run: 94 when there is none (none recorded, or taken back already), 95
// when a file is no longer as the run left it, 97 for a damaged record; in each case nothing is
// changed. With vorschau it changes nothing at all and throws the failure it can foresee.
void zuruecknehmen(Datenverzeichnis& dv, Ruecknahmebericht& bericht, bool vorschau = false);

}  // namespace fael
