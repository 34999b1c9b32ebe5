#pragma once
// The text screen on a terminal, through ANSI control sequences.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/bildschirm.h"

namespace fael::posix {

// SGR colour numbers for the PC text palette: foreground 0-7 as 30-37, 8-15 as the bright
// 90-97; background modulo 8 as 40-47.
int ansi_vordergrund(int pc_farbe);
int ansi_hintergrund(int pc_farbe);

// The terminal keeps its own size; texts are written where the cursor is placed, and the
// terminal's content stays when the program ends. Every call flushes its output, so nothing is
// pending when the program is replaced or killed. Failures of the output are not reported:
// the screen is what the error handler writes on.
class TerminalBildschirm final : public Bildschirm {
 public:
  // aus receives the sequences (stdout in the program). term is the terminal type (TERM); on
  // the Linux console ("linux...") the tone gets its pitch and length. Without farbig (the
  // user set NO_COLOR) no colour is set; positions and texts stay.
  TerminalBildschirm(std::FILE* aus, std::string_view term, bool farbig = true);

  void textmodus() override;
  void grafikmodus() override;
  void farbe(int vordergrund, int hintergrund) override;
  void vordergrund(int farbe) override;
  void loeschen() override;
  void cursor(int zeile, int spalte) override;
  void cursor_aus() override;
  void zeile(std::string_view cp437) override;
  void piep(int hertz, int millisekunden) override;
  void warten(int millisekunden) override;
  void abschluss() override;

 private:
  void ausgeben(std::string_view text);
  void farbe_setzen(int vordergrund, int hintergrund);

  std::FILE* aus_;
  bool linux_konsole_;
  bool farbig_;
  int hintergrund_ = -1;         // the PC background last set, -1 before any
  bool zurueckgesetzt_ = false;  // abschluss() has reset the terminal's attributes since
};

}  // namespace fael::posix
