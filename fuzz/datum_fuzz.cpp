// Date services: field trimming and date text splitting on any text, the calendar date
// check on any three numbers. Every finding aborts with a message on stderr.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dates/datum.h"
#include "dates/zahltext.h"

namespace {

[[noreturn]] void fehlschlag(const char* was, const std::string& text) {
  std::fprintf(stderr, "datum_fuzz: %s [", was);
  for (const unsigned char c : text) std::fprintf(stderr, c >= 32 && c < 127 ? "%c" : "\\x%02x", c);
  std::fprintf(stderr, "]\n");
  std::abort();
}

std::string zahlen(float a, float b, float c) {
  char puffer[128];
  std::snprintf(puffer, sizeof puffer, "%.9g %.9g %.9g", a, b, c);
  return puffer;
}

void pruefe_feldkurz(const std::string& text) {
  std::string t = text;
  fael::feldkurz(t);
  if (!text.empty() && text[0] == '\0') {
    if (!t.empty()) fehlschlag("feldkurz laesst Text mit NUL am Anfang stehen", text);
    return;
  }
  // The text without the blanks at its end: a prefix, followed only by blanks, and ending in
  // a character other than the blank.
  if (text.compare(0, t.size(), t) != 0) fehlschlag("feldkurz: kein Anfang des Textes", text);
  if (text.find_first_not_of(' ', t.size()) != std::string::npos)
    fehlschlag("feldkurz schneidet mehr als Blanks ab", text);
  if (!t.empty() && t.back() == ' ') fehlschlag("feldkurz laesst Blank am Ende", text);
}

void pruefe_datteil(const std::string& text) {
  const std::string kopie = text;
  std::string dattag = "alt";
  float monat = -1, jahr = -1;
  fael::datteil(text, dattag, monat, jahr);
  if (text != kopie) fehlschlag("datteil aendert den Datumstext", kopie);
  if (dattag.size() != 2) fehlschlag("dattag nicht 2 Zeichen fuer", text);
  if (std::isnan(monat) || std::isnan(jahr)) fehlschlag("datteil gibt NaN fuer", text);
  std::string z_dattag;
  float z_monat = -2, z_jahr = -2;
  fael::datteil_zeichenweise(text, z_dattag, z_monat, z_jahr);
  if (z_dattag != dattag || std::memcmp(&z_monat, &monat, sizeof monat) != 0 ||
      std::memcmp(&z_jahr, &jahr, sizeof jahr) != 0)
    fehlschlag("datteil und datteil_zeichenweise verschieden fuer", text);
}

// A date text of one of the four layouts from digits: the split gives day, month and year.
void pruefe_layout(const std::uint8_t* d) {
  const auto ziffern = [&](int von, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + d[von + i] % 10);
    return s;
  };
  const std::string tt = ziffern(1, 2), mm = ziffern(3, 2), jjjj = ziffern(5, 4);
  const std::string jj = jjjj.substr(2);
  std::string text;
  float erwartet_jahr;
  switch (d[0] % 4) {
    case 0:
      text = tt + "." + mm + "." + jjjj;
      erwartet_jahr = std::stof(jjjj);
      break;
    case 1:
      text = tt + "." + mm + "." + jj;
      erwartet_jahr = 2000 + std::stof(jj);
      break;
    case 2:
      text = tt + mm + jjjj;
      erwartet_jahr = std::stof(jjjj);
      break;
    default:
      text = tt + mm + jj;
      erwartet_jahr = 2000 + std::stof(jj);
      break;
  }
  std::string dattag;
  float monat = 0, jahr = 0;
  fael::datteil(text, dattag, monat, jahr);
  if (dattag != tt || monat != std::stof(mm) || jahr != erwartet_jahr)
    fehlschlag("datteil teilt ein Datum der Formen falsch", text);
}

// Whole numbers: the calendar with the program's leap year rule.
bool gueltig(long tag, long monat, long jahr) {
  if (tag < 1 || monat < 1 || monat > 12) return false;
  static const int laengen[] = {31, 0, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (monat == 2) {
    const bool schalt = jahr < 1900 || jahr > 2099 || jahr % 4 == 0;
    return tag <= (schalt ? 29 : 28);
  }
  return tag <= laengen[monat - 1];
}

void pruefe_datpruef(float tag, float monat, float jahr) {
  std::string daterg = "vorher";
  fael::datpruef(tag, monat, jahr, daterg);
  if (daterg != "" && daterg != "Datumfehler")
    fehlschlag("datpruef: unbekanntes Ergebnis", zahlen(tag, monat, jahr) + " -> " + daterg);
  const auto ganz = [](float x) { return std::isfinite(x) && x == std::floor(x); };
  if (ganz(tag) && tag >= 1 && tag <= 28 && ganz(monat) && monat >= 1 && monat <= 12 &&
      !daterg.empty())
    fehlschlag("datpruef verwirft einen Tag 1 bis 28", zahlen(tag, monat, jahr));
  if (ganz(tag) && ganz(monat) && ganz(jahr) && std::fabs(tag) < 1e6f && std::fabs(monat) < 1e6f &&
      std::fabs(jahr) < 1e7f) {
    const bool soll =
        gueltig(static_cast<long>(tag), static_cast<long>(monat), static_cast<long>(jahr));
    if (soll != daterg.empty())
      fehlschlag(
          soll ? "datpruef verwirft ein gueltiges Datum" : "datpruef nimmt ein ungueltiges an",
          zahlen(tag, monat, jahr));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
  const std::string text(reinterpret_cast<const char*>(daten), groesse);
  pruefe_feldkurz(text);
  pruefe_datteil(text);
  // The text trimmed first, as the generation pass hands it over.
  std::string kurz = text;
  fael::feldkurz(kurz);
  pruefe_datteil(kurz);

  if (groesse >= 9) pruefe_layout(daten);

  // Three raw floats, and three small whole numbers from the same bytes.
  if (groesse >= 12) {
    float z[3];
    std::memcpy(z, daten, sizeof z);
    pruefe_datpruef(z[0], z[1], z[2]);
  }
  if (groesse >= 4) {
    const float tag = static_cast<float>(static_cast<int>(daten[0] % 40) - 4);
    const float monat = static_cast<float>(static_cast<int>(daten[1] % 16) - 2);
    const float jahr = static_cast<float>(1850 + (daten[2] | daten[3] << 8) % 300);
    pruefe_datpruef(tag, monat, jahr);
  }
  return 0;
}
