#pragma once
// File names of the data directory match without regard to letter case, as on the systems
// the data were first written on.
#include <string>
#include <string_view>

namespace fael {

bool gleicher_name(std::string_view a, std::string_view b);

// The name with its ASCII capitals made small; nothing else changes (no locale).
std::string klein_geschrieben(std::string_view name);

}  // namespace fael
