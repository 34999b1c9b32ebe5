#include "platform/posix/posix_datei.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/posix/fehlercode.h"

namespace fael::posix {

namespace {

// The offset as off_t, when offset + anzahl stays within the file offsets of the system.
bool passt(std::uint64_t offset, std::size_t anzahl) {
  constexpr auto groesster = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  return offset <= groesster && anzahl <= groesster - offset;
}

}  // namespace

PosixDatei::PosixDatei(int fd, Zugriff zugriff, std::string pfad)
    : fd_(fd), zugriff_(zugriff), pfad_(std::move(pfad)) {}

PosixDatei::~PosixDatei() {
  if (fd_ >= 0) ::close(fd_);
}

std::uint64_t PosixDatei::laenge() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw systemfehler("laenge", pfad_, errno);
  return static_cast<std::uint64_t>(st.st_size);
}

std::size_t PosixDatei::lesen(std::uint64_t offset, std::span<char> puffer) {
  if (!passt(offset, puffer.size())) throw systemfehler("lesen", pfad_, EOVERFLOW);
  std::size_t gelesen = 0;
  while (gelesen < puffer.size()) {
    const ssize_t n = ::pread(fd_, puffer.data() + gelesen, puffer.size() - gelesen,
                              static_cast<off_t>(offset + gelesen));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw systemfehler("lesen", pfad_, errno);
    }
    if (n == 0) break;  // end of file
    gelesen += static_cast<std::size_t>(n);
  }
  return gelesen;
}

void PosixDatei::schreiben(std::uint64_t offset, std::span<const char> daten) {
  if (!passt(offset, daten.size())) throw systemfehler("schreiben", pfad_, EFBIG);
  std::size_t geschrieben = 0;
  while (geschrieben < daten.size()) {
    const ssize_t n = ::pwrite(fd_, daten.data() + geschrieben, daten.size() - geschrieben,
                               static_cast<off_t>(offset + geschrieben));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw systemfehler("schreiben", pfad_, errno);
    }
    // A write that takes nothing will not take the rest either: the record is not whole.
    if (n == 0) throw systemfehler(code::platte_voll, "schreiben", pfad_, ENOSPC);
    geschrieben += static_cast<std::size_t>(n);
  }
}

void PosixDatei::kuerzen(std::uint64_t laenge) {
  // ftruncate reports a descriptor without write access as EINVAL on some systems.
  if (zugriff_ == Zugriff::nur_lesen) throw systemfehler("kuerzen", pfad_, EBADF);
  if (!passt(laenge, 0)) throw systemfehler("kuerzen", pfad_, EFBIG);
  while (::ftruncate(fd_, static_cast<off_t>(laenge)) != 0) {
    if (errno != EINTR) throw systemfehler("kuerzen", pfad_, errno);
  }
}

void PosixDatei::sichern() {
  if (::fsync(fd_) == 0) return;
  // EINVAL and EROFS: a file that cannot be synchronised, so there is nothing to wait for.
  if (errno == EINVAL || errno == EROFS) return;
  throw systemfehler("sichern", pfad_, errno);
}

void PosixDatei::schliessen() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  // After EINTR the descriptor is released all the same.
  if (::close(fd) != 0 && errno != EINTR) throw systemfehler("schliessen", pfad_, errno);
}

}  // namespace fael::posix
