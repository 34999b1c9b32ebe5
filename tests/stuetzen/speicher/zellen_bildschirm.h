#pragma once
// The 80 x 25 text screen in memory, for tests: every cell can be looked at afterwards, and
// the calls that leave no trace in the cells are counted.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bildschirm.h"

namespace fael {

struct Zelle {
  char zeichen;  // code page 437
  int vg;
  int hg;  // as shown: 0-7
};

struct Ton {
  int hertz;
  int millisekunden;
  bool operator==(const Ton&) const = default;
};

class ZellenBildschirm final : public Bildschirm {
 public:
  static constexpr int zeilen = 25;
  static constexpr int spalten = 80;

  // Blank, light grey on black, cursor at row 1, column 1, as the PC starts.
  ZellenBildschirm();

  void textmodus() override;
  void grafikmodus() override;
  void farbe(int vordergrund, int hintergrund) override;
  void vordergrund(int farbe) override;
  // Every cell a blank in the current colours; the cursor goes to row 1, column 1.
  void loeschen() override;
  void cursor(int zeile, int spalte) override;
  void cursor_aus() override;
  // Each byte in the current colours at the cursor, continuing at column 1 of the next row
  // after column 80; what falls outside the 25 rows is lost. Then the cursor stands at
  // column 1 of the row after the last one written to.
  void zeile(std::string_view cp437) override;
  void piep(int hertz, int millisekunden) override;
  void warten(int millisekunden) override;
  void abschluss() override;

  // Rows and columns from 1; outside the screen: std::out_of_range.
  const Zelle& zelle(int zeile, int spalte) const;
  std::string zeilentext(int zeile) const;  // the 80 characters of the row

  int textmodus_aufrufe() const { return textmodus_aufrufe_; }
  int grafikmodus_aufrufe() const { return grafikmodus_aufrufe_; }
  const std::vector<Ton>& toene() const { return toene_; }
  const std::vector<int>& wartezeiten() const { return wartezeiten_; }
  bool abgeschlossen() const { return abgeschlossen_; }
  bool cursor_versteckt() const { return cursor_versteckt_; }
  int cursorzeile() const { return cursorzeile_; }
  int cursorspalte() const { return cursorspalte_; }
  int hintergrundfarbe() const { return hg_; }  // as set, 15 stays 15

  // Every call in order, one entry each: "textmodus", "grafikmodus", "farbe 14 0",
  // "vordergrund 12", "loeschen", "cursor 10 10", "cursor_aus", "zeile <text>",
  // "piep 800 250", "warten 400", "abschluss". For tests of the order of things.
  const std::vector<std::string>& aufrufe() const { return aufrufe_; }

 private:
  void aufruf(std::string eintrag) { aufrufe_.push_back(std::move(eintrag)); }

  std::array<Zelle, zeilen * spalten> zellen_;
  int vg_ = 7;
  int hg_ = 0;
  int cursorzeile_ = 1;
  int cursorspalte_ = 1;
  bool cursor_versteckt_ = false;
  int textmodus_aufrufe_ = 0;
  int grafikmodus_aufrufe_ = 0;
  std::vector<Ton> toene_;
  std::vector<int> wartezeiten_;
  bool abgeschlossen_ = false;
  std::vector<std::string> aufrufe_;
};

}  // namespace fael
