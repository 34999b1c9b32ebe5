#pragma once
// A monthly due-date file FLyyyymm.DAT: 358-byte due records, no header. Only whole records
// count; an incomplete trailing part is never read and is the place where the next append goes.
//
// The incomplete trailing part also takes in a trailing region of zero bytes. A power loss
// can leave a file longer than the bytes that reached the disk (ext4 commits the new length of
// an append inside the file's last block before the block's data), and what was never written
// reads as zeros. A due record never ends in a zero byte (its last field is the due date,
// padded with blanks), so a trailing zero byte is never part of a written record: such bytes,
// and a record torn by them, are not records, are never carried and are overwritten by the
// next append.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "files/datenverzeichnis.h"
#include "files/satz.h"

namespace fael {

// faelvorsilbe + the six-character text of the month key + faelendung: FLyyyymm.DAT.
std::string faelname(double monatsschluessel);

// The whole records of a due-date file's bytes, by the rule above: a trailing region of zero
// bytes, and a record torn by it, belong to the incomplete trailing part.
std::size_t ganze_faelsaetze(std::string_view bytes);

class Faelligkeitsdatei {
 public:
  // Opens the file; a missing one is created empty when anlegen is set (angelegt() tells),
  // otherwise the object is not geoeffnet().
  Faelligkeitsdatei(Datenverzeichnis& dv, std::string name, bool anlegen,
                    Schreibweise s = Schreibweise::beliebig);

  bool geoeffnet() const { return datei_ != nullptr; }
  bool angelegt() const { return angelegt_; }
  const std::string& name() const { return name_; }  // as spelled on disk, once open
  std::uint64_t laenge() const { return laenge_; }   // every byte of the file
  // Where the written bytes end: the length without a trailing region of zero bytes.
  std::uint64_t datenende();
  std::uint64_t satzanzahl() { return datenende() / faellaenge; }
  std::uint64_t anhaengeposition() { return satzanzahl() * faellaenge; }

  // Hands the whole records to the callback in order, at most satzblock records at a time.
  // The usual 256 records (92 KB) stay in the processor's cache from the kernel's copy to the
  // callback, and the buffer is small enough to be taken from the heap again for every file.
  void alle_lesen(const std::function<void(std::span<const char>)>& block,
                  std::size_t satzblock = 256);
  // Reads bytes at an offset; what lies behind the end of the file reads as 0.
  std::size_t roh_lesen(std::uint64_t offset, std::span<char> puffer);

  // Appends whole records at the append position, over an incomplete trailing part. A
  // write that fails takes the file back to its length before, so that no part of a record
  // remains, and the failure goes on to the caller.
  void anhaengen(std::span<const char> saetze);
  // Writes at the given offset (used when a carry-over resumes).
  void schreiben_ab(std::uint64_t offset, std::span<const char> saetze);
  // Writes at the given offset only what the file does not hold there already: a carry-over
  // that resumes finds most of its records written by the run that was stopped, and what is
  // not written again no file system can get wrong. Returns the part of saetze it wrote, as
  // [first, second) (empty when everything was there).
  std::pair<std::size_t, std::size_t> angleichen(std::uint64_t offset,
                                                 std::span<const char> saetze);
  // Cuts the file to the given length.
  void kuerzen(std::uint64_t laenge);

  void sichern();
  void schliessen();

 private:
  // After a write that failed: the file back to its length before, as far as that goes.
  void zuruecknehmen();

  std::string name_;
  std::unique_ptr<Datei> datei_;
  bool angelegt_ = false;
  std::uint64_t laenge_ = 0;
  std::optional<std::uint64_t> datenende_;
};

}  // namespace fael
