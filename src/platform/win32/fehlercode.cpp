#include "platform/win32/fehlercode.h"

#include <windows.h>

#include <string>

#include "platform/win32/zeichen.h"

namespace fael::win32 {

namespace {

struct Zuordnung {
  DWORD windows_fehler;
  int code;
};

constexpr Zuordnung tabelle[] = {
    {ERROR_FILE_NOT_FOUND, code::nicht_gefunden},
    {ERROR_PATH_NOT_FOUND, code::pfad_fehlt},
    {ERROR_TOO_MANY_OPEN_FILES, code::zu_viele_dateien},
    {ERROR_ACCESS_DENIED, code::zugriff_verweigert},
    {ERROR_WRITE_PROTECT, code::schreibschutz},
    {ERROR_SHARING_VIOLATION, code::schreibschutz},  // opened by another program
    {ERROR_LOCK_VIOLATION, code::schreibschutz},
    {ERROR_INVALID_DRIVE, code::laufwerk_fehlt},
    {ERROR_NOT_READY, code::nicht_bereit},
    {ERROR_CRC, code::datentraeger},
    {ERROR_SEEK, code::datentraeger},
    {ERROR_SECTOR_NOT_FOUND, code::datentraeger},
    {ERROR_READ_FAULT, code::datentraeger},
    {ERROR_WRITE_FAULT, code::datentraeger},
    {ERROR_NOT_DOS_DISK, code::datentraeger},
    {ERROR_GEN_FAILURE, code::geraetefehler},
    {ERROR_DISK_FULL, code::platte_voll},
    {ERROR_HANDLE_DISK_FULL, code::platte_voll},
    {ERROR_NOT_ENOUGH_MEMORY, code::kein_speicher},
    {ERROR_OUTOFMEMORY, code::kein_speicher},
};

// The system's text for the error, without the line end it comes with.
std::string systemtext(DWORD windows_fehler) {
  wchar_t* puffer = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, windows_fehler, 0, reinterpret_cast<wchar_t*>(&puffer), 0, nullptr);
  std::wstring text(puffer != nullptr ? puffer : L"", n);
  if (puffer != nullptr) ::LocalFree(puffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  return schmal(text);
}

}  // namespace

int fehlercode(unsigned long windows_fehler) {
  for (const auto& z : tabelle) {
    if (z.windows_fehler == windows_fehler) return z.code;
  }
  return code::unbekannt;
}

Fehler systemfehler(int code, std::string_view vorgang, std::string_view pfad,
                    unsigned long windows_fehler) {
  std::string was(vorgang);
  if (!pfad.empty()) was.append(" ").append(pfad);
  const std::string text = systemtext(windows_fehler);
  was.append(": ");
  if (!text.empty()) was.append(text).append(" ");
  was.append("(Windows-Fehler ").append(std::to_string(windows_fehler)).append(")");
  return Fehler(code, was);
}

Fehler systemfehler(std::string_view vorgang, std::string_view pfad, unsigned long windows_fehler) {
  return systemfehler(fehlercode(windows_fehler), vorgang, pfad, windows_fehler);
}

}  // namespace fael::win32
