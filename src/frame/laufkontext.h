#pragma once
// The run context: working directory and today's month and year, fixed once at start-up.
#include <string>

#include "platform/plattform.h"

namespace fael {

struct Laufkontext {
  std::string pfad;   // working directory, no trailing separator
  std::string monat;  // two characters, 05
  std::string jahr;   // four characters, 2003
  float monatnr = 0;
  float jahrnr = 0;
  // The whole date, for nothing but its check against the directory and the messages of it.
  Datum heute{};
  bool datum_bestaetigt = false;  // a person confirmed it (--confirm-date)
};

// Today's date as the text MM-DD-YYYY, built from the date's numbers.
std::string datumstext(const Datum& d);
Laufkontext laufkontext(const std::string& pfad, const Datum& heute);

}  // namespace fael
