#pragma once
// The screen when the output is no console (a pipe, a log file): the texts only.
#include <cstdio>
#include <string_view>

#include "platform/bildschirm.h"

namespace fael::win32 {

// Every written text becomes one line of UTF-8 text, ended as text lines are on Windows.
// Colours, cursor, clearing and modes leave no trace, and the tone and the pauses are skipped,
// so a log stays readable and a run without a console does not wait.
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

 private:
  std::FILE* aus_;
};

}  // namespace fael::win32
