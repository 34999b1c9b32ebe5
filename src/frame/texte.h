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

// "1 Satz", "2 Sätze": the number with the word in its right form.
std::string anzahl(std::uint64_t n, std::string_view einzahl, std::string_view mehrzahl);

}  // namespace fael
