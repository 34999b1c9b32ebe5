#pragma once
// Whether a directory holds any data of the application at all: a month file, a journal, or a
// stam.DAT with an entry. One without any looks like the wrong directory, or the mount point
// of a network drive that is not mounted; also after a run there left an empty stam.DAT.
#include <string>
#include <vector>

#include "files/datenverzeichnis.h"

namespace fael {

// eintraege: the names of the directory, as spelled on disk. A stam.DAT shorter than two
// whole records (record 1 is no entry) counts as none; one that cannot be looked at counts as
// data, since something is there.
bool ohne_datendateien(Datenverzeichnis& dv, const std::vector<std::string>& eintraege);

}  // namespace fael
