#pragma once
// errno values as failure codes of the run.
#include <string_view>
#include <system_error>

#include "platform/fehler.h"

namespace fael::posix {

// The failure code for an errno value; code::unbekannt for one the table does not know.
// ENOENT gives code::pfad_fehlt: when a file is opened or created, the name that is missing
// can only be a directory on the way. Where a missing file is itself the failure (deleting a
// file, starting a program), the caller says so with code::nicht_gefunden and does not ask.
int fehlercode(int errno_wert);

// The exception for a failed system call, with the plain German line of fehlertext().
Fehler systemfehler(int code, std::string_view vorgang, std::string_view pfad, int errno_wert);
// The same with the code from fehlercode().
Fehler systemfehler(std::string_view vorgang, std::string_view pfad, int errno_wert);
// A failure the standard library reports: an errno value (what the C library gives, on Windows
// too, and std::filesystem reports) through the table; anything else is code::unbekannt.
Fehler bibliotheksfehler(std::string_view vorgang, std::string_view pfad,
                         const std::error_code& fehler);

}  // namespace fael::posix
