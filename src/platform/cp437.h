#pragma once
// Code page 437, the character set of the screen texts and of every record field.
#include <optional>
#include <string>
#include <string_view>

namespace fael {

// The character that the PC shows for a code-page-437 byte. 0x00 stays U+0000; the bytes
// 0x01-0x1F and 0x7F are the PC's graphic symbols (0x01 is U+263A, 0x7F is U+2302).
char32_t cp437_nach_unicode(unsigned char byte);

// The code-page-437 byte of a character, if it has one. Besides the characters of the table,
// the control characters U+0001-U+001F map to the bytes of the same value, and Greek beta and
// mu to 0xE1 and 0xE6, where they share a glyph with sharp s and the micro sign.
std::optional<unsigned char> unicode_nach_cp437(char32_t zeichen);

// Whole texts. utf8_nach_cp437 writes '?' for a character without a code-page-437 form and
// for every byte that is not part of a valid UTF-8 sequence.
std::string cp437_nach_utf8(std::string_view cp437);
std::string utf8_nach_cp437(std::string_view utf8);

// cp437_nach_utf8 for the screen: a 0x00 byte shows as a blank, as on the PC, instead of
// reaching the terminal as NUL.
std::string cp437_zur_anzeige(std::string_view cp437);
// The same, appended to aus (for output of many rows without a string for each field).
void cp437_zur_anzeige_anhaengen(std::string& aus, std::string_view cp437);

}  // namespace fael
