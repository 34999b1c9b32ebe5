#include "platform/ueberlagerung/ueberlagerung.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/namen.h"

namespace fael {

// The content of a file the run wrote: the part of the real file it kept, then the runs of
// bytes it wrote, each kept in the scratch file.
struct Ueberlagerung::Inhalt {
  std::string echter_pfad;  // "" for a file the run created
  std::uint64_t echte_laenge = 0;
  Zugriff zugriff = Zugriff::lesen_schreiben;
  std::uint64_t laenge = 0;
  struct Stueck {
    std::uint64_t laenge, ablage;  // its bytes in the scratch file
  };
  std::map<std::uint64_t, Stueck> geschrieben;  // by offset, not overlapping

  // Removes what was written in [von, bis).
  void ausschneiden(std::uint64_t von, std::uint64_t bis) {
    auto it = geschrieben.lower_bound(von);
    if (it != geschrieben.begin()) --it;
    while (it != geschrieben.end() && it->first < bis) {
      const std::uint64_t anfang = it->first, ende = anfang + it->second.laenge;
      const Stueck s = it->second;
      if (ende <= von) {
        ++it;
        continue;
      }
      it = geschrieben.erase(it);
      if (anfang < von) geschrieben[anfang] = {von - anfang, s.ablage};
      if (ende > bis) geschrieben[bis] = {ende - bis, s.ablage + (bis - anfang)};
    }
  }
};

namespace {

// Nothing of the preview goes to the screen.
class OhneBildschirm final : public Bildschirm {
 public:
  void textmodus() override {}
  void grafikmodus() override {}
  void farbe(int, int) override {}
  void vordergrund(int) override {}
  void loeschen() override {}
  void cursor(int, int) override {}
  void cursor_aus() override {}
  void zeile(std::string_view) override {}
  void piep(int, int) override {}
  void warten(int) override {}
  void abschluss() override {}
};

Fehler verweigert(const std::string& name, const char* was) {
  return Fehler(code::zugriff_verweigert, std::string(was) + " " + name);
}

// Nothing outside the data directory is kept aside, so no change there can be shown.
Fehler ausserhalb(const char* was, const std::string& pfad) {
  return Fehler(code::unbekannt, std::string(was) + " außerhalb des Datenverzeichnisses: " + pfad);
}

}  // namespace

class UeberlagerteDatei final : public Datei {
 public:
  UeberlagerteDatei(Ueberlagerung& u, std::string name, std::unique_ptr<Datei> echt,
                    std::shared_ptr<Ueberlagerung::Inhalt> inhalt, bool ausserhalb = false)
      : u_(u),
        name_(std::move(name)),
        echt_(std::move(echt)),
        inhalt_(std::move(inhalt)),
        ausserhalb_(ausserhalb) {
    zugriff_ = inhalt_ ? inhalt_->zugriff : echt_->zugriff();
  }

  std::uint64_t laenge() override { return inhalt_ ? inhalt_->laenge : echt_->laenge(); }

  std::size_t lesen(std::uint64_t offset, std::span<char> puffer) override {
    if (zugriff_ == Zugriff::nur_schreiben) throw verweigert(name_, "Kein Lesezugriff auf");
    if (!inhalt_) return echt_->lesen(offset, puffer);
    const Ueberlagerung::Inhalt& in = *inhalt_;
    if (offset >= in.laenge || puffer.empty()) return 0;
    const auto n =
        static_cast<std::size_t>(std::min<std::uint64_t>(puffer.size(), in.laenge - offset));
    // First what remains of the real file, then what was written over it.
    std::memset(puffer.data(), 0, n);
    if (offset < in.echte_laenge) {
      const auto echt =
          static_cast<std::size_t>(std::min<std::uint64_t>(n, in.echte_laenge - offset));
      echte_datei().lesen(offset, puffer.first(echt));
    }
    auto it = in.geschrieben.lower_bound(offset);
    if (it != in.geschrieben.begin()) --it;
    for (; it != in.geschrieben.end() && it->first < offset + n; ++it) {
      const std::uint64_t von = std::max(it->first, offset);
      const std::uint64_t bis = std::min(it->first + it->second.laenge, offset + n);
      if (von >= bis) continue;
      u_.ablage_lesen(it->second.ablage + (von - it->first),
                      puffer.subspan(static_cast<std::size_t>(von - offset),
                                     static_cast<std::size_t>(bis - von)));
    }
    return n;
  }

  void schreiben(std::uint64_t offset, std::span<const char> daten) override {
    if (zugriff_ == Zugriff::nur_lesen) throw verweigert(name_, "Keine Schreibberechtigung für");
    if (daten.empty()) return;
    Ueberlagerung::Inhalt& in = inhalt();
    const std::uint64_t ablage = u_.ablegen(daten);
    in.ausschneiden(offset, offset + daten.size());
    in.geschrieben[offset] = {daten.size(), ablage};
    in.laenge = std::max(in.laenge, offset + daten.size());
  }

  void kuerzen(std::uint64_t laenge) override {
    if (zugriff_ == Zugriff::nur_lesen) throw verweigert(name_, "Keine Schreibberechtigung für");
    Ueberlagerung::Inhalt& in = inhalt();
    if (laenge < in.laenge) in.ausschneiden(laenge, in.laenge);
    in.echte_laenge = std::min(in.echte_laenge, laenge);
    in.laenge = laenge;  // a longer file reads as zeros behind what it held
  }

  void sichern() override {}
  void schliessen() override {
    if (echt_) echt_->schliessen();
  }
  Zugriff zugriff() const override { return zugriff_; }

 private:
  Datei& echte_datei() {
    if (!echt_) throw Fehler(code::unbekannt, "keine echte Datei: " + name_);
    return *echt_;
  }
  // The file's own content from the first change on; the real file stays as it is.
  Ueberlagerung::Inhalt& inhalt() {
    if (ausserhalb_) throw ausserhalb("schreiben", name_);
    if (!inhalt_) {
      auto neu = std::make_shared<Ueberlagerung::Inhalt>();
      neu->echter_pfad = u_.verzeichnis_ + name_;
      neu->echte_laenge = neu->laenge = echt_->laenge();
      neu->zugriff = zugriff_;
      inhalt_ = u_.inhalt_[name_] = std::move(neu);
    }
    return *inhalt_;
  }

  Ueberlagerung& u_;
  std::string name_;
  std::unique_ptr<Datei> echt_;
  std::shared_ptr<Ueberlagerung::Inhalt> inhalt_;
  Zugriff zugriff_;
  bool ausserhalb_;  // name_ is then the whole path
};

// The scratch file is the preview's own: that it fails says nothing about the run.
std::uint64_t Ueberlagerung::ablegen(std::span<const char> daten) {
  try {
    if (!ablage_) ablage_ = echt_.zwischendatei();
    ablage_->schreiben(ablageende_, daten);
  } catch (const Fehler& f) {
    throw Zwischendateifehler(f.what());
  }
  const std::uint64_t ablage = ablageende_;
  ablageende_ += daten.size();
  return ablage;
}

void Ueberlagerung::ablage_lesen(std::uint64_t offset, std::span<char> puffer) {
  try {
    if (ablage_->lesen(offset, puffer) == puffer.size()) return;
  } catch (const Fehler& f) {
    throw Zwischendateifehler(f.what());
  }
  throw Zwischendateifehler("die Zwischendatei ist kürzer als geschrieben");
}

Ueberlagerung::Ueberlagerung(Plattform& echt, std::string datenverzeichnis)
    : echt_(echt), verzeichnis_(std::move(datenverzeichnis) + echt.trenner()) {}

Ueberlagerung::~Ueberlagerung() = default;

bool Ueberlagerung::im_verzeichnis(const std::string& pfad, std::string& name) const {
  if (!pfad.starts_with(verzeichnis_)) return false;
  name = pfad.substr(verzeichnis_.size());
  return name.find(echt_.trenner()) == std::string::npos;
}

void Ueberlagerung::namen_laden() {
  if (geladen_) return;
  const auto alle = echt_.eintraege(verzeichnis_);
  namen_.insert(alle.begin(), alle.end());
  geladen_ = true;
}

std::string Ueberlagerung::aufloesen(const std::string& name, Schreibweise s) {
  namen_laden();
  if (namen_.contains(name)) return name;
  if (s == Schreibweise::genau) return {};
  for (const std::string& n : namen_)
    if (gleicher_name(n, name)) return n;
  return {};
}

std::unique_ptr<Datei> Ueberlagerung::oeffnen(const std::string& pfad, bool anlegen, Schreibweise s,
                                              const std::string&) {
  std::string name;
  if (!im_verzeichnis(pfad, name)) {
    auto echt = echt_.oeffnen(pfad, false, s);
    if (!echt && anlegen) {
      echt_.anlegen_pruefen(pfad);  // the failure the creation would meet comes first
      throw ausserhalb("anlegen", pfad);
    }
    if (!echt) return nullptr;
    return std::make_unique<UeberlagerteDatei>(*this, pfad, std::move(echt), nullptr, true);
  }
  const std::string vorhanden = aufloesen(name, s);
  if (!vorhanden.empty()) {
    std::unique_ptr<Datei> datei;
    if (const auto it = inhalt_.find(vorhanden); it != inhalt_.end()) {
      // What is left of the real file is read from it.
      std::unique_ptr<Datei> echt;
      if (it->second->echte_laenge > 0)
        echt = echt_.oeffnen(it->second->echter_pfad, false, Schreibweise::genau);
      datei = std::make_unique<UeberlagerteDatei>(*this, vorhanden, std::move(echt), it->second);
    } else if (auto echt = echt_.oeffnen(verzeichnis_ + vorhanden, false, Schreibweise::genau)) {
      // Unchanged so far: the real file, opened as the run would open it. A name of the
      // directory that opens no file (a link to nothing) is missing for the run too.
      datei = std::make_unique<UeberlagerteDatei>(*this, vorhanden, std::move(echt), nullptr);
    }
    if (datei) {
      if (vorhanden != name) datei->mit_schreibweise(vorhanden);
      return datei;
    }
  }
  if (!anlegen) return nullptr;
  return this->anlegen(pfad, name);
}

std::unique_ptr<Datei> Ueberlagerung::anlegen(const std::string& pfad, const std::string& name) {
  anlegen_pruefen(pfad);
  auto neu = std::make_shared<Inhalt>();
  inhalt_[name] = neu;
  namen_.insert(name);
  auto datei = std::make_unique<UeberlagerteDatei>(*this, name, nullptr, std::move(neu));
  datei->als_angelegt();
  return datei;
}

std::optional<Datum> Ueberlagerung::geschrieben_am(const std::string& pfad) {
  std::string name;
  if (!im_verzeichnis(pfad, name)) return echt_.geschrieben_am(pfad);
  const std::string vorhanden = aufloesen(name, Schreibweise::genau);
  if (vorhanden.empty()) return std::nullopt;
  if (inhalt_.contains(vorhanden)) return echt_.heute();
  return echt_.geschrieben_am(pfad);
}

std::unique_ptr<Datei> Ueberlagerung::neu_anlegen(const std::string& pfad, const std::string&) {
  std::string name;
  if (!im_verzeichnis(pfad, name))
    throw Fehler(code::unbekannt, "anlegen außerhalb des Datenverzeichnisses: " + pfad);
  const std::string vorhanden = aufloesen(name, Schreibweise::genau);
  if (!vorhanden.empty()) {
    if (inhalt_.contains(vorhanden) ||
        echt_.oeffnen(verzeichnis_ + vorhanden, false, Schreibweise::genau))
      return nullptr;
    // A name that opens no file: the real creation fails as the check says (a link to nothing).
  }
  return anlegen(pfad, name);
}

std::vector<std::string> Ueberlagerung::eintraege(const std::string& verzeichnis) {
  // The data directory, named with its separator at the end or without.
  if (verzeichnis != verzeichnis_ && verzeichnis + echt_.trenner() != verzeichnis_)
    return echt_.eintraege(verzeichnis);
  namen_laden();
  return {namen_.begin(), namen_.end()};
}

void Ueberlagerung::loeschen(const std::string& pfad, Schreibweise s) {
  loeschen_pruefen(pfad, s);
  std::string name;
  if (!im_verzeichnis(pfad, name)) throw ausserhalb("loeschen", pfad);
  const std::string vorhanden = aufloesen(name, s);
  const auto it = inhalt_.find(vorhanden);
  if (it == inhalt_.end() || !it->second->echter_pfad.empty()) frei_geworden_.insert(vorhanden);
  namen_.erase(vorhanden);
  inhalt_.erase(vorhanden);
}

void Ueberlagerung::loeschen_pruefen(const std::string& pfad, Schreibweise s) {
  std::string name;
  if (!im_verzeichnis(pfad, name)) return echt_.loeschen_pruefen(pfad, s);
  const std::string vorhanden = aufloesen(name, s);
  if (vorhanden.empty()) throw Fehler(code::nicht_gefunden, name + " fehlt");
  const auto it = inhalt_.find(vorhanden);
  if (it != inhalt_.end() && it->second->echter_pfad.empty()) {
    // Created by the run: it may delete it, if it may delete in the directory at all.
    anlegen_pruefen(pfad);
    return;
  }
  echt_.loeschen_pruefen(verzeichnis_ + vorhanden, Schreibweise::genau);
}

void Ueberlagerung::anlegen_pruefen(const std::string& pfad) {
  // A real file the run deleted leaves its name free: its deletion was checked already, and
  // with it that files may be deleted and created in the directory.
  std::string name;
  if (im_verzeichnis(pfad, name) && frei_geworden_.contains(name)) return;
  echt_.anlegen_pruefen(pfad);
}

bool Ueberlagerung::sperren(const std::string& verzeichnis, bool,
                            const std::function<void()>& wartet) {
  return echt_.sperren(verzeichnis, true, wartet);
}

void Ueberlagerung::beenden(int status) {
  echt_.beenden(status);
  std::abort();  // not reached: the real platform ends the program
}

Bildschirm& Ueberlagerung::bildschirm() {
  if (!schirm_) schirm_ = std::make_unique<OhneBildschirm>();
  return *schirm_;
}

}  // namespace fael
