/*
 * Compares and lowercases names byte by byte through one shared ASCII rule, so bytes outside A-Z,
 * such as UTF-8 umlauts, must match exactly.
 */
#include "platform/namen.h"

namespace fael {

namespace {
char klein(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool gleicher_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (klein(a[i]) != klein(b[i])) return false;
  return true;
}

std::string klein_geschrieben(std::string_view name) {
  std::string k(name);
  for (char& c : k) c = klein(c);
  return k;
}

}  // namespace fael
