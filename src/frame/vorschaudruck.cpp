// The preview as a table for people and as CSV for scripts and spreadsheets. Both show each
// step as it comes, so that nothing of a large directory needs to be held.
#include <algorithm>

#include "frame/lauf.h"
#include "frame/tabelle.h"
#include "frame/texte.h"
#include "frame/vorschauzeile.h"

namespace fael {

namespace {

// Pads by screen columns: "fällig" has seven bytes but six columns, so a width of 10 adds four
// blanks. A text wider than b is not cut and pushes the rest of its line to the right.
std::string bis(std::string_view t, std::size_t b) {
  std::string s(t);
  s.append(b > anzeigebreite(t) ? b - anzeigebreite(t) : 0, ' ');
  return s;
}

// Pads as bis does, but straight into aus, which spares a temporary string for each field of each
// record. t must not point into aus, which may move its storage while growing.
void spalte(std::string& aus, std::string_view t, std::size_t b) {
  aus += t;
  const std::size_t w = anzeigebreite(t);
  aus.append(b > w ? b - w : 0, ' ');
}

// Columns of a record: where it comes from or goes to, the entry's number (stanr), name,
// interval (not in the carry-over, whose rows say what becomes of the record instead, within
// 80 columns), due date; written into aus, which keeps its storage from row to row. Every
// field is bounded by its width in the record, so the row is.
void satzspalten(std::string& aus, std::string_view datei, const Vorschauzeile& z,
                 bool mit_intervall) {
  // Assigning drops the previous row but keeps the storage. The row ends without a line feed, so
  // that the caller can add its own last column.
  aus = "  ";
  spalte(aus, datei, 12);
  aus += "  ";
  spalte(aus, z.stanr, 5);
  aus += "  ";
  spalte(aus, z.name, 20);
  aus += "  ";
  if (mit_intervall) {
    spalte(aus, z.intervall, 15);
    aus += "  ";
  }
  // "20240305" becomes "05.03.2024", which is exactly the ten columns that other texts are padded
  // to. Without the interval the row takes 2+12+2+5+2+20+2+10 = 55 columns; the longest remark, "
  // entfällt (geschlossen)", adds 24 and makes 79, the full zeilenbreite. A wider remark would
  // need space from another column.
  const std::string& d = z.faellig;
  if (d.size() == 8 && d.find_first_not_of("0123456789") == std::string::npos)
    aus.append(d, 6, 2).append(".").append(d, 4, 2).append(".").append(d, 0, 4);
  else
    spalte(aus, d, 10);
}

// Writes the rows under headings. abschnitt_ holds the title last written, and a heading is
// printed only when a row needs another one, so the output depends on the order in which the rows
// arrive.
class TabellenDruck final : public Vorschaudruck {
 public:
  using Vorschaudruck::Vorschaudruck;

  void anfang(std::string_view verzeichnis, std::string_view heute) override {
    // Has to be set before the first carry-over row: zeile compares this title with abschnitt_,
    // and while both are empty no heading would be printed.
    uebertragstitel_ =
        "Vergangene Monate (offene Sätze nach " + std::string(heute) + ", danach gelöscht)";
    aus(umbrochen("Vorschau für " + std::string(verzeichnis) + " – es wird nichts verändert."));
  }

  void anfang_ruecknahme(std::string_view verzeichnis) override {
    aus("Vorschau der Rücknahme für " + std::string(verzeichnis) +
        " – es wird nichts verändert.\n");
  }

  void zeile(const Vorschauzeile& z) override {
    switch (z.aktion) {
      case Aktion::sperre_uebernommen:
        absatz("Übernommen würde die Sperrdatei " + z.hinweis + ".");
        break;
      case Aktion::ruecknahme_lauf:
        absatz("Zurückgenommen wird der Lauf vom " + z.hinweis + ".");
        break;
      case Aktion::entfernt:
      case Aktion::zurueckgeholt:
      case Aktion::zurueckgesetzt:
        // The three kinds of undo rows share one title, so they stand in one list under a single
        // heading, however they alternate.
        abschnitt("Dateien", "  " + bis("Datei", 12) + "  was geschieht\n");
        aus("  " + bis(z.datei, 12) + "  " +
            (z.aktion == Aktion::entfernt        ? std::string("wird entfernt (vom Lauf angelegt)")
             : z.aktion == Aktion::zurueckgeholt ? "wird aus " + z.quelle + " zurückgeholt"
                                                 : "wird " + z.hinweis + " zurückgesetzt") +
            "\n");
        break;
      case Aktion::journal_verworfen:
        absatz(std::string("Das Journal ") + "faelreorg.jrn" +
               " eines Laufs, der beim Schreiben des Journals unterbrochen wurde, wird "
               "verworfen; übertragen war noch nichts.");
        break;
      case Aktion::journal_fortgesetzt:
        // The column heads come with its first record: when its deletions had begun, it has
        // only files to delete.
        abschnitt("Ein unterbrochener Übertrag nach " + z.datei + " wird zuerst abgeschlossen", "");
        // Remembers that the heading above went out without column heads; the first record row of
        // the carry-over makes up for it.
        kopf_fehlt_ = true;
        break;
      case Aktion::stammdatei_angelegt:
        absatz("stam.DAT fehlt und würde leer angelegt.");
        break;
      case Aktion::nicht_planbar: {
        // Satz: the entry's record in stam.DAT, which a planned one has as its stanr.
        abschnitt("Aktive Einträge, die nicht geplant werden können",
                  "  " + bis("Satz", 5) + "  " + bis("Name", 20) + "  Grund\n");
        // The number and name take 2+5+2+20+2 = 31 columns, and a long reason continues under its
        // own column. The indent is measured with anzeigebreite, since an umlaut in the name has
        // more bytes than columns and would push it too far.
        const std::string vorn = "  " + bis(z.stanr, 5) + "  " + bis(z.name, 20) + "  ";
        aus(umbrochen(vorn + z.hinweis, zeilenbreite, std::string(anzeigebreite(vorn), ' ')));
        break;
      }
      case Aktion::neu:
        // abschnitt makes the same test itself; asking here first avoids building the title and
        // the column heads anew for each record.
        if (abschnitt_ != neutitel)
          abschnitt(neutitel, "  " + bis("Datei", 12) + "  " + bis("stanr", 5) + "  " +
                                  bis("Name", 20) + "  " + bis("Intervall", 15) + "  fällig\n");
        satzspalten(zeile_, z.datei, z, true);
        zeile_ += '\n';
        aus(zeile_);
        break;
      case Aktion::leer_geloescht:
        abschnitt("Leere Dateien vergangener Monate, die gelöscht werden", "");
        aus("  " + z.datei + "\n");
        break;
      case Aktion::kopie_geloescht:
        abschnitt("Kopien unter einer zweiten Schreibweise (dieselben Bytes), die gelöscht werden",
                  "");
        aus("  " + bis(z.datei, 12) + "  Kopie von " + z.quelle + "\n");
        break;
      case Aktion::uebertragen:
      case Aktion::vorgefunden:
      case Aktion::entfaellt:
      case Aktion::rest_entfaellt:
      case Aktion::geloescht:
        // Rows of a resumed carry-over stay under the heading that journal_fortgesetzt opened. The
        // first row without fortsetzung then starts the section of the ordinary carry-over.
        if (!z.fortsetzung && abschnitt_ != uebertragstitel_)
          abschnitt(uebertragstitel_, kopf_uebertrag());
        if (z.aktion == Aktion::uebertragen || z.aktion == Aktion::vorgefunden ||
            z.aktion == Aktion::entfaellt) {
          // If the resumed carry-over had no records, the flag is still set at the first ordinary
          // one. That one clears it without printing, because its section heading already brought
          // the column heads.
          if (z.fortsetzung && kopf_fehlt_) aus(kopf_uebertrag());
          kopf_fehlt_ = false;
          // Shows the source file, as the target is already named in the title.
          satzspalten(zeile_, z.quelle, z, false);
          zeile_ += z.aktion == Aktion::uebertragen   ? "  übertragen\n"
                    : z.aktion == Aktion::vorgefunden ? "  steht schon darin\n"
                                                      : "  entfällt (geschlossen)\n";
          aus(zeile_);
        }
        if (z.aktion == Aktion::rest_entfaellt)
          aus("  " + bis(z.quelle, 12) + "  unvollständiger Rest von " + z.hinweis + " entfällt\n");
        if (z.aktion == Aktion::geloescht) aus("  " + bis(z.datei, 12) + "  wird gelöscht\n");
        break;
    }
  }

  void ende(const Vorschausumme& s) override {
    // The undo has counts of its own and returns early, so the totals of a reorganisation are not
    // printed with it.
    if (s.ruecknahme) {
      aus("\nSumme: " + anzahl(s.entfernt, "Datei", "Dateien") + " entfernt, " +
          std::to_string(s.zurueckgeholt) + " zurückgeholt, " + std::to_string(s.zurueckgesetzt) +
          " zurückgesetzt.\n");
      if (s.status != 0)
        aus("Die Rücknahme würde mit Code " + std::to_string(s.status) + " enden: " + s.fehler +
            "\n");
      return;
    }
    // umbrochen breaks at blanks only, so the leading line feed stays attached to "Summe:" and
    // gives the empty line before it. It counts as one column, which leaves 78 for the first line.
    std::string summe =
        "\nSumme: " + anzahl(s.neu, "neuer Satz", "neue Sätze") + ", " +
        anzahl(s.uebertragen, "Satz", "Sätze") + " übertragen, " +
        anzahl(s.entfallen, "geschlossener Satz entfällt", "geschlossene Sätze entfallen") + ", " +
        anzahl(s.geloescht, "Datei", "Dateien") + " gelöscht";
    if (s.nicht_planbar > 0)
      summe += ", " + anzahl(s.nicht_planbar, "Eintrag", "Einträge") + " nicht planbar";
    // Records of the resumed carry-over are counted apart and not included in the "übertragen"
    // above. With both counts at zero the clause is left out.
    if (s.fortgesetzt > 0 || s.vorgefunden > 0)
      summe +=
          "; zuvor beim Abschluss des unterbrochenen Übertrags " +
          anzahl(s.fortgesetzt, "Satz", "Sätze") + " übertragen" +
          (s.vorgefunden > 0 ? ", " + anzahl(s.vorgefunden, "stand", "standen") + " schon darin"
                             : "");
    // Shown as dropped, but their file is not deleted: the run ends before.
    if (s.geblieben > 0)
      summe += "; " +
               anzahl(s.geblieben, "geschlossener Satz bleibt", "geschlossene Sätze bleiben") +
               ", weil der Lauf vor dem Löschen " + (s.geblieben == 1 ? "seiner " : "ihrer ") +
               (s.geblieben_dateien == 1 ? "Datei" : "Dateien") + " endet";
    aus(umbrochen(summe + "."));
    // Comes after the totals, which then cover the steps up to the failure.
    if (s.status != 0)
      aus(umbrochen("Der Lauf würde mit Code " + std::to_string(s.status) + " enden: " + s.fehler));
  }

 private:
  static std::string kopf_uebertrag() {
    return "  " + bis("aus", 12) + "  " + bis("stanr", 5) + "  " + bis("Name", 20) + "  " +
           bis("fällig", 10) + "  was\n";
  }
  void absatz(const std::string& text) {
    aus("\n");
    aus(umbrochen(text));
    // A paragraph interrupts the list, so the next row has to print its heading again even when it
    // is of the same kind as before.
    abschnitt_.clear();
  }
  // A title and the column heads, once for each run of rows of one kind.
  void abschnitt(const std::string& titel, const std::string& kopf) {
    if (titel == abschnitt_) return;
    abschnitt_ = titel;
    aus("\n");
    // umbrochen ends its text with a line feed, and kopf brings its own; an empty kopf therefore
    // adds no blank line.
    aus(umbrochen(titel + ":"));
    aus(kopf);
  }

  static constexpr const char* neutitel = "Neue Fälligkeitssätze";
  std::string uebertragstitel_;
  std::string abschnitt_;
  std::string zeile_;
  bool kopf_fehlt_ = false;  // the finished carry-over's column heads are still to come
};

// Writes one line of eight fields for each step, without headings between them or state carried
// from row to row, so that a script can read every line by itself.
class CsvDruck final : public Vorschaudruck {
 public:
  // art_ and trenner_ must come from the same flag. art_ decides which characters force quotes,
  // and a semicolon as separator with the rfc4180 rules would let a value holding one split into
  // two fields.
  CsvDruck(std::function<bool(std::string_view)> schreibe, bool excel)
      : Vorschaudruck(std::move(schreibe)),
        art_(excel ? CsvArt::tabellenkalkulation : CsvArt::rfc4180),
        trenner_(excel ? ';' : ','),
        excel_(excel) {}

  void anfang(std::string_view, std::string_view) override {
    if (excel_) aus("\xef\xbb\xbf");  // the byte order mark tells a spreadsheet it is UTF-8
    // Fixes the order of the columns; the rows in zeile and ende are written by position and must
    // follow it.
    reihe({"aktion", "datei", "quelle", "stanr", "name", "intervall", "faellig", "hinweis"});
  }
  // The undo gets the same columns, so that one reader can take both kinds of preview.
  void anfang_ruecknahme(std::string_view verzeichnis) override { anfang(verzeichnis, {}); }

  void zeile(const Vorschauzeile& z) override {
    std::string_view hinweis = z.hinweis;
    // Declared outside the if below because hinweis is only a view: the string it points to has to
    // live until reihe has written it.
    std::string mit_journal;
    if (z.aktion == Aktion::leer_geloescht) hinweis = "leer";
    if (z.aktion == Aktion::kopie_geloescht) hinweis = "dieselben Bytes";
    // The two journal rows name the journal in their own action word and go without the mark.
    // Elsewhere "12 Bytes" becomes "journal: 12 Bytes", and an empty remark becomes "journal".
    if (z.fortsetzung && z.aktion != Aktion::journal_verworfen &&
        z.aktion != Aktion::journal_fortgesetzt) {
      mit_journal = hinweis.empty() ? "journal" : "journal: " + std::string(hinweis);
      hinweis = mit_journal;
    }
    // The string that iso_datum returns is a temporary, which lives until the end of this
    // statement and so outlasts the call that reads it.
    reihe({csv_wort(z.aktion), z.datei, z.quelle, z.stanr, z.name, z.intervall,
           iso_datum(z.faellig), hinweis});
  }

  void ende(const Vorschausumme& s) override {
    // The CSV has no totals; a run that would succeed adds nothing here. A failure becomes a last
    // row with "fehler" as its action and the message in the remark column, so that it keeps the
    // eight fields.
    if (s.status != 0)
      reihe(
          {"fehler", "", "", "", "", "", "", "Code " + std::to_string(s.status) + ": " + s.fehler});
  }

 private:
  // The views are read during the call and not kept. The number of fields is not checked, so each
  // caller has to pass all eight, empty ones included. text_ is reused and the whole line is
  // handed on in one piece.
  void reihe(std::initializer_list<std::string_view> felder) {
    text_.clear();
    bool erstes = true;
    for (const std::string_view f : felder) {
      if (!erstes) text_ += trenner_;
      erstes = false;
      csv_wert_anhaengen(text_, f, art_);
    }
    text_ += excel_ ? "\r\n" : "\n";
    aus(text_);
  }

  CsvArt art_;
  char trenner_;
  bool excel_;
  std::string text_;
};

}  // namespace

// Chooses the printer by format: csv and excel share one class and differ in its flag. schreibe is
// moved in either branch, but the first one returns, so it is moved only once.
std::unique_ptr<Vorschaudruck> vorschaudruck(Vorschauformat format,
                                             std::function<bool(std::string_view)> schreibe) {
  if (format == Vorschauformat::tabelle)
    return std::make_unique<TabellenDruck>(std::move(schreibe));
  return std::make_unique<CsvDruck>(std::move(schreibe), format == Vorschauformat::excel);
}

}  // namespace fael
