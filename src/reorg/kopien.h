#pragma once
// Month files copied twice: a DOS directory copied over itself under another letter case
// leaves FL202611.DAT and fl202611.dat with the same bytes. Two spellings that hold different
// bytes are two files, each planned into or carried on its own; byte-identical ones are one
// file twice, and its records would be carried twice. The copies go before planning, so that
// planning does not make them differ.
#include <string>
#include <utility>
#include <vector>

#include "files/datenverzeichnis.h"
#include "reorg/bericht.h"
#include "reorg/planung.h"

namespace fael {

// Whether two files (named as spelled) hold the same bytes.
bool gleiche_bytes(Datenverzeichnis& dv, const std::string& a, const std::string& b);

// Every further spelling of a month from January 1999 to the end of the window whose bytes are
// those of the first, each with the spelling it copies: the first is one that bevorzugt names
// (the journal of a stopped run, whose carry-over goes on with it), else the usual spelling.
std::vector<std::pair<std::string, std::string>> kopien_finden(
    Datenverzeichnis& dv, const Planfenster& fenster, const std::vector<std::string>& bevorzugt);

// Deletes those copies, before a journal's carry-over goes on and before planning, so that
// neither makes the two differ.
void kopien_entfernen(Datenverzeichnis& dv, const Planfenster& fenster,
                      const std::vector<std::string>& bevorzugt, Bericht& bericht);

}  // namespace fael
