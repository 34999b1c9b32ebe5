/*
 * Translates errno values through one table that holds both the exit code and the cause for the
 * German text, so the two stay in step. The overloads of systemfehler build the exception from it,
 * and errors of the standard library are brought to an errno value first where that is possible.
 */
#include "platform/posix/fehlercode.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/fehlertext.h"

namespace fael::posix {

namespace {

struct Zuordnung {
  int errno_wert;
  int code;
  Ursache ursache;
};

// Some systems give two names the same value (EAGAIN and EWOULDBLOCK); a table, unlike a
// switch, takes both.
constexpr Zuordnung tabelle[] = {
    {ENOENT, code::pfad_fehlt, Ursache::pfad_fehlt},
    {ENOTDIR, code::pfad_fehlt, Ursache::kein_verzeichnis},
    {EMFILE, code::zu_viele_dateien, Ursache::zu_viele_dateien},
    {ENFILE, code::zu_viele_dateien, Ursache::zu_viele_dateien},
    {EACCES, code::zugriff_verweigert, Ursache::keine_berechtigung},
    {EPERM, code::zugriff_verweigert, Ursache::keine_berechtigung},
    {EISDIR, code::zugriff_verweigert, Ursache::ist_verzeichnis},
    {EBADF, code::zugriff_verweigert, Ursache::keine_berechtigung},
    {EROFS, code::schreibschutz, Ursache::schreibgeschuetzt},
    {EAGAIN, code::schreibschutz, Ursache::gesperrt},  // a lock held by another program
    {EWOULDBLOCK, code::schreibschutz, Ursache::gesperrt},
    {ETXTBSY, code::schreibschutz, Ursache::gesperrt},
    {ENOSPC, code::platte_voll, Ursache::platte_voll},
#ifdef EDQUOT
    {EDQUOT, code::platte_voll, Ursache::kontingent},
#endif
    {EFBIG, code::platte_voll, Ursache::zu_gross},
    {EIO, code::geraetefehler, Ursache::ein_ausgabe},
    {ENOMEM, code::kein_speicher, Ursache::kein_speicher},
    {ENXIO, code::laufwerk_fehlt, Ursache::laufwerk_fehlt},
    {ENODEV, code::laufwerk_fehlt, Ursache::laufwerk_fehlt},
    {ELOOP, code::unbekannt, Ursache::verweisschleife},
    {ENAMETOOLONG, code::unbekannt, Ursache::name_zu_lang},
};

// The errno's name (EIO) where the C library knows it, else its number.
std::string errno_name(int errno_wert) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
  // The function returns null for a value it does not know, which then falls through to the
  // number.
  if (const char* name = ::strerrorname_np(errno_wert)) return name;
#endif
  return std::to_string(errno_wert);
}

}  // namespace

int fehlercode(int errno_wert) {
  for (const auto& z : tabelle) {
    if (z.errno_wert == errno_wert) return z.code;
  }
  return code::unbekannt;
}

Fehler systemfehler(int code, std::string_view vorgang, std::string_view pfad, int errno_wert) {
  Ursache ursache = Ursache::andere;
  // The search runs on to the end, so the last match would win, while fehlercode() takes the
  // first; entries that share an errno value must therefore agree, as EAGAIN and EWOULDBLOCK do.
  for (const auto& z : tabelle)
    if (z.errno_wert == errno_wert) ursache = z.ursache;
  // The table reads ENOENT as a missing directory; a caller passing code 53 means the file itself,
  // so deleting an absent stam.DAT says "stam.DAT fehlt". Before "::" only namespaces and types
  // are looked up, so the parameter code does not hide the namespace.
  if (code == code::nicht_gefunden && errno_wert == ENOENT) ursache = Ursache::datei_fehlt;
  return Fehler(code, fehlertext(vorgang, pfad, ursache, errno_name(errno_wert)));
}

Fehler systemfehler(std::string_view vorgang, std::string_view pfad, int errno_wert) {
  return systemfehler(fehlercode(errno_wert), vorgang, pfad, errno_wert);
}

Fehler bibliotheksfehler(std::string_view vorgang, std::string_view pfad,
                         const std::error_code& fehler) {
  // A system error with a portable equivalent becomes a generic condition, whose value is an errno
  // value; others keep their own category and must not be looked up in the table.
  const std::error_condition bedingung = fehler.default_error_condition();
  if (bedingung.category() == std::generic_category())
    return systemfehler(vorgang, pfad, bedingung.value());
  return Fehler(code::unbekannt,
                fehlertext(vorgang, pfad, Ursache::andere, std::to_string(fehler.value())));
}

}  // namespace fael::posix
