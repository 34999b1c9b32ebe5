#pragma once
// The platform on a POSIX system.
#include <memory>
#include <string>
#include <vector>

#include "platform/plattform.h"

namespace fael::posix {

// File names match without regard to ASCII letter case: a name is first taken as spelled, and
// only when no such file exists is its directory searched for the name in another spelling.
// A file that is created gets the name as spelled. A directory given as "" is the root.
class PosixPlattform final : public Plattform {
 public:
  PosixPlattform();
  ~PosixPlattform() override;

  std::string arbeitsverzeichnis() override;
  char trenner() const override { return '/'; }
  Datum heute() override;
  Zeitpunkt jetzt() override;

  // Besides the failures of opening: 76 when the directory does not exist (also without
  // anlegen), 75 when the name belongs to a directory.
  std::unique_ptr<Datei> oeffnen(const std::string& pfad, bool anlegen,
                                 Schreibweise s = Schreibweise::beliebig,
                                 const std::string& vorbild = {}) override;
  // O_CREAT | O_EXCL; a link to nothing in the way is 75, as for oeffnen().
  std::unique_ptr<Datei> neu_anlegen(const std::string& pfad,
                                     const std::string& vorbild = {}) override;
  std::vector<std::string> eintraege(const std::string& verzeichnis) override;
  // Like a read-only file on the PC, a file without write permission cannot be deleted (75).
  void loeschen(const std::string& pfad, Schreibweise s = Schreibweise::beliebig) override;
  std::optional<Datum> geschrieben_am(const std::string& pfad) override;
  void umbenennen(const std::string& alt, const std::string& neu) override;
  // A symbolic link to a directory is no directory here: what is moved into it must stay on
  // the data directory's file system.
  bool ordner_anlegen(const std::string& pfad, const std::string& vorbild = {}) override;
  void verzeichnis_sichern(const std::string& verzeichnis) override;
  // flock on the directory itself; released when the process ends or is replaced. Where the
  // file system has no locks, the run goes on without one.
  bool sperren(const std::string& verzeichnis, bool geteilt = false,
               const std::function<void()>& wartet = {}) override;
  Prozess dieser_prozess() override;
  Prozesszustand zustand(const Prozess& p) override;
  void schlafen(int millisekunden) override;

  // Starts the program with itself as its only argument; 53 when it is not there, 75 when it
  // is no program of this system (a DOS program, a script whose interpreter is missing) or
  // may not be executed.
  void ausfuehren(const std::string& programm) override;

  void anlegen_pruefen(const std::string& pfad) override;
  void loeschen_pruefen(const std::string& pfad, Schreibweise s) override;
  void ausfuehren_pruefen(const std::string& programm) override;
  // In TMPDIR (or /tmp), unnamed from the start where the system allows it.
  std::unique_ptr<Datei> zwischendatei() override;

  // On a terminal the ANSI screen (and the handlers for Ctrl-C and SIGTERM), otherwise the
  // plain line output.
  Bildschirm& bildschirm() override;
  bool text_ausgeben(bool fehlerausgabe, std::string_view utf8) override;
  bool am_terminal(bool fehlerausgabe) override;
  void bei_leser_weg_enden() override;
  [[noreturn]] void beenden(int status) override;

 private:
  std::unique_ptr<Bildschirm> bildschirm_;
  bool leser_weg_ = false;  // a write to standard output met a closed pipe
};

}  // namespace fael::posix
