#pragma once
// A file opened through a Windows file handle.
#include <string>

#include "platform/plattform.h"

namespace fael::win32 {

class Win32Datei final : public Datei {
 public:
  // Takes over the handle (a HANDLE); pfad names the file in failure messages.
  Win32Datei(void* griff, Zugriff zugriff, std::string pfad);
  ~Win32Datei() override;  // closes without reporting failures
  Win32Datei(const Win32Datei&) = delete;
  Win32Datei& operator=(const Win32Datei&) = delete;

  std::uint64_t laenge() override;
  std::size_t lesen(std::uint64_t offset, std::span<char> puffer) override;
  void schreiben(std::uint64_t offset, std::span<const char> daten) override;
  void kuerzen(std::uint64_t laenge) override;
  void sichern() override;
  void schliessen() override;  // a second call does nothing
  Zugriff zugriff() const override { return zugriff_; }

 private:
  void* griff_;
  Zugriff zugriff_;
  std::string pfad_;
};

}  // namespace fael::win32
