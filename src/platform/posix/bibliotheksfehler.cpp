#include "platform/bibliotheksfehler.h"

#include "platform/posix/fehlercode.h"

namespace fael {

// The system category's values are errno values here too.
Fehler systemfehler(std::string_view vorgang, std::string_view pfad,
                    const std::error_code& fehler) {
  return posix::bibliotheksfehler(vorgang, pfad, fehler);
}

}  // namespace fael
