#pragma once
// A monthly due-date file FLyyyymm.DAT: 358-byte due records, no header. Only whole records
// count; an incomplete trailing part (left by a torn write) is never read and is the place
// where the next append goes.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "files/datenverzeichnis.h"
#include "files/satz.h"

namespace fael {

// "FL" + the six-character text of the month key + ".DAT".
std::string faelname(double monatsschluessel);

class Faelligkeitsdatei {
 public:
  // Opens the file; a missing one is created empty when anlegen is set, otherwise the
  // object is not offen().
  Faelligkeitsdatei(Datenverzeichnis& dv, std::string name, bool anlegen);

  bool offen() const { return datei_ != nullptr; }
  const std::string& name() const { return name_; }
  std::uint64_t laenge() const { return laenge_; }
  std::uint64_t satzanzahl() const { return laenge_ / faellaenge; }
  std::uint64_t anhaengeposition() const { return satzanzahl() * faellaenge; }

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

  void sichern();
  void schliessen();

 private:
  std::string name_;
  std::unique_ptr<Datei> datei_;
  std::uint64_t laenge_ = 0;
};

}  // namespace fael
