#pragma once
// An in-memory platform: a directory tree of files, a settable clock and current directory,
// the cell screen, and a hook that sees every operation before it happens and may make it
// fail, or stop the program there as if it were killed. Names match without regard to
// letter case, as on the systems the data come from.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/plattform.h"
#include "speicher/zellen_bildschirm.h"

namespace fael {

enum class Op {
  oeffnen,
  anlegen,
  laenge,
  lesen,
  schreiben,
  kuerzen,
  sichern,
  schliessen,
  eintraege,
  loeschen,
  verzeichnis_sichern,
  sperren,
  ausfuehren,
  schlafen,
  umbenennen,
  ordner_anlegen,
};
const char* opname(Op op);

struct Operation {
  Op op;
  std::string pfad;
  std::uint64_t offset = 0;
  std::uint64_t laenge = 0;
};

// What the hook does to an operation.
struct Eingriff {
  enum Art { keiner, fehler, abbruch } art = keiner;
  int code = 0;
  // For a write: how many bytes reach the file before the failure or the stop.
  std::uint64_t teil = 0;
};

// Thrown for a stop: the program ends there without any failure handling, as when it is
// killed. Not a Fehler, so nothing catches it on the way out.
struct Abbruch {};

// What a power loss leaves of what was not made durable. In every model what was flushed
// stays: a file's content up to its last sichern(), a directory's entries as of its last
// verzeichnis_sichern(). A directory made by the program is such an entry of its parent: lost
// with everything in it unless its parent was flushed since. A file moved to another name
// (umbenennen) leaves its old directory and enters the new one as two entries, each flushed
// with its own directory; in the model that draws each change on its own, the two are drawn
// together, as a file system commits a rename.
enum class Ausfall {
  // Nothing unflushed survives: a file keeps the content of its last flush (a file never
  // flushed comes back empty), a directory the entries of its last flush.
  geordnet,
  // Every unflushed creation, deletion, write and truncation survives or not, each on its
  // own, drawn from the seed: a later change may survive where an earlier one is lost.
  einzeln,
  // ext4 committing an append's length before its bytes: directories as in geordnet; a file
  // keeps its length, and every byte beyond its flushed content reads as zero.
  nullen,
  // As nullen, but a beginning of each unflushed write, of a length drawn from the seed,
  // reached the disk.
  teilweise,
};
const char* ausfallname(Ausfall a);

class SpeicherPlattform : public Plattform {
 public:
  using Bytes = std::vector<char>;

  SpeicherPlattform();

  // Set-up and inspection.
  std::string verzeichnis = "/daten";
  Datum datum{1, 1, 2026};
  void datei(const std::string& pfad, Bytes inhalt);  // creates or replaces, as spelled
  void ordner(const std::string& pfad, bool beschreibbar = true);  // a directory entry
  void entferne(const std::string& pfad);
  void nur_lesen(const std::string& pfad, bool an = true);
  void kein_zugriff(const std::string& pfad, bool an = true);  // opening fails with 75
  // When a file was last written. Files the run writes get the clock's date; those set up by
  // the test have none unless given here.
  void geschrieben(const std::string& pfad, Datum am);
  // Owner, group and permissions, as one text ("4711:4711 0660"); a created file takes its
  // model's, or its directory's where the model is missing ("" without a model).
  void eigentum(const std::string& pfad, std::string e);
  std::string eigentum_von(const std::string& pfad) const;
  // The process of the runs, and the other processes of this machine with their kennung.
  Prozess prozess{"speicher", 100, "boot1/1"};
  std::map<std::uint64_t, std::string> prozesse;
  int geschlafen = 0;  // milliseconds of every pause
  bool gibt(const std::string& pfad) const;
  const Bytes& inhalt(const std::string& pfad) const;
  std::map<std::string, Bytes> dateien() const;  // every file, by path
  std::function<Eingriff(const Operation&)> eingriff;
  std::vector<Operation> vorgaenge;  // every operation, in order
  std::vector<std::string> ausgefuehrt;
  std::set<std::string> ausfuehrbar;  // program files that can be started
  int offene_dateien() const { return offen_; }
  // Power loss: what was made durable remains, and of the rest what the model lets survive
  // (see Ausfall). Files set up by the test count as durable. Afterwards everything there is
  // durable.
  void stromausfall(Ausfall art = Ausfall::geordnet, std::uint32_t saat = 0);
  // Whether something was changed since it was last made durable.
  bool ungesichert() const { return !offene_eintraege_.empty() || !offene_inhalte_.empty(); }
  ZellenBildschirm schirm;

  // Plattform
  std::string arbeitsverzeichnis() override;
  char trenner() const override { return '/'; }
  Datum heute() override { return datum; }
  Zeitpunkt jetzt() override { return {datum, 12, 0, 0}; }
  std::optional<Datum> geschrieben_am(const std::string& pfad) override;
  void umbenennen(const std::string& alt, const std::string& neu) override;
  bool ordner_anlegen(const std::string& pfad, const std::string& vorbild = {}) override;
  std::unique_ptr<Datei> oeffnen(const std::string& pfad, bool anlegen,
                                 Schreibweise s = Schreibweise::beliebig,
                                 const std::string& vorbild = {}) override;
  std::unique_ptr<Datei> neu_anlegen(const std::string& pfad,
                                     const std::string& vorbild = {}) override;
  std::vector<std::string> eintraege(const std::string& verzeichnis) override;
  void loeschen(const std::string& pfad, Schreibweise s = Schreibweise::beliebig) override;
  void verzeichnis_sichern(const std::string& verzeichnis) override;
  bool sperren(const std::string& verzeichnis, bool geteilt = false,
               const std::function<void()>& wartet = {}) override;
  Prozess dieser_prozess() override { return prozess; }
  // A process of this machine: prozess itself, or one of prozesse; "?" as its kennung is one
  // the system cannot tell.
  Prozesszustand zustand(const Prozess& p) override;
  // Told to the hook as an operation (schlafen, its milliseconds as laenge), without passing
  // any time: a test lets the other run end there.
  void schlafen(int millisekunden) override;
  void ausfuehren(const std::string& programm) override;
  void anlegen_pruefen(const std::string& pfad) override;
  void loeschen_pruefen(const std::string& pfad, Schreibweise s) override;
  void ausfuehren_pruefen(const std::string& programm) override;
  std::unique_ptr<Datei> zwischendatei() override;
  Bildschirm& bildschirm() override { return schirm; }
  [[noreturn]] void beenden(int status) override;

  // Logs an operation and asks the hook; pruefe() also carries out a failure or a stop.
  Eingriff melde(const Operation& o);
  void pruefe(const Operation& o);
  [[noreturn]] static void wirf(const Eingriff& e, const Operation& o);

 private:
  struct Knoten {
    std::shared_ptr<Bytes> bytes;  // null for a directory
    bool nur_lesen = false;        // for a directory: no files may be added or removed
    bool kein_zugriff = false;
    std::string eigentum = {};
  };
  // A file created at pfad with the model.
  std::map<std::string, Knoten>::iterator anlegen(const std::string& pfad,
                                                  const std::string& vorbild);
  std::map<std::string, Knoten>::iterator finde(const std::string& pfad,
                                                Schreibweise s = Schreibweise::beliebig);
  std::map<std::string, Knoten>::const_iterator finde(const std::string& pfad) const;
  bool ordner_da(const std::string& pfad) const;
  // 76 without the directory, 75 when files may not be added to it or removed from it.
  void ordner_beschreibbar(const std::string& datei) const;
  std::map<std::string, Knoten>::iterator loeschbar(const std::string& pfad, Schreibweise s);
  std::map<std::string, Knoten>::iterator startbar(const std::string& programm);

  std::map<std::string, Knoten> knoten_;
  // What survives a power loss: the durable directory entries, and the durable content of
  // each file (by its identity, so that a file created anew under an old name starts empty).
  std::map<std::string, std::shared_ptr<Bytes>> stabile_eintraege_;
  // The directories the program made, and whether each is durable in its parent yet.
  std::map<std::string, bool> gemachte_ordner_;
  std::map<std::shared_ptr<Bytes>, Bytes> stabiler_inhalt_;
  // What was changed since the last flush: creations (bytes set, or a directory made) and
  // deletions (bytes null) of directory entries in order, and the writes and truncations of
  // each file's content. The two halves of a rename share their paar (0: none).
  struct Eintragsaenderung {
    std::string pfad;
    std::shared_ptr<Bytes> bytes;
    bool ordner = false;
    std::size_t paar = 0;
  };
  struct Inhaltsaenderung {
    bool kuerzen;
    std::uint64_t offset;  // for a truncation: the new length
    Bytes daten;
  };
  std::vector<Eintragsaenderung> offene_eintraege_;
  std::map<std::shared_ptr<Bytes>, std::vector<Inhaltsaenderung>> offene_inhalte_;
  void vergiss_offene(const std::string& pfad);
  std::map<std::shared_ptr<Bytes>, Datum> schreibdatum_;
  int offen_ = 0;
  std::size_t paare_ = 0;
  friend class SpeicherDatei;
};

}  // namespace fael
