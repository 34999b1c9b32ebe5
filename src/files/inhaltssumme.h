#pragma once
// A 64-bit sum of bytes, taken in pieces as they pass (the construction of xxHash64): whether
// a file is still as a run left it. It tells changes apart, not tampering.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace fael {

class Inhaltssumme {
 public:
  Inhaltssumme();
  void dazu(std::span<const char> bytes);
  std::uint64_t wert() const;
  std::uint64_t laenge() const { return laenge_; }

 private:
  std::array<std::uint64_t, 4> spur_;
  std::array<unsigned char, 32> rest_{};
  std::size_t restlaenge_ = 0;
  std::uint64_t laenge_ = 0;
};

// Sixteen lower-case hex digits.
std::string als_hex(std::uint64_t wert);

}  // namespace fael
