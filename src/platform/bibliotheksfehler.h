#pragma once
// Failures that the standard library reports as std::error_code (std::filesystem) as the
// program's own: the failure code and the plain German line of the system's error table. Each
// system defines it beside its own table (posix/, win32/bibliotheksfehler.cpp).
#include <string_view>
#include <system_error>

#include "platform/fehler.h"

namespace fael {

// vorgang and pfad as for fehlertext(). An errno value (what the C library gives on both
// systems, and std::filesystem reports) goes through the errno table, a Windows error value
// (std::system_category on Windows) through the Windows table; anything else is code 99.
Fehler systemfehler(std::string_view vorgang, std::string_view pfad, const std::error_code& fehler);

}  // namespace fael
