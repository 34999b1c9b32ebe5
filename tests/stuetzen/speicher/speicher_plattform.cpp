/*
 * Keeps a file system in memory that records each reported operation, lets a test make it fail,
 * and can simulate a power failure. Two states run side by side: knoten_ and the shared bytes are
 * what the program sees, while stabile_eintraege_ and stabiler_inhalt_ are what the disk holds.
 * Changes between them wait in offene_eintraege_ and offene_inhalte_ until verzeichnis_sichern
 * secures the names and SpeicherDatei::sichern the content. stromausfall rebuilds the visible
 * state from the disk state plus whatever pending changes survive. A Knoten without bytes is a
 * directory.
 */
#include "speicher/speicher_plattform.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "platform/namen.h"

namespace fael {

const char* opname(Op op) {
  // Indexed by the value of the enumerator, so the order here must be that of Op.
  static const char* namen[] = {
      "oeffnen",    "anlegen",    "laenge",     "lesen",         "schreiben",           "kuerzen",
      "sichern",    "schliessen", "eintraege",  "loeschen",      "verzeichnis_sichern", "sperren",
      "ausfuehren", "schlafen",   "umbenennen", "ordner_anlegen"};
  return namen[static_cast<int>(op)];
}

const char* ausfallname(Ausfall a) {
  static const char* namen[] = {"geordnet", "einzeln", "nullen", "teilweise"};
  return namen[static_cast<int>(a)];
}

namespace {

std::string elternpfad(const std::string& pfad) {
  const std::size_t p = pfad.rfind('/');
  // "/a/b" gives "/a"; "/a", "/" and a name without a slash all give "/".
  return p == std::string::npos || p == 0 ? std::string("/") : pfad.substr(0, p);
}

std::string ohne_trenner(std::string pfad) {
  while (pfad.size() > 1 && pfad.back() == '/') pfad.pop_back();
  return pfad;
}

}  // namespace

// An open file that shares its bytes with the node in knoten_. Because it holds them itself, it
// still reads and writes after the name has been deleted or renamed. offen_ counts the instances
// that are not yet closed.
class SpeicherDatei : public Datei {
 public:
  SpeicherDatei(SpeicherPlattform& p, std::string pfad, std::shared_ptr<SpeicherPlattform::Bytes> b,
                Zugriff z)
      : p_(p), pfad_(std::move(pfad)), b_(std::move(b)), z_(z) {
    ++p_.offen_;
  }
  ~SpeicherDatei() override {
    if (b_) --p_.offen_;
  }
  std::uint64_t laenge() override {
    p_.pruefe({Op::laenge, pfad_});
    return b_->size();
  }
  std::size_t lesen(std::uint64_t offset, std::span<char> puffer) override {
    p_.pruefe({Op::lesen, pfad_, offset, puffer.size()});
    if (z_ == Zugriff::nur_schreiben) throw Fehler(code::zugriff_verweigert, "nur Schreibzugriff");
    // Reading at or past the end gives 0, not an error. With 10 bytes in the file, offset 8 and
    // room for 4, the lines below copy 2.
    if (puffer.empty() || offset >= b_->size()) return 0;
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(puffer.size(), b_->size() - offset));
    std::memcpy(puffer.data(), b_->data() + offset, n);
    return n;
  }
  void schreiben(std::uint64_t offset, std::span<const char> daten) override {
    const Operation o{Op::schreiben, pfad_, offset, daten.size()};
    // Uses melde and not pruefe, because a failing write may still leave its first e.teil bytes in
    // the file before the exception.
    const Eingriff e = p_.melde(o);
    if (z_ == Zugriff::nur_lesen) {
      if (e.art != Eingriff::keiner) SpeicherPlattform::wirf(e, o);  // before the refusal
      throw Fehler(code::zugriff_verweigert, "nur Lesezugriff");
    }
    if (e.art == Eingriff::keiner) return schreibe(offset, daten);
    // The part that reached the file before the failure or the stop.
    schreibe(offset,
             daten.first(static_cast<std::size_t>(std::min<std::uint64_t>(e.teil, daten.size()))));
    SpeicherPlattform::wirf(e, o);
  }
  void kuerzen(std::uint64_t laenge) override {
    p_.pruefe({Op::kuerzen, pfad_, laenge});
    if (z_ == Zugriff::nur_lesen) throw Fehler(code::zugriff_verweigert, "nur Lesezugriff");
    // A length beyond the present end extends the file with zeros.
    b_->resize(laenge, '\0');
    p_.schreibdatum_[b_] = p_.datum;
    // A file without a path, as zwischendatei makes it, has no directory entry that could survive
    // a power failure, so its changes are not recorded.
    if (!pfad_.empty()) p_.offene_inhalte_[b_].push_back({true, laenge, {}});
  }
  void sichern() override {
    p_.pruefe({Op::sichern, pfad_});
    // Secures the content only. The name of a new file stays pending until verzeichnis_sichern is
    // called for its directory.
    p_.stabiler_inhalt_[b_] = *b_;
    p_.offene_inhalte_.erase(b_);
  }
  void schliessen() override {
    if (!b_) return;
    // Let go and counted down before the operation is reported: if pruefe throws, the file is
    // closed all the same, and the destructor does not count it a second time.
    b_.reset();
    --p_.offen_;
    p_.pruefe({Op::schliessen, pfad_});
  }
  Zugriff zugriff() const override { return z_; }

 private:
  void schreibe(std::uint64_t offset, std::span<const char> daten) {
    if (daten.empty()) return;
    // A gap before the offset is filled with zeros: 3 bytes, then 2 written at offset 5, make 7,
    // with bytes 3 and 4 zero.
    if (b_->size() < offset + daten.size()) b_->resize(offset + daten.size(), '\0');
    std::memcpy(b_->data() + offset, daten.data(), daten.size());
    p_.schreibdatum_[b_] = p_.datum;
    if (!pfad_.empty())
      p_.offene_inhalte_[b_].push_back(
          {false, offset, SpeicherPlattform::Bytes(daten.begin(), daten.end())});
  }

  SpeicherPlattform& p_;
  std::string pfad_;
  std::shared_ptr<SpeicherPlattform::Bytes> b_;
  Zugriff z_;
};

SpeicherPlattform::SpeicherPlattform() { ordner(verzeichnis); }

Eingriff SpeicherPlattform::melde(const Operation& o) {
  // Recorded before eingriff is asked, so an operation made to fail also appears in vorgaenge.
  vorgaenge.push_back(o);
  return eingriff ? eingriff(o) : Eingriff{};
}

void SpeicherPlattform::pruefe(const Operation& o) {
  const Eingriff e = melde(o);
  if (e.art != Eingriff::keiner) wirf(e, o);
}

void SpeicherPlattform::wirf(const Eingriff& e, const Operation& o) {
  // A stop is thrown as Abbruch and not as Fehler, so that code handling a Fehler does not take it
  // for an ordinary failure with a code.
  if (e.art == Eingriff::abbruch) throw Abbruch{};
  throw Fehler(e.code, std::string("eingespeist: ") + opname(o.op) + " " + o.pfad);
}

void SpeicherPlattform::datei(const std::string& pfad, Bytes inhalt) {
  // Makes a new bytes object rather than overwriting the old one; a file still open on the old one
  // keeps its content. Name and content go straight into the stable maps, so the file counts as
  // being on disk.
  entferne(pfad);
  auto b = std::make_shared<Bytes>(std::move(inhalt));
  stabiler_inhalt_[b] = *b;
  stabile_eintraege_[pfad] = b;
  knoten_[pfad] = Knoten{std::move(b)};
}

namespace {

// Replays one recorded change on a copy of the content, as SpeicherDatei did on the live bytes.
// For a truncation, offset carries the new length.
void anwenden(SpeicherPlattform::Bytes& b, bool kuerzen, std::uint64_t offset,
              std::span<const char> daten) {
  if (kuerzen) {
    b.resize(offset, '\0');
    return;
  }
  if (daten.empty()) return;
  if (b.size() < offset + daten.size()) b.resize(offset + daten.size(), '\0');
  std::memcpy(b.data() + offset, daten.data(), daten.size());
}

}  // namespace

// With geordnet only what was secured remains. einzeln tosses a coin for each pending change of a
// name or of content. nullen and teilweise keep the secured names but give each file its latest
// length, the second also with random beginnings of the pending writes. The same state and saat
// give the same result, because the files are walked in path order.
void SpeicherPlattform::stromausfall(Ausfall art, std::uint32_t saat) {
  std::mt19937 zufall(saat);
  const auto ueberlebt = [&] { return (zufall() & 1) != 0; };

  // The directory entries that are on disk, and the directories the program made.
  std::map<std::string, std::shared_ptr<Bytes>> eintraege = stabile_eintraege_;
  std::set<std::string> ordner;
  for (const auto& [pfad, stabil] : gemachte_ordner_)
    if (stabil) ordner.insert(pfad);
  if (art == Ausfall::einzeln) {
    std::map<std::size_t, bool> paare;  // both halves of a rename, or neither
    for (const Eintragsaenderung& a : offene_eintraege_) {
      // A rename is recorded as two changes with the same paar. try_emplace keeps the toss of the
      // first half, so the second draws a number too but follows the first.
      const bool bleibt =
          a.paar == 0 ? ueberlebt() : paare.try_emplace(a.paar, ueberlebt()).first->second;
      if (!bleibt) continue;
      if (a.ordner)
        ordner.insert(a.pfad);
      else if (a.bytes)
        eintraege[a.pfad] = a.bytes;
      else
        eintraege.erase(a.pfad);
    }
  }
  // What lies in a made directory that did not reach the disk is gone with it.
  const auto verloren = [&](const std::string& pfad) {
    // Walks up through the directories the program made and stops at the first one set up by the
    // test, since those are not lost. If /a was made but not secured, /a/b/x is lost even when
    // /a/b is stable.
    for (std::string p = elternpfad(pfad); gemachte_ordner_.count(p); p = elternpfad(p))
      if (!ordner.count(p)) return true;
    return false;
  };
  std::erase_if(ordner, [&](const std::string& o) { return verloren(o); });
  std::erase_if(eintraege, [&](const auto& e) { return verloren(e.first); });

  // The content of each of them.
  std::map<std::shared_ptr<Bytes>, Bytes> inhalte;
  for (const auto& [pfad, b] : eintraege) {
    const auto stabil = stabiler_inhalt_.find(b);
    // A name can be on disk without its content ever having been secured; the file then starts out
    // empty.
    Bytes inhalt = stabil == stabiler_inhalt_.end() ? Bytes{} : stabil->second;
    const auto offen = offene_inhalte_.find(b);
    // aenderungen refers to this when nothing is pending, so it must live as long as that
    // reference.
    const std::vector<Inhaltsaenderung> keine;
    const auto& aenderungen = offen == offene_inhalte_.end() ? keine : offen->second;
    switch (art) {
      case Ausfall::geordnet:
        break;
      case Ausfall::einzeln:
        for (const Inhaltsaenderung& a : aenderungen)
          if (ueberlebt()) anwenden(inhalt, a.kuerzen, a.offset, a.daten);
        break;
      case Ausfall::nullen:
      case Ausfall::teilweise:
        // The length reached the disk, the data did not: secured "ab" in a file now 5 bytes long
        // becomes "ab" and three zeros. A file that got shorter is cut.
        inhalt.resize(b->size(), '\0');
        if (art == Ausfall::nullen) break;
        for (const Inhaltsaenderung& a : aenderungen) {
          // Truncations are skipped because the final length is already set; a write starting
          // beyond it has nowhere to go.
          if (a.kuerzen || a.offset >= inhalt.size()) continue;
          // At most what fits: 4 bytes written at offset 2 of a file now 5 long can leave 0 to 3
          // bytes, so the length stays as it is.
          const std::size_t n =
              std::min<std::size_t>({zufall() % (a.daten.size() + 1), a.daten.size(),
                                     static_cast<std::size_t>(inhalt.size() - a.offset)});
          anwenden(inhalt, false, a.offset, std::span(a.daten).first(n));
        }
        break;
    }
    inhalte[b] = std::move(inhalt);
  }

  std::map<std::string, Knoten> vorher;
  // Made directories that were lost go. File nodes all go and are put back from eintraege below;
  // vorher keeps them for their protection and owner.
  for (auto it = knoten_.begin(); it != knoten_.end();) {
    if (!it->second.bytes) {
      const bool weg = gemachte_ordner_.count(it->first) && !ordner.count(it->first);
      it = weg ? knoten_.erase(it) : std::next(it);
      continue;
    }
    vorher.insert(*it);
    it = knoten_.erase(it);
  }
  std::erase_if(gemachte_ordner_, [&](const auto& o) { return !ordner.count(o.first); });
  for (auto& [pfad, stabil] : gemachte_ordner_) stabil = true;
  stabiler_inhalt_.clear();
  for (const auto& [pfad, b] : eintraege) {
    // A file keeps its protection; its content is what reached the disk.
    Knoten k{b};
    // Carried over only if the same name held the same bytes just before. A deleted file that
    // comes back has the default protection and no owner set.
    if (const auto alt = vorher.find(pfad); alt != vorher.end() && alt->second.bytes == b) {
      k.nur_lesen = alt->second.nur_lesen;
      k.kein_zugriff = alt->second.kein_zugriff;
      k.eigentum = alt->second.eigentum;
    }
    *b = inhalte[b];
    // The line above fills the shared object instead of replacing it, so schreibdatum_ still finds
    // its date and a file left open sees the content after the failure.
    stabiler_inhalt_[b] = *b;
    knoten_[pfad] = k;
  }
  // From here on, what there is is on disk.
  stabile_eintraege_ = std::move(eintraege);
  offene_eintraege_.clear();
  offene_inhalte_.clear();
}

void SpeicherPlattform::vergiss_offene(const std::string& pfad) {
  // Otherwise an older pending change, such as a deletion, could be replayed by stromausfall over
  // what the test set up afterwards.
  std::erase_if(offene_eintraege_, [&](const Eintragsaenderung& a) { return a.pfad == pfad; });
}

void SpeicherPlattform::ordner(const std::string& pfad, bool beschreibbar) {
  Knoten k;
  k.nur_lesen = !beschreibbar;
  // Not entered in gemachte_ordner_, which is for directories the program made; a power failure
  // therefore does not take this one.
  knoten_[ohne_trenner(pfad)] = k;
}

// Set-up changes are durable at once.
void SpeicherPlattform::entferne(const std::string& pfad) {
  vergiss_offene(pfad);
  auto it = finde(pfad, Schreibweise::genau);
  if (it == knoten_.end()) return;
  // The node goes last, because it->first is the key used for the other two maps.
  stabile_eintraege_.erase(it->first);
  gemachte_ordner_.erase(it->first);
  knoten_.erase(it);
}

void SpeicherPlattform::kein_zugriff(const std::string& pfad, bool an) {
  auto it = finde(pfad);
  if (it != knoten_.end()) it->second.kein_zugriff = an;
}

void SpeicherPlattform::eigentum(const std::string& pfad, std::string e) {
  auto it = finde(ohne_trenner(pfad));
  if (it != knoten_.end()) it->second.eigentum = std::move(e);
}

// Empty both for a missing path and for one without an owner.
std::string SpeicherPlattform::eigentum_von(const std::string& pfad) const {
  auto it = finde(ohne_trenner(pfad));
  return it == knoten_.end() ? std::string() : it->second.eigentum;
}

void SpeicherPlattform::nur_lesen(const std::string& pfad, bool an) {
  auto it = finde(pfad);
  if (it != knoten_.end()) it->second.nur_lesen = an;
}

bool SpeicherPlattform::gibt(const std::string& pfad) const {
  auto it = finde(pfad);
  return it != knoten_.end() && it->second.bytes;
}

const SpeicherPlattform::Bytes& SpeicherPlattform::inhalt(const std::string& pfad) const {
  // Static, so that the reference returned for a missing file or a directory stays valid.
  static const Bytes leer;
  auto it = finde(pfad);
  return it != knoten_.end() && it->second.bytes ? *it->second.bytes : leer;
}

std::map<std::string, SpeicherPlattform::Bytes> SpeicherPlattform::dateien() const {
  std::map<std::string, Bytes> alle;
  for (const auto& [pfad, k] : knoten_)
    if (k.bytes) alle[pfad] = *k.bytes;
  return alle;
}

std::map<std::string, SpeicherPlattform::Knoten>::iterator SpeicherPlattform::finde(
    const std::string& pfad, Schreibweise s) {
  auto it = knoten_.find(pfad);
  // The exact spelling wins; only then is a name accepted that gleicher_name holds equal. The node
  // found can thus be spelled differently from pfad, which is why callers go on with it->first.
  if (it != knoten_.end() || s == Schreibweise::genau) return it;
  return std::find_if(knoten_.begin(), knoten_.end(),
                      [&](const auto& k) { return gleicher_name(k.first, pfad); });
}

std::map<std::string, SpeicherPlattform::Knoten>::const_iterator SpeicherPlattform::finde(
    const std::string& pfad) const {
  // The cast selects the overload above, which changes nothing; without it this function would
  // call itself.
  return const_cast<SpeicherPlattform*>(this)->finde(pfad);
}

bool SpeicherPlattform::ordner_da(const std::string& pfad) const {
  auto it = finde(ohne_trenner(pfad));
  return it != knoten_.end() && !it->second.bytes;
}

std::string SpeicherPlattform::arbeitsverzeichnis() {
  if (!ordner_da(verzeichnis)) throw Fehler(code::pfad_fehlt, "Arbeitsverzeichnis fehlt");
  // The root becomes an empty string, so that appending "/" and a name gives "/x" and not "//x".
  return verzeichnis == "/" ? std::string() : ohne_trenner(verzeichnis);
}

std::map<std::string, SpeicherPlattform::Knoten>::iterator SpeicherPlattform::anlegen(
    const std::string& pfad, const std::string& vorbild) {
  // Checked before the operation is reported, so a creation refused for its directory does not
  // appear as Op::anlegen. It also guarantees that the parent looked up below for the owner
  // exists.
  ordner_beschreibbar(pfad);
  pruefe({Op::anlegen, pfad});
  Knoten k{std::make_shared<Bytes>()};
  if (!vorbild.empty()) {
    // The owner comes from vorbild if that is an existing file, otherwise from the directory.
    // Without a vorbild it stays unset.
    const auto muster = finde(vorbild);
    k.eigentum = muster != knoten_.end() && muster->second.bytes
                     ? muster->second.eigentum
                     : finde(elternpfad(pfad))->second.eigentum;
  }
  auto it = knoten_.emplace(pfad, std::move(k)).first;
  schreibdatum_[it->second.bytes] = datum;
  // Only pending: until verzeichnis_sichern, a power failure can take the new name away again.
  offene_eintraege_.push_back({pfad, it->second.bytes});
  return it;
}

std::unique_ptr<Datei> SpeicherPlattform::oeffnen(const std::string& pfad, bool anlegen,
                                                  Schreibweise s, const std::string& vorbild) {
  pruefe({Op::oeffnen, pfad});
  auto it = finde(pfad, s);
  bool neu = false;
  if (it == knoten_.end()) {
    if (!anlegen) {
      // As on the real systems, a missing directory is 76 also without anlegen.
      if (!ordner_da(elternpfad(pfad))) throw Fehler(code::pfad_fehlt, "Pfad fehlt: " + pfad);
      return nullptr;
    }
    it = this->anlegen(pfad, vorbild);
    neu = true;
  }
  if (!it->second.bytes || it->second.kein_zugriff)
    throw Fehler(code::zugriff_verweigert, "kein Zugriff: " + pfad);
  // A write-protected file still opens; it is the later write or truncation that is refused.
  const Zugriff z = it->second.nur_lesen ? Zugriff::nur_lesen : Zugriff::lesen_schreiben;
  auto datei = std::make_unique<SpeicherDatei>(*this, it->first, it->second.bytes, z);
  if (neu) datei->als_angelegt();
  // Tells the caller the name as stored when it was found under another spelling.
  const std::string gefunden = it->first.substr(it->first.rfind('/') + 1);
  if (gefunden != pfad.substr(pfad.rfind('/') + 1)) datei->mit_schreibweise(gefunden);
  return datei;
}

std::unique_ptr<Datei> SpeicherPlattform::neu_anlegen(const std::string& pfad,
                                                      const std::string& vorbild) {
  if (finde(pfad) != knoten_.end()) {
    // The attempt is reported although the name is taken, so a test can see it or make it fail;
    // nullptr then means that it exists.
    pruefe({Op::anlegen, pfad});
    return nullptr;
  }
  const auto it = anlegen(pfad, vorbild);
  auto datei =
      std::make_unique<SpeicherDatei>(*this, it->first, it->second.bytes, Zugriff::lesen_schreiben);
  datei->als_angelegt();
  return datei;
}

Prozesszustand SpeicherPlattform::zustand(const Prozess& p) {
  if (p.nummer == prozess.nummer && p.kennung == prozess.kennung) return Prozesszustand::laeuft;
  const auto it = prozesse.find(p.nummer);
  if (it == prozesse.end()) return Prozesszustand::beendet;
  if (it->second == "?") return Prozesszustand::unbekannt;
  // The number alone does not identify a process: if prozesse holds "b" under 7, a question about
  // 7 with kennung "a" gives beendet, since the number now belongs to another.
  return it->second == p.kennung ? Prozesszustand::laeuft : Prozesszustand::beendet;
}

void SpeicherPlattform::schlafen(int millisekunden) {
  pruefe({Op::schlafen, "", 0, static_cast<std::uint64_t>(millisekunden)});
  // No real time passes; the waits are only added up.
  geschlafen += millisekunden;
}

void SpeicherPlattform::ordner_beschreibbar(const std::string& datei) const {
  auto it = finde(elternpfad(datei));
  if (it == knoten_.end() || it->second.bytes)
    throw Fehler(code::pfad_fehlt, "Pfad fehlt: " + datei);
  if (it->second.nur_lesen)
    throw Fehler(code::zugriff_verweigert, "Verzeichnis schreibgeschuetzt: " + datei);
}

// Asked only for a name that opens no file; one that is there (on a real system a link to
// nothing) cannot be created.
void SpeicherPlattform::anlegen_pruefen(const std::string& pfad) {
  if (finde(pfad, Schreibweise::genau) != knoten_.end())
    throw Fehler(code::zugriff_verweigert, "besteht schon: " + pfad);
  ordner_beschreibbar(pfad);
}

std::vector<std::string> SpeicherPlattform::eintraege(const std::string& verz) {
  pruefe({Op::eintraege, verz});
  const std::string v = ohne_trenner(verz);
  if (!ordner_da(v)) throw Fehler(code::pfad_fehlt, "Pfad fehlt: " + v);
  std::vector<std::string> namen;
  for (const auto& [pfad, k] : knoten_)
    if (pfad != v && gleicher_name(elternpfad(pfad), v))
      namen.push_back(pfad.substr(pfad.rfind('/') + 1));
  return namen;
}

// Shared by loeschen and loeschen_pruefen, so both refuse for the same reasons. A missing
// directory and a missing file give different codes.
std::map<std::string, SpeicherPlattform::Knoten>::iterator SpeicherPlattform::loeschbar(
    const std::string& pfad, Schreibweise s) {
  auto it = finde(pfad, s);
  if (it == knoten_.end() && !ordner_da(elternpfad(pfad)))
    throw Fehler(code::pfad_fehlt, "Pfad fehlt: " + pfad);
  if (it == knoten_.end()) throw Fehler(code::nicht_gefunden, "fehlt: " + pfad);
  if (!it->second.bytes || it->second.nur_lesen)
    throw Fehler(code::zugriff_verweigert, "nicht loeschbar: " + pfad);
  ordner_beschreibbar(it->first);
  return it;
}

void SpeicherPlattform::loeschen(const std::string& pfad, Schreibweise s) {
  pruefe({Op::loeschen, pfad});
  const auto it = loeschbar(pfad, s);
  // The stable entry remains, so the file can return after a power failure. Recorded before the
  // erase, which ends it->first.
  offene_eintraege_.push_back({it->first, nullptr});
  knoten_.erase(it);
}

void SpeicherPlattform::loeschen_pruefen(const std::string& pfad, Schreibweise s) {
  loeschbar(pfad, s);
}

void SpeicherPlattform::geschrieben(const std::string& pfad, Datum am) {
  const auto it = finde(pfad, Schreibweise::genau);
  if (it == knoten_.end() || !it->second.bytes) throw Fehler(code::nicht_gefunden, pfad);
  // The date hangs on the bytes and not on the path, so it follows the file through umbenennen.
  schreibdatum_[it->second.bytes] = am;
}

std::optional<Datum> SpeicherPlattform::geschrieben_am(const std::string& pfad) {
  const auto it = finde(pfad, Schreibweise::genau);
  if (it == knoten_.end() || !it->second.bytes) return std::nullopt;
  const auto d = schreibdatum_.find(it->second.bytes);
  if (d == schreibdatum_.end()) return std::nullopt;
  return d->second;
}

void SpeicherPlattform::umbenennen(const std::string& alt, const std::string& neu) {
  pruefe({Op::umbenennen, alt});
  auto it = finde(alt);
  if (it == knoten_.end()) throw Fehler(code::nicht_gefunden, "fehlt: " + alt);
  if (!it->second.bytes) throw Fehler(code::zugriff_verweigert, "ein Verzeichnis: " + alt);
  ordner_beschreibbar(it->first);
  ordner_beschreibbar(neu);
  // As on POSIX, the name as given is replaced; another spelling of it stays.
  const auto ziel = knoten_.find(neu);
  if (ziel != knoten_.end() && !ziel->second.bytes)
    throw Fehler(code::zugriff_verweigert, "ein Verzeichnis: " + neu);
  // Copied out because the erase ends the iterator. Erasing before inserting also keeps the file
  // when alt and neu are the same name.
  const std::string von = it->first;
  const Knoten k = it->second;
  knoten_.erase(it);
  knoten_[neu] = k;
  const std::size_t paar = ++paare_;
  offene_eintraege_.push_back({von, nullptr, false, paar});
  offene_eintraege_.push_back({neu, k.bytes, false, paar});
}

bool SpeicherPlattform::ordner_anlegen(const std::string& pfad, const std::string& /*vorbild*/) {
  pruefe({Op::ordner_anlegen, pfad});
  const std::string p = ohne_trenner(pfad);
  if (const auto it = finde(p); it != knoten_.end()) {
    // False means that the directory was already there; a file of that name is an error.
    if (!it->second.bytes) return false;
    throw Fehler(code::zugriff_verweigert, "kein Verzeichnis: " + pfad);
  }
  ordner_beschreibbar(p);
  knoten_[p] = Knoten{};
  // Not durable until the parent directory is secured; until then stromausfall may drop it with
  // everything in it.
  gemachte_ordner_[p] = false;
  offene_eintraege_.push_back({p, nullptr, true});
  return true;
}

void SpeicherPlattform::verzeichnis_sichern(const std::string& verz) {
  pruefe({Op::verzeichnis_sichern, verz});
  const std::string v = ohne_trenner(verz);
  // The stable entries directly in this directory are thrown out and taken anew from knoten_,
  // which covers deletions as well. Subdirectories are secured as names only. After a rename from
  // /a/x to /b/x, securing just /b leaves both names on disk.
  for (auto it = stabile_eintraege_.begin(); it != stabile_eintraege_.end();)
    it = gleicher_name(elternpfad(it->first), v) ? stabile_eintraege_.erase(it) : std::next(it);
  for (const auto& [pfad, k] : knoten_)
    if (k.bytes && gleicher_name(elternpfad(pfad), v)) stabile_eintraege_[pfad] = k.bytes;
  for (auto& [pfad, stabil] : gemachte_ordner_)
    if (gleicher_name(elternpfad(pfad), v)) stabil = true;
  std::erase_if(offene_eintraege_,
                [&](const Eintragsaenderung& a) { return gleicher_name(elternpfad(a.pfad), v); });
}

bool SpeicherPlattform::sperren(const std::string& verz, bool, const std::function<void()>&) {
  pruefe({Op::sperren, verz});
  if (!ordner_da(verz)) throw Fehler(code::pfad_fehlt, "Pfad fehlt: " + verz);
  // No other holder is modelled, so the lock is granted at once and the callback is not called.
  return true;
}

std::map<std::string, SpeicherPlattform::Knoten>::iterator SpeicherPlattform::startbar(
    const std::string& programm) {
  const std::string pfad = (verzeichnis == "/" ? "" : ohne_trenner(verzeichnis)) + "/" + programm;
  auto it = finde(pfad);
  if (it == knoten_.end()) throw Fehler(code::nicht_gefunden, "fehlt: " + programm);
  // ausfuehrbar is asked with the stored spelling, not the one given.
  if (!it->second.bytes || !ausfuehrbar.count(it->first))
    throw Fehler(code::zugriff_verweigert, "nicht ausfuehrbar: " + programm);
  return it;
}

void SpeicherPlattform::ausfuehren(const std::string& programm) {
  pruefe({Op::ausfuehren, programm});
  // Nothing is started; the stored path is noted for the test to look at.
  ausgefuehrt.push_back(startbar(programm)->first);
}

// Reports no operation, so it neither shows in vorgaenge nor triggers an eingriff.
void SpeicherPlattform::ausfuehren_pruefen(const std::string& programm) { startbar(programm); }

std::unique_ptr<Datei> SpeicherPlattform::zwischendatei() {
  // The empty path marks a file without a name: it has no node in knoten_, but counts in offen_
  // while open.
  return std::make_unique<SpeicherDatei>(*this, "", std::make_shared<Bytes>(),
                                         Zugriff::lesen_schreiben);
}

void SpeicherPlattform::beenden(int status) {
  // Thrown instead of ending the process, which would take the running tests with it.
  throw std::logic_error("beenden " + std::to_string(status));
}

}  // namespace fael
