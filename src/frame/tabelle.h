#pragma once
// Records shown to people and to other programs: the display text of a record field, the
// width of UTF-8 text on the screen, aligned text tables, and CSV in two dialects.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/satzaufbau.h"

namespace fael {

// The text of a field of a record (a master or due record, from its first byte): trimmed as
// the reorganisation trims it, converted from code page 437 to UTF-8; a NUL after the first
// character shows as a blank.
std::string feldanzeige(std::string_view satz, FeldNr nr);
// The same into ziel, which keeps its storage (for output of many records).
void feldanzeige(std::string& ziel, std::string_view satz, FeldNr nr);

// The field as a CSV value: its display text, but the due date drehdat as YYYY-MM-DD when it
// holds eight digits. Every other field, the date texts sta07 and sta08 too, as stored.
std::string csv_feldwert(std::string_view satz, FeldNr nr);

// YYYY-MM-DD for a text of eight digits YYYYMMDD; any other text unchanged.
std::string iso_datum(std::string_view jjjjmmtt);

// Columns that UTF-8 text takes on the screen: one per character, none for a combining mark.
std::size_t anzeigebreite(std::string_view utf8);

enum class Ausrichtung { links, rechts };

struct Tabelle {
  std::vector<std::string> kopf;                 // column names; empty: no header line
  std::vector<std::vector<std::string>> zeilen;  // UTF-8 texts, one per column
  std::vector<Ausrichtung> ausrichtung;          // per column; columns not given: links
};

// Columns that text for people may take: the 80 of the consoles these installations use, less
// the last one, which would make some consoles wrap.
inline constexpr std::size_t zeilenbreite = 79;

// The table as lines of text: the header, then the rows, each column as wide as its widest
// text, two blanks between columns, `einzug` in front of every line, no blanks at the end.
// A line longer than `breite` columns has its last column cut, ending in "…".
std::string als_text(const Tabelle& tabelle, std::string_view einzug = "",
                     std::size_t breite = zeilenbreite);

// UTF-8 text as lines of at most `breite` columns, broken between words (a word longer than
// a line stands alone); every line after the first starts with `einzug`, which counts to its
// width. Blanks within a line stay as they are (an indent, the padding of columns); those at
// a break go. Each line ends in LF.
std::string umbrochen(std::string_view text, std::size_t breite = zeilenbreite,
                      std::string_view einzug = "");

enum class CsvArt {
  // RFC 4180 for scripts: comma, UTF-8, LF line ends; a value in double quotes when it holds
  // a comma, a double quote, CR or LF.
  rfc4180,
  // For a spreadsheet opened with a double click on a German system: semicolon, a UTF-8 byte
  // order mark at the start, CRLF line ends; a value in double quotes when it holds a
  // semicolon, a comma, a double quote, CR or LF.
  tabellenkalkulation,
};

// One value of a CSV line in that dialect; a double quote inside quotes is doubled. In the
// spreadsheet dialect a value that a spreadsheet would take for a formula (=, +, -, @, a tab
// or CR first) gets an apostrophe in front, so that it shows as the text it is.
std::string csv_wert(std::string_view text, CsvArt art);
void csv_wert_anhaengen(std::string& aus, std::string_view text, CsvArt art);

// The table as CSV: the header line (when there is one), then one line per row; the byte
// order mark of the spreadsheet dialect in front.
std::string als_csv(const Tabelle& tabelle, CsvArt art);

}  // namespace fael
