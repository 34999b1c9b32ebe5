#pragma once
// The names of what the program keeps in the data directory, in one place.

namespace fael {

// The master file; it is also the model of every file the program creates in the directory.
inline constexpr char stamname[] = "stam.DAT";
// A month's due-date file, FLyyyymm.DAT: faelvorsilbe, the six-character text of the month
// key, faelendung.
inline constexpr char faelvorsilbe[] = "FL";
inline constexpr char faelendung[] = ".DAT";
// The carry-over journal (reorg/journal.h).
inline constexpr char journalname[] = "faelreorg.jrn";
// The lock file of a run (files/sperrdatei.h).
inline constexpr char sperrname[] = "faelreorg.lck";
// The main menu, started at the end of a run.
inline constexpr char hauptmenue[] = "qtamain.pbc";
// The folder that keeps what an undo needs, and its record (reorg/ruecknahmebuch.h).
inline constexpr char aufbewahrungsordner[] = "VORREORG";
inline constexpr char buchname[] = "LAUF.TXT";
inline constexpr char buch_im_entstehen[] = "LAUF.NEU";  // written whole, then named LAUF.TXT

}  // namespace fael
