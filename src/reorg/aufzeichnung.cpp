#include "reorg/aufzeichnung.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "files/faelligkeitsdatei.h"
#include "files/stammdatei.h"
#include "platform/namen.h"
#include "reorg/erhebung.h"
#include "reorg/journal.h"

namespace fael {

namespace {

constexpr std::uint64_t groesstes_buch = std::uint64_t{1} << 28;
constexpr std::size_t leseblock = std::size_t{1} << 20;

std::string moment(const Zeitpunkt& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.datum.jahr, t.datum.monat,
                t.datum.tag, t.stunde, t.minute, t.sekunde);
  return text;
}

// Adds the bytes [von, bis) of a file to a sum, in blocks.
void summieren(Datei& d, std::uint64_t von, std::uint64_t bis, Inhaltssumme& summe) {
  std::vector<char> puffer(static_cast<std::size_t>(std::min<std::uint64_t>(bis - von, leseblock)));
  for (std::uint64_t pos = von; pos < bis;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(puffer.size(), bis - pos));
    const std::size_t gelesen = d.lesen(pos, std::span(puffer).first(n));
    if (gelesen == 0) break;  // shorter than it said: what is there counts
    summe.dazu(std::span<const char>(puffer).first(gelesen));
    pos += gelesen;
  }
}

// A file of the directory as the Aufzeichnung hands it out: every change of its bytes is told
// before it is made and after.
class BeobachteteDatei final : public Datei {
 public:
  BeobachteteDatei(Aufzeichnung& a, std::string name, std::unique_ptr<Datei> d)
      : a_(a), name_(std::move(name)), d_(std::move(d)) {
    if (d_->angelegt()) als_angelegt();
    if (!d_->andere_schreibweise().empty()) mit_schreibweise(d_->andere_schreibweise());
  }
  std::uint64_t laenge() override {
    const std::uint64_t l = d_->laenge();
    a_.laenge_gesehen(name_, l);
    return l;
  }
  std::size_t lesen(std::uint64_t offset, std::span<char> puffer) override {
    return d_->lesen(offset, puffer);
  }
  void schreiben(std::uint64_t offset, std::span<const char> daten) override {
    if (!daten.empty()) a_.vor_aenderung(name_, offset);
    try {
      d_->schreiben(offset, daten);
    } catch (...) {
      a_.unklar(name_);
      throw;
    }
    a_.geschrieben(name_, offset, daten);
  }
  void kuerzen(std::uint64_t laenge) override {
    a_.vor_aenderung(name_, laenge);
    try {
      d_->kuerzen(laenge);
    } catch (...) {
      a_.unklar(name_);
      throw;
    }
    a_.gekuerzt(name_, laenge);
  }
  void sichern() override { d_->sichern(); }
  void schliessen() override { d_->schliessen(); }
  Zugriff zugriff() const override { return d_->zugriff(); }

 private:
  Aufzeichnung& a_;
  std::string name_;
  std::unique_ptr<Datei> d_;
};

}  // namespace

bool datendatei(const std::string& name) {
  return gleicher_name(name, stamname) || monat_aus_name(name) != 0 ||
         gleicher_name(name, journalname);
}

void aufbewahrung_sichern(Datenverzeichnis& dv) {
  for (const std::string& n : dv.eintraege()) {
    if (!gleicher_name(n, aufbewahrungsordner)) continue;
    try {
      dv.plattform().verzeichnis_sichern(dv.pfad_zu(n));
    } catch (const Fehler&) {
      // A file of the folder's name holds nothing kept (the run says it cannot keep anything);
      // a folder that can be listed but not flushed may hold files whose move is not durable.
      bool ordner = true;
      try {
        dv.plattform().eintraege(dv.pfad_zu(n));
      } catch (const Fehler&) {
        ordner = false;
      }
      if (ordner) throw;
    }
  }
}

namespace {

// A kept file of the record's run that the record does not name: the record lost what it
// said of it (cut short by a copy tool), since a run names each file before it moves it.
std::string ungenannte_aufbewahrte(Dateisystem& p, const std::string& ordner,
                                   const Ruecknahmebuch& b) {
  std::set<std::string> genannt;
  for (const Bucheintrag& e : b.eintraege)
    if (!e.aufbewahrt.empty()) genannt.insert(klein_geschrieben(e.aufbewahrt));
  for (const Nachher& n : b.nachher)
    if (!n.aufbewahrt.empty()) genannt.insert(klein_geschrieben(n.aufbewahrt));
  const std::string vorsilbe = klein_geschrieben(aufbewahrungsname(b.lauf, 0).substr(0, 4));
  for (const std::string& n : p.eintraege(ordner))
    if (aufbewahrungsname_ist(n) && klein_geschrieben(n).starts_with(vorsilbe) &&
        !genannt.count(klein_geschrieben(n)))
      return n;
  return {};
}

}  // namespace

VorhandenesBuch vorhandenes_buch(Datenverzeichnis& dv) {
  VorhandenesBuch v;
  for (const std::string& n : dv.eintraege())
    if (gleicher_name(n, aufbewahrungsordner) && (v.ordner.empty() || n == aufbewahrungsordner))
      v.ordner = n;
  if (v.ordner.empty()) return v;
  Dateisystem& p = dv.plattform();
  std::unique_ptr<Datei> datei;
  try {
    datei = p.oeffnen(dv.pfad_zu(v.ordner) + p.trenner() + buchname, false);
  } catch (const Fehler& f) {
    if (f.code() != code::pfad_fehlt) throw;
    return v;  // a file of the folder's name, no folder: no record, and none can be kept
  }
  if (!datei) return v;
  v.datei = datei->andere_schreibweise().empty() ? buchname : datei->andere_schreibweise();
  const std::uint64_t laenge = datei->laenge();
  if (laenge > groesstes_buch) {
    v.buch.zustand = GelesenesBuch::beschaedigt;
    v.buch.grund = "es ist viel größer, als ein Lauf es schreibt";
    return v;
  }
  std::string text(static_cast<std::size_t>(laenge), '\0');
  text.resize(datei->lesen(0, text));
  datei->schliessen();
  v.buch = buch_lesen(text);
  text.resize(v.buch.gueltig_bis);
  v.text = std::move(text);
  // A record is put in place only with its first block whole and durable: one without it was
  // cut short afterwards, as was one that no longer names a file its run kept.
  if (v.buch.zustand == GelesenesBuch::leer) {
    v.buch.zustand = GelesenesBuch::beschaedigt;
    v.buch.grund = "ihr erster Abschnitt fehlt oder ist abgeschnitten";
  } else if (v.buch.zustand == GelesenesBuch::gueltig &&
             v.buch.buch.stand != Ruecknahmebuch::zurueckgenommen) {
    if (const std::string n = ungenannte_aufbewahrte(p, dv.pfad_zu(v.ordner), v.buch.buch);
        !n.empty()) {
      v.buch.zustand = GelesenesBuch::beschaedigt;
      v.buch.grund =
          "die aufbewahrte Datei " + n + " ist darin nicht genannt, sie ist abgeschnitten";
    }
  }
  return v;
}

void lauf_erlaubt(const VorhandenesBuch& v) {
  const std::string buch = v.ordner + "/" + buchname;
  if (v.buch.zustand == GelesenesBuch::beschaedigt)
    throw Fehler(code::ruecknahmebuch_beschaedigt,
                 buch + ", die Aufzeichnung für faelreorg --undo, stimmt nicht (" + v.buch.grund +
                     "); nichts wurde geändert");
  if (v.buch.zustand == GelesenesBuch::gueltig && v.buch.buch.stand == Ruecknahmebuch::begonnen)
    throw Fehler(code::ruecknahme_unterbrochen, "Die Rücknahme vom " +
                                                    als_anzeige(v.buch.buch.ruecknahme_um) +
                                                    " wurde unterbrochen; nichts wurde geändert");
}

Aufzeichnung::Aufzeichnung(Datenverzeichnis& dv, Aufbewahrung art,
                           std::function<void(const std::string&)> unmoeglich)
    : dv_(dv),
      roh_(dv.plattform(), dv.pfad()),
      p_(dv.plattform()),
      art_(std::move(art)),
      unmoeglich_melden_(std::move(unmoeglich)) {
  // What cannot be read here ends the run: it may be an undo's that was not finished.
  vorhanden_ = vorhandenes_buch(roh_);
  lauf_erlaubt(vorhanden_);
  if (!art_.archiv.empty()) p_.eintraege(art_.archiv);  // there, or the run ends here
  if (!art_.aktiv) return;
  beginn_ = moment(p_.jetzt());
  ordner_ = vorhanden_.ordner;
  const GelesenesBuch& g = vorhanden_.buch;
  if (g.zustand == GelesenesBuch::gueltig) buchdatei_ = vorhanden_.datei;
  if (g.zustand == GelesenesBuch::gueltig && g.buch.stand == Ruecknahmebuch::offen) {
    // A stopped run's record: this run goes on with it.
    fortgesetzt_ = true;
    lauf_ = g.buch.lauf;
    schreiber_.emplace(vorhanden_.text);
    // A killed run may have left it, and what it kept, unflushed: on disk before anything is
    // done on its word, or a power loss could take them while keeping what is done now.
    if (auto d = p_.oeffnen(im_ordner(buchdatei_), false)) d->sichern();
    p_.verzeichnis_sichern(dv_.pfad_zu(ordner_));
    p_.verzeichnis_sichern(dv_.pfad_zu(""));
    std::set<std::string> im_ordner_da;
    for (const std::string& n : p_.eintraege(dv_.pfad_zu(ordner_)))
      im_ordner_da.insert(klein_geschrieben(n));
    for (const Bucheintrag& e : g.buch.eintraege) {
      eintraege_[e.name] = e;
      reihenfolge_.push_back(e.name);
      if (e.aufbewahrt.empty()) continue;
      if (im_ordner_da.count(klein_geschrieben(e.aufbewahrt))) verschoben_.insert(e.name);
      naechste_nummer_ = std::max<std::uint32_t>(
          naechste_nummer_,
          static_cast<std::uint32_t>(std::stoul(e.aufbewahrt.substr(4, 4), nullptr, 16)) + 1);
    }
  }
  dv_.beaufsichtigen(this);
}

Aufzeichnung::~Aufzeichnung() {
  if (art_.aktiv) dv_.beaufsichtigen(nullptr);
}

std::string Aufzeichnung::im_ordner(const std::string& name) const {
  return dv_.pfad_zu(ordner_) + p_.trenner() + name;
}

void Aufzeichnung::vor_der_stammdatei() {
  if (!zeichnet_auf()) return;
  vorgemerkt_.push_back({Art::anlegen, [] { return std::vector<std::string>{stamname}; }});
}

void Aufzeichnung::vor_der_planung(const Plan& plan) {
  if (!zeichnet_auf()) return;
  std::vector<std::string> namen;
  for (const auto& [schluessel, monat] : plan.monate) namen.push_back(faelname(schluessel));
  vorgemerkt_.push_back({Art::anhaengen, [namen] { return namen; }});
}

void Aufzeichnung::vor_der_erhebung(double jetztmon) {
  if (!zeichnet_auf()) return;
  vorgemerkt_.push_back(
      {Art::loeschen, [this, jetztmon] { return altdateien(roh_.eintraege(), jetztmon); }});
}

void Aufzeichnung::vor_dem_uebertrag(const std::string& ziel) {
  if (!zeichnet_auf()) return;
  vorgemerkt_.push_back({Art::anhaengen, [ziel] {
                           return std::vector<std::string>{journalname, ziel};
                         }});
}

bool Aufzeichnung::gedeckt(const std::string& name, Art art, std::uint64_t position) const {
  const auto it = eintraege_.find(name);
  if (it == eintraege_.end()) return false;
  const Bucheintrag& e = it->second;
  if (e.fehlte) return true;
  const bool weg = verschoben_.count(name) > 0;
  switch (art) {
    case Art::anlegen:
      return weg;
    case Art::anhaengen:
      return weg || (e.angehaengt && position >= e.ab);
    case Art::loeschen:
      return !e.aufbewahrt.empty();
  }
  return false;
}

std::unique_ptr<Datei> Aufzeichnung::oeffnen(const std::string& name, bool anlegen,
                                             Schreibweise s) {
  const std::string pfad = dv_.pfad_zu(name);
  std::unique_ptr<Datei> datei;
  if (!anlegen || !zeichnet_auf() || gedeckt(name, Art::anlegen, 0)) {
    datei = p_.oeffnen(pfad, anlegen, s, anlegen ? dv_.vorbild() : std::string());
  } else if (!(datei = p_.oeffnen(pfad, false, s))) {
    sicherstellen(name, Art::anlegen);
    datei = p_.oeffnen(pfad, true, s, dv_.vorbild());
  }
  if (!datei) return nullptr;
  if (datei->angelegt()) {
    verzeichnis_offen_ = true;
    if (zeichnet_auf()) geaendert_.insert(name);
  }
  std::string wie_da = datei->andere_schreibweise().empty() ? name : datei->andere_schreibweise();
  return std::make_unique<BeobachteteDatei>(*this, std::move(wie_da), std::move(datei));
}

void Aufzeichnung::loeschen(const std::string& name, Schreibweise s) {
  std::string wie_da = name;
  if (s == Schreibweise::beliebig)
    if (const auto d = p_.oeffnen(dv_.pfad_zu(name), false, s))
      if (!d->andere_schreibweise().empty()) wie_da = d->andere_schreibweise();
  const bool altdatei = monat_aus_name(wie_da) != 0;
  if (zeichnet_auf()) sicherstellen(wie_da, Art::loeschen);
  const auto it = eintraege_.find(wie_da);
  if (!zeichnet_auf() || it->second.fehlte || verschoben_.count(wie_da)) {
    // Nothing of it to keep: the run's own, or its first state is kept already.
    if (altdatei && !art_.archiv.empty()) {
      p_.loeschen_pruefen(dv_.pfad_zu(wie_da), Schreibweise::genau);
      if (!(zeichnet_auf() && it->second.fehlte)) archivieren(wie_da);
    }
    p_.loeschen(dv_.pfad_zu(wie_da), Schreibweise::genau);
    verzeichnis_offen_ = true;
    if (zeichnet_auf()) geaendert_.insert(wie_da);
    return;
  }
  // Kept instead of deleted, where the deletion itself would be allowed: a read-only file, a
  // directory, a directory without the right to delete in it are refused as before.
  p_.loeschen_pruefen(dv_.pfad_zu(wie_da), Schreibweise::genau);
  if (altdatei && !art_.archiv.empty()) archivieren(wie_da);
  p_.umbenennen(dv_.pfad_zu(wie_da), im_ordner(it->second.aufbewahrt));
  // Its length now, as the end tells it: the name may be written again after (a journal).
  const auto gesehen = laengen_.find(wie_da);
  if (gesehen != laengen_.end()) {
    aufbewahrt_laenge_[wie_da] = gesehen->second;
  } else if (auto k = p_.oeffnen(im_ordner(it->second.aufbewahrt), false, Schreibweise::genau)) {
    aufbewahrt_laenge_[wie_da] = k->laenge();
  }
  verschoben_.insert(wie_da);
  geaendert_.insert(wie_da);
  ordner_offen_ = verzeichnis_offen_ = true;
}

void Aufzeichnung::vor_dem_sichern() {
  if (ordner_offen_) p_.verzeichnis_sichern(dv_.pfad_zu(ordner_));
  if (archiv_offen_) p_.verzeichnis_sichern(art_.archiv);
  ordner_offen_ = archiv_offen_ = verzeichnis_offen_ = false;
}

void Aufzeichnung::vor_aenderung(const std::string& name, std::uint64_t ab) {
  if (!zeichnet_auf()) return;
  sicherstellen(name, Art::anhaengen, ab);
  geaendert_.insert(name);
}

void Aufzeichnung::geschrieben(const std::string& name, std::uint64_t offset,
                               std::span<const char> daten) {
  if (!zeichnet_auf() || daten.empty()) return;
  auto [it, neu] = verlauf_.try_emplace(name);
  Verlauf& v = it->second;
  if (neu) {
    const Bucheintrag& e = eintraege_.at(name);
    v.ab = e.angehaengt && !verschoben_.count(name) ? e.ab : 0;
  }
  auto& laenge = laengen_[name];
  laenge = std::max<std::uint64_t>(laenge, offset + daten.size());
  if (!v.gueltig) return;
  if (offset != v.ab + v.hinten.laenge()) {
    v.gueltig = false;  // not in order from the first written position: read at the end
    return;
  }
  v.hinten.dazu(daten);
}

void Aufzeichnung::gekuerzt(const std::string& name, std::uint64_t laenge) {
  laengen_[name] = laenge;
  const auto it = verlauf_.find(name);
  if (it != verlauf_.end() && laenge < it->second.ab + it->second.hinten.laenge())
    it->second.gueltig = false;
}

void Aufzeichnung::unklar(const std::string& name) { verlauf_[name].gueltig = false; }

void Aufzeichnung::laenge_gesehen(const std::string& name, std::uint64_t laenge) {
  laengen_[name] = laenge;
}

void Aufzeichnung::sicherstellen(const std::string& name, Art art, std::uint64_t position) {
  if (!zeichnet_auf() || gedeckt(name, art, position)) return;
  // What the record holds so far, should the block not get written: the next block is then
  // written in its place, with what this one would have said.
  const auto eintraege = eintraege_;
  const auto reihenfolge = reihenfolge_;
  const auto vorgemerkt = vorgemerkt_;
  const std::uint32_t nummer = naechste_nummer_;
  const std::uint64_t buchlaenge = schreiber_ ? schreiber_->laenge() : 0;
  std::string zeilen;
  const bool neu = !laeuft_ && !fortgesetzt_;
  if (!laeuft_) {
    if (neu) {
      beginnen(zeilen);
      if (!zeichnet_auf()) return;
    } else {
      zeilen = zeile("fortsetzung", beginn_);
    }
  }
  const auto zuruecksetzen = [&] {
    eintraege_ = eintraege;
    reihenfolge_ = reihenfolge;
    vorgemerkt_ = vorgemerkt;
    naechste_nummer_ = nummer;
    if (schreiber_) schreiber_->zuruecknehmen(buchlaenge);
  };
  try {
    // A data file that cannot be looked at ends the run here, before the change, as it would
    // where the run opens it itself.
    for (const Vormerkung& v : std::exchange(vorgemerkt_, {}))
      for (const std::string& n : v.namen()) aufnehmen(v.art, n, zeilen);
    if (!gedeckt(name, art, position)) nachtragen(name, art, position, zeilen);
  } catch (...) {
    zuruecksetzen();
    throw;
  }
  try {
    if (neu)
      neues_buch(zeilen);
    else
      block_anhaengen(zeilen);
  } catch (const Fehler& f) {
    zuruecksetzen();
    if (!neu || eingesetzt_) throw;
    // Nothing of this run is changed yet: it goes on without keeping anything.
    nicht_moeglich(f.what());
    return;
  }
  laeuft_ = true;
}

void Aufzeichnung::beginnen(std::string& zeilen) {
  try {
    const std::string ordner = ordner_.empty() ? aufbewahrungsordner : ordner_;
    // Made now or by a run killed since: durable in the data directory before anything is
    // put into it.
    p_.ordner_anlegen(dv_.pfad_zu(ordner), dv_.vorbild());
    p_.verzeichnis_sichern(dv_.pfad_zu(""));
    ordner_ = ordner;
    // A number whose files the folder does not hold, so that no file left there is taken for
    // one of this run's.
    std::set<std::string> belegt;
    for (const std::string& n : p_.eintraege(dv_.pfad_zu(ordner_))) belegt.insert(n.substr(0, 4));
    const GelesenesBuch& g = vorhanden_.buch;
    lauf_ = g.zustand == GelesenesBuch::gueltig ? g.buch.lauf : 0;
    do {
      lauf_ = lauf_ % 0xFFFF + 1;
    } while (belegt.count(aufbewahrungsname(lauf_, 0).substr(0, 4)) ||
             belegt.count(klein_geschrieben(aufbewahrungsname(lauf_, 0).substr(0, 4))));
  } catch (const Fehler& f) {
    return nicht_moeglich(f.what());
  }
  naechste_nummer_ = 1;
  zeilen = kopfzeilen(lauf_, beginn_);
}

void Aufzeichnung::neues_buch(const std::string& zeilen) {
  if (buchdatei_.empty()) buchdatei_ = buchname;
  const std::string ziel = im_ordner(buchdatei_);
  {
    auto neu = p_.oeffnen(im_ordner(buch_im_entstehen), true, Schreibweise::genau, dv_.vorbild());
    neu->kuerzen(0);  // one a stopped run left
    Buchschreiber s;
    const std::string text = s.block(zeilen);
    neu->schreiben(0, text);
    neu->sichern();
    neu->schliessen();
    schreiber_.emplace(std::move(s));
  }
  p_.umbenennen(im_ordner(buch_im_entstehen), ziel);
  eingesetzt_ = true;
  p_.verzeichnis_sichern(dv_.pfad_zu(ordner_));
  // What the previous run kept, and whatever a stopped one left: not this run's undo.
  frueheres_entfernen(buchdatei_);
}

void Aufzeichnung::frueheres_entfernen(const std::string& ausser) {
  // Only names of the folder's own kind go; anything else someone put there stays.
  for (const std::string& n : p_.eintraege(dv_.pfad_zu(ordner_))) {
    if (n == ausser || !(aufbewahrungsname_ist(n) || gleicher_name(n, buch_im_entstehen))) continue;
    try {
      p_.loeschen(im_ordner(n), Schreibweise::genau);
    } catch (const Fehler&) {
      // Left for the next run that starts a record; nothing refers to it.
    }
  }
}

void Aufzeichnung::block_anhaengen(const std::string& zeilen) {
  auto d = p_.oeffnen(im_ordner(buchdatei_), false, Schreibweise::genau);
  if (!d)
    throw Fehler(code::ruecknahmebuch_beschaedigt,
                 ordner_ + "/" + buchdatei_ + ", die Aufzeichnung für faelreorg --undo, fehlt");
  const std::uint64_t bisher = schreiber_->laenge();
  if (d->laenge() > bisher) d->kuerzen(bisher);  // a block cut short by a stop
  d->schreiben(bisher, schreiber_->block(zeilen));
  d->sichern();
  d->schliessen();
}

void Aufzeichnung::nicht_moeglich(const std::string& grund) {
  unmoeglich_ = grund;
  // An undo after this run must not take back the run before it.
  if (!buchdatei_.empty() && !ordner_.empty()) {
    try {
      p_.loeschen(im_ordner(buchdatei_), Schreibweise::genau);
      // As a run that changes something does, it drops what the one before kept: no record
      // names it any more.
      frueheres_entfernen(buchdatei_);
    } catch (const Fehler&) {
      // Its undo then finds the files it left changed, and refuses.
    }
  }
  if (unmoeglich_melden_) unmoeglich_melden_(grund);
}

void Aufzeichnung::aufnehmen(Art art, const std::string& name, std::string& zeilen) {
  if (art == Art::loeschen) {
    const auto it = eintraege_.find(name);
    if (it == eintraege_.end()) {
      Bucheintrag e;
      e.name = name;
      e.aufbewahrt = aufbewahrungsname(lauf_, naechste_nummer_++);
      zeilen += zeile(e);
      eintraege_[name] = e;
      reihenfolge_.push_back(name);
    } else if (it->second.angehaengt && it->second.aufbewahrt.empty()) {
      it->second.aufbewahrt = aufbewahrungsname(lauf_, naechste_nummer_++);
      zeilen += behalten_zeile(name, it->second.aufbewahrt);
    }
    return;
  }
  if (eintraege_.count(name)) return;
  Faelligkeitsdatei f(roh_, name, false);
  if (!f.geoeffnet()) {
    Bucheintrag e;
    e.name = name;
    e.fehlte = true;
    zeilen += zeile(e);
    eintraege_[name] = e;
    reihenfolge_.push_back(name);
    return;
  }
  if (art == Art::anlegen || eintraege_.count(f.name())) return;  // there, and only read
  Bucheintrag e;
  e.name = f.name();
  e.angehaengt = true;
  e.laenge = f.laenge();
  e.ab = f.anhaengeposition();
  const std::uint64_t daten = f.datenende();
  e.rest.resize(static_cast<std::size_t>(daten - e.ab));
  f.roh_lesen(e.ab, e.rest);
  e.nullen = e.laenge - daten;
  zeilen += zeile(e);
  eintraege_[e.name] = e;
  reihenfolge_.push_back(e.name);
}

void Aufzeichnung::nachtragen(const std::string& name, Art art, std::uint64_t position,
                              std::string& zeilen) {
  const auto it = eintraege_.find(name);
  if (art == Art::loeschen) return aufnehmen(Art::loeschen, name, zeilen);
  if (art == Art::anlegen) {
    if (it != eintraege_.end())
      throw Fehler(code::unbekannt, name + " soll angelegt werden, ist aber aufgezeichnet");
    return aufnehmen(Art::anlegen, name, zeilen);
  }
  // A change below what was noted, or of a file nobody named: its bytes from there on.
  if (it != eintraege_.end() && !it->second.angehaengt)
    throw Fehler(code::unbekannt, name + " soll geändert werden, ist aber ganz aufbewahrt");
  Faelligkeitsdatei f(roh_, name, false, Schreibweise::genau);
  if (!f.geoeffnet()) throw Fehler(code::unbekannt, name + " soll geändert werden, fehlt aber");
  Bucheintrag e = it == eintraege_.end() ? Bucheintrag{} : it->second;
  const std::uint64_t laenge = it == eintraege_.end() ? f.laenge() : e.laenge;
  const std::uint64_t ab = std::min(position, laenge);
  const std::uint64_t bis = it == eintraege_.end() ? std::max(ab, f.datenende()) : e.ab;
  std::string davor(static_cast<std::size_t>(bis - ab), '\0');
  f.roh_lesen(ab, davor);
  if (it == eintraege_.end()) {
    e.name = name;
    e.angehaengt = true;
    e.laenge = laenge;
    e.nullen = laenge - bis;
    reihenfolge_.push_back(name);
  }
  e.rest = davor + e.rest;
  e.ab = ab;
  zeilen += zeile(e);
  eintraege_[name] = e;
  verlauf_[name].gueltig = false;  // its sum starts elsewhere now: read at the end
}

void Aufzeichnung::archivieren(const std::string& name) {
  // JJJJMMTT-HHMMSS-NNN-name: the run's beginning and a number of its own, so that no two
  // files of different runs or spellings meet, also where letter case is not told apart.
  std::string stempel = beginn_.substr(0, 4) + beginn_.substr(5, 2) + beginn_.substr(8, 2) + "-" +
                        beginn_.substr(11, 2) + beginn_.substr(14, 2) + beginn_.substr(17, 2);
  std::string ziel;
  do {
    char nummer[16];
    std::snprintf(nummer, sizeof nummer, "-%03u-", static_cast<unsigned>(++archivnummer_));
    ziel = art_.archiv + p_.trenner() + stempel + nummer + name;
  } while (p_.oeffnen(ziel, false));
  auto quelle = p_.oeffnen(dv_.pfad_zu(name), false, Schreibweise::genau);
  if (!quelle) throw Fehler(code::nicht_gefunden, name + " fehlt");
  auto kopie = p_.oeffnen(ziel, true, Schreibweise::genau);
  try {
    std::vector<char> puffer(leseblock);
    for (std::uint64_t pos = 0;;) {
      const std::size_t n = quelle->lesen(pos, puffer);
      if (n == 0) break;
      kopie->schreiben(pos, std::span<const char>(puffer).first(n));
      pos += n;
    }
    kopie->sichern();
    kopie->schliessen();
  } catch (const Fehler&) {
    // A copy left part-way (a full disk) would look like the archived file: none is left.
    kopie->schliessen();
    try {
      p_.loeschen(ziel, Schreibweise::genau);
    } catch (const Fehler&) {
    }
    throw;
  }
  quelle->schliessen();
  archiv_offen_ = true;
}

Nachher Aufzeichnung::wie_hinterlassen(const Bucheintrag& e, std::uint64_t laenge, Datei& datei) {
  const std::uint64_t ab = e.angehaengt && !verschoben_.count(e.name) ? std::min(e.ab, laenge) : 0;
  Nachher n{e.name, "", laenge, 0, 0};
  Inhaltssumme vorn;
  summieren(datei, 0, ab, vorn);
  n.vorn = vorn.wert();
  const auto v = verlauf_.find(e.name);
  if (v != verlauf_.end() && v->second.gueltig && v->second.ab == ab &&
      ab + v->second.hinten.laenge() <= laenge) {
    Inhaltssumme hinten = v->second.hinten;
    summieren(datei, ab + hinten.laenge(), laenge, hinten);
    n.hinten = hinten.wert();
  } else {
    Inhaltssumme hinten;
    summieren(datei, ab, laenge, hinten);
    n.hinten = hinten.wert();
  }
  return n;
}

void Aufzeichnung::abschliessen() {
  // A run that changed nothing leaves the record as it is, unless it is a stopped run's: then
  // this run tells how the two left the files.
  if (!zeichnet_auf() || (!laeuft_ && !fortgesetzt_)) return;
  // Everything the end speaks of is on disk before it.
  if (ordner_offen_ || archiv_offen_ || verzeichnis_offen_) {
    vor_dem_sichern();
    p_.verzeichnis_sichern(dv_.pfad_zu(""));
  }
  std::string zeilen = laeuft_ ? "" : zeile("fortsetzung", beginn_);
  zeilen += zeile("ende", moment(p_.jetzt()));
  const std::vector<std::string> jetzt = roh_.eintraege();
  const std::set<std::string> da(jetzt.begin(), jetzt.end());
  for (const std::string& name : reihenfolge_) {
    // A stopped run's files are all looked at: what it changed is not known.
    if (!geaendert_.count(name) && !fortgesetzt_) continue;
    const Bucheintrag& e = eintraege_.at(name);
    // Moved away and not made anew, or only named to be moved: nothing to read under its name
    // (perhaps a file nobody may open).
    const bool lesen = da.count(name) && (geaendert_.count(name) || e.fehlte || e.angehaengt ||
                                          verschoben_.count(name));
    if (auto d = lesen ? p_.oeffnen(dv_.pfad_zu(name), false, Schreibweise::genau) : nullptr) {
      // What the stopped run wrote may not be on disk yet; what this one wrote is.
      if (!geaendert_.count(name)) d->sichern();
      const std::uint64_t laenge = d->laenge();
      if (!geaendert_.count(name) && e.angehaengt && e.aufbewahrt.empty() && laenge == e.laenge) {
        // Of the stopped run, perhaps untouched: then there is nothing to take back.
        std::string gelesen(static_cast<std::size_t>(laenge - e.ab), '\0');
        gelesen.resize(d->lesen(e.ab, gelesen));
        if (gelesen == e.rest + std::string(static_cast<std::size_t>(e.nullen), '\0')) continue;
      }
      zeilen += zeile(wie_hinterlassen(e, laenge, *d));
      d->schliessen();
    } else if (!e.aufbewahrt.empty() && verschoben_.count(name)) {
      const auto bekannt = aufbewahrt_laenge_.find(name);
      std::uint64_t laenge = 0;
      if (bekannt != aufbewahrt_laenge_.end()) {
        laenge = bekannt->second;
      } else if (auto k = p_.oeffnen(im_ordner(e.aufbewahrt), false, Schreibweise::genau)) {
        laenge = k->laenge();  // kept by the stopped run this one goes on with
      }
      zeilen += zeile(Nachher{name, e.aufbewahrt, laenge, 0, 0});
    }
  }
  for (const std::string& name : jetzt)
    if (datendatei(name)) zeilen += zeile("datei", name);
  block_anhaengen(zeilen);
  laeuft_ = true;
}

}  // namespace fael
