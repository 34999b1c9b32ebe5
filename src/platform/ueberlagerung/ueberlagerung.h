#pragma once
// A platform that shows the files of another one as a run would leave them, without changing
// any of them: reads come from the real files, and what the run writes, creates and deletes is
// kept aside. Written bytes go to a scratch file of the real platform, so that memory stays
// small whatever the run writes. What would fail on the real system fails here too, as far as
// it can be known beforehand (a file that may not be written or deleted, a directory files may
// not be created in, a main menu that cannot be started).
//
// Only the data directory given is overlaid; the run touches no other. Elsewhere files are read
// as they are, and a change (creating, writing, deleting) fails with 99, since nothing of it
// would be kept. Its names resolve as on POSIX: the name as spelled, else the first other
// spelling in sorted order.
#include <map>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/plattform.h"

namespace fael {

// A failure of the scratch file that holds what the run wrote: the preview's own, not one
// the run would meet. Deliberately no Fehler, so that no step of the run takes it for its own.
class Zwischendateifehler : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Ueberlagerung final : public Plattform {
 public:
  Ueberlagerung(Plattform& echt, std::string datenverzeichnis);
  ~Ueberlagerung() override;

  std::string arbeitsverzeichnis() override { return echt_.arbeitsverzeichnis(); }
  char trenner() const override { return echt_.trenner(); }
  Datum heute() override { return echt_.heute(); }
  Zeitpunkt jetzt() override { return echt_.jetzt(); }
  // Nothing the run does is renamed; kept aside like every change.
  // What the run wrote here was written today; the rest as the real file says.
  std::optional<Datum> geschrieben_am(const std::string& pfad) override;
  void umbenennen(const std::string& alt, const std::string&) override {
    throw Fehler(code::unbekannt, "umbenennen in der Vorschau: " + alt);
  }
  // The run's keeping for an undo is left out of the preview and the check.
  bool ordner_anlegen(const std::string& pfad, const std::string& = {}) override {
    throw Fehler(code::unbekannt, "Verzeichnis anlegen in der Vorschau: " + pfad);
  }

  // What the run creates is kept aside, so a model has nothing to give it.
  std::unique_ptr<Datei> oeffnen(const std::string& pfad, bool anlegen,
                                 Schreibweise s = Schreibweise::beliebig,
                                 const std::string& vorbild = {}) override;
  std::unique_ptr<Datei> neu_anlegen(const std::string& pfad,
                                     const std::string& vorbild = {}) override;
  std::vector<std::string> eintraege(const std::string& verzeichnis) override;
  void loeschen(const std::string& pfad, Schreibweise s = Schreibweise::beliebig) override;
  void verzeichnis_sichern(const std::string&) override {}
  // A shared lock on the real directory, whatever is asked: readers wait for a running
  // reorganisation, and do not keep each other out.
  bool sperren(const std::string& verzeichnis, bool geteilt = false,
               const std::function<void()>& wartet = {}) override;
  Prozess dieser_prozess() override { return echt_.dieser_prozess(); }
  Prozesszustand zustand(const Prozess& p) override { return echt_.zustand(p); }
  void schlafen(int millisekunden) override { echt_.schlafen(millisekunden); }
  // Only checks that the program could be started.
  void ausfuehren(const std::string& programm) override { echt_.ausfuehren_pruefen(programm); }
  void anlegen_pruefen(const std::string& pfad) override;
  void loeschen_pruefen(const std::string& pfad, Schreibweise s) override;
  void ausfuehren_pruefen(const std::string& programm) override {
    echt_.ausfuehren_pruefen(programm);
  }
  std::unique_ptr<Datei> zwischendatei() override { return echt_.zwischendatei(); }
  Bildschirm& bildschirm() override;
  bool text_ausgeben(bool fehlerausgabe, std::string_view utf8) override {
    return echt_.text_ausgeben(fehlerausgabe, utf8);
  }
  bool am_terminal(bool fehlerausgabe) override { return echt_.am_terminal(fehlerausgabe); }
  [[noreturn]] void beenden(int status) override;

  struct Inhalt;  // a file as the run left it

 private:
  // The name as it stands in the directory, or "" when there is none.
  std::string aufloesen(const std::string& name, Schreibweise s);
  // Whether the path names an entry of the data directory, and then its name there.
  bool im_verzeichnis(const std::string& pfad, std::string& name) const;
  void namen_laden();
  // A file the run creates, kept aside from the start.
  std::unique_ptr<Datei> anlegen(const std::string& pfad, const std::string& name);
  // Keeps bytes in the scratch file and tells where; reads them back.
  std::uint64_t ablegen(std::span<const char> daten);
  void ablage_lesen(std::uint64_t offset, std::span<char> puffer);

  Plattform& echt_;
  std::string verzeichnis_;  // with its separator at the end
  bool geladen_ = false;
  std::set<std::string> namen_;                            // the entries as the run left them
  std::map<std::string, std::shared_ptr<Inhalt>> inhalt_;  // files the run wrote or created
  std::set<std::string> frei_geworden_;                    // real files the run deleted
  std::shared_ptr<Datei> ablage_;                          // the written bytes
  std::uint64_t ablageende_ = 0;
  std::unique_ptr<Bildschirm> schirm_;
  friend class UeberlagerteDatei;
};

}  // namespace fael
