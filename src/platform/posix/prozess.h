#pragma once
// The processes a lock file names, on a POSIX system.
#include "platform/plattform.h"

namespace fael::posix {

// The host name, the process id and, on Linux, the boot id with the process's start in clock
// ticks since the boot, which together name one process for good.
Prozess dieser_prozess();
// From /proc where there is one: ended when the machine was started again since, when no process
// has the number, or when the one that has it started at another time. Without /proc only a
// missing process is known to have ended.
Prozesszustand zustand(const Prozess& p);

}  // namespace fael::posix
