#include "platform/posix/terminal_bildschirm.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/cp437.h"

namespace fael::posix {

namespace {

// PC palette order (black, blue, green, cyan, red, magenta, brown, grey) to ANSI order
// (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int ansi_reihenfolge[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string csi(std::string_view parameter, char schluss) {
  std::string s = "\x1b[";
  s.append(parameter);
  s += schluss;
  return s;
}

}  // namespace

int ansi_vordergrund(int pc_farbe) {
  const int f = pc_farbe & 15;
  return (f >= 8 ? 90 : 30) + ansi_reihenfolge[f & 7];
}

int ansi_hintergrund(int pc_farbe) { return 40 + ansi_reihenfolge[pc_farbe & 7]; }

TerminalBildschirm::TerminalBildschirm(std::FILE* aus, std::string_view term, bool farbig)
    : aus_(aus), linux_konsole_(term.starts_with("linux")), farbig_(farbig) {}

// The terminal has only its one text mode; there is nothing to switch.
void TerminalBildschirm::textmodus() {}

// The graphics mode is only passed through at the end of a run; switching to it clears the
// screen, which is all that is seen of it here.
void TerminalBildschirm::grafikmodus() { loeschen(); }

void TerminalBildschirm::farbe(int vordergrund, int hintergrund) {
  if (!farbig_) return;
  farbe_setzen(vordergrund, hintergrund);
}

void TerminalBildschirm::farbe_setzen(int vordergrund, int hintergrund) {
  hintergrund_ = hintergrund;
  zurueckgesetzt_ = false;
  ausgeben(csi(std::to_string(ansi_vordergrund(vordergrund)) + ";" +
                   std::to_string(ansi_hintergrund(hintergrund)),
               'm'));
}

// After abschluss() the terminal draws in its own default background again; the PC's stays
// (the light grey screen of the hand-over), so it is set along with the foreground.
void TerminalBildschirm::vordergrund(int farbe) {
  if (!farbig_) return;
  if (zurueckgesetzt_ && hintergrund_ >= 0) {
    farbe_setzen(farbe, hintergrund_);
    return;
  }
  ausgeben(csi(std::to_string(ansi_vordergrund(farbe)), 'm'));
}

// Erasing paints in the current background; the cursor goes home as on the PC.
void TerminalBildschirm::loeschen() { ausgeben("\x1b[2J\x1b[H"); }

void TerminalBildschirm::cursor(int zeile, int spalte) {
  ausgeben(csi(std::to_string(zeile) + ";" + std::to_string(spalte), 'H'));
}

void TerminalBildschirm::cursor_aus() { ausgeben("\x1b[?25l"); }

void TerminalBildschirm::zeile(std::string_view cp437) {
  ausgeben(cp437_zur_anzeige(cp437) + "\r\n");
}

void TerminalBildschirm::piep(int hertz, int millisekunden) {
  if (linux_konsole_) {
    // Pitch and length for the next bell, then back to the console's defaults once it sounds.
    ausgeben(csi("10;" + std::to_string(std::max(hertz, 0)), ']') +
             csi("11;" + std::to_string(std::max(millisekunden, 0)), ']') + "\a" + csi("10", ']') +
             csi("11", ']'));
  } else {
    ausgeben("\a");
  }
}

void TerminalBildschirm::warten(int millisekunden) {
  if (millisekunden > 0) std::this_thread::sleep_for(std::chrono::milliseconds(millisekunden));
}

void TerminalBildschirm::abschluss() {
  ausgeben("\x1b[0m\x1b[?25h");
  zurueckgesetzt_ = true;
}

void TerminalBildschirm::ausgeben(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), aus_);
  std::fflush(aus_);
}

}  // namespace fael::posix
