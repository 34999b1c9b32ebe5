#pragma once
// The carry-over: every open record (fl17 not "9") of the listed past files is appended,
// byte for byte, to today's due-date file, past files in list order and records in record
// order; then the past files are deleted. Journalled, so that a stopped run can be finished.
#include <string>
#include <vector>

#include "files/datenverzeichnis.h"
#include "reorg/bericht.h"
#include "reorg/journal.h"

namespace fael {

// True for a record that is carried: its status fl17 is anything but "9".
bool offener_satz(const char* satz);

// The past files are named exactly as on disk (as the survey lists them).
void uebertrage(Datenverzeichnis& dv, const std::string& ziel,
                const std::vector<std::string>& quellen, Bericht& bericht = kein_bericht());

// Finishes the carry-over of a journal left by a run that was stopped; nothing when there
// is none. A torn journal is dropped. Code 90, with nothing changed, when the journal does
// not check out or the target does not hold what the journal says it may.
void wiederherstellen(Datenverzeichnis& dv, Bericht& bericht = kein_bericht());

}  // namespace fael
