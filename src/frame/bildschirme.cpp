#include "frame/bildschirme.h"

#include <string>

namespace fael {

namespace {
struct Bannerzeile {
  int zeile, spalte, farbe;
  const char* text;  // code page 437
};
constexpr Bannerzeile bannerzeilen[] = {
    {12, 10, 14, "Q"},
    {12, 11, 12, "TAVIR"},
    {14, 10, 3, "Reorganisation der F\x84lligkeitsdateien"},
    {15, 10, 3, "wird durchgef\x81hrt."},
    {17, 10, 15, "Bitte warten !"},
};
}  // namespace

void banner(Bildschirm& b) {
  b.textmodus();
  b.farbe(15, 0);
  b.loeschen();
  for (const auto& z : bannerzeilen) {
    b.cursor(z.zeile, z.spalte);
    b.cursor_aus();
    b.vordergrund(z.farbe);
    b.zeile(z.text);
  }
  b.vordergrund(15);
}

void endbild(Bildschirm& b) {
  b.grafikmodus();
  b.textmodus();
  b.farbe(0, 15);
  b.loeschen();
}

void fehlerbild(Bildschirm& b, int code) {
  b.textmodus();
  b.piep(800, 250);
  b.warten(400);
  b.vordergrund(14);
  b.cursor(10, 10);
  b.cursor_aus();
  b.zeile(" FEHLERMELDUNG :   CODE  " + std::to_string(code) + "   ");
  b.abschluss();
}

}  // namespace fael
