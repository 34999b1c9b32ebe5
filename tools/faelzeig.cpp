// faelzeig: shows the files faelreorg reads and writes: the master file and the monthly
// due-date files as a readable table or as CSV with every field, the carry-over journal line
// by line with whether it checks out. Field texts are trimmed like the reorganisation trims
// them and converted from code page 437 to UTF-8. Files are found as faelreorg finds them,
// without regard to letter case, through the platform.
//
// Started under the name qtamain.pbc without arguments (faelbeispiel puts a copy there), it
// is the sample directory's stand-in main menu: it shows every .DAT file of the current
// directory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/dateinamen.h"
#include "files/faelligkeitsdatei.h"
#include "files/satzaufbau.h"
#include "frame/tabelle.h"
#include "platform/namen.h"
#include "platform/system.h"
#include "reorg/journal.h"
#include "reorg/uebertrag.h"
#include "version.h"
#include "werkzeug.h"

namespace {

using fael::werkzeug::anzahl;

constexpr char programm[] = "faelzeig";
constexpr char aufruf[] = "Aufruf: faelzeig [OPTION]... DATEI...\n";

constexpr char hilfe[] =
    "Aufruf: faelzeig [OPTION]... DATEI...\n"
    "\n"
    "Zeigt die Dateien, die faelreorg liest und schreibt: die Stammdatei (stam.DAT)\n"
    "und Fälligkeitsdateien (FLjjjjmm.DAT) satzweise, eine Zeile je Satz mit der\n"
    "Satznummer vorn, und das Journal des Übertrags (faelreorg.jrn) Zeile für Zeile\n"
    "mit dem Vermerk, ob es stimmt. Die Felder erscheinen ohne die Blanks am Ende,\n"
    "ein Feld, das mit NUL beginnt, leer; Codepage 437 wird als UTF-8 ausgegeben.\n"
    "Dateinamen werden wie von faelreorg ohne Rücksicht auf Groß- und\n"
    "Kleinschreibung gefunden.\n"
    "\n"
    "Die Dateiart folgt aus dem Namen: stam*.DAT ist die Stammdatei (333 Bytes je\n"
    "Satz), FL*.DAT eine Fälligkeitsdatei (358 Bytes je Satz), faelreorg.jrn das\n"
    "Journal.\n"
    "  --stam            jede DATEI als Stammdatei lesen\n"
    "  --fael            jede DATEI als Fälligkeitsdatei lesen\n"
    "  --format=tabelle  als Tabelle (Vorgabe)\n"
    "  --format=csv, --csv\n"
    "                    alle Felder als CSV nach RFC 4180 (Komma, UTF-8), für\n"
    "                    Skripte\n"
    "  --format=excel    alle Felder als CSV für Excel und LibreOffice Calc:\n"
    "                    Semikolon, UTF-8 mit Byte-Order-Mark, Zeilenende CRLF;\n"
    "                    öffnet sich mit einem Doppelklick richtig\n"
    "  -h, --help        diese Hilfe\n"
    "  -V, --version     die Versionsnummer\n"
    "  --                Ende der Optionen: jedes weitere Argument ist eine DATEI\n"
    "\n"
    "CSV ist eine Tabelle für alle DATEIen: die Spalten datei und nr, dann die\n"
    "Felder sta01 bis sta13 und, sobald eine Fälligkeitsdatei dabei ist, stanr, ttf,\n"
    "fl16, fl17 und drehdat (als JJJJ-MM-TT). Ein unvollständiger Rest am Dateiende\n"
    "wird auf stderr gemeldet; ein Journal lässt sich nur als Tabelle zeigen.\n"
    "\n"
    "Exit-Status: 0 alles gezeigt, 1 eine DATEI nicht gefunden, nicht lesbar oder\n"
    "ihre Art nicht erkennbar, 2 falscher Aufruf, 74 die Ausgabe schlug fehl (voller\n"
    "Datenträger, geschlossene Ausgabe). Siehe faelzeig(1).\n";

enum class Art { unbekannt, stam, fael, protokoll };
enum class Format { tabelle, csv, excel };

struct Optionen {
  Art art = Art::unbekannt;  // unbekannt: from each file's name
  Format format = Format::tabelle;
  std::vector<std::string> dateien;
};

bool endet_mit_dat(std::string_view name) {
  return name.size() >= 4 && fael::gleicher_name(name.substr(name.size() - 4), ".dat");
}

bool beginnt_mit(std::string_view name, std::string_view anfang) {
  return name.size() >= anfang.size() && fael::gleicher_name(name.substr(0, anfang.size()), anfang);
}

Art art_aus_name(const std::string& pfad) {
  const std::string name = std::filesystem::path(pfad).filename().string();
  if (fael::gleicher_name(name, fael::journalname)) return Art::protokoll;
  if (beginnt_mit(name, "stam") && endet_mit_dat(name)) return Art::stam;
  if (beginnt_mit(name, "fl") && endet_mit_dat(name)) return Art::fael;
  return Art::unbekannt;
}

std::size_t satzlaenge(Art art) { return art == Art::stam ? fael::stamlaenge : fael::faellaenge; }

// The records the reorganisation reads: whole ones, and in a due-date file none made of the
// zero bytes at its end.
std::size_t ganze_saetze(std::string_view inhalt, Art art) {
  return art == Art::fael ? fael::ganze_faelsaetze(inhalt) : inhalt.size() / fael::stamlaenge;
}

std::string restvermerk(std::size_t rest) {
  return anzahl(rest, "Byte", "Bytes") + " unvollständiger Rest";
}

class Zeiger {
 public:
  explicit Zeiger(fael::Plattform& plattform) : p_(plattform) {}

  // Standard output; once a write has failed, nothing more is written.
  void aus(const std::string& text) { ganz_ = ganz_ && p_.text_ausgeben(false, text); }
  // False when some of the output could not be written.
  bool ausgabe_ganz() const { return ganz_; }
  void meldung(const std::string& name, const std::string& text) {
    p_.text_ausgeben(true, std::string(programm) + ": " + name + ": " + text + "\n");
  }

  // The bytes of a file, found without regard to letter case; nullopt after a message.
  std::optional<std::string> lies(const std::string& name) {
    try {
      std::unique_ptr<fael::Datei> datei = p_.oeffnen(name, false);
      if (!datei) {
        meldung(name, "nicht gefunden");
        return std::nullopt;
      }
      std::string inhalt(static_cast<std::size_t>(datei->laenge()), '\0');
      if (!inhalt.empty()) inhalt.resize(datei->lesen(0, std::span<char>(inhalt)));
      datei->schliessen();
      return inhalt;
    } catch (const fael::Fehler& f) {
      std::error_code fehler;
      if (f.code() == fael::code::pfad_fehlt) {
        meldung(name, "nicht gefunden");
      } else if (std::filesystem::is_directory(name, fehler)) {
        meldung(name, "ist ein Verzeichnis, keine Datei");
      } else {
        meldung(name, "nicht lesbar (" + std::string(f.what()) + ", Code " +
                          std::to_string(f.code()) + ")");
      }
      return std::nullopt;
    }
  }

  // The records of a master or due-date file as a table under a line that names the file.
  void tabelle(const std::string& name, const std::string& inhalt, Art art) {
    using namespace fael;
    const std::size_t laenge = satzlaenge(art);
    const std::size_t saetze = ganze_saetze(inhalt, art);
    const std::size_t rest = inhalt.size() - saetze * laenge;
    std::string text = name + ": " + (art == Art::stam ? "Stammdatei" : "Fälligkeitsdatei") + ", " +
                       anzahl(saetze, "Satz", "Sätze");
    if (rest > 0) text += " + " + restvermerk(rest);
    text += '\n';
    if (saetze > 0) {
      // What fits 80 columns (every field is in the CSV). Due files: which entry and its
      // interval, the due day, status and date, the entry's name. The master file: the active
      // flag, interval and dates, the name.
      const std::vector<FeldNr> spalten =
          art == Art::fael ? std::vector<FeldNr>{stanr, sta04, ttf, fl16, fl17, drehdat, sta01}
                           : std::vector<FeldNr>{sta13, sta04, sta07, sta08, sta01};
      Tabelle t;
      t.kopf.emplace_back("Nr");
      for (FeldNr nr : spalten) t.kopf.emplace_back(faelfelder[nr].name);
      t.ausrichtung = {Ausrichtung::rechts};
      for (std::size_t n = 0; n < saetze; ++n) {
        const std::string_view satz = std::string_view(inhalt).substr(n * laenge, laenge);
        std::vector<std::string> zeile{std::to_string(n + 1)};
        for (FeldNr nr : spalten) zeile.push_back(feldanzeige(satz, nr));
        t.zeilen.push_back(std::move(zeile));
      }
      text += als_text(t);
    }
    aus(text);
  }

  // The journal's lines as they stand, then whether it checks out and what it says.
  void protokoll(const std::string& name, const std::string& inhalt) {
    std::vector<std::string> zeilen;
    bool ohne_ende = false;
    for (std::size_t anfang = 0; anfang < inhalt.size();) {
      std::size_t ende = inhalt.find('\n', anfang);
      ohne_ende = ende == std::string::npos;
      if (ohne_ende) ende = inhalt.size();
      zeilen.push_back(lesbar(std::string_view(inhalt).substr(anfang, ende - anfang)));
      anfang = ende + 1;
    }
    if (ohne_ende) zeilen.back() += "   (ohne Zeilenende)";
    fael::Tabelle t;
    t.ausrichtung = {fael::Ausrichtung::rechts};
    for (std::size_t i = 0; i < zeilen.size(); ++i)
      t.zeilen.push_back({std::to_string(i + 1), zeilen[i]});

    std::string text = name + ": Journal des Übertrags, " +
                       anzahl(zeilen.size(), "Zeile", "Zeilen") + "\n" + fael::als_text(t, "  ");
    const fael::GelesenesJournal g = fael::dekodieren(inhalt);
    switch (g.zustand) {
      case fael::GelesenesJournal::gueltig:
        text += "Stimmt: Übertrag nach " + g.journal.ziel + " (vorher " +
                anzahl(g.journal.ziellaenge, "Byte", "Bytes") + ") aus " +
                anzahl(g.journal.quellen.size(), "Datei", "Dateien") +
                ". Der nächste Lauf von faelreorg bringt ihn zu Ende.\n";
        break;
      case fael::GelesenesJournal::zerrissen:
        if (const std::string grund = schon_uebertragen(name, g); !grund.empty())
          text +=
              "Abgeschnitten oder überschrieben, aber der Übertrag hatte schon begonnen: " + grund +
              ". faelreorg endet mit Code 90 und ändert nichts; siehe faelreorg(1).\n";
        else
          text +=
              "Beim Schreiben abgebrochen, es war noch nichts übertragen. Der nächste Lauf von "
              "faelreorg verwirft es.\n";
        break;
      case fael::GelesenesJournal::ungueltig:
        text +=
            "Stimmt nicht: vollständig, aber verändert (Aufbau oder Prüfsumme). faelreorg endet "
            "mit Code 90 und ändert nichts; siehe faelreorg(1).\n";
        break;
    }
    aus(text);
  }

 private:
  // Whether a journal that reads as torn came after records were carried, as faelreorg tells
  // it from the files of the journal's directory on today's date.
  std::string schon_uebertragen(const std::string& name, const fael::GelesenesJournal& g) {
    try {
      const std::size_t trenner = name.find_last_of("/\\");
      const std::string verzeichnis =
          trenner == std::string::npos ? p_.arbeitsverzeichnis() : name.substr(0, trenner);
      fael::Datenverzeichnis dv(p_, verzeichnis);
      const fael::Datum heute = p_.heute();
      return fael::schon_uebertragen(dv, g, heute.jahr * 100.0 + heute.monat);
    } catch (const fael::Fehler&) {
      return {};  // the files cannot be read: the run itself will tell
    }
  }

  // Printable ASCII as it is, a backslash and every other byte as \xNN.
  static std::string lesbar(std::string_view zeile) {
    static constexpr char ziffern[] = "0123456789abcdef";
    std::string aus;
    for (const char c : zeile) {
      const auto b = static_cast<unsigned char>(c);
      if (b >= 0x20 && b < 0x7F && b != '\\') {
        aus += c;
      } else {
        aus += "\\x";
        aus += ziffern[b >> 4];
        aus += ziffern[b & 0xF];
      }
    }
    return aus;
  }

  fael::Plattform& p_;
  bool ganz_ = true;
};

// Every file as a table, one after the other. False when one could not be shown.
bool als_tabellen(Zeiger& zeiger, const Optionen& o) {
  bool alles = true;
  bool erste = true;
  for (const std::string& name : o.dateien) {
    if (!zeiger.ausgabe_ganz()) break;
    const std::optional<std::string> inhalt = zeiger.lies(name);
    if (!inhalt) {
      alles = false;
      continue;
    }
    const Art art = o.art != Art::unbekannt ? o.art : art_aus_name(name);
    if (art == Art::unbekannt) {
      zeiger.meldung(name,
                     "Dateiart nicht erkennbar (stam*.DAT, FL*.DAT oder faelreorg.jrn); --stam "
                     "oder --fael angeben");
      alles = false;
      continue;
    }
    if (!erste) zeiger.aus("\n");
    erste = false;
    if (art == Art::protokoll) {
      zeiger.protokoll(name, *inhalt);
    } else {
      zeiger.tabelle(name, *inhalt, art);
    }
  }
  return alles;
}

// Every file's records in one CSV table. False when one could not be shown.
bool als_csv(Zeiger& zeiger, const Optionen& o, fael::CsvArt csvart) {
  using namespace fael;
  std::vector<Art> arten;
  for (const std::string& name : o.dateien)
    arten.push_back(o.art != Art::unbekannt ? o.art : art_aus_name(name));
  // The fields of a due record as soon as one due-date file is among them.
  const std::size_t feldanzahl = std::find(arten.begin(), arten.end(), Art::fael) != arten.end()
                                     ? faelfelder.size()
                                     : stamfeldanzahl;
  Tabelle t;
  t.kopf = {"datei", "nr"};
  for (std::size_t i = 0; i < feldanzahl; ++i) t.kopf.emplace_back(faelfelder[i].name);

  bool alles = true;
  for (std::size_t d = 0; d < o.dateien.size(); ++d) {
    const std::string& name = o.dateien[d];
    const std::optional<std::string> inhalt = zeiger.lies(name);
    if (!inhalt) {
      alles = false;
      continue;
    }
    if (arten[d] == Art::unbekannt || arten[d] == Art::protokoll) {
      zeiger.meldung(name, arten[d] == Art::protokoll
                               ? "ein Journal hat keine Sätze und lässt sich nur "
                                 "als Tabelle zeigen"
                               : "Dateiart nicht erkennbar (stam*.DAT oder FL*.DAT); --stam "
                                 "oder --fael angeben");
      alles = false;
      continue;
    }
    const std::size_t laenge = satzlaenge(arten[d]);
    const std::size_t saetze = ganze_saetze(*inhalt, arten[d]);
    if (const std::size_t rest = inhalt->size() - saetze * laenge; rest > 0)
      zeiger.meldung(name, "unvollständiger Rest von " + anzahl(rest, "Byte", "Bytes") +
                               " am Ende, nicht in der Tabelle");
    const std::size_t felder = arten[d] == Art::stam ? stamfeldanzahl : faelfelder.size();
    for (std::size_t n = 0; n < saetze; ++n) {
      const std::string_view satz = std::string_view(*inhalt).substr(n * laenge, laenge);
      std::vector<std::string> zeile{name, std::to_string(n + 1)};
      for (std::size_t i = 0; i < feldanzahl; ++i)
        zeile.push_back(i < felder ? csv_feldwert(satz, static_cast<FeldNr>(i)) : "");
      t.zeilen.push_back(std::move(zeile));
    }
  }
  zeiger.aus(fael::als_csv(t, csvart));
  return alles;
}

// The stand-in main menu: the .DAT files of the current directory with their sizes, then
// each one shown.
int hauptmenue_ersatz(fael::Plattform& plattform, Zeiger& zeiger) {
  std::string text = std::string(fael::hauptmenue) +
                     ": Ersatz für das Hauptmenü – Verzeichnis nach der Reorganisation:\n";
  Optionen o;
  try {
    const std::string verzeichnis = plattform.arbeitsverzeichnis() + plattform.trenner();
    std::vector<std::string> namen = plattform.eintraege(verzeichnis);
    std::sort(namen.begin(), namen.end());
    for (const std::string& name : namen) {
      if (!endet_mit_dat(name)) continue;
      std::unique_ptr<fael::Datei> datei;
      try {
        datei = plattform.oeffnen(verzeichnis + name, false);
      } catch (const fael::Fehler&) {
        continue;  // a directory, or not to be opened: no data file to show
      }
      if (!datei) continue;
      std::string zeile = "  " + name;
      zeile.resize(std::max<std::size_t>(zeile.size(), 16), ' ');
      std::string groesse = std::to_string(datei->laenge());
      groesse.insert(0, groesse.size() < 8 ? 8 - groesse.size() : 0, ' ');
      text += zeile + " " + groesse + (datei->laenge() == 1 ? " Byte\n" : " Bytes\n");
      o.dateien.push_back(name);
    }
  } catch (const fael::Fehler& f) {
    plattform.text_ausgeben(true, std::string(fael::hauptmenue) + ": " + f.what() + "\n");
    return 1;
  }
  zeiger.aus(text);
  bool alles = true;
  for (const std::string& name : o.dateien) {
    zeiger.aus("\n");
    Optionen einzeln;
    einzeln.dateien = {name};
    alles = als_tabellen(zeiger, einzeln) && alles;
  }
  if (!zeiger.ausgabe_ganz()) return fael::werkzeug::ausgabefehler(plattform, fael::hauptmenue);
  return alles ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::unique_ptr<fael::Plattform> plattform = fael::system_plattform();
  Zeiger zeiger(*plattform);
  const auto falsch = [&](const std::string& problem) {
    return fael::werkzeug::falscher_aufruf(*plattform, programm, aufruf, problem);
  };

  if (argc == 1 && argv[0] != nullptr &&
      fael::gleicher_name(std::filesystem::path(argv[0]).filename().string(), fael::hauptmenue))
    return hauptmenue_ersatz(*plattform, zeiger);

  Optionen o;
  std::string art_option;     // the option that set the kind, once it is given
  std::string format_option;  // the same for the format
  bool optionen = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionen || arg == "-" || !arg.starts_with("-")) {
      o.dateien.push_back(arg);
    } else if (arg == "--") {
      optionen = false;
    } else if (arg == "--help" || arg == "-h") {
      return fael::werkzeug::antworten(*plattform, programm, hilfe);
    } else if (arg == "--version" || arg == "-V") {
      return fael::werkzeug::antworten(*plattform, programm,
                                       std::string(programm) + " " + FAEL_VERSION + "\n");
    } else if (arg == "--stam" || arg == "--fael") {
      if (!art_option.empty())
        return falsch(art_option == arg ? arg + " zweimal angegeben"
                                        : art_option + " und " + arg + " schließen sich aus");
      art_option = arg;
      o.art = arg == "--stam" ? Art::stam : Art::fael;
    } else if (arg == "--csv" || arg.starts_with("--format")) {
      std::string wert = "csv";
      if (arg == "--format") {
        if (i + 1 == argc) return falsch("--format ohne Wert (tabelle, csv oder excel)");
        wert = argv[++i];
      } else if (arg.starts_with("--format=")) {
        wert = arg.substr(9);
      } else if (arg != "--csv") {
        return falsch("unbekannte Option '" + arg + "'");
      }
      const std::string name = arg == "--csv" ? arg : "--format=" + wert;
      if (!format_option.empty())
        return falsch(format_option == name
                          ? name + " zweimal angegeben"
                          : "Format zweimal angegeben: " + format_option + " und " + name);
      format_option = name;
      if (wert == "tabelle") {
        o.format = Format::tabelle;
      } else if (wert == "csv") {
        o.format = Format::csv;
      } else if (wert == "excel") {
        o.format = Format::excel;
      } else {
        return falsch("unbekanntes Format '" + wert + "' (tabelle, csv oder excel)");
      }
    } else {
      return falsch("unbekannte Option '" + arg + "'");
    }
  }
  if (o.dateien.empty()) return falsch("keine DATEI angegeben");

  const bool alles = o.format == Format::tabelle
                         ? als_tabellen(zeiger, o)
                         : als_csv(zeiger, o,
                                   o.format == Format::csv ? fael::CsvArt::rfc4180
                                                           : fael::CsvArt::tabellenkalkulation);
  // The tables are the output asked for: a failure to write them is the failure that counts.
  if (!zeiger.ausgabe_ganz()) return fael::werkzeug::ausgabefehler(*plattform, programm);
  return alles ? 0 : 1;
}
