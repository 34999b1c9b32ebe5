#pragma once
// The survey of past due-date files: the files of the months from January 1999 up to the
// month before today's. Empty ones are deleted; the others are listed, oldest month first.
// Months without a file are passed over without any file operation.
#include <string>
#include <vector>

#include "files/datenverzeichnis.h"
#include "reorg/bericht.h"

namespace fael {

inline constexpr double erster_altmonat = 199901;

// Month key of a due-date file name FLyyyymm.DAT (any letter case), or 0 for another name.
double monat_aus_name(const std::string& name);

// The past due-date files of the directory, ascending by month, as they are named on disk.
std::vector<std::string> altdateien(const std::vector<std::string>& eintraege, double jetztmon);

// Deletes the empty past files and returns the others, each named exactly as on disk.
std::vector<std::string> erhebe(Datenverzeichnis& dv, double jetztmon,
                                Bericht& bericht = kein_bericht());

}  // namespace fael
