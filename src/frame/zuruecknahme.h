#pragma once
// `faelreorg --undo`: takes back the last run that changed something, under the directory's
// lock; with --dry-run shows each file and what would happen to it, and the status the undo
// would end with, changing nothing.
#include <functional>
#include <string>
#include <string_view>

#include "files/sperrdatei.h"
#include "frame/vorschau.h"
#include "platform/plattform.h"

namespace fael {

struct Ruecknahmeoptionen {
  bool vorschau = false;
  Vorschauformat format = Vorschauformat::tabelle;
  std::function<void()> wartet;        // called when another run holds the directory
  int wartezeit = standard_wartezeit;  // seconds, for another workstation's lock file
};

// Hands what it did (or would do) to schreibe; returns 0, or the failure code with fehler set.
// 74 when the output fails.
int zuruecknahme(Plattform& p, const Ruecknahmeoptionen& optionen,
                 const std::function<bool(std::string_view)>& schreibe, std::string& fehler);

}  // namespace fael
