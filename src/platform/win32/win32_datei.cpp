#include "platform/win32/win32_datei.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/win32/fehlercode.h"

namespace fael::win32 {

namespace {

// File offsets are signed 64-bit numbers; offset + anzahl must stay within them.
bool passt(std::uint64_t offset, std::size_t anzahl) {
  constexpr auto groesster = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return offset <= groesster && anzahl <= groesster - offset;
}

// The position of a read or write on a handle opened without FILE_FLAG_OVERLAPPED: the call
// still runs to its end, at this offset.
OVERLAPPED an(std::uint64_t offset) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  o.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return o;
}

// At most this much per call, so that the count fits a DWORD.
constexpr std::size_t stueck = std::size_t{1} << 30;

}  // namespace

Win32Datei::Win32Datei(void* griff, Zugriff zugriff, std::string pfad)
    : griff_(griff), zugriff_(zugriff), pfad_(std::move(pfad)) {}

Win32Datei::~Win32Datei() {
  if (griff_ != nullptr) ::CloseHandle(griff_);
}

std::uint64_t Win32Datei::laenge() {
  LARGE_INTEGER groesse{};
  if (!::GetFileSizeEx(griff_, &groesse)) throw systemfehler("laenge", pfad_, ::GetLastError());
  return static_cast<std::uint64_t>(groesse.QuadPart);
}

std::size_t Win32Datei::lesen(std::uint64_t offset, std::span<char> puffer) {
  if (!passt(offset, puffer.size()))
    throw systemfehler(code::unbekannt, "lesen", pfad_, ERROR_NEGATIVE_SEEK);
  std::size_t gelesen = 0;
  while (gelesen < puffer.size()) {
    const DWORD anzahl = static_cast<DWORD>(std::min(puffer.size() - gelesen, stueck));
    OVERLAPPED o = an(offset + gelesen);
    DWORD n = 0;
    if (!::ReadFile(griff_, puffer.data() + gelesen, anzahl, &n, &o)) {
      const DWORD fehler = ::GetLastError();
      if (fehler == ERROR_HANDLE_EOF) break;  // the offset lies at or behind the end
      throw systemfehler("lesen", pfad_, fehler);
    }
    if (n == 0) break;  // end of file
    gelesen += n;
  }
  return gelesen;
}

void Win32Datei::schreiben(std::uint64_t offset, std::span<const char> daten) {
  if (!passt(offset, daten.size()))
    throw systemfehler(code::platte_voll, "schreiben", pfad_, ERROR_DISK_FULL);
  std::size_t geschrieben = 0;
  while (geschrieben < daten.size()) {
    const DWORD anzahl = static_cast<DWORD>(std::min(daten.size() - geschrieben, stueck));
    OVERLAPPED o = an(offset + geschrieben);
    DWORD n = 0;
    if (!::WriteFile(griff_, daten.data() + geschrieben, anzahl, &n, &o))
      throw systemfehler("schreiben", pfad_, ::GetLastError());
    // A write that takes nothing will not take the rest either: the record is not whole.
    if (n == 0) throw systemfehler(code::platte_voll, "schreiben", pfad_, ERROR_DISK_FULL);
    geschrieben += n;
  }
}

void Win32Datei::kuerzen(std::uint64_t laenge) {
  if (!passt(laenge, 0)) throw systemfehler(code::platte_voll, "kuerzen", pfad_, ERROR_DISK_FULL);
  LARGE_INTEGER ziel{};
  ziel.QuadPart = static_cast<LONGLONG>(laenge);
  if (!::SetFilePointerEx(griff_, ziel, nullptr, FILE_BEGIN) || !::SetEndOfFile(griff_))
    throw systemfehler("kuerzen", pfad_, ::GetLastError());
}

void Win32Datei::sichern() {
  // A handle without write access has nothing to write out, and FlushFileBuffers refuses it.
  if (zugriff_ == Zugriff::nur_lesen) return;
  if (::FlushFileBuffers(griff_)) return;
  const DWORD fehler = ::GetLastError();
  // A device without buffers (NUL, a console): nothing to wait for.
  if (fehler == ERROR_INVALID_FUNCTION) return;
  throw systemfehler("sichern", pfad_, fehler);
}

void Win32Datei::schliessen() {
  if (griff_ == nullptr) return;
  void* const griff = griff_;
  griff_ = nullptr;
  if (!::CloseHandle(griff)) throw systemfehler("schliessen", pfad_, ::GetLastError());
}

}  // namespace fael::win32
