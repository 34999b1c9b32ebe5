/*
 * Folds a byte stream into one 64-bit value that does not depend on how the stream was cut into
 * pieces. dazu feeds whole 32-byte blocks into four lanes and holds back the 0 to 31 bytes left
 * over. wert joins lanes, total length and held bytes in local variables, so more bytes may follow
 * after it.
 */
#include "files/inhaltssumme.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace fael {

namespace {

constexpr std::uint64_t p1 = 0x9E3779B185EBCA87ULL, p2 = 0xC2B2AE3D27D4EB4FULL,
                        p3 = 0x165667B19E3779F9ULL, p4 = 0x85EBCA77C2B2AE63ULL,
                        p5 = 0x27D4EB2F165667C5ULL;

// r must lie between 1 and 63: a shift by 64 is undefined.
constexpr std::uint64_t links(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// Little-endian on every system, so that the sum of the same bytes is the same everywhere.
std::uint64_t acht(const unsigned char* b) {
  std::uint64_t x;
  std::memcpy(&x, b, sizeof x);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t y = 0;
    for (int i = 0; i < 8; ++i, x >>= 8) y = (y << 8) | (x & 0xFF);
    x = y;
  }
  return x;
}

std::uint64_t vier(const unsigned char* b) {
  return std::uint64_t{b[0]} | std::uint64_t{b[1]} << 8 | std::uint64_t{b[2]} << 16 |
         std::uint64_t{b[3]} << 24;
}

std::uint64_t runde(std::uint64_t spur, std::uint64_t wert) {
  return links(spur + wert * p2, 31) * p1;
}

std::uint64_t mischen(std::uint64_t summe, std::uint64_t spur) {
  return (summe ^ runde(0, spur)) * p1 + p4;
}

}  // namespace

Inhaltssumme::Inhaltssumme() : spur_{p1 + p2, p2, 0, 0 - p1} {}

void Inhaltssumme::dazu(std::span<const char> bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  laenge_ += n;
  if (restlaenge_ > 0) {
    // With 20 bytes held and 50 arriving, 12 complete the block, the loop below takes 32 and 6 are
    // held.
    const std::size_t fehlt = std::min(n, rest_.size() - restlaenge_);
    std::memcpy(rest_.data() + restlaenge_, b, fehlt);
    restlaenge_ += fehlt;
    b += fehlt;
    n -= fehlt;
    // The piece is used up; going on would mix an unfilled block into the lanes.
    if (restlaenge_ < rest_.size()) return;
    for (int i = 0; i < 4; ++i) spur_[i] = runde(spur_[i], acht(rest_.data() + 8 * i));
    restlaenge_ = 0;
  }
  // Four independent lanes of 8 bytes: the processor works on them side by side.
  std::uint64_t a = spur_[0], c = spur_[1], d = spur_[2], e = spur_[3];
  for (; n >= 32; b += 32, n -= 32) {
    a = runde(a, acht(b));
    c = runde(c, acht(b + 8));
    d = runde(d, acht(b + 16));
    e = runde(e, acht(b + 24));
  }
  spur_ = {a, c, d, e};
  std::memcpy(rest_.data(), b, n);
  restlaenge_ = n;
}

std::uint64_t Inhaltssumme::wert() const {
  std::uint64_t h;
  // Below 32 bytes no block has reached the lanes, which still hold their start values.
  if (laenge_ >= 32) {
    h = links(spur_[0], 1) + links(spur_[1], 7) + links(spur_[2], 12) + links(spur_[3], 18);
    for (const std::uint64_t s : spur_) h = mischen(h, s);
  } else {
    h = p5;
  }
  h += laenge_;
  const unsigned char* b = rest_.data();
  std::size_t n = restlaenge_;
  // 45 bytes leave 13 held: one step of eight, one of four, one single byte.
  for (; n >= 8; b += 8, n -= 8) h = links(h ^ runde(0, acht(b)), 27) * p1 + p4;
  if (n >= 4) {
    h = links(h ^ vier(b) * p1, 23) * p2 + p3;
    b += 4;
    n -= 4;
  }
  for (; n > 0; ++b, --n) h = links(h ^ *b * p5, 11) * p1;
  // Multiplying carries changes only towards higher bits; the shifts bring them back down.
  h ^= h >> 33;
  h *= p2;
  h ^= h >> 29;
  h *= p3;
  return h ^ (h >> 32);
}

std::string als_hex(std::uint64_t wert) {
  // Sixteen digits and the closing zero.
  char puffer[17];
  std::snprintf(puffer, sizeof puffer, "%016llx", static_cast<unsigned long long>(wert));
  return puffer;
}

}  // namespace fael
