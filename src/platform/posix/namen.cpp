/*
 * Splits paths at the last slash and searches directories for a name in another letter case. The
 * search reads the whole directory, so it costs a full listing on each call.
 */
#include "platform/posix/namen.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>

#include "platform/namen.h"
#include "platform/posix/fehlercode.h"

namespace fael::posix {

std::string verzeichnis_von(const std::string& pfad) {
  const auto pos = pfad.rfind('/');
  if (pos == std::string::npos) return ".";
  if (pos == 0) return "/";
  return pfad.substr(0, pos);
}

std::string name_von(const std::string& pfad) {
  const auto pos = pfad.rfind('/');
  return pos == std::string::npos ? pfad : pfad.substr(pos + 1);
}

// The slash stays with the directory part, so /stam.DAT becomes "/" plus the new name.
std::string mit_name(const std::string& pfad, const std::string& name) {
  const auto pos = pfad.rfind('/');
  return pos == std::string::npos ? name : pfad.substr(0, pos + 1) + name;
}

std::string als_verzeichnis(const std::string& verzeichnis) {
  return verzeichnis.empty() ? "/" : verzeichnis;
}

std::vector<std::string> verzeichnis_lesen(const std::string& verzeichnis) {
  DIR* dir = ::opendir(verzeichnis.c_str());
  if (dir == nullptr) throw systemfehler("verzeichnis lesen", verzeichnis, errno);
  std::vector<std::string> namen;
  for (;;) {
    // readdir() returns null both at the end and on failure; only an errno cleared beforehand
    // tells the two apart.
    errno = 0;
    const dirent* eintrag = ::readdir(dir);
    if (eintrag == nullptr) break;
    const std::string_view name = eintrag->d_name;
    if (name != "." && name != "..") namen.emplace_back(name);
  }
  // Saved at once, because closedir() may change errno.
  const int fehler = errno;
  ::closedir(dir);
  if (fehler != 0) throw systemfehler("verzeichnis lesen", verzeichnis, fehler);
  // The system returns entries in no fixed order; sorting makes the choice in
  // andere_schreibweise() repeatable.
  std::sort(namen.begin(), namen.end());
  return namen;
}

std::optional<std::string> andere_schreibweise(const std::string& pfad) {
  const std::string gesucht = name_von(pfad);
  for (const auto& name : verzeichnis_lesen(verzeichnis_von(pfad))) {
    // The exact spelling is skipped, so a result always differs from the name asked for.
    if (name != gesucht && gleicher_name(name, gesucht)) return name;
  }
  return std::nullopt;
}

}  // namespace fael::posix
