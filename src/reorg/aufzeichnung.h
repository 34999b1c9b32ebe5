#pragma once
// What a run keeps so that `faelreorg --undo` can take it back.
//
// Every change a run makes to the data directory is one of: create a file, write at or behind
// a file's written end (over its incomplete trailing part, over a region of zero bytes),
// truncate it back, delete it. The Aufzeichnung stands in the data directory's place
// (Aenderungsaufsicht) and sees each of them before it is made; the passes know nothing of it.
// Before the first change of a file it records what an undo needs (reorg/ruecknahmebuch.h):
// that the file was missing; or its length and the bytes from the first position the run
// writes at; or, for a deletion, the name the file is kept under in the folder VORREORG, into
// which the deletion is turned into a move. The undo is then generic: in reverse order, remove
// the created files, cut the appended ones back and write their bytes back, move the kept ones
// back under their names as spelled.
//
// Write-ahead, but cheap: what the undo needs about a change is durable before the change,
// yet the record is not flushed once per file. Before planning and before the survey the run
// names the files the phase may change (the window's files and stam.DAT; the past files and
// the journal); nothing is read or written for them until the phase's first change, when they
// are all taken in and written as one block, flushed once. A change nobody named beforehand
// (finishing the journal of a run that kept no record) gets a block of its own. At the end the
// record says how the run left each file it changed (length and sums of the content, summed
// as the written bytes pass, the part before the first written position read once) and which
// data files the directory holds. A run that changes nothing writes nothing: the undo of the
// run before it stays. A run that changes something starts a new record, made whole under
// another name and then put in place, and drops the files the previous one kept.
//
// A run that is stopped leaves its record open; the next run goes on with it instead of
// starting a new one, so that the two are taken back as one, to the state before the stopped
// run. An undo that is stopped is finished by the next --undo; until then a run refuses (96),
// as it does with a record that does not check out (97). Where the folder cannot be made,
// the run goes on as before the undo existed, and says that it cannot be taken back.
//
// Durability order: a created folder is flushed into the data directory before anything is
// put into it; the record's block before the change it speaks for; the kept folder before the
// data directory whenever the data directory is flushed, so that a moved file is durable in
// the folder before it is durably gone from the directory; every data file and both folders
// before the end block.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "files/datenverzeichnis.h"
#include "files/inhaltssumme.h"
#include "reorg/planung.h"
#include "reorg/ruecknahmebuch.h"

namespace fael {

struct Aufbewahrung {
  bool aktiv = false;  // keep what an undo needs (the run); otherwise only look (preview, check)
  std::string archiv;  // keep every removed past file here for good too ("" none)
};

// The record as it lies in the directory.
struct VorhandenesBuch {
  std::string ordner;  // the kept folder as spelled, "" when there is none
  std::string datei;   // the record in it as spelled, "" when there is none
  GelesenesBuch buch;  // leer without a record
  std::string text;    // its whole blocks
};
VorhandenesBuch vorhandenes_buch(Datenverzeichnis& dv);
// Makes the kept folder durable, where there is one: a stopped run may have moved files into
// it after its last flush, and whatever flushes the data directory next (the lock file) must
// not make their absence there durable before their presence in the folder. A folder that
// cannot be made durable ends the run there (or the caller flushes nothing after it); a file
// of the folder's name holds nothing and is passed over.
void aufbewahrung_sichern(Datenverzeichnis& dv);
// Code 96 for an undo begun and not finished, 97 for a damaged record.
void lauf_erlaubt(const VorhandenesBuch& v);
// Whether a name is one of the data files an undo looks after.
bool datendatei(const std::string& name);

class Aufzeichnung final : public Aenderungsaufsicht {
 public:
  // Reads the record of the last run and refuses like lauf_erlaubt(); an archive that is not
  // there ends the run before anything is changed. With aktiv it takes the data directory's
  // place; unmoeglich is told why, once, when the run cannot keep what an undo needs.
  Aufzeichnung(Datenverzeichnis& dv, Aufbewahrung art,
               std::function<void(const std::string&)> unmoeglich = {});
  ~Aufzeichnung() override;
  Aufzeichnung(const Aufzeichnung&) = delete;
  Aufzeichnung& operator=(const Aufzeichnung&) = delete;

  // The files the next step may change, each a file the step opens itself: stam.DAT, which
  // planning creates when it is missing; the files of the months planned; the past files the
  // survey and the carry-over delete; the journal and today's file of the carry-over.
  void vor_der_stammdatei();
  void vor_der_planung(const Plan& plan);
  void vor_der_erhebung(double jetztmon);
  void vor_dem_uebertrag(const std::string& ziel);
  // After the run's work: how it left its files, when it changed any.
  void abschliessen();

  std::unique_ptr<Datei> oeffnen(const std::string& name, bool anlegen, Schreibweise s) override;
  void loeschen(const std::string& name, Schreibweise s) override;
  void vor_dem_sichern() override;

  // From the files it hands out: before and after each change of their bytes.
  void vor_aenderung(const std::string& name, std::uint64_t ab);
  void geschrieben(const std::string& name, std::uint64_t offset, std::span<const char> daten);
  void gekuerzt(const std::string& name, std::uint64_t laenge);
  void unklar(const std::string& name);  // a write that failed part-way
  void laenge_gesehen(const std::string& name, std::uint64_t laenge);

 private:
  enum class Art { anlegen, anhaengen, loeschen };
  struct Vormerkung {
    Art art;
    std::function<std::vector<std::string>()> namen;
  };
  // The sum of a file's bytes from its first written position on, as the run wrote them.
  struct Verlauf {
    std::uint64_t ab = 0;
    Inhaltssumme hinten;
    bool gueltig = true;
  };

  bool zeichnet_auf() const { return art_.aktiv && unmoeglich_.empty(); }
  std::string im_ordner(const std::string& name) const;
  bool gedeckt(const std::string& name, Art art, std::uint64_t position) const;
  // Makes durable what the undo needs before this change: takes in what was named for the
  // phase, and this file, in one block.
  void sicherstellen(const std::string& name, Art art, std::uint64_t position = 0);
  void aufnehmen(Art art, const std::string& name, std::string& zeilen);
  void nachtragen(const std::string& name, Art art, std::uint64_t position, std::string& zeilen);
  void beginnen(std::string& zeilen);
  void neues_buch(const std::string& zeilen);
  void block_anhaengen(const std::string& zeilen);
  void nicht_moeglich(const std::string& grund);
  // Removes what earlier runs kept in the folder (names of its own kind but the record named).
  void frueheres_entfernen(const std::string& ausser);
  void archivieren(const std::string& name);
  Nachher wie_hinterlassen(const Bucheintrag& e, std::uint64_t laenge, Datei& datei);

  Datenverzeichnis& dv_;
  Datenverzeichnis roh_;  // the same directory, without this one between
  Plattform& p_;
  Aufbewahrung art_;
  std::function<void(const std::string&)> unmoeglich_melden_;
  std::string unmoeglich_;
  std::string beginn_;  // the moment the run began

  VorhandenesBuch vorhanden_;
  std::string ordner_;        // the kept folder as spelled, once there is one
  std::string buchdatei_;     // the record in it, once there is one
  bool eingesetzt_ = false;   // this run's new record is in place
  bool laeuft_ = false;       // this run writes to the record
  bool fortgesetzt_ = false;  // it goes on with the open record of a stopped run
  std::uint32_t lauf_ = 0, naechste_nummer_ = 1;
  std::optional<Buchschreiber> schreiber_;
  std::map<std::string, Bucheintrag> eintraege_;  // by name as spelled
  std::vector<std::string> reihenfolge_;          // names in the order of their first fact
  std::vector<Vormerkung> vorgemerkt_;
  std::set<std::string> geaendert_;   // by this run
  std::set<std::string> verschoben_;  // in the folder now, by this run or the one it goes on with
  std::map<std::string, Verlauf> verlauf_;
  std::map<std::string, std::uint64_t> laengen_;            // as last seen
  std::map<std::string, std::uint64_t> aufbewahrt_laenge_;  // of the files this run kept
  bool ordner_offen_ = false, verzeichnis_offen_ = false, archiv_offen_ = false;
  std::uint32_t archivnummer_ = 0;
};

}  // namespace fael
