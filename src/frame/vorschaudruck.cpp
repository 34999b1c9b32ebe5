// The preview as a table for people and as CSV for scripts and spreadsheets. Both show each
// step as it comes, so that nothing of a large directory needs to be held.
#include <algorithm>

#include "frame/lauf.h"
#include "frame/texte.h"
#include "frame/vorschauzeile.h"

namespace fael {

namespace {

// Width in characters of UTF-8 text.
std::size_t breite(std::string_view t) {
  return static_cast<std::size_t>(std::count_if(
      t.begin(), t.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string bis(std::string_view t, std::size_t b) {
  std::string s(t);
  s.append(b > breite(t) ? b - breite(t) : 0, ' ');
  return s;
}

// Columns of a record: where it comes from or goes to, number, name, interval, due date.
std::string satzspalten(std::string_view datei, const Vorschauzeile& z) {
  return "  " + bis(datei, 12) + "  " + bis(z.stanr, 4) + "  " + bis(z.name, 20) + "  " +
         bis(z.intervall, 15) + "  " + bis(als_datum(z.faellig), 10);
}

class Tabelle final : public Vorschaudruck {
 public:
  using Vorschaudruck::Vorschaudruck;

  void anfang(std::string_view verzeichnis, std::string_view heute) override {
    heute_ = heute;
    aus("Vorschau für " + std::string(verzeichnis) + " – es wird nichts verändert.\n");
  }

  void zeile(const Vorschauzeile& z) override {
    switch (z.aktion) {
      case Aktion::keine_sperre:
        absatz(
            "Das Dateisystem bietet keine Sperren: ein gleichzeitiger Lauf einer anderen "
            "Arbeitsstation würde nicht abgewartet.");
        break;
      case Aktion::journal_verworfen:
        absatz(std::string("Das Journal ") + "faelreorg.jrn" +
               " eines Laufs, der beim Schreiben des Journals unterbrochen wurde, wird "
               "verworfen; übertragen war noch nichts.");
        break;
      case Aktion::journal_fortgesetzt:
        abschnitt("Ein unterbrochener Übertrag nach " + z.datei + " wird zuerst abgeschlossen",
                  kopf_uebertrag());
        break;
      case Aktion::stammdatei_angelegt:
        absatz("stam.DAT fehlt und würde leer angelegt.");
        break;
      case Aktion::nicht_planbar:
        abschnitt("Aktive Einträge, die nicht geplant werden können",
                  "  " + bis("Nr", 5) + "  " + bis("Name", 20) + "  Grund\n");
        aus("  " + bis(z.stanr, 5) + "  " + bis(z.name, 20) + "  " + z.hinweis + "\n");
        break;
      case Aktion::neu:
        abschnitt("Neue Fälligkeitssätze", "  " + bis("Datei", 12) + "  " + bis("Nr", 4) + "  " +
                                               bis("Name", 20) + "  " + bis("Intervall", 15) +
                                               "  fällig\n");
        aus(satzspalten(z.datei, z) + "\n");
        break;
      case Aktion::leer_geloescht:
        abschnitt("Leere Dateien vergangener Monate, die gelöscht werden", "");
        aus("  " + z.datei + "\n");
        break;
      case Aktion::uebertragen:
      case Aktion::entfaellt:
      case Aktion::rest_entfaellt:
      case Aktion::geloescht:
        if (!z.fortsetzung)
          abschnitt("Vergangene Monate: offene Sätze gehen nach " + heute_ +
                        ", die Dateien werden "
                        "gelöscht",
                    kopf_uebertrag());
        if (z.aktion == Aktion::uebertragen) aus(satzspalten(z.quelle, z) + "  übertragen\n");
        if (z.aktion == Aktion::entfaellt)
          aus(satzspalten(z.quelle, z) + "  entfällt (geschlossen)\n");
        if (z.aktion == Aktion::rest_entfaellt)
          aus("  " + bis(z.quelle, 12) + "  unvollständiger Rest von " + z.hinweis + " entfällt\n");
        if (z.aktion == Aktion::geloescht) aus("  " + bis(z.datei, 12) + "  wird gelöscht\n");
        break;
    }
  }

  void ende(const Vorschausumme& s) override {
    std::string summe =
        "\nSumme: " + anzahl(s.neu, "neuer Satz", "neue Sätze") + ", " +
        anzahl(s.uebertragen, "Satz", "Sätze") + " übertragen, " +
        anzahl(s.entfallen, "geschlossener Satz entfällt", "geschlossene Sätze entfallen") + ", " +
        anzahl(s.geloescht, "Datei", "Dateien") + " gelöscht";
    if (s.nicht_planbar > 0)
      summe += ", " + anzahl(s.nicht_planbar, "Eintrag", "Einträge") + " nicht planbar";
    if (s.fortgesetzt > 0)
      summe += "; zuvor beim Abschluss des unterbrochenen Übertrags " +
               anzahl(s.fortgesetzt, "Satz", "Sätze") + " übertragen";
    aus(summe + ".\n");
    if (s.status != 0)
      aus("Der Lauf würde mit Code " + std::to_string(s.status) + " enden: " + s.fehler + "\n");
  }

 private:
  static std::string kopf_uebertrag() {
    return "  " + bis("aus", 12) + "  " + bis("Nr", 4) + "  " + bis("Name", 20) + "  " +
           bis("Intervall", 15) + "  fällig\n";
  }
  void absatz(const std::string& text) {
    aus("\n" + text + "\n");
    abschnitt_.clear();
  }
  // A title and the column heads, once for each run of rows of one kind.
  void abschnitt(const std::string& titel, const std::string& kopf) {
    if (titel == abschnitt_) return;
    abschnitt_ = titel;
    aus("\n" + titel + ":\n" + kopf);
  }

  std::string heute_;
  std::string abschnitt_;
};

class Csv final : public Vorschaudruck {
 public:
  Csv(std::function<bool(std::string_view)> schreibe, bool excel)
      : Vorschaudruck(std::move(schreibe)), trenner_(excel ? ';' : ','), excel_(excel) {}

  void anfang(std::string_view, std::string_view) override {
    if (excel_) aus("\xef\xbb\xbf");  // the byte order mark tells a spreadsheet it is UTF-8
    reihe({"aktion", "datei", "quelle", "stanr", "name", "intervall", "faellig", "hinweis"});
  }

  void zeile(const Vorschauzeile& z) override {
    static constexpr const char* woerter[] = {
        "keine_sperre", "journal_verwerfen", "journal_fortsetzen", "stam_anlegen", "nicht_planbar",
        "neu",          "loeschen",          "uebertragen",        "entfaellt",    "rest_entfaellt",
        "loeschen"};
    std::string hinweis = z.hinweis;
    if (z.aktion == Aktion::leer_geloescht) hinweis = "leer";
    if (z.fortsetzung && z.aktion != Aktion::journal_verworfen &&
        z.aktion != Aktion::journal_fortgesetzt)
      hinweis = hinweis.empty() ? "journal" : "journal: " + hinweis;
    reihe({woerter[static_cast<int>(z.aktion)], z.datei, z.quelle, z.stanr, z.name, z.intervall,
           als_iso_datum(z.faellig), hinweis});
  }

  void ende(const Vorschausumme& s) override {
    if (s.status != 0)
      reihe(
          {"fehler", "", "", "", "", "", "", "Code " + std::to_string(s.status) + ": " + s.fehler});
  }

 private:
  void reihe(std::initializer_list<std::string> felder) {
    std::string text;
    for (const std::string& f : felder) {
      if (!text.empty()) text += trenner_;
      text += wert(f);
    }
    aus(text + (excel_ ? "\r\n" : "\n"));
  }
  // Quoted where the value holds the separator, a quote or a line end. In the spreadsheet
  // form a value that a spreadsheet would take for a formula gets a leading apostrophe.
  std::string wert(std::string t) const {
    if (excel_ && !t.empty() && std::string_view("=+-@\t\r").find(t.front()) != std::string::npos)
      t.insert(t.begin(), '\'');
    if (t.find_first_of(std::string{trenner_, '"', '\r', '\n'}) == std::string::npos) return t;
    std::string q = "\"";
    for (const char c : t) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
  }

  char trenner_;
  bool excel_;
};

}  // namespace

std::unique_ptr<Vorschaudruck> vorschaudruck(Vorschauformat format,
                                             std::function<bool(std::string_view)> schreibe) {
  if (format == Vorschauformat::tabelle) return std::make_unique<Tabelle>(std::move(schreibe));
  return std::make_unique<Csv>(std::move(schreibe), format == Vorschauformat::excel);
}

}  // namespace fael
