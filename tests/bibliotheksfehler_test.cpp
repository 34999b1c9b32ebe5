// The standard library's failures (std::filesystem's error codes) as the program's own: the
// failure code and the German line of the system's table, on both systems.
#include "platform/bibliotheksfehler.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace fael {
namespace {

TEST(Bibliotheksfehler, ErrnoWerteUeberDieTabelle) {
  struct Fall {
    std::error_code fehler;
    int code;
    std::string text;
  };
  const Fall faelle[] = {
    {std::make_error_code(std::errc::permission_denied), code::zugriff_verweigert,
     "Keine Schreibberechtigung im Verzeichnis ro (neu kann nicht angelegt werden)"},
    {std::make_error_code(std::errc::no_space_on_device), code::platte_voll,
     "Kein Platz mehr auf dem Datenträger (beim Anlegen von neu)"},
    {std::make_error_code(std::errc::too_many_symbolic_link_levels), code::unbekannt,
     "Die symbolischen Verweise auf dem Weg zu ro/neu bilden eine Schleife (oder sind zu viele "
     "hintereinander)"},
#if defined(_WIN32)
    // What the Windows calls of the library report: the Windows error value.
    {std::error_code(ERROR_ACCESS_DENIED, std::system_category()), code::zugriff_verweigert,
     "Keine Schreibberechtigung im Verzeichnis ro (neu kann nicht angelegt werden)"},
    {std::error_code(ERROR_DISK_FULL, std::system_category()), code::platte_voll,
     "Kein Platz mehr auf dem Datenträger (beim Anlegen von neu)"},
    // One only the Windows table knows: no errno value says it.
    {std::error_code(ERROR_CRC, std::system_category()), code::datentraeger,
     "Der Datenträger ist beschädigt oder nicht lesbar (beim Anlegen von neu)"},
#else
    {std::error_code(EACCES, std::system_category()), code::zugriff_verweigert,
     "Keine Schreibberechtigung im Verzeichnis ro (neu kann nicht angelegt werden)"},
#endif
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.fehler.message());
    const Fehler fehler = systemfehler("anlegen", "ro/neu", f.fehler);
    EXPECT_EQ(fehler.code(), f.code);
    EXPECT_EQ(std::string(fehler.what()), f.text);
  }
}

}  // namespace
}  // namespace fael
