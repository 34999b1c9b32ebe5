/*
 * Turns an Uebertragsprotokoll into lines of text and back. kodieren() writes a head line, the
 * target with its length, one line per past file and last a checksum over the bytes before it.
 * dekodieren() tests head and checksum first and only then parses the lines between, so text that
 * was cut short, or has a line out of form, gives nullopt and not a partial journal.
 */
#include "reorg/protokoll.h"

#include <charconv>
#include <cstdio>

namespace fael {

namespace {

constexpr std::string_view kopf = "faelreorg uebertrag 1\n";

std::uint64_t pruefsumme(std::string_view text) {  // FNV-1a, 64 bit
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
  return h;
}

std::string hex(std::uint64_t wert) {
  char puffer[17];
  std::snprintf(puffer, sizeof puffer, "%016llx", static_cast<unsigned long long>(wert));
  return puffer;
}

bool gueltiger_name(std::string_view name) {
  return !name.empty() && name.find_first_of("\n/\\") == std::string_view::npos;
}

}  // namespace

std::string kodieren(const Uebertragsprotokoll& p) {
  std::string text(kopf);
  text += "ziel " + std::to_string(p.ziellaenge) + " " + p.ziel + "\n";
  for (const std::string& q : p.quellen) text += "quelle " + q + "\n";
  text += "summe " + hex(pruefsumme(text)) + "\n";
  return text;
}

std::optional<Uebertragsprotokoll> dekodieren(std::string_view text) {
  // The last "summe " is the closing line even when a file name holds that word, since only hex
  // digits follow it there.
  const std::size_t summe = text.rfind("summe ");
  if (!text.starts_with(kopf) || summe == std::string_view::npos ||
      text.substr(summe) != "summe " + hex(pruefsumme(text.substr(0, summe))) + "\n")
    return std::nullopt;
  Uebertragsprotokoll p;
  std::string_view rest = text.substr(kopf.size(), summe - kopf.size());
  bool ziel = false;
  while (!rest.empty()) {
    const std::size_t ende = rest.find('\n');
    if (ende == std::string_view::npos) return std::nullopt;
    const std::string_view zeile = rest.substr(0, ende);
    rest.remove_prefix(ende + 1);
    // A second ziel line fails this test and ends in the last branch as an error.
    if (zeile.starts_with("ziel ") && !ziel) {
      const std::string_view werte = zeile.substr(5);
      const auto [weiter, fehler] =
          std::from_chars(werte.data(), werte.data() + werte.size(), p.ziellaenge);
      // A blank must follow the number, and what comes after it is the name, blanks included:
      // "ziel 512 a b" gives 512 and "a b".
      if (fehler != std::errc() || weiter == werte.data() + werte.size() || *weiter != ' ')
        return std::nullopt;
      p.ziel = std::string(weiter + 1, werte.data() + werte.size());
      if (!gueltiger_name(p.ziel)) return std::nullopt;
      ziel = true;
    } else if (zeile.starts_with("quelle ") && gueltiger_name(zeile.substr(7))) {
      p.quellen.emplace_back(zeile.substr(7));
    } else {
      return std::nullopt;
    }
  }
  if (!ziel) return std::nullopt;
  return p;
}

}  // namespace fael
