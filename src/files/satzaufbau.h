#pragma once
// Record layouts of the master file and the monthly due-date files, each as one table of
// fields. Every read, set and write goes through these tables.
#include <array>
#include <cstddef>
#include <string_view>

namespace fael {

struct Feld {
  std::string_view name;
  std::size_t offset;
  std::size_t breite;
};

// Fields of a due record, in record order. The first 13 are the master record.
enum FeldNr : std::size_t {
  sta01,
  sta02,
  sta03,
  sta04,
  sta05,
  sta06,
  sta07,
  sta08,
  sta09,
  sta10,
  sta11,
  sta12,
  sta13,
  stanr,
  ttf,
  fl16,
  fl17,
  drehdat,
};

inline constexpr std::array<Feld, 18> faelfelder = {{
    {"sta01", 0, 20},
    {"sta02", 20, 8},
    {"sta03", 28, 1},
    {"sta04", 29, 15},
    {"sta05", 44, 12},
    {"sta06", 56, 20},
    {"sta07", 76, 10},
    {"sta08", 86, 10},
    {"sta09", 96, 59},
    {"sta10", 155, 59},
    {"sta11", 214, 59},
    {"sta12", 273, 59},
    {"sta13", 332, 1},
    {"stanr", 333, 4},
    {"ttf", 337, 2},
    {"fl16", 339, 8},
    {"fl17", 347, 1},
    {"drehdat", 348, 10},
}};

inline constexpr std::size_t stamfeldanzahl = 13;

constexpr std::size_t satzlaenge(std::size_t feldanzahl) {
  return faelfelder[feldanzahl - 1].offset + faelfelder[feldanzahl - 1].breite;
}

inline constexpr std::size_t stamlaenge = satzlaenge(stamfeldanzahl);     // 333
inline constexpr std::size_t faellaenge = satzlaenge(faelfelder.size());  // 358

constexpr bool lueckenlos() {
  for (std::size_t i = 1; i < faelfelder.size(); ++i)
    if (faelfelder[i].offset != faelfelder[i - 1].offset + faelfelder[i - 1].breite) return false;
  return faelfelder[0].offset == 0;
}
static_assert(lueckenlos() && stamlaenge == 333 && faellaenge == 358);

}  // namespace fael
