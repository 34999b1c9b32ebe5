#pragma once
// One step of the preview as data, and the two ways of showing the steps (table, CSV).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "frame/vorschau.h"

namespace fael {

enum class Aktion {
  sperre_uebernommen,   // the lock file of a run that ended is taken over
  journal_verworfen,    // a torn journal is dropped
  journal_fortgesetzt,  // the carry-over of an interrupted run is finished first
  stammdatei_angelegt,  // stam.DAT is missing and is created empty
  nicht_planbar,        // an active entry that plans nothing
  neu,                  // a new due record in a file of the window
  leer_geloescht,       // an empty past file goes
  uebertragen,          // an open record is carried into today's file
  entfaellt,            // a closed record goes with its file
  rest_entfaellt,       // the incomplete trailing part of a past file goes with it
  geloescht,            // a past file goes after its records were carried
  kopie_geloescht,      // a month file under a second spelling with the same bytes goes
  vorgefunden,          // an open record of an interrupted carry-over stands in today's file
  // The preview of an undo:
  ruecknahme_lauf,  // the run that is taken back (hinweis: when it ran)
  entfernt,         // a file the run created is removed
  zurueckgeholt,    // a file the run removed comes back (quelle: where it is kept)
  zurueckgesetzt,   // a file the run appended to gets its bytes back (hinweis: lengths)
};
inline constexpr Aktion letzte_aktion = Aktion::zurueckgesetzt;  // keep it the last one

// Each step with its word in the CSV's column "aktion", one row for each, in the order of the
// enum. A step of the run is named as the Bericht call it comes from.
struct Aktionswort {
  Aktion aktion;
  std::string_view csv;
};
inline constexpr Aktionswort aktionswoerter[] = {
    {Aktion::sperre_uebernommen, "sperre_uebernehmen"},
    {Aktion::journal_verworfen, "journal_verwerfen"},
    {Aktion::journal_fortgesetzt, "journal_fortsetzen"},
    {Aktion::stammdatei_angelegt, "stam_anlegen"},
    {Aktion::nicht_planbar, "nicht_planbar"},
    {Aktion::neu, "neu"},
    {Aktion::leer_geloescht, "loeschen"},
    {Aktion::uebertragen, "uebertragen"},
    {Aktion::entfaellt, "entfaellt"},
    {Aktion::rest_entfaellt, "rest_entfaellt"},
    {Aktion::geloescht, "loeschen"},
    {Aktion::kopie_geloescht, "kopie_loeschen"},
    {Aktion::vorgefunden, "schon_uebertragen"},
    {Aktion::ruecknahme_lauf, "ruecknahme"},
    {Aktion::entfernt, "entfernen"},
    {Aktion::zurueckgeholt, "zurueckholen"},
    {Aktion::zurueckgesetzt, "zuruecksetzen"},
};
static_assert(std::size(aktionswoerter) == static_cast<std::size_t>(letzte_aktion) + 1,
              "aktionswoerter needs one row for each Aktion");

constexpr bool in_der_reihenfolge_der_aktionen() {
  for (std::size_t i = 0; i < std::size(aktionswoerter); ++i)
    if (static_cast<std::size_t>(aktionswoerter[i].aktion) != i) return false;
  return true;
}
static_assert(in_der_reihenfolge_der_aktionen(), "aktionswoerter must follow the enum's order");

// The word of a step in the CSV.
constexpr std::string_view csv_wort(Aktion a) {
  return aktionswoerter[static_cast<std::size_t>(a)].csv;
}

// Texts are UTF-8, ready to show; the due date as YYYYMMDD.
struct Vorschauzeile {
  Aktion aktion = Aktion::neu;
  bool fortsetzung = false;  // part of finishing an interrupted carry-over
  std::string datei;         // the file the step writes or deletes
  std::string quelle;        // the past file a record comes from
  std::string stanr, name, intervall, faellig;
  std::string hinweis;  // why an entry cannot be planned, how many bytes go
};

struct Vorschausumme {
  std::uint64_t neu = 0, uebertragen = 0, entfallen = 0, geloescht = 0, nicht_planbar = 0;
  std::uint64_t fortgesetzt = 0;  // records carried when the interrupted carry-over is finished
  std::uint64_t vorgefunden = 0;  // records of that carry-over found in today's file already
  // Closed records shown as dropped whose files the run would not delete (it fails first),
  // and how many files those are.
  std::uint64_t geblieben = 0, geblieben_dateien = 0;
  bool ruecknahme = false;  // the sum of an undo's preview: the three below
  std::uint64_t entfernt = 0, zurueckgeholt = 0, zurueckgesetzt = 0;
  int status = 0;
  std::string fehler;  // what the run would end with
};

class Vorschaudruck {
 public:
  explicit Vorschaudruck(std::function<bool(std::string_view)> schreibe)
      : schreibe_(std::move(schreibe)) {}
  virtual ~Vorschaudruck() = default;
  // The data directory and today's due-date file.
  virtual void anfang(std::string_view verzeichnis, std::string_view heute) = 0;
  // The data directory, for the preview of an undo.
  virtual void anfang_ruecknahme(std::string_view verzeichnis) = 0;
  virtual void zeile(const Vorschauzeile& z) = 0;
  virtual void ende(const Vorschausumme& s) = 0;
  // Writes out what is still held; true when all of the output was written.
  bool abschliessen() {
    leeren();
    return !fehlgeschlagen_;
  }

 protected:
  // Collected and written in pieces of some kilobytes: a preview of a large directory has
  // hundreds of thousands of rows.
  void aus(std::string_view text) {
    puffer_ += text;
    if (puffer_.size() >= 1 << 16) leeren();
  }

 private:
  void leeren() {
    if (!fehlgeschlagen_ && !puffer_.empty() && !schreibe_(puffer_)) fehlgeschlagen_ = true;
    puffer_.clear();
  }

  std::function<bool(std::string_view)> schreibe_;
  std::string puffer_;
  bool fehlgeschlagen_ = false;
};

std::unique_ptr<Vorschaudruck> vorschaudruck(Vorschauformat format,
                                             std::function<bool(std::string_view)> schreibe);

}  // namespace fael
