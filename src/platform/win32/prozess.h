#pragma once
// Starting another program and waiting for its end: how the hand-over to the main menu works on
// Windows, where a process cannot be replaced by another one.
#include <string>

#include "platform/plattform.h"

namespace fael::win32 {

// The computer name, the process id and the process's creation time, which names one process
// for good.
Prozess dieser_prozess();
// Ended when no process has the number, or the one that has it was created at another time.
Prozesszustand zustand(const Prozess& p);

// Starts the program file (a path, relative ones from the current directory; a Windows program
// whatever its extension) with its name as given as the only word of its command line, in this
// process's current directory, and waits for its end. It inherits the inheritable handles and
// the console. Returns its exit code. Throws Fehler: 53 when the program file does not exist,
// 76 when its directory does not.
unsigned long programm_starten(const std::string& programm);

}  // namespace fael::win32
