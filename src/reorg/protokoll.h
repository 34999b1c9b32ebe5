#pragma once
// The carry-over journal. Before the open records of the past files are appended to today's
// file, the journal records durably what is about to happen: the target, its length before,
// and the past files in carry order. A run that finds a journal finishes that carry-over
// first, so that a run stopped at any point is neither lost nor repeated.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fael {

inline constexpr char protokollname[] = "faelreorg.jrn";

struct Uebertragsprotokoll {
  std::string ziel;                  // today's due-date file
  std::uint64_t ziellaenge = 0;      // its length before the carry-over (0 when missing)
  std::vector<std::string> quellen;  // past files, in carry order

  bool operator==(const Uebertragsprotokoll&) const = default;
};

std::string kodieren(const Uebertragsprotokoll& p);
// nullopt for a journal that was not written whole.
std::optional<Uebertragsprotokoll> dekodieren(std::string_view text);

}  // namespace fael
