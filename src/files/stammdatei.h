#pragma once
// The master file stam.DAT of standing entries: 333-byte records, record 1 is no entry.
// Read once, whole, up to the highest record number a due record can name.
//
// Names: `stam` is the file's name stem, as in stam.DAT, and names what is laid out like its
// records (Stamsatz, stamlaenge, stamname); `Stammdatei` is the German word for the file.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "files/datenverzeichnis.h"
#include "files/satz.h"

namespace fael {

class Stammdatei {
 public:
  // Opens stam.DAT (created empty when missing), takes its length and reads records 1 to
  // hoechstens. Only whole records count. The records behind hoechstens go to darueber, one
  // by one, with their numbers.
  static Stammdatei lesen(Datenverzeichnis& dv, std::uint64_t hoechstens,
                          const std::function<void(std::uint64_t, const Stamsatz&)>& darueber = {});
  bool angelegt() const { return angelegt_; }
  std::uint64_t satzanzahl() const { return laenge_ / stamlaenge; }  // whole records in the file
  std::uint64_t gelesen() const { return bytes_.size() / stamlaenge; }
  // Record n (1 .. gelesen()); below 1 is code 63.
  Stamsatz satz(std::uint64_t n) const;
  // The bytes of record n, which must be one of 1 .. gelesen().
  std::span<const char, stamlaenge> satzbytes(std::uint64_t n) const {
    return std::span<const char, stamlaenge>(bytes_.data() + (n - 1) * stamlaenge, stamlaenge);
  }

 private:
  Stammdatei(std::vector<char> bytes, std::uint64_t laenge, bool angelegt);

  std::vector<char> bytes_;
  std::uint64_t laenge_;
  bool angelegt_;
};

}  // namespace fael
