#pragma once
// The lock file of a reorganisation, faelreorg.lck in the data directory. It is created only
// where there is none (as git creates index.lock), beside the lock on the directory itself,
// so that the runs of two workstations keep apart also where the file system's locks reach only
// one machine (a network share without a lock daemon, sshfs). It names the workstation, the
// process and the start of the run that holds it, and is removed at the end of that run.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files/datenverzeichnis.h"

namespace fael {

// Seconds a lock file of another workstation is waited for, unless the run is told otherwise.
inline constexpr int standard_wartezeit = 60;
// A lock file without its whole text is given this long to get it: its run writes it right
// after creating it. Left so, it comes from a run that ended in between.
inline constexpr int gnadenfrist_ms = 2000;

struct Sperrwarten {
  std::function<void()> meldung;      // once, when the wait has lasted about a second
  int sekunden = standard_wartezeit;  // for a lock file of another workstation
};

// The run a lock file names.
struct Sperrinhaber {
  Prozess prozess;
  std::string beginn;  // TT.MM.JJJJ hh:mm:ss, local time of the workstation
};
std::string sperrtext(const Sperrinhaber& s);
// nullopt for a text that is not a whole lock file (torn, changed, zero bytes).
std::optional<Sperrinhaber> sperrinhaber(std::string_view text);

class Sperrdatei {
 public:
  explicit Sperrdatei(Datenverzeichnis& dv) : dv_(dv) {}

  // For a reorganisation: waits while a run of this workstation holds the directory, and up to
  // w.sekunden for a run of another workstation (or one of this workstation the system cannot
  // tell), then ends with 70 and says which holds it and how to remove its lock file. Takes
  // over a lock file left by a run of this workstation that has ended (its process gone, or
  // another one with its number, or the machine started again since), and one without its whole
  // text after gnadenfrist_ms. Then creates its own, made durable. Returns what it took over,
  // "" when nothing.
  std::string nehmen(const Sperrwarten& w);
  // Removes the lock file again, made durable unless verzeichnis_sichern is false; nothing when
  // it was not taken.
  void freigeben(bool verzeichnis_sichern = true);
  // For reading the directory (the preview, the check): waits as nehmen() does, but creates and
  // removes nothing. Returns what the run would take over, "" when nothing.
  std::string abwarten(const Sperrwarten& w);

 private:
  std::string warten(const Sperrwarten& w, bool nehmen);
  std::optional<std::string> lesen();
  // Whether the failure is the lock file gone between two operations (its run removed it),
  // not the directory, whose own failure it throws.
  bool verschwunden(const Fehler& f);

  Datenverzeichnis& dv_;
  bool gehalten_ = false;
};

}  // namespace fael
