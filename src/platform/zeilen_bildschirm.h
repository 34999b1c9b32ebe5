#pragma once
// The screen when the output is no terminal or console (a pipe, a log file): the texts only.
#include <cstdio>
#include <string_view>

#include "platform/bildschirm.h"

namespace fael {

// Every written text becomes one line of UTF-8 text. Colours, cursor, clearing and modes leave
// no trace, and the tone and the pauses are skipped, so a log stays readable and a run without
// a terminal does not wait. Lines end in LF on every system.
class ZeilenBildschirm final : public Bildschirm {
 public:
  explicit ZeilenBildschirm(std::FILE* aus);

  void textmodus() override {}
  void grafikmodus() override {}
  void farbe(int, int) override {}
  void vordergrund(int) override {}
  void loeschen() override {}
  void cursor(int, int) override {}
  void cursor_aus() override {}
  void zeile(std::string_view cp437) override;
  void piep(int, int) override {}
  void warten(int) override {}
  void abschluss() override;
  bool zeilenweise() const override { return true; }

 private:
  std::FILE* aus_;
};

}  // namespace fael
