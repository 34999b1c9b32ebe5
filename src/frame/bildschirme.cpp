#include "frame/bildschirme.h"

#include <iterator>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace fael {

namespace {
struct Bannerzeile {
  int zeile, spalte, farbe;
  const char* text;  // code page 437
};
constexpr Bannerzeile bannerzeilen[] = {
    {12, 10, 14, "Q"},
    {12, 11, 12, "TAVIR"},
    {14, 10, 3, "Reorganisation der F\x84lligkeitsdateien"},  // Fälligkeitsdateien
    {15, 10, 3, "wird durchgef\x81hrt."},                     // durchgeführt
    {17, 10, 15, "Bitte warten !"},
};

// Rows below the banner for what a run has to say at its end; a row ends in column 79, so
// that no terminal wraps it.
constexpr int meldungszeile = 19;
constexpr int meldungsspalte = 10;
constexpr std::size_t meldungsbreite = 80 - meldungsspalte;

// A text on its row below the banner, padded with blanks so that nothing of an earlier one
// (the waiting line) stays beside it.
void meldung(Bildschirm& b, int zeile, std::string text) {
  if (!b.zeilenweise() && text.size() < meldungsbreite) text.resize(meldungsbreite, ' ');
  b.cursor(zeile, meldungsspalte);
  b.zeile(text);
}

// Words of a text in rows of at most breite characters (code page 437, one byte each).
std::vector<std::string> umbrechen(const std::string& text, std::size_t breite) {
  std::vector<std::string> zeilen;
  std::string zeile;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t ende = text.find(' ', pos);
    if (ende == std::string::npos) ende = text.size();
    std::string wort = text.substr(pos, ende - pos);
    pos = ende + 1;
    while (wort.size() > breite) {  // a word longer than a row is cut
      if (!zeile.empty()) zeilen.push_back(std::move(zeile)), zeile.clear();
      zeilen.push_back(wort.substr(0, breite));
      wort.erase(0, breite);
    }
    if (!zeile.empty() && zeile.size() + 1 + wort.size() > breite)
      zeilen.push_back(std::move(zeile)), zeile.clear();
    if (!zeile.empty()) zeile += ' ';
    zeile += wort;
  }
  if (!zeile.empty()) zeilen.push_back(std::move(zeile));
  return zeilen;
}
}  // namespace

void banner(Bildschirm& b, std::string_view verzeichnis) {
  b.textmodus();
  b.farbe(15, 0);
  b.loeschen();
  if (b.zeilenweise()) {
    // In a log or the system's journal the banner's rows are noise: one line says what runs
    // where, and the record follows.
    // "Fälligkeitsdateien" in code page 437.
    b.zeile("faelreorg: Reorganisation der F\x84lligkeitsdateien in " +
            utf8_nach_cp437(verzeichnis));
    return;
  }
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
  b.abschluss();
}

void schlussbild(Bildschirm& b) {
  if (b.zeilenweise()) return;  // the record's last line says it
  b.vordergrund(15);
  meldung(b, meldungszeile, "Reorganisation abgeschlossen.");
  b.cursor(meldungszeile + 2, 1);
  b.abschluss();
}

void wartemeldung(Bildschirm& b) {
  b.vordergrund(15);
  b.cursor_aus();
  meldung(b, meldungszeile, "Warte auf die Reorganisation einer anderen Arbeitsstation ...");
}

void fehlerbild(Bildschirm& b, int code, std::string_view detail) {
  b.textmodus();
  b.piep(800, 250);
  b.warten(400);
  b.vordergrund(14);
  b.cursor(10, 10);
  b.cursor_aus();
  b.zeile(" FEHLERMELDUNG :   CODE  " + std::to_string(code) + "   ");
  int naechste = 18;  // below the banner
  if (!detail.empty() && !b.zeilenweise()) {
    naechste = meldungszeile;
    for (const std::string& z : umbrechen(utf8_nach_cp437(detail), meldungsbreite)) {
      if (naechste > 24) break;
      meldung(b, naechste++, z);
    }
  }
  b.cursor(naechste + 1 > 25 ? 25 : naechste + 1, 1);
  b.abschluss();
}

}  // namespace fael
