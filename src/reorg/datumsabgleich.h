#pragma once
// Today's date against the evidence the directory holds of the runs before. A clock set back
// (a PC reset to 2000) would plan months long past, whose open records the next run with the
// right date carries as new; a clock set ahead would carry every open record into a far
// month and delete the files of the months in between. Both show in the directory before
// anything is changed:
// - behind: a month file beyond today's planning window holds a due record of its month, or
//   the journal of a stopped run carries into a month after today's. Only a run with a later
//   date plans or carries there.
// - ahead: no month file from today's month on holds a due record of its month, no data file
//   was written in the year before today, and the oldest month file (from 1999 on) lies more
//   than twelve months before today's: the whole planning window of the last run is over, and
//   that run, which leaves no month file before its own, lies more than a year back.
// A directory without month files (a new installation) is never refused. A person who has
// read the message confirms the date, and the run goes on as if nothing contradicted it.
#include "files/datenverzeichnis.h"
#include "platform/plattform.h"
#include "reorg/bericht.h"
#include "reorg/planung.h"

namespace fael {

// Throws code 91 with the date and its evidence when the date contradicts the directory and
// is not confirmed. Tells the report when the directory holds no data file at all.
void datum_abgleichen(Datenverzeichnis& dv, const Planfenster& fenster, const Datum& heute,
                      bool bestaetigt, Bericht& bericht);

// TT.MM.JJJJ, as the dates of the master file are written.
std::string datum_text(const Datum& d);

}  // namespace fael
