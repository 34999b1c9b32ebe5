#pragma once
// What the reorganisation asks of the system: files, directories and the lock on the data
// directory, with the clock and the processes its lock file names. Part of the Plattform
// (platform/plattform.h); the reorganisation's own code takes only this part where it can.
//
// Every operation that fails throws Fehler with the failure code of the run.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/fehler.h"

namespace fael {

struct Datum {
  int tag;
  int monat;
  int jahr;  // four digits
};

struct Zeitpunkt {
  Datum datum;
  int stunde, minute, sekunde;
};

enum class Zugriff { lesen_schreiben, nur_schreiben, nur_lesen };

// A process as a lock file names it: the workstation, the process number, and what tells this
// process from a later one with the same number (POSIX: the boot and the start of the process;
// Windows: its creation time). Texts without line ends.
struct Prozess {
  std::string rechner;
  std::uint64_t nummer = 0;
  std::string kennung;
};

// Whether a process of this workstation still runs; unbekannt where the system cannot tell.
enum class Prozesszustand { laeuft, beendet, unbekannt };

// How a file name is looked up. A name that the program builds (stam.DAT, FL202612.DAT)
// matches any letter case, as on the systems the data were first written on. A name read
// from the directory names exactly that entry, also where another spelling of it lies beside
// it (two files copied from DOS media in different cases).
enum class Schreibweise { beliebig, genau };

// An open file. Closing happens on destruction; schliessen() closes early and reports
// failures of the close itself.
class Datei {
 public:
  virtual ~Datei() = default;
  virtual std::uint64_t laenge() = 0;
  // Reads up to puffer.size() bytes at the offset; fewer only at the end of the file.
  virtual std::size_t lesen(std::uint64_t offset, std::span<char> puffer) = 0;
  // Writes every byte at the offset, growing the file as needed, or throws.
  virtual void schreiben(std::uint64_t offset, std::span<const char> daten) = 0;
  virtual void kuerzen(std::uint64_t laenge) = 0;
  virtual void sichern() = 0;  // to stable storage
  virtual void schliessen() = 0;
  virtual Zugriff zugriff() const = 0;
  // True when the opening that gave this file created it; the platforms mark it so.
  bool angelegt() const { return angelegt_; }
  void als_angelegt() { angelegt_ = true; }
  // The entry's name as spelled on disk when a name that matches any letter case found
  // another spelling (fl202612.dat for FL202612.DAT); "" when it is the name as asked.
  const std::string& andere_schreibweise() const { return andere_schreibweise_; }
  void mit_schreibweise(std::string name) { andere_schreibweise_ = std::move(name); }

 private:
  bool angelegt_ = false;
  std::string andere_schreibweise_;
};

class Dateisystem {
 public:
  virtual ~Dateisystem() = default;

  // The current directory without a trailing separator ("" at the POSIX root, C: at a drive root).
  virtual std::string arbeitsverzeichnis() = 0;
  virtual char trenner() const = 0;  // between directory and file name
  // Today's date from the local clock, and the moment with its time of day.
  virtual Datum heute() = 0;
  virtual Zeitpunkt jetzt() = 0;

  // Opens the file read-write, falling back to write-only and then read-only when access is
  // refused; a file without any write permission (the PC's read-only attribute) is opened
  // read-only, whoever runs the program. A missing file is created empty when anlegen is set
  // (under the name as given); otherwise nullptr is returned.
  //
  // A file created with a model (vorbild, found in any letter case) gets its owner, group and
  // read and write permissions, whoever runs the program and whatever its umask, as
  // `install -o -g -m` gives them; where the model is missing, those of the directory the file
  // is created in, without its execute permissions. A model without any write permission (the
  // read-only attribute) still gives the owner write permission. Where the system does not let
  // this process give the file away (a user who is no member of the group), it keeps what it can;
  // only a process that may give files away (root) and is refused fails. On Windows a new file
  // takes the permissions of its directory (its inherited ACL) by itself.
  virtual std::unique_ptr<Datei> oeffnen(const std::string& pfad, bool anlegen,
                                         Schreibweise s = Schreibweise::beliebig,
                                         const std::string& vorbild = {}) = 0;
  // Creates the file only if no file of that name exists (as git creates index.lock), with the
  // model as oeffnen() takes it; nullptr when one exists.
  virtual std::unique_ptr<Datei> neu_anlegen(const std::string& pfad,
                                             const std::string& vorbild = {}) = 0;
  // Names of the entries of a directory (no "." or ".."), as spelled on disk.
  virtual std::vector<std::string> eintraege(const std::string& verzeichnis) = 0;
  // Deletes a file. Missing: code 53; read-only or a directory: 75.
  virtual void loeschen(const std::string& pfad, Schreibweise s = Schreibweise::beliebig) = 0;
  // The local date on which the file (named as spelled) was last written; nullopt when it is
  // missing or its system keeps no such time.
  virtual std::optional<Datum> geschrieben_am(const std::string& pfad) = 0;
  // Gives a file another name, replacing a file of that name; also into another directory of
  // the same file system (a file kept aside in a folder of the data directory, and back).
  virtual void umbenennen(const std::string& alt, const std::string& neu) = 0;
  // Makes a directory. One that is there already is taken as it is: true only when it was
  // made. A name there that is no directory: 75. A new one takes owner, group and read and
  // write permissions from the model as a file does (see oeffnen), and may be entered by whoever
  // may read it.
  virtual bool ordner_anlegen(const std::string& pfad, const std::string& vorbild = {}) = 0;
  // Makes creations and deletions in the directory durable.
  virtual void verzeichnis_sichern(const std::string& verzeichnis) = 0;
  // Holds a lock on the directory until the program ends: exclusive for a reorganisation,
  // shared for reading the directory (a preview, a check), so that readers never see a
  // half-done reorganisation and do not keep each other out. While another run holds it, it
  // waits; wartet is called once when the wait has lasted about a second. Leaves no file
  // behind. Returns false where the file system offers no locks: the caller goes on without.
  virtual bool sperren(const std::string& verzeichnis, bool geteilt = false,
                       const std::function<void()>& wartet = {}) = 0;

  // For the lock file of a run, which holds also where the file system's locks do not reach
  // other workstations: this process, whether a process of this workstation still runs, and a
  // pause while another one holds the directory.
  virtual Prozess dieser_prozess() = 0;
  virtual Prozesszustand zustand(const Prozess& p) = 0;
  virtual void schlafen(int millisekunden) = 0;

  // A file without a name for scratch data, outside the data directory; gone when closed.
  virtual std::unique_ptr<Datei> zwischendatei() = 0;
};

}  // namespace fael
