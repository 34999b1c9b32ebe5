// boden: the floor of a faelreorg run, for bench/messen.sh. It does the file work that the
// run cannot avoid and nothing else, in one process: it reads the bytes the run reads, writes
// the bytes it writes, makes the same flushes and deletions, and hands over to qtamain.pbc
// as the run does. The plan comes from a file, one step a line, names relative to the
// directory given (a fresh copy of the directory the run started on):
//
//   lesen NAME BYTES       read BYTES from the start of NAME (fewer if it is shorter; none if
//                          the run creates it), in blocks of 128 KiB, as cat reads
//   schreiben NAME BYTES   append BYTES zero bytes to NAME, creating it, in writes of 1 MiB
//   sichern NAME           fsync NAME
//   verzeichnis_sichern    fsync the directory
//   loeschen NAME          unlink NAME
//   ordner NAME            mkdir NAME (a folder that is there already is taken)
//   verschieben NAME NEU   rename NAME to NEU (a past file kept for an undo, the undo's record)
//   uebergabe NAME         replace this process by ./NAME (the last step)
//
// Linux only, like messen.sh; a step that fails ends it with status 1.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fehler(const std::string& was) {
  std::cerr << "boden: " << was << ": " << std::strerror(errno) << '\n';
  std::exit(1);
}

void lesen(const std::string& name, std::uint64_t bytes) {
  const int fd = ::open(name.c_str(), O_RDONLY);
  if (fd < 0 && errno == ENOENT) return;
  if (fd < 0) fehler(name);
  alignas(4096) static char puffer_[128 * 1024];
  const std::span<char> puffer(puffer_);
  while (bytes > 0) {
    const std::size_t n = bytes < puffer.size() ? bytes : puffer.size();
    const ssize_t gelesen = ::read(fd, puffer.data(), n);
    if (gelesen < 0) fehler(name);
    if (gelesen == 0) break;
    bytes -= static_cast<std::uint64_t>(gelesen);
  }
  ::close(fd);
}

void schreiben(const std::string& name, std::uint64_t bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) fehler(name);
  static const std::vector<char> nullen(1024 * 1024);
  while (bytes > 0) {
    const std::size_t n = bytes < nullen.size() ? bytes : nullen.size();
    const ssize_t geschrieben = ::write(fd, nullen.data(), n);
    if (geschrieben <= 0) fehler(name);
    bytes -= static_cast<std::uint64_t>(geschrieben);
  }
  if (::close(fd) != 0) fehler(name);
}

void sichern(const std::string& name, int art) {
  const int fd = ::open(name.c_str(), art);
  if (fd < 0 || ::fsync(fd) != 0) fehler(name);
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Aufruf: boden VERZEICHNIS PLAN\n";
    return 2;
  }
  std::ifstream plan(argv[2]);
  if (!plan) fehler(argv[2]);
  if (::chdir(argv[1]) != 0) fehler(argv[1]);
  std::string zeile;
  while (std::getline(plan, zeile)) {
    std::istringstream teile(zeile);
    std::string schritt, name, zweiter;
    std::uint64_t bytes = 0;
    teile >> schritt >> name;
    if (schritt == "verschieben")
      teile >> zweiter;
    else
      teile >> bytes;
    if (schritt == "lesen") {
      lesen(name, bytes);
    } else if (schritt == "schreiben") {
      schreiben(name, bytes);
    } else if (schritt == "sichern") {
      sichern(name, O_RDONLY);
    } else if (schritt == "verzeichnis_sichern") {
      sichern(".", O_RDONLY | O_DIRECTORY);
    } else if (schritt == "loeschen") {
      if (::unlink(name.c_str()) != 0) fehler(name);
    } else if (schritt == "ordner") {
      if (::mkdir(name.c_str(), 0777) != 0 && errno != EEXIST) fehler(name);
    } else if (schritt == "verschieben") {
      if (::rename(name.c_str(), zweiter.c_str()) != 0) fehler(name);
    } else if (schritt == "uebergabe") {
      const std::string pfad = "./" + name;
      char* const args[] = {const_cast<char*>(pfad.c_str()), nullptr};
      ::execv(pfad.c_str(), args);
      fehler(pfad);
    } else if (!schritt.empty()) {
      std::cerr << "boden: unbekannter Schritt '" << schritt << "'\n";
      return 2;
    }
  }
  return 0;
}
