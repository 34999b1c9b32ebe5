#pragma once
// The platform of the operating system the program was built for. The entry point asks for it
// once; everything else receives the Plattform by reference.
#include <memory>

#include "platform/plattform.h"

namespace fael {

// POSIX systems: src/platform/posix/; Windows: src/platform/win32/.
std::unique_ptr<Plattform> system_plattform();

}  // namespace fael
