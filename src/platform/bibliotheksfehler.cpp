/*
 * Picks the error table from the category of the std::error_code, and falls back to
 * code::unbekannt with the bare number as text when neither table fits.
 */
#include "platform/bibliotheksfehler.h"

#include <string>

#include "platform/fehlertext.h"
#include "platform/posix/fehlercode.h"
#if defined(_WIN32)
#include "platform/win32/fehlercode.h"
#endif

namespace fael {

Fehler systemfehler(std::string_view vorgang, std::string_view pfad,
                    const std::error_code& fehler) {
#if defined(_WIN32)
  // Must come before the mapping below, which turns many Windows values into errno values and
  // would bypass the Windows table.
  if (fehler.category() == std::system_category())
    return win32::systemfehler(vorgang, pfad, static_cast<unsigned long>(fehler.value()));
#endif
  // On POSIX systems the system category's values are errno values too.
  const std::error_condition bedingung = fehler.default_error_condition();
  if (bedingung.category() == std::generic_category())
    return posix::systemfehler(vorgang, pfad, bedingung.value());
  return Fehler(code::unbekannt,
                fehlertext(vorgang, pfad, Ursache::andere, std::to_string(fehler.value())));
}

}  // namespace fael
