#pragma once
// The 80 x 25 colour text screen and the speaker, as the run frame uses them.
// Colours are those of the PC text palette: foreground 0-15, background 0-7
// (a background above 7 shows as its value modulo 8).
#include <string_view>

namespace fael {

class Bildschirm {
 public:
  virtual ~Bildschirm() = default;
  virtual void textmodus() = 0;    // 80 x 25 text mode, page 0
  virtual void grafikmodus() = 0;  // 640 x 480 16-colour mode, cleared
  virtual void farbe(int vordergrund, int hintergrund) = 0;
  virtual void vordergrund(int farbe) = 0;         // background unchanged
  virtual void loeschen() = 0;                     // whole screen in the current colours
  virtual void cursor(int zeile, int spalte) = 0;  // counted from 1
  virtual void cursor_aus() = 0;
  // Writes a code-page-437 text at the cursor, then moves to column 1 of the next row.
  virtual void zeile(std::string_view cp437) = 0;
  // One tone; the call returns once the tone has started.
  virtual void piep(int hertz, int millisekunden) = 0;
  virtual void warten(int millisekunden) = 0;
  // The program ends on this screen: leave the terminal usable, content kept.
  virtual void abschluss() = 0;
  // True for the plain lines written where there is no terminal (a pipe, a log, TERM=dumb).
  virtual bool zeilenweise() const { return false; }
};

}  // namespace fael
