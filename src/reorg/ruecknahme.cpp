#include "reorg/ruecknahme.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "files/inhaltssumme.h"
#include "platform/namen.h"
#include "reorg/aufzeichnung.h"

namespace fael {

namespace {

constexpr std::size_t leseblock = std::size_t{1} << 20;

std::string jetzt_text(Dateisystem& p) {
  const Zeitpunkt t = p.jetzt();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.datum.jahr, t.datum.monat,
                t.datum.tag, t.stunde, t.minute, t.sekunde);
  return text;
}

std::uint64_t summe(Datei& d, std::uint64_t von, std::uint64_t bis) {
  Inhaltssumme s;
  std::vector<char> puffer(static_cast<std::size_t>(std::min<std::uint64_t>(bis - von, leseblock)));
  for (std::uint64_t pos = von; pos < bis;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(puffer.size(), bis - pos));
    const std::size_t gelesen = d.lesen(pos, std::span(puffer).first(n));
    if (gelesen == 0) break;
    s.dazu(std::span<const char>(puffer).first(gelesen));
    pos += gelesen;
  }
  return s.wert();
}

std::string bytes(Datei& d, std::uint64_t von, std::uint64_t bis) {
  std::string b(static_cast<std::size_t>(bis - von), '\0');
  b.resize(d.lesen(von, b));
  return b;
}

// The undo of one record, from its checks to its last step.
class Ruecknahme {
 public:
  Ruecknahme(Datenverzeichnis& dv, Ruecknahmebericht& bericht, bool vorschau)
      : dv_(dv), p_(dv.plattform()), bericht_(bericht), vorschau_(vorschau) {}

  void ausfuehren() {
    lesen();
    // Which names are there, without opening what the undo does not need to read: a file the
    // run never touched may be one nobody may open.
    for (const std::string& n : dv_.eintraege()) da_.insert(n);
    const bool fortgesetzt = buch_.stand == Ruecknahmebuch::begonnen;
    if (buch_.stand == Ruecknahmebuch::fertig)
      pruefen_nach_ende();
    else
      pruefen_was_noetig_ist();
    if (!fehler_.empty()) {
      std::string text = "Seit dem Lauf vom " + als_anzeige(buch_.beginn) + ": ";
      for (std::size_t i = 0; i < fehler_.size(); ++i) text += (i ? "; " : "") + fehler_[i];
      throw Fehler(code::seit_dem_lauf_veraendert, text + "; es wurde nichts zurückgenommen");
    }
    bericht_.lauf(buch_, fortgesetzt);
    if (!fortgesetzt) anhaengen(zeile("ruecknahme", jetzt_text(p_)));
    for (auto e = buch_.eintraege.rbegin(); e != buch_.eintraege.rend(); ++e) schritt(*e);
    if (!vorschau_) {
      p_.verzeichnis_sichern(dv_.pfad_zu(""));
      p_.verzeichnis_sichern(dv_.pfad_zu(vorhanden_.ordner));
    }
    anhaengen(zeile("zurueckgenommen", jetzt_text(p_)));
  }

 private:
  std::string im_ordner(const std::string& name) const {
    return dv_.pfad_zu(vorhanden_.ordner) + p_.trenner() + name;
  }
  // A file of the folder as texts name it, with "/" on every system as the manual does, so
  // that the undo and the check say the same bytes on Windows.
  std::string genannt(const std::string& name) const { return vorhanden_.ordner + "/" + name; }
  std::string buchname_() const { return genannt(buchname); }
  std::unique_ptr<Datei> datei(const std::string& name) {
    return p_.oeffnen(dv_.pfad_zu(name), false, Schreibweise::genau);
  }
  std::unique_ptr<Datei> aufbewahrte(const Bucheintrag& e) {
    return e.aufbewahrt.empty()
               ? nullptr
               : p_.oeffnen(im_ordner(e.aufbewahrt), false, Schreibweise::beliebig);
  }

  void lesen() {
    vorhanden_ = vorhandenes_buch(dv_);
    const GelesenesBuch& g = vorhanden_.buch;
    if (g.zustand == GelesenesBuch::beschaedigt) lauf_erlaubt(vorhanden_);
    if (g.zustand == GelesenesBuch::leer)
      throw Fehler(code::nichts_zurueckzunehmen,
                   "Es gibt keinen Lauf, der sich zurücknehmen ließe (" +
                       std::string(aufbewahrungsordner) + "/" + buchname + " fehlt)");
    buch_ = g.buch;
    if (buch_.stand == Ruecknahmebuch::zurueckgenommen)
      throw Fehler(code::nichts_zurueckzunehmen, "Der Lauf vom " + als_anzeige(buch_.beginn) +
                                                     " ist schon zurückgenommen (am " +
                                                     als_anzeige(buch_.zurueckgenommen_um) + ")");
  }

  // A run that ended: every file as it left it, no other data file, every kept file there.
  void pruefen_nach_ende() {
    std::set<std::string> jetzt, damals(buch_.dateien.begin(), buch_.dateien.end());
    for (const std::string& n : dv_.eintraege())
      if (datendatei(n)) jetzt.insert(n);
    for (const std::string& n : jetzt)
      if (!damals.count(n)) fehler_.push_back(n + " ist hinzugekommen");
    for (const std::string& n : damals)
      if (!jetzt.count(n)) fehler_.push_back(n + " fehlt");
    for (const Nachher& n : buch_.nachher) {
      const Bucheintrag& e = *buch_.eintrag(n.name);
      if (!n.aufbewahrt.empty()) {
        const auto k = aufbewahrte(e);
        if (!k || k->laenge() != n.laenge)
          fehler_.push_back("die aufbewahrte Datei " + genannt(n.aufbewahrt) + " (" + n.name +
                            ") " + (k ? "ist verändert" : "fehlt"));
        continue;
      }
      const auto d = datei(n.name);
      if (!d) continue;  // told above
      const std::uint64_t laenge = d->laenge();
      const bool kopie_da = aufbewahrte(e) != nullptr;
      const std::uint64_t ab = e.angehaengt && !kopie_da ? std::min(e.ab, laenge) : 0;
      if (laenge != n.laenge || summe(*d, 0, ab) != n.vorn || summe(*d, ab, laenge) != n.hinten)
        fehler_.push_back(n.name + " ist verändert");
    }
  }

  // What each step needs, where the record does not say how the run ended.
  void pruefen_was_noetig_ist() {
    for (const Bucheintrag& e : buch_.eintraege) {
      if (e.fehlte) continue;
      const bool d_da = da_.count(e.name) > 0;
      const auto d = d_da && e.angehaengt ? datei(e.name) : nullptr;
      const auto k = aufbewahrte(e);
      if (!e.aufbewahrt.empty() && !k && !d_da) {
        fehler_.push_back("die aufbewahrte Datei " + genannt(e.aufbewahrt) + " (" + e.name +
                          ") fehlt");
      } else if (k && d && e.angehaengt &&
                 (k->laenge() != d->laenge() ||
                  summe(*k, 0, k->laenge()) != summe(*d, 0, d->laenge()))) {
        // Both there after a stop: the same file under two names (a move that reached only one
        // of its folders), or one that came in since. A file kept whole may have been made
        // anew by the run under its name (the journal): the kept one takes its place.
        fehler_.push_back(e.name + " ist hinzugekommen");
      } else if (e.angehaengt && !k && (!d || d->laenge() < e.ab)) {
        fehler_.push_back(e.name + (d_da ? " ist kürzer als vor dem Lauf" : " fehlt"));
      }
    }
  }

  void anhaengen(const std::string& zeilen) {
    auto d = p_.oeffnen(im_ordner(vorhanden_.datei), false, Schreibweise::genau);
    if (!d) throw Fehler(code::ruecknahmebuch_beschaedigt, buchname_() + " fehlt");
    if (d->zugriff() == Zugriff::nur_lesen)
      throw Fehler(code::zugriff_verweigert, "Keine Schreibberechtigung für " + buchname_());
    if (vorschau_) return;
    Buchschreiber s(vorhanden_.text);
    const std::string block = s.block(zeilen);
    if (d->laenge() > vorhanden_.text.size()) d->kuerzen(vorhanden_.text.size());
    d->schreiben(vorhanden_.text.size(), block);
    d->sichern();
    d->schliessen();
    vorhanden_.text += block;
  }

  void schritt(const Bucheintrag& e) {
    const std::string pfad = dv_.pfad_zu(e.name);
    if (e.fehlte) {
      if (!da_.count(e.name)) return;
      if (vorschau_)
        p_.loeschen_pruefen(pfad, Schreibweise::genau);
      else
        p_.loeschen(pfad, Schreibweise::genau);
      da_.erase(e.name);
      bericht_.entfernt(e.name);
      return;
    }
    const bool geaendert = buch_.stand != Ruecknahmebuch::fertig ||
                           std::any_of(buch_.nachher.begin(), buch_.nachher.end(),
                                       [&](const Nachher& n) { return n.name == e.name; });
    if (!geaendert) return;  // the run that ended left it as it was
    if (const auto k = aufbewahrte(e)) {
      // A name the program made: found in any case (a copy over a FAT medium may change it).
      const std::string wie_da =
          k->andere_schreibweise().empty() ? e.aufbewahrt : k->andere_schreibweise();
      if (vorschau_) {
        if (!da_.count(e.name)) p_.anlegen_pruefen(pfad);
      } else {
        k->schliessen();
        p_.umbenennen(im_ordner(wie_da), pfad);
        da_.insert(e.name);
      }
      bericht_.zurueckgeholt(e.name, genannt(e.aufbewahrt));
      if (vorschau_ && e.angehaengt) {
        // Moved back, it is what the run left of it: cut back from there.
        const auto k = aufbewahrte(e);
        if (k->laenge() != e.laenge || bytes(*k, e.ab, e.laenge) != erwartet(e))
          bericht_.zurueckgesetzt(e.name, k->laenge(), e.laenge);
        return;
      }
    }
    if (!e.angehaengt) return;
    auto d = datei(e.name);
    const std::uint64_t laenge = d->laenge();
    if (laenge == e.laenge && bytes(*d, e.ab, e.laenge) == erwartet(e)) return;  // as before
    if (d->zugriff() == Zugriff::nur_lesen)
      throw Fehler(code::zugriff_verweigert, "Keine Schreibberechtigung für " + e.name);
    if (!vorschau_) {
      d->kuerzen(e.ab);
      d->schreiben(e.ab, e.rest);
      if (e.nullen > 0) d->kuerzen(e.laenge);
      d->sichern();
      d->schliessen();
    }
    bericht_.zurueckgesetzt(e.name, laenge, e.laenge);
  }

  static std::string erwartet(const Bucheintrag& e) {
    return e.rest + std::string(static_cast<std::size_t>(e.nullen), '\0');
  }

  Datenverzeichnis& dv_;
  Plattform& p_;
  Ruecknahmebericht& bericht_;
  bool vorschau_;
  VorhandenesBuch vorhanden_;
  Ruecknahmebuch buch_;
  std::set<std::string> da_;  // the names in the data directory
  std::vector<std::string> fehler_;
};

}  // namespace

void zuruecknehmen(Datenverzeichnis& dv, Ruecknahmebericht& bericht, bool vorschau) {
  Ruecknahme(dv, bericht, vorschau).ausfuehren();
}

}  // namespace fael
