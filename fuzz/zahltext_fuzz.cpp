// Number texts: the numeric value of any text, the decimal text of any number, the
// six-character month key text and the master record number of a stanr field. Every
// finding aborts with a message on stderr.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "dates/zahltext.h"
#include "reorg/erzeugung.h"

namespace {

[[noreturn]] void fehlschlag(const char* was, const std::string& text) {
  std::fprintf(stderr, "zahltext_fuzz: %s [", was);
  for (const unsigned char c : text) std::fprintf(stderr, c >= 32 && c < 127 ? "%c" : "\\x%02x", c);
  std::fprintf(stderr, "]\n");
  std::abort();
}

std::string als_text(double x) {
  char puffer[64];
  std::snprintf(puffer, sizeof puffer, "%.17g", x);
  return puffer;
}

// Same value, -0 and +0 counted as equal.
bool gleich(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void pruefe_zahlwert(std::string_view text) {
  const double wert = fael::zahlwert(text);
  if (std::isnan(wert)) fehlschlag("zahlwert ist NaN fuer", std::string(text));

  // Leading blanks, tabs and line feeds are skipped.
  const std::string vorn = " \t\n " + std::string(text);
  if (!gleich(fael::zahlwert(vorn), wert))
    fehlschlag("fuehrender Leerraum aendert den Wert von", std::string(text));

  // Reading stops at the first character that does not fit, so one more such character at
  // the end changes nothing.
  const std::string hinten = std::string(text) + "x";
  if (!gleich(fael::zahlwert(hinten), wert))
    fehlschlag("angehaengtes Zeichen aendert den Wert von", std::string(text));
}

void pruefe_dezimaltext(double x) {
  const std::string text = fael::dezimaltext(x);
  if (text.empty()) fehlschlag("dezimaltext leer fuer", als_text(x));
  if (!std::isnan(x)) {
    const bool negativ = x < 0;
    if (negativ && text[0] != '-') fehlschlag("dezimaltext ohne Minus fuer", als_text(x));
    if (!negativ && text[0] != ' ') fehlschlag("dezimaltext ohne Blank fuer", als_text(x));
  }
  // Every finite number reads back as the same number.
  if (std::isfinite(x) && !gleich(fael::zahlwert(text), x))
    fehlschlag("dezimaltext liest nicht zurueck", als_text(x) + " -> " + text);

  const std::string monat = fael::monatstext(x);
  if (monat.size() > 6) fehlschlag("monatstext laenger als 6", als_text(x) + " -> " + monat);
}

void pruefe_ganzzahl(std::int64_t roh) {
  const double x = static_cast<double>(roh % 1000000000000000LL);  // |x| < 1e15
  const std::string text = fael::dezimaltext(x);
  // One sign character, then the digits: no exponent and no decimal point.
  if (text.size() < 2 || text.find_first_not_of("0123456789", 1) != std::string::npos)
    fehlschlag("ganze Zahl nicht als Ziffern", als_text(x) + " -> " + text);
  if (fael::zahlwert(text) != x) fehlschlag("ganze Zahl liest nicht zurueck", text);
  const std::string ziffern = std::to_string(roh % 1000000000000000LL);
  if (text.substr(text[0] == ' ' ? 1 : 0) != ziffern)
    fehlschlag("ganze Zahl falsch geschrieben", text + " statt " + ziffern);

  // A month key gives the last six characters of its decimal text.
  const std::string monat = fael::monatstext(x);
  const std::string erwartet = text.size() > 6 ? text.substr(text.size() - 6) : text;
  if (monat != erwartet) fehlschlag("monatstext", text + " -> " + monat);
}

// The master record number of a stanr field: its shortcut for digits then blanks gives what
// the numeric reading gives.
void pruefe_stanr_nummer(std::string_view feld) {
  const double wert = fael::zahlwert(feld);
  const std::uint32_t erwartet =
      wert >= 1 && wert <= 9999 && wert == std::floor(wert) ? static_cast<std::uint32_t>(wert) : 0;
  if (fael::stanr_nummer(feld) != erwartet) fehlschlag("stanr_nummer", std::string(feld));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
  const std::string_view text(reinterpret_cast<const char*>(daten), groesse);
  pruefe_zahlwert(text);
  pruefe_stanr_nummer(text.substr(0, 4));

  // The first eight bytes as a number, as raw double and as whole number.
  if (groesse >= 8) {
    double x;
    std::int64_t n;
    std::memcpy(&x, daten, 8);
    std::memcpy(&n, daten, 8);
    pruefe_dezimaltext(x);
    pruefe_ganzzahl(n);
  }
  // The value of the text, written and read again.
  pruefe_dezimaltext(fael::zahlwert(text));
  return 0;
}
