/*
 * Turns raw record bytes and UTF-8 strings into what people and scripts read: trimmed field texts,
 * aligned tables, wrapped paragraphs and CSV lines. Widths are counted in screen columns, not
 * bytes, so padding, cutting and wrapping all rest on anzeigebreite. The table functions measure
 * the whole table before they write a line, whereas the CSV functions append value by value to the
 * caller's string. The functions share no state and can be called in any order.
 */
#include "frame/tabelle.h"

#include <algorithm>

#include "dates/datum.h"
#include "platform/cp437.h"

namespace fael {

namespace {

// The combining marks of the blocks that Latin text uses; they stand on the character before.
bool kombinierend(char32_t z) {
  return (z >= 0x0300 && z <= 0x036F) || (z >= 0x1AB0 && z <= 0x1AFF) ||
         (z >= 0x1DC0 && z <= 0x1DFF) || (z >= 0x20D0 && z <= 0x20FF) ||
         (z >= 0xFE20 && z <= 0xFE2F);
}

// An empty text passes as digits here, so iso_datum tests the length first.
bool ziffern(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The text cut to the columns given, its last one an ellipsis.
std::string gekuerzt(const std::string& text, std::size_t breite) {
  // Takes whole UTF-8 sequences while one column stays free for the ellipsis: with breite 79 at
  // most 78 columns of text go in front of it. A combining mark adds no column and so stays with
  // its character. With breite 0 the ellipsis alone still comes back.
  std::string aus;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    if (anzeigebreite(aus + text.substr(i, n)) + 1 > breite) break;
    aus += text.substr(i, n);
    i += n;
  }
  return aus + "…";
}

std::string_view zeilenende(CsvArt art) { return art == CsvArt::rfc4180 ? "\n" : "\r\n"; }

void csv_zeile(std::string& aus, const std::vector<std::string>& werte, CsvArt art) {
  const char trenner = art == CsvArt::rfc4180 ? ',' : ';';
  for (std::size_t i = 0; i < werte.size(); ++i) {
    if (i > 0) aus += trenner;
    aus += csv_wert(werte[i], art);
  }
  aus += zeilenende(art);
}

}  // namespace

std::string feldanzeige(std::string_view satz, FeldNr nr) {
  std::string text;
  feldanzeige(text, satz, nr);
  return text;
}

void feldanzeige(std::string& ziel, std::string_view satz, FeldNr nr) {
  const Feld& f = faelfelder[nr];
  // substr throws when its start lies past the end; the min turns a record too short for this
  // field into an empty one.
  const std::string_view feld = satz.substr(std::min(f.offset, satz.size()), f.breite);
  ziel.clear();
  // Trimmed as feldkurz trims: a field that starts with NUL was never written.
  if (feld.empty() || feld.front() == '\0') return;
  // A field of nothing but blanks gives npos, and ziel stays empty.
  const std::size_t ende = feld.find_last_not_of(' ');
  if (ende != std::string_view::npos) cp437_zur_anzeige_anhaengen(ziel, feld.substr(0, ende + 1));
}

std::string iso_datum(std::string_view jjjjmmtt) {
  // Checks the form, not the calendar: "20240305" becomes "2024-03-05", and "99999999" becomes
  // "9999-99-99".
  if (jjjjmmtt.size() != 8 || !ziffern(jjjjmmtt)) return std::string(jjjjmmtt);
  std::string iso(jjjjmmtt.substr(0, 4));
  iso.append("-").append(jjjjmmtt.substr(4, 2)).append("-").append(jjjjmmtt.substr(6, 2));
  return iso;
}

std::string csv_feldwert(std::string_view satz, FeldNr nr) {
  std::string text = feldanzeige(satz, nr);
  return nr == drehdat ? iso_datum(text) : text;
}

std::size_t anzeigebreite(std::string_view utf8) {
  std::size_t breite = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // The length of the sequence by its first byte; a stray byte counts as one character.
    const std::size_t laenge = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // The mask keeps the payload bits of the first byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For "ü" (C3 BC) that is 3, and the loop makes (3 << 6) | 0x3C = 0xFC of it.
    char32_t z = laenge == 1 ? c : c & (0x3F >> (laenge - 1));
    std::size_t n = 1;
    for (; n < laenge && i + n < utf8.size(); ++n) {
      const auto folge = static_cast<unsigned char>(utf8[i + n]);
      if ((folge & 0xC0) != 0x80) break;
      z = (z << 6) | (folge & 0x3F);
    }
    if (n < laenge || (c & 0xC0) == 0x80) {
      ++breite;  // not a whole sequence: one column for what there is
    } else if (!kombinierend(z)) {
      ++breite;
    }
    // A broken sequence is left at the byte that broke it, so that the character starting there is
    // still counted. Every branch moves on by at least one byte, so the loop ends.
    i += (c & 0xC0) == 0x80 ? 1 : n;
  }
  return breite;
}

std::string als_text(const Tabelle& tabelle, std::string_view einzug, std::size_t breite) {
  std::vector<const std::vector<std::string>*> zeilen;
  if (!tabelle.kopf.empty()) zeilen.push_back(&tabelle.kopf);
  for (const auto& zeile : tabelle.zeilen) zeilen.push_back(&zeile);

  std::vector<std::size_t> breiten;
  for (const auto* zeile : zeilen) {
    // Rows may differ in length; the list of widths grows to the longest one.
    if (breiten.size() < zeile->size()) breiten.resize(zeile->size(), 0);
    for (std::size_t s = 0; s < zeile->size(); ++s)
      breiten[s] = std::max(breiten[s], anzeigebreite((*zeile)[s]));
  }

  std::string aus;
  for (const auto* zeile : zeilen) {
    std::string text(einzug);
    for (std::size_t s = 0; s < zeile->size(); ++s) {
      const std::string& zelle = (*zeile)[s];
      // Cannot run below zero, since breiten[s] is the maximum over these same cells.
      const std::string fuellung(breiten[s] - anzeigebreite(zelle), ' ');
      if (s > 0) text += "  ";
      const bool rechts =
          s < tabelle.ausrichtung.size() && tabelle.ausrichtung[s] == Ausrichtung::rechts;
      text += rechts ? fuellung + zelle : zelle + fuellung;
    }
    // For a line of blanks alone find_last_not_of returns npos, and npos + 1 wraps to 0, so the
    // whole line is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    if (anzeigebreite(text) > breite) text = gekuerzt(text, breite);
    aus += text;
    aus += '\n';
  }
  return aus;
}

std::string umbrochen(std::string_view text, std::size_t breite, std::string_view einzug) {
  std::string aus, zeile;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t anfang = std::min(text.find_first_not_of(' ', pos), text.size());
    if (anfang == text.size()) break;  // blanks at the end go
    const std::string_view zwischen = text.substr(pos, anfang - pos);
    pos = std::min(text.find(' ', anfang), text.size());
    const std::string_view wort = text.substr(anfang, pos - anfang);
    if (zeile.empty()) {
      // Also takes a word wider than breite; the next word then goes to a new line. Since a word
      // has at least one character, zeile is empty only before the first one.
      zeile.append(zwischen).append(wort);  // the first line keeps the text's own indent
    } else if (anzeigebreite(zeile) + anzeigebreite(zwischen) + anzeigebreite(wort) > breite) {
      aus += zeile + '\n';
      zeile.assign(einzug).append(wort);
    } else {
      zeile.append(zwischen).append(wort);
    }
  }
  if (!zeile.empty()) aus += zeile + '\n';
  return aus;
}

std::string csv_wert(std::string_view text, CsvArt art) {
  std::string aus;
  csv_wert_anhaengen(aus, text, art);
  return aus;
}

void csv_wert_anhaengen(std::string& aus, std::string_view text, CsvArt art) {
  const bool kalkulation = art == CsvArt::tabellenkalkulation;
  // Looks at the first character alone: "-5" becomes "'-5" in the spreadsheet dialect and stays
  // "-5" in the other.
  const bool formel = kalkulation && !text.empty() &&
                      std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
  // A double quote in the text forces quoting, so the doubling below happens only inside quotes.
  const bool zitieren = std::any_of(text.begin(), text.end(), [&](char c) {
    return c == ',' || c == '"' || c == '\r' || c == '\n' || (kalkulation && c == ';');
  });
  if (zitieren) aus += '"';
  if (formel) aus += '\'';
  for (const char c : text) {
    if (c == '"') aus += '"';
    aus += c;
  }
  if (zitieren) aus += '"';
}

std::string als_csv(const Tabelle& tabelle, CsvArt art) {
  std::string aus = art == CsvArt::tabellenkalkulation ? "\xEF\xBB\xBF" : "";
  if (!tabelle.kopf.empty()) csv_zeile(aus, tabelle.kopf, art);
  for (const auto& zeile : tabelle.zeilen) csv_zeile(aus, zeile, art);
  return aus;
}

}  // namespace fael
