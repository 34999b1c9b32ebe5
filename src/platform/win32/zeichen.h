#pragma once
// Names between the program and the Windows API. The program holds paths as UTF-8, the API takes
// them as UTF-16; UTF-8 carries every name the API gives, so a path that arbeitsverzeichnis()
// returned opens the same directory again, whatever the ANSI code page.
#include <string>
#include <string_view>

namespace fael::win32 {

std::wstring breit(std::string_view utf8);
std::string schmal(std::wstring_view utf16);

}  // namespace fael::win32
