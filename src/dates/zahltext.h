#pragma once
// Conversions between texts and numbers, as every field of the data files needs them.
#include <string>
#include <string_view>

namespace fael {

// The numeric value of a text: leading blanks, tabs and line feeds are skipped; then an
// optional sign, digits with at most one decimal point and an optional exponent (E, e, D or
// d, optional sign, digits). Reading stops at the first character that does not fit; a text
// without digits gives 0. An exponent letter without digits after it is not part of the
// number ("1E+" is 1). Values beyond the range of a double give infinity or 0. The reading
// does not depend on the locale.
double zahlwert(std::string_view text);

// The decimal text of a number: one blank before a number that is not negative, a minus
// sign before a negative one; whole numbers (below 1e16) without exponent or decimal point,
// all other numbers in the shortest form that reads back as the same number (" 2.5").
std::string dezimaltext(double zahl);

// The six-character text of a month key (year * 100 + month): the last six characters of
// its decimal text, 200305 for May 2003.
std::string monatstext(double monatsschluessel);

}  // namespace fael
