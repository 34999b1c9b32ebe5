#pragma once
// A console screen buffer to look at, for the tests of the console screen: what a
// KonsoleBildschirm writes there can be read back cell by cell, and the console in use is not
// touched. Nothing of the program uses it.
#include <vector>

namespace fael::win32 {

struct Konsolenzelle {
  char32_t zeichen;
  int vg;  // 0-15
  int hg;  // as the attribute holds it, 0-15
};

// A new screen buffer (a HANDLE), not shown, with a window of at least 80 x 25 cells. A process
// without a console gets one of its own first; its standard handles stay as they were. nullptr
// when no console can be had.
void* pruefkonsole_anlegen();
void pruefkonsole_schliessen(void* puffer);

// The cells of the first rows of the buffer's window, row by row.
std::vector<Konsolenzelle> konsolenzellen(void* puffer, int zeilen, int spalten);
int konsolenfarben(void* puffer);  // the attribute of what is written next
bool konsolencursor_sichtbar(void* puffer);

}  // namespace fael::win32
