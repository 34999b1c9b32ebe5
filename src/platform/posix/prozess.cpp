#include "platform/posix/prozess.h"

#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

namespace fael::posix {

namespace {

std::string erste_zeile(const std::string& pfad) {
  std::ifstream datei(pfad);
  std::string zeile;
  std::getline(datei, zeile);
  return zeile;
}

// The start of the process in clock ticks since the boot (field 22 of /proc/PID/stat, behind
// the name in parentheses, which may itself hold any character); "" when there is no such
// process, or only its remains (a zombie that its parent has not yet waited for).
std::string startzeit(std::uint64_t nummer) {
  std::ifstream datei("/proc/" + std::to_string(nummer) + "/stat");
  const std::string text{std::istreambuf_iterator<char>(datei), std::istreambuf_iterator<char>()};
  const std::size_t name_ende = text.rfind(')');
  if (name_ende == std::string::npos || name_ende + 2 >= text.size()) return {};
  if (text[name_ende + 2] == 'Z' || text[name_ende + 2] == 'X') return {};
  std::size_t pos = name_ende + 1;
  for (int feld = 3; feld < 22 && pos != std::string::npos; ++feld) pos = text.find(' ', pos + 1);
  if (pos == std::string::npos) return {};
  const std::size_t ende = text.find(' ', pos + 1);
  return text.substr(pos + 1, ende == std::string::npos ? std::string::npos : ende - pos - 1);
}

// Only printable ASCII without blanks, so that it fits one word of a line of the lock file.
std::string als_wort(std::string text) {
  for (char& c : text)
    if (c <= ' ' || c > '~') c = '?';
  return text;
}

}  // namespace

Prozess dieser_prozess() {
  Prozess p;
  struct utsname u {};
  p.rechner = ::uname(&u) == 0 ? als_wort(u.nodename) : "?";
  p.nummer = static_cast<std::uint64_t>(::getpid());
  const std::string boot = erste_zeile("/proc/sys/kernel/random/boot_id");
  const std::string start = startzeit(p.nummer);
  if (!boot.empty() && !start.empty()) p.kennung = als_wort(boot + "/" + start);
  return p;
}

Prozesszustand zustand(const Prozess& p) {
  const std::size_t trenner = p.kennung.find('/');
  const std::string boot = erste_zeile("/proc/sys/kernel/random/boot_id");
  if (trenner != std::string::npos && !boot.empty()) {
    if (p.kennung.substr(0, trenner) != als_wort(boot)) return Prozesszustand::beendet;
    const std::string start = startzeit(p.nummer);
    return start == p.kennung.substr(trenner + 1) ? Prozesszustand::laeuft
                                                  : Prozesszustand::beendet;
  }
  // Without /proc: a missing process has ended; one with the number may be another one.
  const auto pid = static_cast<pid_t>(p.nummer);
  if (static_cast<std::uint64_t>(pid) != p.nummer || pid <= 0) return Prozesszustand::unbekannt;
  if (::kill(pid, 0) != 0 && errno == ESRCH) return Prozesszustand::beendet;
  return Prozesszustand::unbekannt;
}

}  // namespace fael::posix
