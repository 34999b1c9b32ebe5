// faelbeispiel: writes a sample data directory for trying out the reorganisation: a master
// file with a header record and a dozen standing entries of every interval, the due-date files
// of the three months before today's month with open and closed records, an empty due-date
// file of an older month, and a stand-in qtamain.pbc that shows the directory after the run.
// The same --heute always gives the same bytes.
//
// The stand-in is a copy of faelzeig, which started under the name qtamain.pbc shows the
// directory: a program, so that faelreorg starts it on every system (Windows starts no
// script under that name).
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "beispieldaten.h"
#include "files/dateinamen.h"
#include "files/satz.h"
#include "files/satzaufbau.h"
#include "files/stammdatei.h"
#include "platform/bibliotheksfehler.h"
#include "platform/cp437.h"
#include "platform/namen.h"
#include "platform/system.h"
#include "version.h"
#include "werkzeug.h"

namespace fs = std::filesystem;

namespace {

using fael::werkzeug::anzahl;

constexpr char programm[] = "faelbeispiel";
constexpr char aufruf[] = "Aufruf: faelbeispiel [OPTION]... VERZEICHNIS\n";

constexpr char hilfe[] =
    "Aufruf: faelbeispiel [OPTION]... VERZEICHNIS\n"
    "\n"
    "Legt in VERZEICHNIS (wird bei Bedarf angelegt) Beispieldaten für faelreorg an:\n"
    "  stam.DAT      Kopfsatz und ein Dutzend Einträge mit jedem Intervall, darunter\n"
    "                ein inaktiver und ein abgelaufener\n"
    "  FLjjjjmm.DAT  die Fälligkeitsdateien der drei Monate vor dem laufenden Monat\n"
    "                mit offenen (fl17 \"0\") und erledigten (fl17 \"9\") Sätzen, dazu\n"
    "                eine leere Datei fünf Monate zurück\n"
    "  qtamain.pbc   Ersatz für das Hauptmenü: eine Kopie von faelzeig, die nach der\n"
    "                Reorganisation jede .DAT-Datei des Verzeichnisses zeigt\n"
    "\n"
    "  --heute JJJJ-MM-TT  Stichtag der Beispieldaten (Vorgabe: das heutige Datum);\n"
    "                      gleicher Stichtag, gleiche Dateien; frühestens 1999-06-01\n"
    "  --zeig PFAD         das faelzeig, das als qtamain.pbc kopiert wird (Vorgabe:\n"
    "                      faelzeig neben diesem Programm, sonst aus dem PATH)\n"
    "  -h, --help          diese Hilfe\n"
    "  -V, --version       die Versionsnummer\n"
    "  --                  Ende der Optionen: das nächste Argument ist das\n"
    "                      VERZEICHNIS\n"
    "\n"
    "Enthält VERZEICHNIS schon stam.DAT, FL*.DAT oder qtamain.pbc (Groß- oder\n"
    "Kleinschreibung egal), wird nichts geschrieben.\n"
    "Exit-Status: 0 angelegt, 1 Verzeichnis belegt, faelzeig fehlt oder\n"
    "Schreibfehler, 2 falscher Aufruf, 74 der Bericht ließ sich nicht ausgeben (die\n"
    "Dateien sind angelegt). Siehe faelbeispiel(1).\n";

using namespace fael::beispiel;

// The calendar of the sample's dates and of --heute.
constexpr Monatstage monatstage = monatstage_gregorianisch;

// A standing entry of the sample, its texts in UTF-8.
struct Eintrag {
  std::string sta01;  // customer or supplier
  std::string sta02;  // contract number
  std::string sta03;  // K customer, L supplier
  std::string sta04;  // interval
  std::string sta05;  // amount
  std::string sta06;  // subject
  std::string sta07;  // start date
  std::string sta08;  // end date
  std::string sta09;  // remark
  std::string sta13;  // "1" active, "0" inactive
  int offen;          // its records of the last `offen` past months are still open
};

std::vector<Eintrag> eintraege(Monat jetzt) {
  const int j = jetzt.jahr;
  const Monat jan{j, 1};
  return {
      {"Müller GmbH", "V-10234", "K", "monatlich", "1.250,00", "Miete Lagerhalle",
       datum(1, jan.plus(-12)), datum(31, jan.plus(12 * 2 + 11)), "Dauerauftrag zum Monatsersten",
       "1", 0},
      {"Schäfer & Söhne KG", "V-10311", "K", "monatlich", "89,90", "Wartung EDV",
       datum(31, jan.plus(-12)), datum(31, jan.plus(12 * 3 + 11)), "fällig zum Monatsletzten", "1",
       1},
      {"Bäckerei Hofmann", "V-10452", "K", "vierteljährlich", "420,00", "Gebäudereinigung",
       datum(15, jan.plus(-24 + 10)), datum(31, jan.plus(12 * 4 + 11)), "", "1", 1},
      {"Autohaus Krämer", "V-10598", "L", "halbjährlich", "2.380,00", "Leasingrate Kombi",
       datum(30, jan.plus(-12 + 5)), datum(30, jan.plus(12 * 3 + 5)), "Schlussrate mit Restwert",
       "1", 0},
      {"Stadtwerke Köln", "V-10677", "L", "alle 2 Monate", "312,50", "Abschlag Strom",
       datum(29, jan.plus(-24 + 11)), datum(31, jan.plus(12 * 5 + 11)),
       "Abschlag wird mit der Jahresrechnung angepasst", "1", 2},
      {"Allianz Versicherung", "V-10703", "L", "jährlich", "1.127,40", "Betriebshaftpflicht",
       datum(1, jan.plus(-36 + 2)), datum(28, jan.plus(12 * 7 + 1)), "Police 40-1187-3", "1", 0},
      {"Weber Büroservice", "V-10815", "K", "einmalig", "650,00", "Einrichtung Netzwerk",
       datum(10, jetzt.plus(1)), datum(10, jetzt.plus(1)), "laut Angebot 2291", "1", 0},
      {"Hoffmann Druck OHG", "V-10920", "L", "monatlich", "145,00", "Miete Kopierer",
       datum(1, jan.plus(-24)), datum(31, jan.plus(12 + 11)), "gekündigt, Gerät abgeholt", "0", 0},
      {"Schulz Transporte", "V-11002", "K", "monatlich", "780,00", "Stellplatzmiete",
       datum(1, jan.plus(-24)), monatsende(jetzt.plus(-2), monatstage),
       "ausgelaufen, Mahnung offen", "1", 3},
      {"Lehmann Immobilien", "V-11045", "L", "vierteljährlich", "3.600,00", "Büromiete",
       datum(31, jan.plus(-12 + 2)), datum(31, jan.plus(12 * 4 + 11)), "Nebenkosten gesondert", "1",
       1},
      {"Günther Haustechnik", "V-11118", "K", "jährlich", "540,00", "Wartung Heizung",
       datum(20, jetzt.plus(-24)), datum(31, jan.plus(12 * 5 + 11)), "", "1", 1},
      {"Neumann Software", "V-11230", "K", "monatlich", "49,00", "Lizenz Buchhaltung",
       datum(1, jetzt.plus(2)), datum(31, jan.plus(12 * 2 + 11)), "neuer Vertrag", "1", 0},
      {"Becker Elektro", "V-11307", "K", "einmalig", "1.980,00", "Umbau Beleuchtung",
       datum(5, jetzt.plus(-2)), datum(5, jetzt.plus(-2)), "Abnahme erfolgt", "1", 0},
  };
}

// A field value in code page 437; a sample text that does not fit its field is a mistake in
// this program, not something to cut silently.
template <std::size_t Laenge>
void setze(fael::Satz<Laenge>& satz, fael::FeldNr nr, std::string_view utf8) {
  const std::string text = fael::utf8_nach_cp437(utf8);
  if (text.size() > fael::faelfelder[nr].breite) {
    throw std::logic_error("Beispieltext zu lang für " + std::string(fael::faelfelder[nr].name) +
                           ": " + std::string(utf8));
  }
  satz.setze(nr, text);
}

fael::Stamsatz stamsatz(const Eintrag& e) {
  using namespace fael;
  Stamsatz satz = leersatz();
  const std::pair<FeldNr, const std::string*> felder[] = {
      {sta01, &e.sta01}, {sta02, &e.sta02}, {sta03, &e.sta03}, {sta04, &e.sta04}, {sta05, &e.sta05},
      {sta06, &e.sta06}, {sta07, &e.sta07}, {sta08, &e.sta08}, {sta09, &e.sta09}, {sta13, &e.sta13},
  };
  for (const auto& [nr, wert] : felder) setze(satz, nr, *wert);
  return satz;
}

// A path as the platform and the messages take it: UTF-8 (on Windows not the ANSI code page).
std::string utf8(const fs::path& pfad) {
  const std::u8string text = pfad.u8string();
  return std::string(text.begin(), text.end());
}

// The files of DIR that this program would write or that hold a user's data.
std::vector<std::string> belegte_namen(fael::Plattform& plattform, const fs::path& verzeichnis) {
  std::vector<std::string> belegt;
  for (const std::string& name : plattform.eintraege(utf8(verzeichnis))) {
    const std::string k = fael::klein_geschrieben(name);
    if (fael::gleicher_name(name, fael::stamname) || fael::gleicher_name(name, fael::hauptmenue) ||
        (k.starts_with("fl") && k.ends_with(".dat") && k.size() >= 6))
      belegt.push_back(name);
  }
  return belegt;
}

// The directory and every missing one on the way to it, one after the other, so that a
// failure names the one that could not be made. Throws Fehler.
void verzeichnis_anlegen(const fs::path& ziel) {
  // From the root (/, D:\, a drive's current directory D:) on, which is there: a drive letter
  // alone is no directory to make.
  fs::path weg = ziel.root_path();
  for (const fs::path& teil : ziel.relative_path()) {
    weg /= teil;
    std::error_code fehler;
    const fs::file_status status = fs::status(weg, fehler);
    if (status.type() == fs::file_type::not_found) {
      if (fs::create_directory(weg, fehler); fehler)
        throw fael::systemfehler("anlegen", utf8(weg), fehler);
    } else if (fehler) {
      throw fael::systemfehler("verzeichnis lesen", utf8(weg), fehler);
    } else if (!fs::is_directory(status)) {
      throw fael::Fehler(fael::code::pfad_fehlt, utf8(weg) + " ist kein Verzeichnis");
    }
  }
}

// A new file of the sample, written through the platform so that a failure reads as the
// reorganisation's do.
void schreibe(fael::Plattform& plattform, const fs::path& pfad, std::string_view bytes) {
  const std::unique_ptr<fael::Datei> datei = plattform.oeffnen(utf8(pfad), true);
  if (!bytes.empty()) datei->schreiben(0, std::span<const char>(bytes.data(), bytes.size()));
  datei->schliessen();
}

template <std::size_t Laenge>
void schreibe(fael::Plattform& plattform, const fs::path& pfad,
              const std::vector<fael::Satz<Laenge>>& saetze) {
  std::string bytes;
  for (const auto& satz : saetze) bytes.append(satz.bytes.data(), Laenge);
  schreibe(plattform, pfad, bytes);
}

#if defined(_WIN32)
constexpr char zeig_datei[] = "faelzeig.exe";
constexpr char pfad_trenner = ';';
#else
constexpr char zeig_datei[] = "faelzeig";
constexpr char pfad_trenner = ':';
#endif

bool ist_datei(const fs::path& pfad) {
  std::error_code fehler;
  return fs::is_regular_file(pfad, fehler);
}

// faelzeig beside this program: in the directory of the program's path, or, when it was
// started by its bare name, in the first directory of PATH that holds faelzeig (on Windows
// the current directory first, as the command line searches).
std::optional<fs::path> zeig_neben(const char* argv0) {
  const fs::path selbst = argv0 != nullptr ? argv0 : "";
  std::error_code fehler;
  if (selbst.has_parent_path()) {
    const fs::path pfad = fs::absolute(selbst.parent_path() / zeig_datei, fehler);
    if (!fehler && ist_datei(pfad)) return pfad;
    return std::nullopt;
  }
  std::vector<fs::path> orte;
#if defined(_WIN32)
  orte.push_back(fs::current_path(fehler));
#endif
  const char* path = std::getenv("PATH");
  for (std::string_view rest = path != nullptr ? path : ""; !rest.empty();) {
    const std::size_t ende = std::min(rest.find(pfad_trenner), rest.size());
    if (ende > 0) orte.emplace_back(std::string(rest.substr(0, ende)));
    rest.remove_prefix(std::min(ende + 1, rest.size()));
  }
  for (const fs::path& ort : orte) {
    const fs::path pfad = fs::absolute(ort / zeig_datei, fehler);
    if (!fehler && ist_datei(pfad)) return pfad;
  }
  return std::nullopt;
}

// The stand-in main menu: a copy of faelzeig, which shows the directory when it is started
// under this name. Copied by the library, which opens faelzeig only for reading: it may be
// running meanwhile.
void hauptmenue_anlegen(const fs::path& menue, const fs::path& zeig) {
  std::error_code fehler;
  fs::copy_file(zeig, menue, fs::copy_options::overwrite_existing, fehler);
  if (fehler) {
    const bool lesbar = std::ifstream(zeig, std::ios::binary).good();
    throw lesbar ? fael::systemfehler("anlegen", utf8(menue), fehler)
                 : fael::systemfehler("lesen", utf8(zeig), fehler);
  }
  using fs::perms;
  fs::permissions(menue,
                  perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                      perms::others_exec,
                  fehler);
  if (fehler) throw fael::systemfehler("schreiben", utf8(menue), fehler);
}

// Writes the sample and returns the report of what it wrote.
std::string anlegen(fael::Plattform& plattform, const fs::path& verzeichnis, Monat jetzt, int tag,
                    const fs::path& zeig) {
  const std::vector<Eintrag> liste = eintraege(jetzt);

  std::vector<fael::Stamsatz> stamm{kopfsatz(datum(tag, jetzt), "Beispielmandant")};
  setze(stamm.front(), fael::sta09, "Satz 1 ist der Kopfsatz der Stammdatei, kein Termin.");
  for (const Eintrag& e : liste) stamm.push_back(stamsatz(e));

  // The due-date files of the three past months, as a run in each of them would have
  // planned them; since then the reorganisation has not run.
  struct Vergangen {
    Monat monat;
    std::vector<fael::Faelsatz> saetze;
    std::size_t offen = 0;
  };
  std::vector<Vergangen> vergangen;
  for (int zurueck = 3; zurueck >= 1; --zurueck) {
    Vergangen v{jetzt.plus(-zurueck), {}};
    for (std::size_t i = 0; i < liste.size(); ++i) {
      if (!faellig(stamm[i + 1], v.monat)) continue;
      const bool offen = zurueck <= liste[i].offen;
      v.saetze.push_back(faelsatz(stamm[i + 1], static_cast<int>(i + 2), v.monat, offen));
      v.offen += offen ? 1 : 0;
    }
    vergangen.push_back(std::move(v));
  }
  const Monat leer = jetzt.plus(-5);

  schreibe(plattform, verzeichnis / fael::stamname, stamm);
  schreibe(plattform, verzeichnis / (fael::faelvorsilbe + leer.text() + fael::faelendung),
           std::vector<fael::Faelsatz>{});
  for (const Vergangen& v : vergangen)
    schreibe(plattform, verzeichnis / (fael::faelvorsilbe + v.monat.text() + fael::faelendung),
             v.saetze);
  hauptmenue_anlegen(verzeichnis / fael::hauptmenue, zeig);

  std::string bericht = "Beispieldaten zum " + datum(tag, jetzt) + " in " + utf8(verzeichnis) +
                        ":\n" + "  stam.DAT      " + anzahl(stamm.size(), "Satz", "Sätze") +
                        ": Kopfsatz und " + anzahl(liste.size(), "Eintrag", "Einträge") + "\n" +
                        "  FL" + leer.text() + ".DAT  leer\n";
  for (const Vergangen& v : vergangen)
    bericht += "  FL" + v.monat.text() + ".DAT  " + anzahl(v.saetze.size(), "Satz", "Sätze") +
               ", " + std::to_string(v.offen) + " offen\n";
  bericht += "  qtamain.pbc   Ersatz für das Hauptmenü, eine Kopie von " + utf8(zeig) + "\n";
  return bericht;
}

}  // namespace

int main(int argc, char** argv) {
  const std::unique_ptr<fael::Plattform> plattform = fael::system_plattform();
  const auto falsch = [&](const std::string& problem) {
    return fael::werkzeug::falscher_aufruf(*plattform, programm, aufruf, problem);
  };
  const auto antwort = [&](const std::string& text) {
    return fael::werkzeug::antworten(*plattform, programm, text);
  };
  const auto fehler = [&](const std::string& text) {
    plattform->text_ausgeben(true, std::string(programm) + ": " + text + "\n");
    return 1;
  };

  std::optional<std::string> verzeichnis;
  std::optional<std::string> heute;
  std::optional<std::string> zeig;
  bool optionen = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (optionen && (arg == "--help" || arg == "-h")) return antwort(hilfe);
    if (optionen && (arg == "--version" || arg == "-V"))
      return antwort(std::string(programm) + " " + FAEL_VERSION + "\n");
    if (optionen && arg == "--") {
      optionen = false;
    } else if (optionen && (arg.starts_with("--heute") || arg.starts_with("--zeig"))) {
      const std::string name = arg.substr(0, arg.find('='));
      if (name != "--heute" && name != "--zeig") return falsch("unbekannte Option '" + arg + "'");
      std::optional<std::string>& wert = name == "--heute" ? heute : zeig;
      if (wert) return falsch(name + " zweimal angegeben");
      if (arg.size() > name.size()) {
        wert = arg.substr(name.size() + 1);
      } else if (i + 1 < argc) {
        wert = argv[++i];
      } else {
        return falsch(name + " ohne Wert");
      }
      if (wert->empty()) return falsch(name + " ohne Wert");
    } else if (optionen && arg.starts_with("-") && arg != "-") {
      return falsch("unbekannte Option '" + arg + "'");
    } else if (verzeichnis) {
      return falsch("mehr als ein VERZEICHNIS: '" + *verzeichnis + "' und '" + arg + "'");
    } else {
      verzeichnis = arg;
    }
  }
  if (!verzeichnis) return falsch("kein VERZEICHNIS angegeben");
  if (verzeichnis->empty()) return falsch("VERZEICHNIS ist leer");

  Stichtag stichtag{};
  if (heute) {
    const std::optional<Stichtag> gelesen = lies_stichtag(*heute, monatstage, 0, 9999);
    if (!gelesen) return falsch("--heute '" + *heute + "' ist kein Datum JJJJ-MM-TT");
    stichtag = *gelesen;
  } else if (const int status = bestimme_stichtag(programm, heute, monatstage, 0, 9999, stichtag)) {
    return status;
  }
  const Monat jetzt = stichtag.monat;
  const int tag = stichtag.tag;
  // The oldest sample file lies five months back and must still be a month the carry-over
  // visits (from January 1999 on); the file names have room for four-digit years.
  if (jetzt.laufend() < Monat{1999, 6}.laufend() || jetzt.jahr > 9992)
    return falsch("Stichtag " + datum(tag, jetzt) + " außerhalb von 01.06.1999 bis 31.12.9992");

  fs::path faelzeig;
  if (zeig) {
    std::error_code f;
    faelzeig = fs::absolute(*zeig, f);  // qtamain.pbc is written elsewhere
    if (f || !ist_datei(faelzeig)) return fehler("--zeig " + *zeig + ": keine Datei");
  } else if (const auto gefunden = zeig_neben(argc > 0 ? argv[0] : nullptr)) {
    faelzeig = *gefunden;
  } else {
    return fehler(std::string(zeig_datei) +
                  " weder neben diesem Programm noch im PATH gefunden; mit --zeig PFAD angeben");
  }

  std::string bericht;
  try {
    const fs::path ziel = *verzeichnis;
    verzeichnis_anlegen(ziel);
    const std::vector<std::string> belegt = belegte_namen(*plattform, ziel);
    if (!belegt.empty()) {
      return fehler(utf8(ziel) + " enthält schon " + belegt.front() +
                    (belegt.size() > 1 ? " und weitere Dateien" : "") +
                    "; es wird nichts überschrieben");
    }
    bericht = anlegen(*plattform, ziel, jetzt, tag, faelzeig);
  } catch (const std::exception& e) {  // Fehler, or a sample text too long: a mistake here
    return fehler(e.what());
  }
  // The report is the output asked for: a failure to write it is a failure.
  if (plattform->text_ausgeben(false, bericht)) return 0;
  return fael::werkzeug::ausgabefehler(*plattform, programm);
}
