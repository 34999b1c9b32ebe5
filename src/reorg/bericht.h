#pragma once
// What a reorganisation does, told as it happens. The run keeps its record from it and the
// preview shows it: both hear the same steps of the same code.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fael {

enum class Abschnitt { fortsetzung, planung, erhebung, uebertrag };

// Why an active master entry plans nothing, other than its months lying outside the window.
enum class Planungsgrund {
  satznummer,       // above 9999: the number does not fit stanr
  intervall,        // an interval text outside the table
  beginn,           // a start date text that cannot be read (a year outside any calendar too)
  ende,             // an end date text that cannot be read, or none
  faelligkeitstag,  // a due day below 1 (00, or no digits)
};

struct NichtPlanbar {
  std::uint64_t satznr;
  std::string_view name;  // sta01, trimmed, code page 437
  Planungsgrund grund;
  std::string_view feld;  // the field text the reason is about, trimmed, code page 437
};

// Records are handed over as their 358 bytes.
class Bericht {
 public:
  virtual ~Bericht() = default;
  virtual void abschnitt(Abschnitt) {}
  // The file system offers no locks: the run goes on without one.
  virtual void keine_sperre() {}
  // What an undo needs cannot be kept (why): the run goes on, and cannot be taken back.
  virtual void keine_ruecknahme(const std::string& /*grund*/) {}
  // A journal left by a stopped run: torn while it was written (nothing of it had happened),
  // or complete, and its carry-over is finished first.
  virtual void journal_verworfen() {}
  virtual void journal_fortgesetzt(const std::string& /*ziel*/,
                                   const std::vector<std::string>& /*quellen*/) {}
  virtual void stammdatei_angelegt() {}
  virtual void nicht_planbar(const NichtPlanbar&) {}
  // An entry planned although a date of it is no readable date: its text was split by the
  // positions of the layouts, as the stored files were planned (grund beginn or ende).
  virtual void datum_unlesbar(const NichtPlanbar&) {}
  virtual void neu(const std::string& /*datei*/, std::span<const char> /*satz*/) {}
  virtual void leer_geloescht(const std::string& /*datei*/) {}
  virtual void uebertragen(const std::string& /*quelle*/, const std::string& /*ziel*/,
                           std::span<const char> /*satz*/) {}
  virtual void entfaellt(const std::string& /*quelle*/, std::span<const char> /*satz*/) {}
  // The incomplete trailing part of a past file, dropped with the file.
  virtual void rest_entfaellt(const std::string& /*quelle*/, std::uint64_t /*bytes*/) {}
  virtual void geloescht(const std::string& /*datei*/) {}
};

// A report nobody listens to.
inline Bericht& kein_bericht() {
  static Bericht stumm;
  return stumm;
}

}  // namespace fael
