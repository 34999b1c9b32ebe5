#include "reorg/journal.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "files/datenverzeichnis.h"

namespace fael {

namespace {

constexpr std::string_view kopf = "faelreorg uebertrag 1\n";
constexpr std::string_view zielwort = "ziel ", quellwort = "quelle ", summenwort = "summe ";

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
  return !name.empty() &&
         name.find_first_of(std::string_view("\n/\\\0", 4)) == std::string_view::npos;
}

// Whether an unfinished last line can be the beginning of a line of the journal.
bool zeilenanfang(std::string_view zeile) {
  for (const std::string_view wort : {zielwort, quellwort, summenwort}) {
    if (wort.starts_with(zeile)) return true;
    if (zeile.starts_with(wort)) return zeile.find('\0') == std::string_view::npos;
  }
  return false;
}

// The text of a journal that was cut short while it was written, zero bytes at its end
// allowed: the beginning of its first line, or its first line and whole lines that belong
// to a journal, then perhaps the beginning of one more, and no sum yet.
bool abgebrochen(std::string_view text) {
  const std::size_t ende = text.find_last_not_of('\0');
  text = ende == std::string_view::npos ? std::string_view() : text.substr(0, ende + 1);
  if (text.size() < kopf.size()) return kopf.starts_with(text);
  if (!text.starts_with(kopf)) return false;
  text.remove_prefix(kopf.size());
  for (bool erste = true;; erste = false) {
    const std::size_t zeilenende = text.find('\n');
    if (zeilenende == std::string_view::npos) return zeilenanfang(text);
    const std::string_view zeile = text.substr(0, zeilenende);
    const bool passt = erste ? zeile.starts_with(zielwort) : zeile.starts_with(quellwort);
    if (!passt || !gueltiger_name(zeile.substr(zeile.find(' ') + 1))) return false;
    text.remove_prefix(zeilenende + 1);
  }
}

// "ziel LENGTH NAME": the target and where its written bytes ended.
bool zielzeile_lesen(std::string_view zeile, Journal& j) {
  const std::string_view werte = zeile.substr(zielwort.size());
  const auto [weiter, fehler] =
      std::from_chars(werte.data(), werte.data() + werte.size(), j.ziellaenge);
  if (fehler != std::errc() || weiter == werte.data() + werte.size() || *weiter != ' ')
    return false;
  j.ziel = std::string(weiter + 1, werte.data() + werte.size());
  return gueltiger_name(j.ziel);
}

// Of a torn journal, what its whole lines tell: the target and its length, the past files so
// far.
void ganze_zeilen(std::string_view text, GelesenesJournal& g) {
  if (!text.starts_with(kopf)) return;
  text.remove_prefix(kopf.size());
  for (std::size_t ende; (ende = text.find('\n')) != std::string_view::npos;
       text.remove_prefix(ende + 1)) {
    const std::string_view zeile = text.substr(0, ende);
    if (zeile.starts_with(zielwort)) {
      if (!zielzeile_lesen(zeile, g.journal)) return;
      g.ziel_bekannt = true;
    } else if (zeile.starts_with(quellwort)) {
      g.journal.quellen.emplace_back(zeile.substr(quellwort.size()));
    }
  }
}

}  // namespace

std::string kodieren(const Journal& j) {
  std::string text(kopf);
  text += std::string(zielwort) + std::to_string(j.ziellaenge) + " " + j.ziel + "\n";
  for (const std::string& q : j.quellen) text += std::string(quellwort) + q + "\n";
  text += std::string(summenwort) + hex(pruefsumme(text)) + "\n";
  return text;
}

GelesenesJournal dekodieren(std::string_view text) {
  GelesenesJournal g;
  const std::size_t summe = text.rfind(std::string("\n") + std::string(summenwort));
  if (summe == std::string_view::npos || !text.starts_with(kopf) ||
      text.substr(summe + 1) !=
          std::string(summenwort) + hex(pruefsumme(text.substr(0, summe + 1))) + "\n") {
    g.zustand = abgebrochen(text) ? GelesenesJournal::zerrissen : GelesenesJournal::ungueltig;
    if (g.zustand == GelesenesJournal::zerrissen) ganze_zeilen(text, g);
    return g;
  }
  Journal& j = g.journal;
  std::string_view rest = text.substr(kopf.size(), summe + 1 - kopf.size());
  bool ziel = false;
  while (!rest.empty()) {
    const std::size_t ende = rest.find('\n');
    const std::string_view zeile = rest.substr(0, ende);
    rest.remove_prefix(ende + 1);
    if (zeile.starts_with(zielwort) && !ziel) {
      if (!zielzeile_lesen(zeile, j)) return g;
      ziel = true;
    } else if (ziel && zeile.starts_with(quellwort) &&
               gueltiger_name(zeile.substr(quellwort.size()))) {
      j.quellen.emplace_back(zeile.substr(quellwort.size()));
    } else {
      return g;
    }
  }
  if (ziel) g.zustand = GelesenesJournal::gueltig;
  return g;
}

std::optional<GelesenesJournal> journal_lesen(Datenverzeichnis& dv) {
  auto datei = dv.oeffnen(journalname, false);
  if (!datei) return std::nullopt;
  // A journal names at most every past file since 1999; anything far larger is not one.
  constexpr std::uint64_t groesstes = 1 << 20;
  std::string text(static_cast<std::size_t>(std::min(datei->laenge(), groesstes + 1)), '\0');
  text.resize(datei->lesen(0, text));
  datei->schliessen();
  return text.size() > groesstes ? GelesenesJournal{} : dekodieren(text);
}

std::vector<std::string> journal_namen(const std::optional<GelesenesJournal>& g) {
  if (!g) return {};
  std::vector<std::string> namen = g->journal.quellen;
  if (!g->journal.ziel.empty()) namen.push_back(g->journal.ziel);
  return namen;
}

}  // namespace fael
