/*
 * Turns each CP437 text into one UTF-8 line.
 */
#include "platform/zeilen_bildschirm.h"

#include "platform/cp437.h"

namespace fael {

ZeilenBildschirm::ZeilenBildschirm(std::FILE* aus) : aus_(aus) {}

void ZeilenBildschirm::zeile(std::string_view cp437) {
  const std::string text = cp437_zur_anzeige(cp437) + "\n";
  std::fwrite(text.data(), 1, text.size(), aus_);
  // Flushed per line, so an abrupt process end loses no finished line.
  std::fflush(aus_);
}

void ZeilenBildschirm::abschluss() { std::fflush(aus_); }

}  // namespace fael
