/*
 * Holds the text screen as an array of cells beside a log of calls, so a test can check both the
 * final picture and the order of steps that led to it. Colours and cursor are state for later
 * calls: farbe() and vordergrund() change no cell, while loeschen() and zeile() fill cells with
 * the colours set last. The calls that drive the screen add their log entry after updating the
 * state; zelle() and zeilentext() only read and log nothing.
 */
#include "speicher/zellen_bildschirm.h"

#include <stdexcept>

namespace fael {

namespace {

// Keeps the low three bits, so 15 is stored in a cell as 7 and 8 as 0.
int angezeigter_hintergrund(int hg) { return hg & 7; }

}  // namespace

ZellenBildschirm::ZellenBildschirm() { zellen_.fill(Zelle{' ', 7, 0}); }

void ZellenBildschirm::textmodus() {
  ++textmodus_aufrufe_;
  aufruf("textmodus");
}

void ZellenBildschirm::grafikmodus() {
  ++grafikmodus_aufrufe_;
  aufruf("grafikmodus");
}

void ZellenBildschirm::farbe(int vordergrund, int hintergrund) {
  vg_ = vordergrund;
  hg_ = hintergrund;
  aufruf("farbe " + std::to_string(vordergrund) + " " + std::to_string(hintergrund));
}

void ZellenBildschirm::vordergrund(int farbe) {
  vg_ = farbe;
  aufruf("vordergrund " + std::to_string(farbe));
}

void ZellenBildschirm::loeschen() {
  zellen_.fill(Zelle{' ', vg_, angezeigter_hintergrund(hg_)});
  cursorzeile_ = 1;
  cursorspalte_ = 1;
  aufruf("loeschen");
}

void ZellenBildschirm::cursor(int zeile, int spalte) {
  cursorzeile_ = zeile;
  cursorspalte_ = spalte;
  aufruf("cursor " + std::to_string(zeile) + " " + std::to_string(spalte));
}

void ZellenBildschirm::cursor_aus() {
  cursor_versteckt_ = true;
  aufruf("cursor_aus");
}

void ZellenBildschirm::zeile(std::string_view cp437) {
  int z = cursorzeile_;
  int s = cursorspalte_;
  for (char c : cp437) {
    if (s > spalten) {
      ++z;
      s = 1;
    }
    // Characters outside the rows still advance the position: text begun in row 0 becomes visible
    // once it wraps into row 1.
    if (z >= 1 && z <= zeilen && s >= 1) {
      zellen_[(z - 1) * spalten + (s - 1)] = Zelle{c, vg_, angezeigter_hintergrund(hg_)};
    }
    ++s;
  }
  // The wrap waits for a further character, so exactly 80 from column 1 leave z unchanged and no
  // blank row follows.
  cursorzeile_ = z + 1;
  cursorspalte_ = 1;
  aufruf("zeile " + std::string(cp437));
}

void ZellenBildschirm::piep(int hertz, int millisekunden) {
  toene_.push_back({hertz, millisekunden});
  aufruf("piep " + std::to_string(hertz) + " " + std::to_string(millisekunden));
}

void ZellenBildschirm::warten(int millisekunden) {
  wartezeiten_.push_back(millisekunden);
  aufruf("warten " + std::to_string(millisekunden));
}

void ZellenBildschirm::abschluss() {
  abgeschlossen_ = true;
  aufruf("abschluss");
}

const Zelle& ZellenBildschirm::zelle(int zeile, int spalte) const {
  if (zeile < 1 || zeile > zeilen || spalte < 1 || spalte > spalten) {
    throw std::out_of_range("zelle " + std::to_string(zeile) + "," + std::to_string(spalte));
  }
  return zellen_[(zeile - 1) * spalten + (spalte - 1)];
}

std::string ZellenBildschirm::zeilentext(int zeile) const {
  std::string text;
  for (int s = 1; s <= spalten; ++s) text += zelle(zeile, s).zeichen;
  return text;
}

}  // namespace fael
