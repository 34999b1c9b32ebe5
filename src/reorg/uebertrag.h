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
// not check out or the target does not hold what the journal says it may; also when it reads
// as torn but records were carried already (see schon_uebertragen). jetztmon is today's month.
void wiederherstellen(Datenverzeichnis& dv, double jetztmon, Bericht& bericht = kein_bericht());

// A journal is torn only while it is written, before anything is carried. One that reads as
// torn (cut short, overwritten with zeros: by a copy tool, fsck, a lost flush) after records
// were carried would let them be carried twice. Why the carry-over had begun, or "" when
// nothing shows it: what is left of the journal names the target and its length, and the
// target holds more; or, where it names none, a month file up to today's holds, one after the
// other, the open records of the month files before it that are still there (in the survey's
// order), as a carry-over into it left them.
std::string schon_uebertragen(Datenverzeichnis& dv, const GelesenesJournal& g, double jetztmon);

}  // namespace fael
