// The sum that tells whether a file is still as a run left it.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "files/inhaltssumme.h"

namespace fael {
namespace {

// Sums the text in a single dazu call, as the reference for the piecewise sums below.
std::uint64_t summe(const std::string& text) {
  Inhaltssumme s;
  s.dazu(text);
  return s.wert();
}

TEST(Inhaltssumme, WieXxHash64) {
  // The expected values are XXH64 with seed 0, so a changed algorithm fails here even if its sums
  // still agree with each other.
  EXPECT_EQ(summe(""), 0xef46db3751d8e999ULL);
  EXPECT_EQ(summe("abc"), 0x44bc2cf5ad770999ULL);
  EXPECT_EQ(als_hex(0x44bc2cf5ad770999ULL), "44bc2cf5ad770999");
}

TEST(Inhaltssumme, InStueckenWieAmStueckUndJedesByteZaehlt) {
  std::mt19937 z(17);
  for (int runde = 0; runde < 200; ++runde) {
    std::string text(z() % 3000, '\0');
    for (char& c : text) c = static_cast<char>(z());
    Inhaltssumme stuecke;
    for (std::size_t pos = 0; pos < text.size();) {
      // Pieces of 0 to 69 bytes fall short of, meet or cross XXH64's 32-byte blocks; a 0 leaves
      // pos where it is and draws again.
      const std::size_t n = std::min<std::size_t>(z() % 70, text.size() - pos);
      stuecke.dazu(std::string_view(text).substr(pos, n));
      pos += n;
    }
    EXPECT_EQ(stuecke.wert(), summe(text));
    EXPECT_EQ(stuecke.laenge(), text.size());
    // An empty text has no byte to change, and the modulo by its size would divide by zero.
    if (text.empty()) continue;
    std::string anders = text;
    // The XOR mask is 1 to 255, never 0, so the chosen byte really differs.
    anders[z() % anders.size()] ^= static_cast<char>(1 + z() % 255);
    EXPECT_NE(summe(anders), summe(text));
    EXPECT_NE(summe(text + '\0'), summe(text)) << "a zero byte more";
  }
}

}  // namespace
}  // namespace fael
