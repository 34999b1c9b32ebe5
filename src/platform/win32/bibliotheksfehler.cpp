#include "platform/bibliotheksfehler.h"

#include "platform/posix/fehlercode.h"
#include "platform/win32/fehlercode.h"

namespace fael {

// The Windows calls of the library report Windows error values; the C runtime under it
// reports errno values, which the errno table knows.
Fehler systemfehler(std::string_view vorgang, std::string_view pfad,
                    const std::error_code& fehler) {
  if (fehler.category() == std::system_category())
    return win32::systemfehler(vorgang, pfad, static_cast<unsigned long>(fehler.value()));
  return posix::bibliotheksfehler(vorgang, pfad, fehler);
}

}  // namespace fael
