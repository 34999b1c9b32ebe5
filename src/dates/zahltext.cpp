// Conversions between texts and numbers. Both directions work without the C locale, so a
// decimal comma in the environment can never change how a field is read or written.
#include "dates/zahltext.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace fael {

namespace {

bool ist_ziffer(char c) { return c >= '0' && c <= '9'; }

// Exponents beyond this bound cannot change the outcome any more (a double ends far below
// it), so longer exponent texts are cut to it instead of overflowing an integer.
constexpr std::int64_t exponent_grenze = 100000;

}  // namespace

double zahlwert(std::string_view text) {
  std::size_t pos = 0;
  const std::size_t laenge = text.size();
  while (pos < laenge && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n')) {
    ++pos;
  }

  bool negativ = false;
  if (pos < laenge && (text[pos] == '+' || text[pos] == '-')) {
    negativ = text[pos] == '-';
    ++pos;
  }

  // Plain whole numbers, the usual case of every number field, need no conversion.
  {
    std::size_t ende = pos;
    std::int64_t wert = 0;
    while (ende < laenge && ende - pos < 15 && ist_ziffer(text[ende]))
      wert = wert * 10 + (text[ende++] - '0');
    const bool weiter =
        ende < laenge && (ist_ziffer(text[ende]) || text[ende] == '.' || text[ende] == 'E' ||
                          text[ende] == 'e' || text[ende] == 'D' || text[ende] == 'd');
    if (ende > pos && !weiter) {
      const double d = static_cast<double>(wert);
      return negativ ? -d : d;
    }
  }

  // Mantissa: digits with at most one decimal point. A second point ends the number.
  std::string ganz;
  std::string bruch;
  bool punkt = false;
  while (pos < laenge) {
    const char c = text[pos];
    if (ist_ziffer(c)) {
      (punkt ? bruch : ganz) += c;
    } else if (c == '.' && !punkt) {
      punkt = true;
    } else {
      break;
    }
    ++pos;
  }
  if (ganz.empty() && bruch.empty()) {
    return 0.0;
  }

  // Exponent: only counts when its letter (and optional sign) is followed by a digit;
  // otherwise the letter is simply the first character that does not fit.
  std::int64_t exponent = 0;
  if (pos < laenge) {
    const char c = text[pos];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      std::size_t epos = pos + 1;
      bool eneg = false;
      if (epos < laenge && (text[epos] == '+' || text[epos] == '-')) {
        eneg = text[epos] == '-';
        ++epos;
      }
      if (epos < laenge && ist_ziffer(text[epos])) {
        while (epos < laenge && ist_ziffer(text[epos])) {
          if (exponent < exponent_grenze) {
            exponent = exponent * 10 + (text[epos] - '0');
          }
          ++epos;
        }
        if (eneg) {
          exponent = -exponent;
        }
      }
    }
  }

  // Normalised copy in the one form from_chars reads without any locale.
  std::string normal = ganz.empty() ? std::string("0") : ganz;
  if (!bruch.empty()) {
    normal += '.';
    normal += bruch;
  }
  normal += 'e';
  normal += std::to_string(exponent);

  double wert = 0.0;
  const char* anfang = normal.data();
  const char* ende = anfang + normal.size();
  const std::errc ec = std::from_chars(anfang, ende, wert, std::chars_format::general).ec;
  if (ec == std::errc::result_out_of_range) {
    // Decide between overflow and underflow by the decimal exponent of the leading
    // nonzero digit; from_chars leaves the value untouched in this case.
    std::int64_t fuehrend = 0;
    const std::size_t nichtnull = ganz.find_first_not_of('0');
    if (nichtnull != std::string::npos) {
      fuehrend = static_cast<std::int64_t>(ganz.size() - nichtnull) - 1;
    } else {
      const std::size_t bruchnull = bruch.find_first_not_of('0');
      fuehrend = bruchnull == std::string::npos ? 0 : -static_cast<std::int64_t>(bruchnull) - 1;
    }
    wert = fuehrend + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc()) {
    wert = 0.0;
  }
  return negativ ? -wert : wert;
}

std::string dezimaltext(double zahl) {
  // Whole numbers are written as plain digits; below 1e16 every whole double fits a
  // 64-bit integer exactly, which covers month keys and due dates with room to spare.
  if (std::isfinite(zahl) && zahl == std::trunc(zahl) && std::fabs(zahl) < 1e16) {
    const auto ganz = static_cast<std::int64_t>(zahl);
    if (ganz < 0) {
      return std::to_string(ganz);
    }
    return ' ' + std::to_string(ganz);
  }

  // Everything else: the shortest text that reads back as the same number.
  char puffer[64];
  const auto [ende, ec] = std::to_chars(puffer, puffer + sizeof puffer, zahl);
  std::string text = ec == std::errc() ? std::string(puffer, ende) : std::string("0");
  if (text.empty() || text.front() != '-') {
    text.insert(text.begin(), ' ');
  }
  return text;
}

std::string monatstext(double monatsschluessel) {
  const std::string text = dezimaltext(monatsschluessel);
  return text.size() > 6 ? text.substr(text.size() - 6) : text;
}

}  // namespace fael
