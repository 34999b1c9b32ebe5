#pragma once
// Failure codes of the run. Every failing operation ends the run on the error screen
// with one of these codes, which is also the program's exit status.
#include <stdexcept>
#include <string>

namespace fael {

namespace code {
inline constexpr int kein_speicher = 7;        // not enough memory
inline constexpr int nicht_gefunden = 53;      // file to delete / program to start missing
inline constexpr int geraetefehler = 57;       // general device failure
inline constexpr int platte_voll = 61;         // disk full, record not written whole
inline constexpr int satznummer = 63;          // record number below 1
inline constexpr int zu_viele_dateien = 67;    // too many open files
inline constexpr int laufwerk_fehlt = 68;      // drive does not exist
inline constexpr int schreibschutz = 70;       // write-protected, or locked by another program
inline constexpr int nicht_bereit = 71;        // drive not ready
inline constexpr int datentraeger = 72;        // medium error
inline constexpr int zugriff_verweigert = 75;  // access denied
inline constexpr int pfad_fehlt = 76;          // directory path does not exist
// Codes of our own, outside the table above.
inline constexpr int journal_widerspruch = 90;     // carry-over journal does not fit the files
inline constexpr int datum_widerspruch = 91;       // today's date contradicts the directory
inline constexpr int nichts_zurueckzunehmen = 94;  // --undo: no run to take back
inline constexpr int seit_dem_lauf_veraendert =
    95;  // --undo: a file is no longer as the run left it
inline constexpr int ruecknahme_unterbrochen = 96;     // an undo was begun and not finished
inline constexpr int ruecknahmebuch_beschaedigt = 97;  // the undo's record does not check out
inline constexpr int unbekannt = 99;                   // any other operating-system failure
}  // namespace code

// Exit statuses besides the failure codes, in no table of their own.
inline constexpr int etwas_gefunden = 1;  // --check found something
inline constexpr int aufruf_falsch = 2;   // a usage error on the command line
// EX_IOERR: the output of the preview or the check failed, or the preview's scratch file.
inline constexpr int ausgabe_fehlgeschlagen = 74;

// A failed operation. Thrown by the platform and the record files, caught only by the
// run frame, which shows the error screen.
class Fehler : public std::runtime_error {
 public:
  Fehler(int code, const std::string& was) : std::runtime_error(was), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace fael
