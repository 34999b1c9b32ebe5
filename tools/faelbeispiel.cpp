// beispiel: writes a sample data directory for trying out the reorganisation: a master file
// with a header record and a dozen standing entries of every interval, the due-date files of
// the three months before today's month with open and closed records, an empty due-date file
// of an older month, and a stand-in qtamain.pbc that shows the directory after the run.
// The same --heute always gives the same bytes.
#include <cctype>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "beispieldaten.h"
#include "dates/datum.h"
#include "files/satz.h"
#include "files/satzaufbau.h"
#include "platform/cp437.h"

namespace fs = std::filesystem;

namespace {

constexpr char aufruf[] = "Aufruf: beispiel VERZEICHNIS [--heute JJJJ-MM-TT] [--zeig PFAD]\n";

constexpr char hilfe[] =
    "Aufruf: beispiel VERZEICHNIS [--heute JJJJ-MM-TT] [--zeig PFAD]\n"
    "\n"
    "Legt in VERZEICHNIS (wird bei Bedarf angelegt) Beispieldaten fuer faelreorg an:\n"
    "  stam.DAT      Kopfsatz und ein Dutzend Eintraege mit jedem Intervall, darunter ein\n"
    "                inaktiver und ein abgelaufener\n"
    "  FLjjjjmm.DAT  die Faelligkeitsdateien der drei Monate vor dem laufenden Monat mit\n"
    "                offenen (fl17 \"0\") und erledigten (fl17 \"9\") Saetzen, dazu eine leere\n"
    "                Datei fuenf Monate zurueck\n"
    "  qtamain.pbc   Ersatz fuer das Hauptmenue: zeigt nach der Reorganisation jede .DAT-Datei\n"
    "                mit faelzeig\n"
    "\n"
    "  --heute JJJJ-MM-TT  Stichtag der Beispieldaten (Vorgabe: das heutige Datum); gleicher\n"
    "                      Stichtag, gleiche Dateien; fruehestens 1999-06-01\n"
    "  --zeig PFAD         das faelzeig, das qtamain.pbc aufruft (Vorgabe: faelzeig neben\n"
    "                      diesem Programm)\n"
    "  --help              diese Hilfe\n"
    "\n"
    "Enthaelt VERZEICHNIS schon stam.DAT, FL*.DAT oder qtamain.pbc (Gross-/Kleinschreibung\n"
    "egal), wird nichts geschrieben.\n"
    "Exit-Status: 0 angelegt, 1 Verzeichnis belegt oder Schreibfehler, 2 falscher Aufruf.\n";

using namespace fael::beispiel;

// The calendar of the sample's dates and of --heute.
constexpr Monatstage monatstage = monatstage_gregorianisch;

// The last day of a month by the reorganisation's date check; the due records lower their
// due day to it.
int letzter_tag(Monat m) {
  std::string fehler;
  for (int tag = 31;; --tag) {
    fael::datpruef(static_cast<float>(tag), static_cast<float>(m.monat), static_cast<float>(m.jahr),
                   fehler);
    if (fehler.empty()) return tag;
  }
}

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
    throw std::logic_error("Beispieltext zu lang fuer " + std::string(fael::faelfelder[nr].name) +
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

std::string klein(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The files of DIR that this program would write or that hold a user's data.
std::vector<std::string> belegte_namen(const fs::path& verzeichnis) {
  std::vector<std::string> belegt;
  for (const fs::directory_entry& eintrag : fs::directory_iterator(verzeichnis)) {
    const std::string name = eintrag.path().filename().string();
    const std::string k = klein(name);
    if (k == "stam.dat" || k == "qtamain.pbc" ||
        (k.starts_with("fl") && k.ends_with(".dat") && k.size() >= 6))
      belegt.push_back(name);
  }
  return belegt;
}

template <std::size_t Laenge>
void schreibe(const fs::path& pfad, const std::vector<fael::Satz<Laenge>>& saetze) {
  std::ofstream datei(pfad, std::ios::binary | std::ios::trunc);
  for (const auto& satz : saetze) datei.write(satz.bytes.data(), Laenge);
  datei.close();
  if (!datei) throw std::runtime_error(pfad.string() + ": Schreibfehler");
}

// Text in single quotes for sh.
std::string sh_wort(const std::string& text) {
  std::string aus = "'";
  for (char c : text) aus += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return aus + "'";
}

std::string ersatz_hauptmenue(const std::string& zeig) {
  return "#!/bin/sh\n"
         "# qtamain.pbc: Ersatz für das Hauptmenü, von beispiel angelegt. faelreorg startet\n"
         "# diese Datei am Ende eines erfolgreichen Laufs an seiner Stelle.\n"
         "zeig=" +
         sh_wort(zeig) +
         "\n"
         "echo 'qtamain.pbc: Ersatz für das Hauptmenü – Verzeichnis nach der Reorganisation:'\n"
         "for datei in *; do\n"
         "  case $datei in\n"
         "    *.[Dd][Aa][Tt]) [ -f \"$datei\" ] &&\n"
         "      printf '  %-14s %8s Bytes\\n' \"$datei\" \"$(wc -c < \"$datei\" | tr -d ' ')\" ;;\n"
         "  esac\n"
         "done\n"
         "if ! command -v \"$zeig\" > /dev/null 2>&1; then\n"
         "  echo \"qtamain.pbc: faelzeig nicht gefunden: $zeig\" >&2\n"
         "  exit 1\n"
         "fi\n"
         "status=0\n"
         "for datei in *; do\n"
         "  case $datei in\n"
         "    *.[Dd][Aa][Tt]) [ -f \"$datei\" ] || continue\n"
         "      echo\n"
         "      \"$zeig\" \"$datei\" || status=1 ;;\n"
         "  esac\n"
         "done\n"
         "exit $status\n";
}

// faelzeig next to this program, or from PATH when the program was called without a path.
std::string zeig_vorgabe(const char* argv0) {
  const fs::path selbst = argv0 != nullptr ? argv0 : "";
  if (!selbst.has_parent_path()) return "faelzeig";
  std::error_code fehler;
  fs::path ort = fs::canonical(fs::absolute(selbst.parent_path(), fehler), fehler);
  if (fehler) ort = fs::absolute(selbst.parent_path(), fehler);
  return (ort / "faelzeig").string();
}

int anlegen(const fs::path& verzeichnis, Monat jetzt, int tag, const std::string& zeig) {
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
      v.saetze.push_back(
          faelsatz(stamm[i + 1], static_cast<int>(i + 2), v.monat, offen, letzter_tag(v.monat)));
      v.offen += offen ? 1 : 0;
    }
    vergangen.push_back(std::move(v));
  }
  const Monat leer = jetzt.plus(-5);

  fs::create_directories(verzeichnis);
  schreibe(verzeichnis / "stam.DAT", stamm);
  schreibe(verzeichnis / ("FL" + leer.text() + ".DAT"), std::vector<fael::Faelsatz>{});
  for (const Vergangen& v : vergangen)
    schreibe(verzeichnis / ("FL" + v.monat.text() + ".DAT"), v.saetze);

  const fs::path menue = verzeichnis / "qtamain.pbc";
  {
    std::ofstream datei(menue, std::ios::binary | std::ios::trunc);
    datei << ersatz_hauptmenue(zeig);
    datei.close();
    if (!datei) throw std::runtime_error(menue.string() + ": Schreibfehler");
  }
  using fs::perms;
  fs::permissions(menue, perms::owner_all | perms::group_read | perms::group_exec |
                             perms::others_read | perms::others_exec);

  std::cout << "Beispieldaten zum " << datum(tag, jetzt) << " in " << verzeichnis.string() << ":\n"
            << "  stam.DAT      " << stamm.size() << " Sätze: Kopfsatz und " << liste.size()
            << " Einträge\n"
            << "  FL" << leer.text() << ".DAT  leer\n";
  for (const Vergangen& v : vergangen)
    std::cout << "  FL" << v.monat.text() << ".DAT  " << v.saetze.size() << " Sätze, " << v.offen
              << " offen\n";
  std::cout << "  qtamain.pbc   Ersatz für das Hauptmenü, zeigt mit " << zeig << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> verzeichnis;
  std::optional<std::string> heute;
  std::string zeig;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::cout << hilfe;
      return 0;
    }
    if (arg == "--heute" || arg == "--zeig") {
      if (i + 1 == argc) {
        std::cerr << "beispiel: " << arg << " ohne Wert\n" << aufruf;
        return 2;
      }
      if (arg == "--heute") {
        heute = argv[++i];
      } else {
        zeig = argv[++i];
      }
    } else if (arg.starts_with("-") || verzeichnis) {
      std::cerr << "beispiel: unerwartetes Argument '" << arg << "'\n" << aufruf;
      return 2;
    } else {
      verzeichnis = std::string(arg);
    }
  }
  if (!verzeichnis) {
    std::cerr << aufruf;
    return 2;
  }

  Stichtag stichtag{};
  if (const int status = bestimme_stichtag("beispiel", heute, monatstage, 0, 9999, stichtag))
    return status;
  const Monat jetzt = stichtag.monat;
  const int tag = stichtag.tag;
  // The oldest sample file lies five months back and must still be a month the carry-over
  // visits (from January 1999 on); the file names have room for four-digit years.
  if (jetzt.laufend() < Monat{1999, 6}.laufend() || jetzt.jahr > 9992) {
    std::cerr << "beispiel: Stichtag " << datum(tag, jetzt)
              << " ausserhalb von 01.06.1999 bis 31.12.9992\n";
    return 2;
  }

  if (zeig.empty()) {
    zeig = zeig_vorgabe(argc > 0 ? argv[0] : nullptr);
  } else if (fs::path(zeig).has_parent_path()) {
    zeig = fs::absolute(zeig).string();  // qtamain.pbc runs in the data directory
  }

  try {
    const fs::path ziel = *verzeichnis;
    std::error_code fehler;
    if (fs::exists(ziel, fehler)) {
      if (!fs::is_directory(ziel, fehler)) {
        std::cerr << "beispiel: " << ziel.string() << " ist kein Verzeichnis\n";
        return 1;
      }
      const std::vector<std::string> belegt = belegte_namen(ziel);
      if (!belegt.empty()) {
        std::cerr << "beispiel: " << ziel.string() << " enthält schon " << belegt.front()
                  << (belegt.size() > 1 ? " und weitere Dateien" : "")
                  << "; es wird nichts überschrieben\n";
        return 1;
      }
    }
    return anlegen(ziel, jetzt, tag, zeig);
  } catch (const std::exception& fehler) {
    std::cerr << "beispiel: " << fehler.what() << '\n';
    return 1;
  }
}
