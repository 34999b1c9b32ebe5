#pragma once
// What a reorganisation does, told as it happens. The run keeps its record from it and the
// preview shows it: both hear the same steps of the same code.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fael {

class Stammdatei;
struct Plan;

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
  // The lock file of a run that ended without removing it is taken over (what it named).
  virtual void sperre_uebernommen(const std::string& /*was*/) {}
  // What an undo needs cannot be kept (why): the run goes on, and cannot be taken back.
  virtual void keine_ruecknahme(const std::string& /*grund*/) {}
  // A journal left by a stopped run: torn while it was written (nothing of it had happened),
  // or complete, and its carry-over is finished first.
  virtual void journal_verworfen() {}
  virtual void journal_fortgesetzt(const std::string& /*ziel*/,
                                   const std::vector<std::string>& /*quellen*/) {}
  // The directory holds no data file at all (no month file, no journal, no stam.DAT with an
  // entry): perhaps the wrong directory, or a network drive that is not mounted.
  virtual void ohne_datendateien() {}
  virtual void stammdatei_angelegt() {}
  virtual void nicht_planbar(const NichtPlanbar&) {}
  // An entry planned although a date of it is no readable date: its text was split by the
  // positions of the layouts, as the stored files were planned (grund beginn or ende).
  virtual void datum_unlesbar(const NichtPlanbar&) {}
  // The master file as read and what it plans, before anything planned is written.
  virtual void geplant(const Stammdatei&, const Plan&) {}
  virtual void neu(const std::string& /*datei*/, std::span<const char> /*satz*/) {}
  virtual void leer_geloescht(const std::string& /*datei*/) {}
  // A month file under a second spelling with exactly the bytes of the first (copied twice):
  // one file, carried once; the copy is deleted.
  virtual void kopie_geloescht(const std::string& /*kopie*/, const std::string& /*original*/) {}
  virtual void uebertragen(const std::string& /*quelle*/, const std::string& /*ziel*/,
                           std::span<const char> /*satz*/) {}
  // An open record of an interrupted carry-over that today's file held already in its place
  // (the stopped run had carried it): not written again.
  virtual void vorgefunden(const std::string& /*quelle*/, const std::string& /*ziel*/,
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
