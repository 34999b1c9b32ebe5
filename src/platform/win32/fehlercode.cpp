/*
 * Turns Windows error values into the program's Fehler, which carries a numeric code and a
 * readable text. One table supplies both the code and the cause that fehlertext words. A caller
 * either leaves the code to the table or passes its own, and the cause is looked up from the
 * Windows value both ways.
 */
#include "platform/win32/fehlercode.h"

#include <windows.h>

#include <string>

#include "platform/fehlertext.h"

namespace fael::win32 {

namespace {

struct Zuordnung {
  DWORD windows_fehler;
  int code;
  Ursache ursache;
};

// Each Windows value stands here once, so the order of rows does not matter. Several may share a
// code and differ in cause: ERROR_WRITE_PROTECT and ERROR_SHARING_VIOLATION both give
// schreibschutz, but only the second gives gesperrt.
constexpr Zuordnung tabelle[] = {
    {ERROR_FILE_NOT_FOUND, code::nicht_gefunden, Ursache::datei_fehlt},
    {ERROR_PATH_NOT_FOUND, code::pfad_fehlt, Ursache::pfad_fehlt},
    {ERROR_TOO_MANY_OPEN_FILES, code::zu_viele_dateien, Ursache::zu_viele_dateien},
    {ERROR_ACCESS_DENIED, code::zugriff_verweigert, Ursache::keine_berechtigung},
    {ERROR_WRITE_PROTECT, code::schreibschutz, Ursache::schreibgeschuetzt},
    {ERROR_SHARING_VIOLATION, code::schreibschutz, Ursache::gesperrt},  // opened by another program
    {ERROR_LOCK_VIOLATION, code::schreibschutz, Ursache::gesperrt},
    {ERROR_INVALID_DRIVE, code::laufwerk_fehlt, Ursache::laufwerk_fehlt},
    {ERROR_NOT_READY, code::nicht_bereit, Ursache::nicht_bereit},
    {ERROR_CRC, code::datentraeger, Ursache::datentraeger},
    {ERROR_SEEK, code::datentraeger, Ursache::datentraeger},
    {ERROR_SECTOR_NOT_FOUND, code::datentraeger, Ursache::datentraeger},
    {ERROR_READ_FAULT, code::datentraeger, Ursache::datentraeger},
    {ERROR_WRITE_FAULT, code::datentraeger, Ursache::datentraeger},
    {ERROR_NOT_DOS_DISK, code::datentraeger, Ursache::datentraeger},
    {ERROR_GEN_FAILURE, code::geraetefehler, Ursache::ein_ausgabe},
    {ERROR_DISK_FULL, code::platte_voll, Ursache::platte_voll},
    {ERROR_HANDLE_DISK_FULL, code::platte_voll, Ursache::platte_voll},
    {ERROR_NOT_ENOUGH_MEMORY, code::kein_speicher, Ursache::kein_speicher},
    {ERROR_OUTOFMEMORY, code::kein_speicher, Ursache::kein_speicher},
    {ERROR_CANT_RESOLVE_FILENAME, code::unbekannt, Ursache::verweisschleife},
    {ERROR_FILENAME_EXCED_RANGE, code::unbekannt, Ursache::name_zu_lang},
};

}  // namespace

int fehlercode(unsigned long windows_fehler) {
  for (const auto& z : tabelle) {
    if (z.windows_fehler == windows_fehler) return z.code;
  }
  // A row may also give unbekannt, as ERROR_FILENAME_EXCED_RANGE does, so this result does not
  // prove the value is unlisted.
  return code::unbekannt;
}

// The parameter code does not hide the namespace in code::pfad_fehlt, since lookup before :: skips
// variables.
Fehler systemfehler(int code, std::string_view vorgang, std::string_view pfad,
                    unsigned long windows_fehler) {
  // Stays for a value without a row; the number put into the text still identifies it.
  Ursache ursache = Ursache::andere;
  for (const auto& z : tabelle)
    if (z.windows_fehler == windows_fehler) ursache = z.ursache;
  // A missing file where a path was looked for: the path is what is missing.
  if (ursache == Ursache::datei_fehlt && code == code::pfad_fehlt) ursache = Ursache::pfad_fehlt;
  return Fehler(code, fehlertext(vorgang, pfad, ursache, std::to_string(windows_fehler)));
}

Fehler systemfehler(std::string_view vorgang, std::string_view pfad, unsigned long windows_fehler) {
  return systemfehler(fehlercode(windows_fehler), vorgang, pfad, windows_fehler);
}

}  // namespace fael::win32
