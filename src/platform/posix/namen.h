#pragma once
// File names that match without regard to letter case, on a file system that tells them apart.
#include <optional>
#include <string>
#include <vector>

namespace fael::posix {

// The directory of a path as the system calls take it: "." for a bare name, "/" for a name
// directly under the root.
std::string verzeichnis_von(const std::string& pfad);
// The last component of a path.
std::string name_von(const std::string& pfad);
// The path with its last component replaced by name.
std::string mit_name(const std::string& pfad, const std::string& name);
// A directory as the platform receives it, "" standing for the root (as arbeitsverzeichnis()
// gives it there).
std::string als_verzeichnis(const std::string& verzeichnis);

// The names in a directory, without "." and "..", sorted. Throws Fehler when it cannot be
// read: 76 when it does not exist.
std::vector<std::string> verzeichnis_lesen(const std::string& verzeichnis);

// The name of the file at pfad as it is spelled on disk, when it is spelled differently from
// the last component of pfad (the first in sorted order if several are). nullopt when no such
// entry exists. Throws like verzeichnis_lesen().
std::optional<std::string> andere_schreibweise(const std::string& pfad);

}  // namespace fael::posix
