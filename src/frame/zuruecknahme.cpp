#include "frame/zuruecknahme.h"

#include <new>

#include "files/datenverzeichnis.h"
#include "frame/texte.h"
#include "frame/vorschauzeile.h"
#include "reorg/aufzeichnung.h"
#include "reorg/ruecknahme.h"

namespace fael {

namespace {

// Which run is taken back: when it began, and when the last run that went on with it ended.
std::string welcher_lauf(const Ruecknahmebuch& b) {
  std::string text = als_anzeige(b.beginn);
  if (!b.fortsetzungen.empty())
    text += " (unterbrochen, fortgesetzt am " + als_anzeige(b.fortsetzungen.back()) + ")";
  else if (b.stand == Ruecknahmebuch::offen || b.ende.empty())
    text += " (unterbrochen)";
  return text;
}

std::string laengen(std::uint64_t von, std::uint64_t auf) {
  return "von " + anzahl(von, "Byte", "Bytes") + " auf " + anzahl(auf, "Byte", "Bytes");
}

// The steps as rows of the preview.
class Ruecknahmevorschau final : public Ruecknahmebericht {
 public:
  explicit Ruecknahmevorschau(Vorschaudruck& druck) : druck_(druck) { summe.ruecknahme = true; }
  Vorschausumme summe;

  void lauf(const Ruecknahmebuch& b, bool fortgesetzt) override {
    Vorschauzeile z;
    z.aktion = Aktion::ruecknahme_lauf;
    z.hinweis = welcher_lauf(b);
    if (fortgesetzt)
      z.hinweis += "; die Rücknahme vom " + als_anzeige(b.ruecknahme_um) + " wird abgeschlossen";
    druck_.zeile(z);
  }
  void entfernt(const std::string& datei) override {
    ++summe.entfernt;
    druck_.zeile(zeile(Aktion::entfernt, datei));
  }
  void zurueckgeholt(const std::string& datei, const std::string& aufbewahrt) override {
    ++summe.zurueckgeholt;
    Vorschauzeile z = zeile(Aktion::zurueckgeholt, datei);
    z.quelle = aufbewahrt;
    druck_.zeile(z);
  }
  void zurueckgesetzt(const std::string& datei, std::uint64_t von, std::uint64_t auf) override {
    ++summe.zurueckgesetzt;
    Vorschauzeile z = zeile(Aktion::zurueckgesetzt, datei);
    z.hinweis = laengen(von, auf);
    druck_.zeile(z);
  }

 private:
  static Vorschauzeile zeile(Aktion a, const std::string& datei) {
    Vorschauzeile z;
    z.aktion = a;
    z.datei = datei;
    return z;
  }
  Vorschaudruck& druck_;
};

// What the undo did, one line a step, as it happens.
class Ruecknahmeprotokoll final : public Ruecknahmebericht {
 public:
  Ruecknahmeprotokoll(const std::function<bool(std::string_view)>& schreibe,
                      std::string verzeichnis)
      : schreibe_(schreibe), verzeichnis_(std::move(verzeichnis)) {}
  bool ausgabe_fehlgeschlagen = false;

  void lauf(const Ruecknahmebuch& b, bool fortgesetzt) override {
    aus("Rücknahme des Laufs vom " + welcher_lauf(b) + " in " + verzeichnis_ +
        (fortgesetzt ? " (die unterbrochene Rücknahme vom " + als_anzeige(b.ruecknahme_um) +
                           " wird abgeschlossen)"
                     : "") +
        ":\n");
  }
  void entfernt(const std::string& datei) override {
    aus("  " + datei + " entfernt (vom Lauf angelegt)\n");
  }
  void zurueckgeholt(const std::string& datei, const std::string& aufbewahrt) override {
    aus("  " + datei + " aus " + aufbewahrt + " zurückgeholt\n");
  }
  void zurueckgesetzt(const std::string& datei, std::uint64_t von, std::uint64_t auf) override {
    aus("  " + datei + " " + laengen(von, auf) + " zurückgesetzt\n");
  }
  void aus(const std::string& text) {
    if (!ausgabe_fehlgeschlagen && !schreibe_(text)) ausgabe_fehlgeschlagen = true;
  }

 private:
  const std::function<bool(std::string_view)>& schreibe_;
  std::string verzeichnis_;
};

}  // namespace

int zuruecknahme(Plattform& p, const Ruecknahmeoptionen& optionen,
                 const std::function<bool(std::string_view)>& schreibe, std::string& fehler) {
  std::unique_ptr<Vorschaudruck> druck;
  std::unique_ptr<Ruecknahmevorschau> vorschau;
  std::unique_ptr<Ruecknahmeprotokoll> protokoll;
  int status = 0;
  try {
    const std::string pfad = p.arbeitsverzeichnis();
    const std::string verzeichnis = pfad.empty() ? std::string(1, p.trenner()) : pfad;
    Datenverzeichnis dv(p, pfad);
    if (optionen.vorschau) {
      druck = vorschaudruck(optionen.format, schreibe);
      vorschau = std::make_unique<Ruecknahmevorschau>(*druck);
      druck->anfang_ruecknahme(verzeichnis);
    } else {
      protokoll = std::make_unique<Ruecknahmeprotokoll>(schreibe, verzeichnis);
    }
    dv.sperren(optionen.vorschau, optionen.wartet);
    const Sperrwarten warten{optionen.wartet, optionen.wartezeit};
    if (vorschau) {
      Sperrdatei(dv).abwarten(warten);
      zuruecknehmen(dv, *vorschau, true);
    } else {
      // Under the lock file as a run, so that no workstation reorganises while it is undone.
      aufbewahrung_sichern(dv);
      Sperrdatei sperre(dv);
      sperre.nehmen(warten);
      try {
        // What it can foresee (a file it may not remove, one changed since) it finds before it
        // changes anything: an undo that stopped half-way would hold every run back.
        Ruecknahmebericht vorab;
        zuruecknehmen(dv, vorab, true);
        zuruecknehmen(dv, *protokoll, false);
      } catch (...) {
        try {
          sperre.freigeben();
        } catch (const Fehler&) {
        }
        throw;
      }
      sperre.freigeben();
    }
    if (protokoll) protokoll->aus("Der Stand vor dem Lauf ist wiederhergestellt.\n");
  } catch (const Fehler& f) {
    status = f.code();
    fehler = f.what();
  } catch (const std::bad_alloc&) {
    status = code::kein_speicher;
    fehler = "Nicht genug Speicher";
  }
  if (vorschau) {
    vorschau->summe.status = status;
    vorschau->summe.fehler = fehler;
    druck->ende(vorschau->summe);
    // The preview tells in its table what would fail, as the run's preview does.
    fehler.clear();
    return druck->abschliessen() ? status : ausgabe_fehlgeschlagen;
  }
  // As for the run: the status is the undo's, whether or not its lines reached a reader.
  return status;
}

}  // namespace fael
