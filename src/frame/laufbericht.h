#pragma once
// The record of a run: what it planned into each file, what it carried and dropped, which files
// it deleted, which entries it could not plan, and how it ended. Printed after the work when
// there is no terminal, and appended to a log file on request.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/plattform.h"
#include "reorg/bericht.h"

namespace fael {

class Laufbericht final : public Bericht {
 public:
  void abschnitt(Abschnitt a) override {
    if (fortsetzung_ && a != Abschnitt::fortsetzung) fortsetzung_fertig_ = true;
    fortsetzung_ = a == Abschnitt::fortsetzung;
  }
  void keine_sperre() override { ohne_sperre_ = true; }
  void keine_ruecknahme(const std::string& grund) override { ohne_ruecknahme_ = grund; }
  void journal_verworfen() override { journal_verworfen_ = true; }
  void journal_fortgesetzt(const std::string& ziel, const std::vector<std::string>&) override {
    fortsetzungsziel_ = ziel;
  }
  void stammdatei_angelegt() override { stam_angelegt_ = true; }
  void nicht_planbar(const NichtPlanbar& n) override;
  void neu(const std::string& datei, std::span<const char>) override;
  void leer_geloescht(const std::string&) override { ++geloescht_; }
  void uebertragen(const std::string&, const std::string& ziel, std::span<const char>) override;
  // A closed record is gone once its file is.
  void entfaellt(const std::string& quelle, std::span<const char>) override {
    ++geschlossen_[quelle];
  }
  void geloescht(const std::string& datei) override {
    ++geloescht_;
    entfallen_ += geschlossen_[datei];
    geschlossen_.erase(datei);
  }

  // How the run ended: 0, or the code and the detail of its failure; ohne_menue when it ended
  // without the hand-over by request.
  void ende(int status, const std::string& detail, bool ohne_menue);
  bool ohne_sperre() const { return ohne_sperre_; }

  // The record as lines of UTF-8 text; with kopf, first a line naming the moment and the
  // directory (for a log file).
  std::string text(const Zeitpunkt* kopf = nullptr, const std::string& verzeichnis = {}) const;

  // Appends the record to the log file, keeping it bounded: when the record would take it past
  // groesste_logdatei, it becomes datei.1 (replacing an older one) and a new one begins.
  void protokollieren(Plattform& p, const std::string& datei, const std::string& verzeichnis) const;
  static constexpr std::uint64_t groesste_logdatei = 1 << 20;

 private:
  bool fortsetzung_ = false, ohne_sperre_ = false, journal_verworfen_ = false;
  bool stam_angelegt_ = false;
  bool fortsetzung_fertig_ = false;  // the journal's carry-over was finished
  std::string fortsetzungsziel_;
  std::string ohne_ruecknahme_;  // why this run cannot be taken back
  std::uint64_t fortgesetzt_ = 0;
  std::vector<std::pair<std::string, std::uint64_t>> neu_;          // per file, in run order
  std::vector<std::pair<std::string, std::uint64_t>> uebertragen_;  // per target
  std::uint64_t entfallen_ = 0, geloescht_ = 0;
  std::map<std::string, std::uint64_t> geschlossen_;  // closed records of files not yet gone
  std::uint64_t nicht_planbar_ = 0;
  std::vector<std::string> nicht_planbar_zeilen_;  // the first ones, for reading
  int status_ = 0;
  std::string detail_;
  bool ohne_menue_ = false;
};

}  // namespace fael
