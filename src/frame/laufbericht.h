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

// What a journal left by a failed run means, in the record and the failure line.
inline constexpr char uebertrag_unterbrochen[] =
    "Der Übertrag ist nicht abgeschlossen (faelreorg.jrn liegt im Verzeichnis); der nächste "
    "Lauf schließt ihn ab, ohne einen Satz zu verlieren oder zu verdoppeln.";

// What a directory without any data file means, in the record and the failure line.
inline constexpr char ohne_daten_hinweis[] =
    "Im Verzeichnis liegt keine Datendatei (keine FLjjjjmm.DAT, kein Eintrag in stam.DAT): "
    "falsches Verzeichnis oder Netzlaufwerk nicht eingehängt?";

class Laufbericht final : public Bericht {
 public:
  void abschnitt(Abschnitt a) override {
    if (fortsetzung_ && a != Abschnitt::fortsetzung) fortsetzung_fertig_ = true;
    fortsetzung_ = a == Abschnitt::fortsetzung;
  }
  void sperre_uebernommen(const std::string& was) override { sperre_uebernommen_ = was; }
  void keine_ruecknahme(const std::string& grund) override { ohne_ruecknahme_ = grund; }
  void journal_verworfen() override { journal_verworfen_ = true; }
  void journal_fortgesetzt(const std::string& ziel, const std::vector<std::string>&) override {
    fortsetzungsziel_ = ziel;
  }
  void ohne_datendateien() override { ohne_daten_ = true; }
  void stammdatei_angelegt() override { stam_angelegt_ = true; }
  void kopie_geloescht(const std::string& kopie, const std::string& original) override {
    ++geloescht_;
    kopien_.emplace_back(kopie, original);
  }
  void nicht_planbar(const NichtPlanbar& n) override;
  void neu(const std::string& datei, std::span<const char>) override;
  void leer_geloescht(const std::string&) override { ++geloescht_; }
  void uebertragen(const std::string&, const std::string& ziel, std::span<const char>) override;
  // Carried by the stopped run: counted apart, so that the log counts every record once.
  void vorgefunden(const std::string&, const std::string&, std::span<const char>) override {
    ++vorgefunden_;
  }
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
  // After a failure: whether a journal was left (the carry-over is unfinished), and what to do.
  // The record was given in full before the hand-over: when the hand-over fails after that,
  // only its result follows, not the record a second time.
  void gegeben() { gegeben_ = true; }
  void nach_fehler(bool uebertrag_offen, std::string ratschlag) {
    uebertrag_offen_ = uebertrag_offen;
    ratschlag_ = std::move(ratschlag);
  }
  // What a person should hear of even where nobody reads the record: said on standard error
  // too (a cron mail), naming the directory.
  std::vector<std::string> warnungen(const std::string& verzeichnis) const;

  // The record as lines of UTF-8 text; with kopf, first a line naming the moment and the
  // directory (for a log file).
  std::string text(const Zeitpunkt* kopf = nullptr, const std::string& verzeichnis = {}) const;

  // Appends the record to the log file, keeping it bounded: when the record would take it past
  // grenze bytes, it becomes datei.1 (replacing an older one) and a new one begins. With grenze
  // 0 it only grows, for a rotation of its own (logrotate).
  void protokollieren(Plattform& p, const std::string& datei, const std::string& verzeichnis,
                      std::uint64_t grenze) const;

 private:
  void zaehlungen(std::string& t) const;
  bool fortsetzung_ = false, journal_verworfen_ = false;
  std::string sperre_uebernommen_;
  bool stam_angelegt_ = false, ohne_daten_ = false;
  std::vector<std::pair<std::string, std::string>> kopien_;  // copy, the file it copies
  bool fortsetzung_fertig_ = false;  // the journal's carry-over was finished
  std::string fortsetzungsziel_;
  std::string ohne_ruecknahme_;  // why this run cannot be taken back
  std::uint64_t fortgesetzt_ = 0, vorgefunden_ = 0;
  std::vector<std::pair<std::string, std::uint64_t>> neu_;          // per file, in run order
  std::vector<std::pair<std::string, std::uint64_t>> uebertragen_;  // per target
  std::uint64_t entfallen_ = 0, geloescht_ = 0;
  std::map<std::string, std::uint64_t> geschlossen_;  // closed records of files not yet gone
  std::uint64_t nicht_planbar_ = 0;
  std::vector<std::string> nicht_planbar_zeilen_;  // the first ones, for reading
  int status_ = 0;
  std::string detail_;
  bool uebertrag_offen_ = false, gegeben_ = false;
  std::string ratschlag_;
  bool ohne_menue_ = false;
};

}  // namespace fael
