#include "platform/posix/fehlercode.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace fael::posix {

namespace {

struct Zuordnung {
  int errno_wert;
  int code;
};

// Some systems give two names the same value (EAGAIN and EWOULDBLOCK); a table, unlike a
// switch, takes both.
constexpr Zuordnung tabelle[] = {
    {ENOENT, code::pfad_fehlt},
    {ENOTDIR, code::pfad_fehlt},
    {EMFILE, code::zu_viele_dateien},
    {ENFILE, code::zu_viele_dateien},
    {EACCES, code::zugriff_verweigert},
    {EPERM, code::zugriff_verweigert},
    {EISDIR, code::zugriff_verweigert},
    {EBADF, code::zugriff_verweigert},
    {EROFS, code::schreibschutz},
    {EAGAIN, code::schreibschutz},  // a lock held by another program
    {EWOULDBLOCK, code::schreibschutz},
    {ETXTBSY, code::schreibschutz},
    {ENOSPC, code::platte_voll},
#ifdef EDQUOT
    {EDQUOT, code::platte_voll},
#endif
    {EFBIG, code::platte_voll},
    {EIO, code::geraetefehler},
    {ENOMEM, code::kein_speicher},
    {ENXIO, code::laufwerk_fehlt},
    {ENODEV, code::laufwerk_fehlt},
};

}  // namespace

int fehlercode(int errno_wert) {
  for (const auto& z : tabelle) {
    if (z.errno_wert == errno_wert) return z.code;
  }
  return code::unbekannt;
}

Fehler systemfehler(int code, std::string_view vorgang, std::string_view pfad, int errno_wert) {
  std::string was(vorgang);
  if (!pfad.empty()) was.append(" ").append(pfad);
  was.append(": ").append(std::strerror(errno_wert));
  return Fehler(code, was);
}

Fehler systemfehler(std::string_view vorgang, std::string_view pfad, int errno_wert) {
  return systemfehler(fehlercode(errno_wert), vorgang, pfad, errno_wert);
}

}  // namespace fael::posix
