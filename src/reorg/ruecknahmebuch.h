#pragma once
// The record of the last run that changed something, kept for `faelreorg --undo` in the
// folder VORREORG of the data directory (LAUF.TXT), beside the past files the run moved there
// instead of deleting them.
//
// For every file the run changed it says, before the change, how the file stood: missing
// (created by the run), there with its length and the bytes from the first position the run
// writes at (an incomplete trailing part, a region of zero bytes), or kept whole in the folder
// under a name of its own. At the end of the run it says how the run left each of them
// (length and sums of the content) and which data files the directory then holds, so that an
// undo can tell that nothing changed since. An undo writes that it has begun before it
// changes anything, and that it is done at the end.
//
// Text, one line a fact, written in blocks that each end with the sum of everything before
// ("summe"): a block is only ever appended, each one made durable before anything it speaks
// for is done. A block cut short while it was written (a beginning of its lines, perhaps
// followed by zero bytes) was never acted on and is left out; anything else that does not
// check out makes the record damaged, and nothing is concluded from it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/dateinamen.h"

namespace fael {

// How one file of the data directory stood before the run.
struct Bucheintrag {
  std::string name;     // as spelled on disk
  bool fehlte = false;  // created by the run: an undo removes it
  // There, and the run writes only at or behind ab: an undo cuts it back to ab and writes
  // rest and nullen zero bytes behind it, up to laenge.
  bool angehaengt = false;
  std::uint64_t laenge = 0, ab = 0, nullen = 0;
  std::string rest;
  // Moved into the folder under this name, as it then was (whole, when it is the first fact
  // of the file; after angehaengt, with what the run appended): an undo moves it back.
  std::string aufbewahrt;

  bool operator==(const Bucheintrag&) const = default;
};

// How the run left a file: there with its length and the sums of its bytes before ab and from
// ab on (ab from its Bucheintrag, 0 for a created file); or moved into the folder.
struct Nachher {
  std::string name;
  std::string aufbewahrt;  // "" while it is in the data directory
  std::uint64_t laenge = 0;
  std::uint64_t vorn = 0, hinten = 0;

  bool operator==(const Nachher&) const = default;
};

struct Ruecknahmebuch {
  enum Stand { offen, fertig, begonnen, zurueckgenommen };
  Stand stand = offen;
  std::uint32_t lauf = 0;  // the run's number, the first half of its kept files' names
  std::string beginn;      // when it began, JJJJ-MM-TT HH:MM:SS
  std::vector<std::string> fortsetzungen;  // later runs that went on with it
  std::vector<Bucheintrag> eintraege;      // in the order of each file's first fact
  std::string ende;                        // when it ended, once fertig
  std::vector<Nachher> nachher;
  std::vector<std::string> dateien;  // the data files the run left, as spelled
  std::string ruecknahme_um;         // when an undo began, and when it ended
  std::string zurueckgenommen_um;

  const Bucheintrag* eintrag(std::string_view name) const;
  bool operator==(const Ruecknahmebuch&) const = default;
};

// The lines of the record, each block closed by its sum. A Buchschreiber keeps the sum of the
// text so far; it starts from the text already in the file.
class Buchschreiber {
 public:
  explicit Buchschreiber(std::string_view bisher = {});
  // The text of a block of lines (each ending in "\n") with its sum line; taken as written.
  std::string block(const std::string& zeilen);
  std::uint64_t laenge() const { return text_.size(); }
  // The text as it was at that length: the blocks after it were not written after all.
  void zuruecknehmen(std::uint64_t laenge) { text_.resize(laenge); }

 private:
  std::string text_;
};

std::string kopfzeilen(std::uint32_t lauf, const std::string& beginn);
// How a file stood before the run (fehlte, vorher, or behalten for one kept whole); a file
// noted as vorher and then moved away gets behalten_zeile() later.
std::string zeile(const Bucheintrag& e);
std::string behalten_zeile(const std::string& name, const std::string& aufbewahrt);
std::string zeile(const Nachher& n);
std::string zeile(std::string_view wort, std::string_view wert);  // "ende", "datei", ...

struct GelesenesBuch {
  enum Zustand { leer, gueltig, beschaedigt } zustand = leer;
  Ruecknahmebuch buch;
  std::size_t gueltig_bis = 0;  // where the last whole block ends; behind it a torn one
  std::string grund;            // for beschaedigt: what does not check out
};
GelesenesBuch buch_lesen(std::string_view text);

// A moment of the record (JJJJ-MM-TT HH:MM:SS) as a German reader writes it.
std::string als_anzeige(const std::string& zeitpunkt);

// A kept file's name: the run's number and the file's, eight hex digits, ".ALT" (8.3, upper
// case, no .DAT that a DOS program would look for).
std::string aufbewahrungsname(std::uint32_t lauf, std::uint32_t nummer);
// Whether a name is one of that form (in any letter case).
bool aufbewahrungsname_ist(std::string_view name);

}  // namespace fael
