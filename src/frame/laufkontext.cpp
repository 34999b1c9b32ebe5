/*
 * Writes a date as text and cuts the run's month and year out of it, so that their text and number
 * forms agree.
 */
#include "frame/laufkontext.h"

#include <cstdio>

#include "dates/zahltext.h"

namespace fael {

std::string datumstext(const Datum& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.monat, d.tag, d.jahr);
  return text;
}

Laufkontext laufkontext(const std::string& pfad, const Datum& heute) {
  const std::string text = datumstext(heute);
  Laufkontext k;
  k.pfad = pfad;
  k.heute = heute;
  // 05-17-2003 gives 05 and, from position 6, 2003.
  k.monat = text.substr(0, 2);
  k.jahr = text.substr(6, 4);
  k.monatnr = static_cast<float>(zahlwert(k.monat));
  k.jahrnr = static_cast<float>(zahlwert(k.jahr));
  return k;
}

}  // namespace fael
