#pragma once
// The text screen in a Windows console, through the console API.
#include <string_view>

#include "platform/bildschirm.h"

namespace fael::win32 {

// The console's attributes hold the PC colours as they are: foreground in the low four bits,
// background in the next three. Rows and columns count from the top of the console window as it
// stood at the last clearing (at the start: as it stands then), so that the error row lands on
// the banner's screen even in a console with a long scroll-back buffer. The console keeps its
// own size; texts are written cell by cell in the current colours, whatever the console's code
// page, and what would fall outside the buffer is lost. Failures of the console are not
// reported: the screen is what the error handler writes on.
class KonsoleBildschirm final : public Bildschirm {
 public:
  // ausgabe is a console screen buffer (a HANDLE). Without farbig (the user set NO_COLOR) no
  // colour is set; positions and texts stay.
  explicit KonsoleBildschirm(void* ausgabe, bool farbig = true);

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
  // The console's colours and cursor as they were at the start, the cells as they are.
  void abschluss() override;

  // The same as abschluss(), for a run cut off by Ctrl-C; safe from another thread.
  void zuruecksetzen() const;

 private:
  void farben_setzen(unsigned short farben);

  void* ausgabe_;
  bool farbig_;
  unsigned short farben_;         // the attributes of what is written and cleared
  unsigned short anfangsfarben_;  // as the console had them
  unsigned long cursorgroesse_;   // the cursor's height as the console had it, in percent
  int oben_;                      // buffer row of screen row 1
};

}  // namespace fael::win32
