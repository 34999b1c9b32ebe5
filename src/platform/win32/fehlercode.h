#pragma once
// Windows error values (GetLastError) as failure codes of the run.
#include <string_view>

#include "platform/fehler.h"

namespace fael::win32 {

// The failure code for a Windows error value; code::unbekannt for one the table does not know.
// ERROR_FILE_NOT_FOUND gives code::nicht_gefunden: it reaches the table only where a missing
// file is the failure (deleting a file, starting a program); opening handles it before.
int fehlercode(unsigned long windows_fehler);

// The exception for a failed call: "<vorgang> <pfad>: <system text> (Windows-Fehler <n>)".
Fehler systemfehler(int code, std::string_view vorgang, std::string_view pfad,
                    unsigned long windows_fehler);
// The same with the code from fehlercode().
Fehler systemfehler(std::string_view vorgang, std::string_view pfad, unsigned long windows_fehler);

}  // namespace fael::win32
