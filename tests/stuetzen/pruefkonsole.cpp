/*
 * Gives console tests a screen buffer of their own and reads back what was written to it, straight
 * through the Windows console API. The handle from pruefkonsole_anlegen is passed to each reading
 * function and belongs to the caller until pruefkonsole_schliessen. The readers ask the console
 * anew on each call and keep nothing in between.
 */
#include "pruefkonsole.h"

#include <windows.h>

#include <algorithm>

namespace fael::win32 {

namespace {

HANDLE neuer_puffer() {
  const HANDLE h = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                               CONSOLE_TEXTMODE_BUFFER, nullptr);
  // CreateConsoleScreenBuffer reports failure as INVALID_HANDLE_VALUE, not null; mapped here so
  // that nullptr is the one sign of failure.
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

}  // namespace

void* pruefkonsole_anlegen() {
  HANDLE puffer = neuer_puffer();
  if (puffer == nullptr) {
    // A console of its own; AllocConsole points the standard handles at it, the tests' output
    // stays where it went.
    const DWORD nummern[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE vorher[3];
    for (int i = 0; i < 3; ++i) vorher[i] = ::GetStdHandle(nummern[i]);
    ::FreeConsole();
    const bool da = ::AllocConsole();
    for (int i = 0; i < 3; ++i) ::SetStdHandle(nummern[i], vorher[i]);
    if (!da) return nullptr;
    puffer = neuer_puffer();
    if (puffer == nullptr) return nullptr;
  }
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(puffer, &info)) {
    ::CloseHandle(puffer);
    return nullptr;
  }
  // The buffer is sized before the window, since a window may not reach beyond its buffer. Window
  // edges are inclusive: bottom 24 means 25 rows.
  const SHORT breite = std::max<SHORT>(info.dwSize.X, 80);
  const SHORT hoehe = std::max<SHORT>(info.dwSize.Y, 50);
  ::SetConsoleScreenBufferSize(puffer, COORD{breite, hoehe});
  SMALL_RECT fenster{0, 0, static_cast<SHORT>(breite - 1), 24};
  ::SetConsoleWindowInfo(puffer, TRUE, &fenster);
  // The two calls above go unchecked; the size read back decides.
  if (!::GetConsoleScreenBufferInfo(puffer, &info) ||
      info.srWindow.Right - info.srWindow.Left + 1 < 80 ||
      info.srWindow.Bottom - info.srWindow.Top + 1 < 25) {
    ::CloseHandle(puffer);
    return nullptr;
  }
  return puffer;
}

void pruefkonsole_schliessen(void* puffer) {
  if (puffer != nullptr) ::CloseHandle(puffer);
}

std::vector<Konsolenzelle> konsolenzellen(void* puffer, int zeilen, int spalten) {
  std::vector<Konsolenzelle> zellen;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(puffer, &info)) return zellen;
  std::vector<CHAR_INFO> roh(static_cast<std::size_t>(zeilen) * spalten);
  SMALL_RECT bereich{info.srWindow.Left, info.srWindow.Top,
                     static_cast<SHORT>(info.srWindow.Left + spalten - 1),
                     static_cast<SHORT>(info.srWindow.Top + zeilen - 1)};
  if (!::ReadConsoleOutputW(puffer, roh.data(),
                            COORD{static_cast<SHORT>(spalten), static_cast<SHORT>(zeilen)},
                            COORD{0, 0}, &bereich))
    return zellen;
  // The low four bits are the foreground, the next four the background: 0x1E gives vg 14 and hg 1.
  for (const CHAR_INFO& c : roh)
    zellen.push_back(
        {static_cast<char32_t>(c.Char.UnicodeChar), c.Attributes & 15, (c.Attributes >> 4) & 15});
  return zellen;
}

int konsolenfarben(void* puffer) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // -1 cannot be mistaken for an attribute, which is masked to 0-255.
  return ::GetConsoleScreenBufferInfo(puffer, &info) ? info.wAttributes & 0xFF : -1;
}

bool konsolencursor_sichtbar(void* puffer) {
  CONSOLE_CURSOR_INFO cursor{};
  return ::GetConsoleCursorInfo(puffer, &cursor) && cursor.bVisible;
}

}  // namespace fael::win32
