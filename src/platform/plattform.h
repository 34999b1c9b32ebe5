#pragma once
// Everything the program asks of the operating system, in three parts: the Dateisystem
// (files, directory, lock: what the reorganisation needs), the Vorausschau (the preview's
// foresight) and the Sitzung (screen, output, process: what the frame needs). The program
// reaches the system only through them, so that it runs unchanged on the POSIX
// implementation, on Windows, in memory and with injected faults; every implementation
// provides all three.
#include "platform/dateisystem.h"
#include "platform/sitzung.h"
#include "platform/vorausschau.h"

namespace fael {

class Plattform : public Dateisystem, public Vorausschau, public Sitzung {};

}  // namespace fael
