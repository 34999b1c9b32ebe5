#pragma once
// A record buffer of fixed length whose fields are those of the layout table.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <string_view>

#include "files/satzaufbau.h"

namespace fael {

template <std::size_t Laenge>
struct Satz {
  std::array<char, Laenge> bytes{};

  // The field at its full width, blanks included.
  std::string_view feld(FeldNr nr) const {
    static_assert(Laenge == stamlaenge || Laenge == faellaenge);
    const Feld& f = faelfelder[nr];
    assert(f.offset + f.breite <= Laenge);
    return {bytes.data() + f.offset, f.breite};
  }

  // Left-aligned, padded with blanks, cut to the field's width.
  void setze(FeldNr nr, std::string_view wert) {
    const Feld& f = faelfelder[nr];
    assert(f.offset + f.breite <= Laenge);
    const std::size_t n = std::min(wert.size(), f.breite);
    std::memcpy(bytes.data() + f.offset, wert.data(), n);
    std::memset(bytes.data() + f.offset + n, ' ', f.breite - n);
  }
};

using Stamsatz = Satz<stamlaenge>;
using Faelsatz = Satz<faellaenge>;

}  // namespace fael
