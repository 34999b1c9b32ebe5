#pragma once
// A file opened through a POSIX file descriptor.
#include <string>

#include "platform/plattform.h"

namespace fael::posix {

class PosixDatei final : public Datei {
 public:
  // Takes over fd; pfad names the file in failure messages.
  PosixDatei(int fd, Zugriff zugriff, std::string pfad);
  ~PosixDatei() override;  // closes without reporting failures
  PosixDatei(const PosixDatei&) = delete;
  PosixDatei& operator=(const PosixDatei&) = delete;

  std::uint64_t laenge() override;
  std::size_t lesen(std::uint64_t offset, std::span<char> puffer) override;
  void schreiben(std::uint64_t offset, std::span<const char> daten) override;
  void kuerzen(std::uint64_t laenge) override;
  void sichern() override;
  void schliessen() override;  // a second call does nothing
  Zugriff zugriff() const override { return zugriff_; }

 private:
  int fd_;
  Zugriff zugriff_;
  std::string pfad_;
};

}  // namespace fael::posix
