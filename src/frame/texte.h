#pragma once
// Texts the user reads in several places: reasons, counts.
#include <cstdint>
#include <string>
#include <string_view>

#include "reorg/bericht.h"

namespace fael {

// Why an entry cannot be planned, in German (UTF-8); feld is the field text it is about, in
// code page 437.
std::string grundtext(Planungsgrund grund, std::string_view feld);

// What an administrator does about a failure of the run with that code, as one or two
// sentences ending in the manual's reference; beim_hauptmenue when the reorganisation was done
// and only the hand-over to the main menu failed.
std::string ratschlag(int code, bool beim_hauptmenue);

// The line on standard error that a failure ends with where no screen shows it (a cron mail
// holds nothing else): "faelreorg: Code 75 in /srv/daten: " and the text, which ends with the
// advice; without the directory when there is none to name.
std::string fehlerzeile(int code, const std::string& verzeichnis, const std::string& text);

// "1 Satz", "2 Sätze": the number with the word in its right form.
std::string anzahl(std::uint64_t n, std::string_view einzahl, std::string_view mehrzahl);

}  // namespace fael
