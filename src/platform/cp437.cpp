/*
 * Converts text between code page 437 and UTF-8 through one table of 256 characters, indexed by
 * byte; the way back searches a copy of it sorted by character. UTF-8 input is decoded one
 * character at a time, and whatever is invalid or has no byte becomes a question mark. The
 * directions are not symmetric below 0x20: bytes turn into their glyphs, while control characters
 * keep their value as bytes. The display variant differs from the plain conversion only in showing
 * a zero byte as a space.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace fael {

namespace {

// The glyphs of the IBM PC character set, byte 0x00 to 0xFF.
// clang-format off
constexpr std::array<char16_t, 256> tabelle = {
    // 0x00
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    // 0x10
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    // 0x20
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    // 0x30
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    // 0x40
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    // 0x50
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    // 0x60
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    // 0x70
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    // 0x80
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    // 0x90
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    // 0xA0
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // 0xB0
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // 0xC0
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // 0xD0
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    // 0xF0
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

using Rueckweg = std::array<std::pair<char16_t, unsigned char>, 256>;

// The table turned around, sorted by character for a binary search.
const Rueckweg& rueckweg() {
  // Built on the first call and shared from then on; the language makes this initialisation safe
  // between threads.
  static const Rueckweg sortiert = [] {
    Rueckweg r{};
    for (int b = 0; b < 256; ++b) r[b] = {tabelle[b], static_cast<unsigned char>(b)};
    std::sort(r.begin(), r.end());
    return r;
  }();
  return sortiert;
}

// Appends z in one to three bytes. z must not exceed 0xFFFF, as there is no four-byte form here;
// entries of the table meet this by their type.
void utf8_anhaengen(std::string& aus, char32_t z) {
  if (z < 0x80) {
    aus += static_cast<char>(z);
  } else if (z < 0x800) {
    aus += static_cast<char>(0xC0 | (z >> 6));
    aus += static_cast<char>(0x80 | (z & 0x3F));
  } else {  // the table holds nothing beyond the Basic Multilingual Plane
    // For example 0x25D9 gives E2 97 99: the top 4 bits, the middle 6 and the low 6.
    aus += static_cast<char>(0xE0 | (z >> 12));
    aus += static_cast<char>(0x80 | ((z >> 6) & 0x3F));
    aus += static_cast<char>(0x80 | (z & 0x3F));
  }
}

// Decodes the UTF-8 sequence at text[pos] and advances pos past it. An invalid sequence
// (truncated, overlong, a surrogate, beyond U+10FFFF) gives nullopt and advances by one byte.
std::optional<char32_t> utf8_lesen(std::string_view text, std::size_t& pos) {
  // pos must be less than text.size(); the callers' loop condition ensures it.
  const auto b0 = static_cast<unsigned char>(text[pos]);
  int folgebytes;
  char32_t z;
  char32_t kleinster;
  if (b0 < 0x80) {
    ++pos;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    folgebytes = 1, z = b0 & 0x1F, kleinster = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    folgebytes = 2, z = b0 & 0x0F, kleinster = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    folgebytes = 3, z = b0 & 0x07, kleinster = 0x10000;
  } else {
    ++pos;
    return std::nullopt;
  }
  // pos + folgebytes is the index of the last byte needed, so this check keeps the loop below
  // inside the text.
  if (pos + folgebytes >= text.size()) {  // truncated at the end
    ++pos;
    return std::nullopt;
  }
  for (int i = 1; i <= folgebytes; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    // pos still stands on the lead byte, so a character that interrupts a sequence is read afresh
    // instead of being swallowed.
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return std::nullopt;
    }
    z = (z << 6) | (b & 0x3F);
  }
  // kleinster catches overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte sequence must
  // reach.
  if (z < kleinster || z > 0x10FFFF || (z >= 0xD800 && z <= 0xDFFF)) {
    ++pos;
    return std::nullopt;
  }
  pos += folgebytes + 1;
  return z;
}

}  // namespace

char32_t cp437_nach_unicode(unsigned char byte) { return tabelle[byte]; }

std::optional<unsigned char> unicode_nach_cp437(char32_t zeichen) {
  if (zeichen < 0x20) return static_cast<unsigned char>(zeichen);
  // The table has sharp s at 0xE1 and the micro sign at 0xE6, so the Greek letters that look like
  // them would not be found by the search.
  if (zeichen == 0x03B2) return 0xE1;  // beta
  if (zeichen == 0x03BC) return 0xE6;  // mu
  // Without this the cast to char16_t would cut off the upper bits, and 0x10041 would be found as
  // the letter A.
  if (zeichen > 0xFFFF) return std::nullopt;
  const auto& r = rueckweg();
  const auto gesucht = static_cast<char16_t>(zeichen);
  const auto it =
      std::lower_bound(r.begin(), r.end(), gesucht,
                       [](const auto& eintrag, char16_t z) { return eintrag.first < z; });
  if (it == r.end() || it->first != gesucht) return std::nullopt;
  return it->second;
}

std::string cp437_nach_utf8(std::string_view cp437) {
  std::string aus;
  aus.reserve(cp437.size());
  for (char c : cp437) utf8_anhaengen(aus, tabelle[static_cast<unsigned char>(c)]);
  return aus;
}

// The bytes C3 BC decode to 0xFC and become 0x81. A broken sequence can give several question
// marks, one for each byte skipped. The loop ends because utf8_lesen advances in every case.
std::string utf8_nach_cp437(std::string_view utf8) {
  std::string aus;
  aus.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto z = utf8_lesen(utf8, pos);
    const auto byte = z ? unicode_nach_cp437(*z) : std::nullopt;
    aus += byte ? static_cast<char>(*byte) : '?';
  }
  return aus;
}

std::string cp437_zur_anzeige(std::string_view cp437) {
  std::string aus;
  cp437_zur_anzeige_anhaengen(aus, cp437);
  return aus;
}

void cp437_zur_anzeige_anhaengen(std::string& aus, std::string_view cp437) {
  for (const char c : cp437) {
    // Holds whether char is signed or not: bytes from 0x80 up are either negative or above 0x7f,
    // and go to the table both ways. So does 0x7f, which has a glyph of its own.
    if (c >= 0x20 && c < 0x7f)
      aus += c;  // ASCII is itself
    else
      utf8_anhaengen(aus, c == '\0' ? U' ' : tabelle[static_cast<unsigned char>(c)]);
  }
}

}  // namespace fael
