#include "platform/win32/konsole_bildschirm.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <thread>

#include "platform/cp437.h"

namespace fael::win32 {

namespace {

// The colour bits of an attribute; the rest (COMMON_LVB_...) concern double-byte fonts.
constexpr unsigned short farbbits = 0xFF;

}  // namespace

KonsoleBildschirm::KonsoleBildschirm(void* ausgabe, bool farbig)
    : ausgabe_(ausgabe),
      farbig_(farbig),
      farben_(7),
      anfangsfarben_(7),
      cursorgroesse_(25),
      oben_(0) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(ausgabe_, &info)) {
    farben_ = anfangsfarben_ = info.wAttributes & farbbits;
    oben_ = info.srWindow.Top;
  }
  CONSOLE_CURSOR_INFO cursor{};
  if (::GetConsoleCursorInfo(ausgabe_, &cursor)) cursorgroesse_ = cursor.dwSize;
}

// The console has only its one text mode; there is nothing to switch.
void KonsoleBildschirm::textmodus() {}

// The graphics mode is only passed through at the end of a run; switching to it clears the
// screen, which is all that is seen of it here.
void KonsoleBildschirm::grafikmodus() { loeschen(); }

void KonsoleBildschirm::farbe(int vordergrund, int hintergrund) {
  // A text background has eight colours: 15 shows as 7, light grey.
  farben_setzen(static_cast<unsigned short>((vordergrund & 15) | ((hintergrund & 7) << 4)));
}

void KonsoleBildschirm::vordergrund(int farbe) {
  farben_setzen(static_cast<unsigned short>((farben_ & 0xF0) | (farbe & 15)));
}

void KonsoleBildschirm::farben_setzen(unsigned short farben) {
  if (!farbig_) return;
  farben_ = farben;
  ::SetConsoleTextAttribute(ausgabe_, farben_);
}

// The visible window in the current colours; the scroll-back above it stays. The cursor goes
// to row 1, column 1 as on the PC.
void KonsoleBildschirm::loeschen() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(ausgabe_, &info)) return;
  oben_ = info.srWindow.Top;
  const COORD anfang{0, info.srWindow.Top};
  const DWORD zellen = static_cast<DWORD>(info.dwSize.X) *
                       static_cast<DWORD>(info.srWindow.Bottom - info.srWindow.Top + 1);
  DWORD n = 0;
  ::FillConsoleOutputCharacterW(ausgabe_, L' ', zellen, anfang, &n);
  ::FillConsoleOutputAttribute(ausgabe_, farben_, zellen, anfang, &n);
  ::SetConsoleCursorPosition(ausgabe_, anfang);
}

void KonsoleBildschirm::cursor(int zeile, int spalte) {
  const COORD ort{static_cast<SHORT>(spalte - 1), static_cast<SHORT>(oben_ + zeile - 1)};
  ::SetConsoleCursorPosition(ausgabe_, ort);
}

void KonsoleBildschirm::cursor_aus() {
  const CONSOLE_CURSOR_INFO aus{cursorgroesse_, FALSE};
  ::SetConsoleCursorInfo(ausgabe_, &aus);
}

void KonsoleBildschirm::zeile(std::string_view cp437) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(ausgabe_, &info)) return;
  const int breite = info.dwSize.X;
  const int hoehe = info.dwSize.Y;
  // Every byte is one cell; the PC's glyphs of the control bytes are characters like any other,
  // and 0x00 shows as a blank.
  std::wstring text;
  text.reserve(cp437.size());
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    text.push_back(byte == 0 ? L' ' : static_cast<wchar_t>(cp437_nach_unicode(byte)));
  }
  int spalte = info.dwCursorPosition.X;
  int zeile = info.dwCursorPosition.Y;
  std::size_t pos = 0;
  while (pos < text.size() && zeile < hoehe) {
    if (spalte >= breite) {
      spalte = 0;
      ++zeile;
      continue;
    }
    const std::size_t stueck = std::min<std::size_t>(text.size() - pos, breite - spalte);
    const COORD ort{static_cast<SHORT>(spalte), static_cast<SHORT>(zeile)};
    DWORD n = 0;
    ::WriteConsoleOutputCharacterW(ausgabe_, text.data() + pos, static_cast<DWORD>(stueck), ort,
                                   &n);
    ::FillConsoleOutputAttribute(ausgabe_, farben_, static_cast<DWORD>(stueck), ort, &n);
    pos += stueck;
    spalte += static_cast<int>(stueck);
  }
  // Column 1 of the row after the last one written to, as far as the buffer reaches.
  const int naechste = std::min(zeile + 1, hoehe - 1);
  ::SetConsoleCursorPosition(ausgabe_, COORD{0, static_cast<SHORT>(naechste)});
}

void KonsoleBildschirm::piep(int hertz, int millisekunden) {
  if (hertz < 37 || millisekunden <= 0) return;  // below the range Beep accepts
  const DWORD h = static_cast<DWORD>(hertz > 32767 ? 32767 : hertz);
  const DWORD ms = static_cast<DWORD>(millisekunden);
  // Beep returns only when the tone is over; the run goes on once it has started.
  try {
    std::thread([h, ms] { ::Beep(h, ms); }).detach();
  } catch (const std::system_error&) {
    ::Beep(h, ms);
  }
}

void KonsoleBildschirm::warten(int millisekunden) {
  if (millisekunden > 0) ::Sleep(static_cast<DWORD>(millisekunden));
}

void KonsoleBildschirm::abschluss() { zuruecksetzen(); }

void KonsoleBildschirm::zuruecksetzen() const {
  ::SetConsoleTextAttribute(ausgabe_, anfangsfarben_);
  const CONSOLE_CURSOR_INFO an{cursorgroesse_, TRUE};
  ::SetConsoleCursorInfo(ausgabe_, &an);
}

}  // namespace fael::win32
