#pragma once
// The platform on Windows.
#include <memory>
#include <string>
#include <vector>

#include "platform/plattform.h"

namespace fael::win32 {

// Paths are UTF-8 (see zeichen.h). The file system matches names without regard to letter
// case by itself; a file that is created gets the name as spelled.
class Win32Plattform final : public Plattform {
 public:
  Win32Plattform();
  ~Win32Plattform() override;  // releases the locks
  Win32Plattform(const Win32Plattform&) = delete;
  Win32Plattform& operator=(const Win32Plattform&) = delete;

  // Drive letter, ":", "\" and path, the one "\" of a drive root removed (C:). 76 when the
  // directory has been removed.
  std::string arbeitsverzeichnis() override;
  char trenner() const override { return '\\'; }
  Datum heute() override;
  Zeitpunkt jetzt() override;
  std::optional<Datum> geschrieben_am(const std::string& pfad) override;
  void umbenennen(const std::string& alt, const std::string& neu) override;
  // A reparse point (a junction, a link) is no directory here: what is moved into it must stay
  // on the data directory's volume.
  bool ordner_anlegen(const std::string& pfad, const std::string& vorbild = {}) override;

  // Besides the failures of opening: 76 when the directory does not exist (also without
  // anlegen), 75 when the name belongs to a directory.
  // The file system matches names without regard to letter case by itself, so both ways of
  // looking a name up are one.
  // A new file takes its permissions from the directory's inherited ACL, as every file created
  // there does: the model is not needed.
  std::unique_ptr<Datei> oeffnen(const std::string& pfad, bool anlegen,
                                 Schreibweise s = Schreibweise::beliebig,
                                 const std::string& vorbild = {}) override;
  // CREATE_NEW.
  std::unique_ptr<Datei> neu_anlegen(const std::string& pfad,
                                     const std::string& vorbild = {}) override;
  std::vector<std::string> eintraege(const std::string& verzeichnis) override;
  // A read-only file cannot be deleted (75).
  void loeschen(const std::string& pfad, Schreibweise s = Schreibweise::beliebig) override;
  // Nothing to do: NTFS records creations and deletions in its log in the order they happen,
  // and the FlushFileBuffers of every file that sichern() makes durable writes that log out up
  // to its end, so a deletion or creation is durable no later than the next file made durable.
  void verzeichnis_sichern(const std::string& verzeichnis) override;
  // The directory itself, opened for adding files while sharing that access with nobody: a
  // second run, from this machine or another one on the same share, is refused the same opening
  // and tries again until the first run's handle is closed, when this process ends or hands
  // over to the main menu (or when this platform is destroyed). Nothing is created in the
  // directory, and other programs can still read, create and delete files in it. A directory
  // this user may not add files to is not locked: such a run cannot change it either. A shared
  // lock opens it for listing only, sharing that with other readers but not with a writer.
  bool sperren(const std::string& verzeichnis, bool geteilt = false,
               const std::function<void()>& wartet = {}) override;
  Prozess dieser_prozess() override;
  Prozesszustand zustand(const Prozess& p) override;
  void schlafen(int millisekunden) override;

  // Starts the program file of the current directory with its name as its only argument, in
  // this console, waits for it and ends this process with its exit code. The locks are released
  // first, so the main menu does not hold off the next run. 53 when the file is not there, 75
  // when it is no Windows program (a DOS program, a script).
  [[noreturn]] void ausfuehren(const std::string& programm) override;

  void anlegen_pruefen(const std::string& pfad) override;
  void loeschen_pruefen(const std::string& pfad, Schreibweise s) override;
  void ausfuehren_pruefen(const std::string& programm) override;
  // In the user's directory for temporary files, deleted by the system when closed.
  std::unique_ptr<Datei> zwischendatei() override;

  // In a console the console screen (and a Ctrl-C handler that restores the console's colours
  // and cursor), otherwise the plain line output.
  Bildschirm& bildschirm() override;
  // On a console as UTF-16 text, whatever the console's code page; elsewhere as UTF-8 bytes.
  bool text_ausgeben(bool fehlerausgabe, std::string_view utf8) override;
  bool am_terminal(bool fehlerausgabe) override;
  [[noreturn]] void beenden(int status) override;

 private:
  struct Sperre {
    unsigned long laufwerk;          // volume serial number
    unsigned long long dateinummer;  // file index on the volume
    void* griff;
  };
  void sperren_aufheben();

  std::unique_ptr<Bildschirm> bildschirm_;
  std::vector<Sperre> sperren_;
};

}  // namespace fael::win32
