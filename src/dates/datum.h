#pragma once
// Date services of the generation pass: field trimming, date text splitting and the
// calendar date check. They keep the exact behaviour the stored files were written with,
// odd corners included.
#include <string>

namespace fael {

// Removes the blanks at the end of a field text in place; a text starting with NUL
// becomes empty.
void feldkurz(std::string& text);

// Splits a date text (TT.MM.JJJJ, TT.MM.JJ, TTMMJJJJ, TTMMJJ) by position into the
// two-character day text and the month and year numbers. Two-digit years get "20" in front.
void datteil(const std::string& dattext, std::string& dattag, float& datmonnr, float& datjahrnr);

// Whether a trimmed date text has one of the four layouts of datteil() with digits in every
// place, a month from 01 to 12 and a day from 01 to 31. datteil() splits any text; this says
// whether what it gives is a date at all.
bool lesbares_datum(const std::string& dattext);

// The same splitting, character by character, for any text. datteil() does exactly this,
// except for ten-character texts with a full stop, where it reads the fixed places directly;
// the tests hold the two equal.
void datteil_zeichenweise(const std::string& dattext, std::string& dattag, float& datmonnr,
                          float& datjahrnr);

// Sets daterg to "" for a valid calendar date and to "Datumfehler" otherwise. Years from
// 1900 to 2099 are leap years when divisible by 4; every other year counts as a leap year.
void datpruef(float tag, float monat, float jahr, std::string& daterg);

}  // namespace fael
