#pragma once
// One run of the reorganisation, from the banner to the hand-over or the error screen.
#include <cstdint>
#include <functional>
#include <string>

#include "files/dateinamen.h"
#include "files/sperrdatei.h"
#include "frame/laufkontext.h"
#include "platform/plattform.h"
#include "reorg/aufzeichnung.h"
#include "reorg/bericht.h"

namespace fael {

// The reorganisation of the directory: the journal of a stopped run first, then planning,
// survey and carry-over, each step told to bericht as it happens. The run and the preview
// both do exactly this; the run keeps, besides, what an undo needs (aufbewahrung). wartet is
// called when another run holds the directory; wartezeit is how long a lock file of another
// workstation is waited for (see Sperrdatei).
void reorganisieren(Plattform& plattform, const Laufkontext& k, Bericht& bericht,
                    const std::function<void()>& wartet = {}, int wartezeit = standard_wartezeit,
                    const Aufbewahrung& aufbewahrung = {});

struct Laufoptionen {
  bool hauptmenue = true;         // false: end after the work, without the hand-over
  std::string logdatei;           // where the record of the run is appended, "" for none
  bool datum_bestaetigt = false;  // today's date confirmed against the directory's evidence
  // The log's bound in bytes: past it, it becomes logdatei.1; 0 never (logrotate's turn).
  std::uint64_t loggrenze = 1 << 20;
  int wartezeit = standard_wartezeit;  // seconds, for another workstation's lock file
  std::string archiv{};  // where every removed past file is kept for good, "" for nowhere
};

// Returns the exit status: 0 after the work without the main menu, or when the hand-over
// returned (only on platforms that record it instead of replacing the process); otherwise the
// failure code shown on the error screen. Without a terminal the record of the run follows the
// screen's lines, and the detail of a failure goes to standard error.
int lauf(Plattform& plattform, const Laufoptionen& optionen = {});

}  // namespace fael
