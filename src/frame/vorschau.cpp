#include "frame/vorschau.h"

#include <map>
#include <new>

#include "dates/datum.h"
#include "files/faelligkeitsdatei.h"
#include "files/satzaufbau.h"
#include "files/sperrdatei.h"
#include "files/stammdatei.h"
#include "frame/lauf.h"
#include "frame/laufkontext.h"
#include "frame/tabelle.h"
#include "frame/texte.h"
#include "frame/vorschauzeile.h"
#include "platform/cp437.h"
#include "platform/ueberlagerung/ueberlagerung.h"
#include "reorg/planung.h"

namespace fael {

namespace {

void feld(std::string& ziel, std::span<const char> satz, FeldNr nr) {
  feldanzeige(ziel, std::string_view(satz.data(), satz.size()), nr);
}

Vorschauzeile zeile(Aktion a, bool fortsetzung = false) {
  Vorschauzeile z;
  z.aktion = a;
  z.fortsetzung = fortsetzung;
  return z;
}

// Today's due-date file as it is spelled on disk, as every row names it; what fails here the
// run meets and tells.
std::string heutige_datei(Plattform& echt, const Laufkontext& k) {
  const std::string name = faelname(planfenster(k.monatnr, k.jahrnr).jetztmon);
  try {
    const auto datei = echt.oeffnen(k.pfad + echt.trenner() + name, false);
    if (datei && !datei->andere_schreibweise().empty()) return datei->andere_schreibweise();
  } catch (const Fehler&) {
  }
  return name;
}

// The steps of the run as rows of the preview, handed on as they happen.
class Vorschauschritte final : public Bericht {
 public:
  explicit Vorschauschritte(Vorschaudruck& druck) : druck_(druck) {}
  Vorschausumme summe;

  void abschnitt(Abschnitt a) override { fortsetzung_ = a == Abschnitt::fortsetzung; }
  void sperre_uebernommen(const std::string& was) override {
    Vorschauzeile z = zeile(Aktion::sperre_uebernommen);
    z.datei = sperrname;
    z.hinweis = was;
    druck_.zeile(z);
  }
  void journal_verworfen() override { druck_.zeile(zeile(Aktion::journal_verworfen, true)); }
  void journal_fortgesetzt(const std::string& ziel, const std::vector<std::string>&) override {
    Vorschauzeile z = zeile(Aktion::journal_fortgesetzt, true);
    z.datei = ziel;
    druck_.zeile(z);
  }
  void stammdatei_angelegt() override {
    Vorschauzeile z = zeile(Aktion::stammdatei_angelegt);
    z.datei = stamname;
    druck_.zeile(z);
  }
  void nicht_planbar(const NichtPlanbar& n) override {
    ++summe.nicht_planbar;
    Vorschauzeile z = zeile(Aktion::nicht_planbar);
    z.stanr = std::to_string(n.satznr);
    z.name = feldanzeige(n.name, sta01);
    z.hinweis = grundtext(n.grund, n.feld);
    druck_.zeile(z);
  }
  void neu(const std::string& datei, std::span<const char> satz) override {
    ++summe.neu;
    druck_.zeile(satzzeile(Aktion::neu, datei, {}, satz));
  }
  void leer_geloescht(const std::string& datei) override {
    ++summe.geloescht;
    Vorschauzeile z = zeile(Aktion::leer_geloescht);
    z.datei = datei;
    druck_.zeile(z);
  }
  void kopie_geloescht(const std::string& kopie, const std::string& original) override {
    ++summe.geloescht;
    Vorschauzeile z = zeile(Aktion::kopie_geloescht);
    z.datei = kopie;
    z.quelle = original;
    druck_.zeile(z);
  }
  void uebertragen(const std::string& quelle, const std::string& ziel,
                   std::span<const char> satz) override {
    ++(fortsetzung_ ? summe.fortgesetzt : summe.uebertragen);
    druck_.zeile(satzzeile(Aktion::uebertragen, ziel, quelle, satz));
  }
  void vorgefunden(const std::string& quelle, const std::string& ziel,
                   std::span<const char> satz) override {
    ++summe.vorgefunden;
    druck_.zeile(satzzeile(Aktion::vorgefunden, ziel, quelle, satz));
  }
  // Counted once its file is gone; as in the run's record, also those of a finished journal.
  void entfaellt(const std::string& quelle, std::span<const char> satz) override {
    ++geschlossen_[quelle];
    druck_.zeile(satzzeile(Aktion::entfaellt, {}, quelle, satz));
  }
  void rest_entfaellt(const std::string& quelle, std::uint64_t bytes) override {
    Vorschauzeile z = zeile(Aktion::rest_entfaellt, fortsetzung_);
    z.quelle = quelle;
    z.hinweis = std::to_string(bytes) + (bytes == 1 ? " Byte" : " Bytes");
    druck_.zeile(z);
  }
  // The closed records shown whose files were not deleted: the run would end before.
  void geblieben_zaehlen() {
    for (const auto& [datei, n] : geschlossen_)
      if (n > 0) summe.geblieben += n, ++summe.geblieben_dateien;
  }
  void geloescht(const std::string& datei) override {
    ++summe.geloescht;
    summe.entfallen += geschlossen_[datei];
    geschlossen_.erase(datei);
    Vorschauzeile z = zeile(Aktion::geloescht, fortsetzung_);
    z.datei = datei;
    druck_.zeile(z);
  }

 private:
  // One row object for every record, so that its texts keep their storage.
  const Vorschauzeile& satzzeile(Aktion a, std::string_view datei, std::string_view quelle,
                                 std::span<const char> satz) {
    satz_.aktion = a;
    satz_.fortsetzung = fortsetzung_;
    satz_.datei = datei;
    satz_.quelle = quelle;
    feld(satz_.stanr, satz, stanr);
    feld(satz_.name, satz, sta01);
    feld(satz_.intervall, satz, sta04);
    feld(satz_.faellig, satz, drehdat);
    return satz_;
  }

  Vorschaudruck& druck_;
  Vorschauzeile satz_;
  std::map<std::string, std::uint64_t> geschlossen_;
  bool fortsetzung_ = false;
};

}  // namespace

std::string zwischendatei_fehlt(const std::exception& f) {
  return std::string(
             "die Zwischendatei der Vorschau im Verzeichnis für temporäre Dateien "
             "(TMPDIR, unter Windows TEMP) ließ sich nicht nutzen: ") +
         f.what();
}

int vorschau(Plattform& echt, const Vorschauoptionen& optionen,
             const std::function<bool(std::string_view)>& schreibe, std::string& eigener_fehler) {
  const auto druck = vorschaudruck(optionen.format, schreibe);
  Vorschauschritte schritte(*druck);
  try {
    Laufkontext k = laufkontext(echt.arbeitsverzeichnis(), echt.heute());
    k.datum_bestaetigt = optionen.datum_bestaetigt;
    druck->anfang(k.pfad.empty() ? "/" : k.pfad, heutige_datei(echt, k));
    // The locks the run waits for are waited for on the real directory, before the overlay has
    // looked at it: the shared lock on the directory, then a running reorganisation's lock file.
    Datenverzeichnis wirklich(echt, k.pfad);
    wirklich.sperren(true, optionen.wartet);
    Sperrdatei(wirklich).abwarten({optionen.wartet, optionen.wartezeit});
    Ueberlagerung ueberlagerung(echt, k.pfad);
    reorganisieren(ueberlagerung, k, schritte, optionen.wartet, optionen.wartezeit);
    if (optionen.hauptmenue) ueberlagerung.ausfuehren_pruefen(hauptmenue);
  } catch (const Fehler& f) {
    schritte.summe.status = f.code();
    schritte.summe.fehler = f.what();
  } catch (const std::bad_alloc&) {
    schritte.summe.status = code::kein_speicher;
    schritte.summe.fehler = "Nicht genug Speicher";
  } catch (const Zwischendateifehler& f) {
    // No prediction of the run, so no summary: the steps shown so far, and why it stopped.
    eigener_fehler = zwischendatei_fehlt(f);
    druck->abschliessen();
    return ausgabe_fehlgeschlagen;
  }
  schritte.geblieben_zaehlen();
  druck->ende(schritte.summe);
  return druck->abschliessen() ? schritte.summe.status : ausgabe_fehlgeschlagen;
}

}  // namespace fael
