#pragma once
// The carry-over journal. Before the open records of the past files are appended to today's
// file, the journal records durably what is about to happen: the target, where its written
// bytes ended before, and the past files in carry order, each as spelled on disk. A run that
// finds a journal finishes that carry-over first, so that a run stopped at any point is
// neither lost nor repeated.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/dateinamen.h"

namespace fael {

struct Journal {
  std::string ziel;                  // today's due-date file
  std::uint64_t ziellaenge = 0;      // where its written bytes ended before (0 when missing)
  std::vector<std::string> quellen;  // past files, in carry order, as spelled on disk

  bool operator==(const Journal&) const = default;
};

std::string kodieren(const Journal& j);

// A journal as read back. It is torn only while it is being written, before anything of its
// carry-over has happened: then its text is a beginning of a journal (perhaps followed by the
// zero bytes of a length that reached the disk before its data). A journal that is complete
// but does not check out (changed by hand, by a text-mode copy, by a fault of the medium) is
// neither: nothing may be concluded from it.
struct GelesenesJournal {
  enum Zustand { gueltig, zerrissen, ungueltig } zustand = ungueltig;
  Journal journal;            // when gueltig; when zerrissen, what its whole lines tell
  bool ziel_bekannt = false;  // when zerrissen: its target line is whole
};
GelesenesJournal dekodieren(std::string_view text);

class Datenverzeichnis;
// The journal of the directory as read back; nullopt when there is none.
std::optional<GelesenesJournal> journal_lesen(Datenverzeichnis& dv);
// The files a journal names (its target and past files, as far as they can be read).
std::vector<std::string> journal_namen(const std::optional<GelesenesJournal>& g);

}  // namespace fael
