// faelreorg: rebuilds the monthly due-date files of the current directory from its master
// file and today's date, then hands over to the main menu qtamain.pbc.
#include <sstream>
#include <string>
#include <string_view>

#include "frame/lauf.h"
#include "frame/vorschau.h"
#include "platform/system.h"
#include "version.h"

namespace {

constexpr char aufruf[] = "Aufruf: faelreorg [--dry-run [--format=csv]] | --help | --version\n";

constexpr char hilfe[] =
    "Aufruf: faelreorg [--dry-run [--format=csv]] | --help | --version\n"
    "\n"
    "Reorganisation der Fälligkeitsdateien im aktuellen Verzeichnis: plant jeden aktiven\n"
    "Eintrag aus stam.DAT über dreizehn Monate in die Dateien FLjjjjmm.DAT ein, überträgt die\n"
    "offenen Sätze vergangener Monate in die Datei des laufenden Monats, löscht die\n"
    "vergangenen Dateien und startet danach das Hauptmenü qtamain.pbc.\n"
    "\n"
    "Ohne Argument führt das Programm die Reorganisation aus.\n"
    "  --dry-run       zeigt, was der Lauf täte, und verändert nichts\n"
    "  --format=csv    die Vorschau als CSV statt als Tabelle\n"
    "  --help          diese Hilfe\n"
    "  --version       die Versionsnummer\n"
    "Ist NO_COLOR gesetzt, zeigt der Bildschirm keine Farben.\n"
    "\n"
    "Exit-Status: 0 nach der Übergabe an das Hauptmenü (dann dessen Status), sonst der\n"
    "Fehlercode (53 Datei fehlt, 61 Platte voll, 67 zu viele offene Dateien, 70 gesperrt\n"
    "oder schreibgeschützt, 72 Datenträgerfehler, 75 Zugriff verweigert, 76 Pfad fehlt,\n"
    "57 Gerätefehler, 7 Speicher, 90 Übertragsprotokoll passt nicht, 99 anderer Fehler),\n"
    "2 bei falschem Aufruf. Siehe faelreorg(1).\n";

}  // namespace

int main(int argc, char** argv) {
  auto plattform = fael::system_plattform();
  const auto aus = [&](const std::string& text) { plattform->text_ausgeben(false, text); };
  const auto falsch = [&](const std::string& text) {
    plattform->text_ausgeben(true, "faelreorg: " + text + "\n" + aufruf);
    return 2;
  };
  bool probe = false;
  fael::Vorschauformat format = fael::Vorschauformat::tabelle;
  bool format_gesetzt = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (argc == 2 && arg == "--help") {
      aus(hilfe);
      return 0;
    }
    if (argc == 2 && arg == "--version") {
      aus(std::string("faelreorg ") + FAEL_VERSION + "\n");
      return 0;
    }
    if (arg == "--dry-run" && !probe) {
      probe = true;
    } else if ((arg == "--format=csv" || arg == "--format=tabelle") && !format_gesetzt) {
      format = arg == "--format=csv" ? fael::Vorschauformat::csv : fael::Vorschauformat::tabelle;
      format_gesetzt = true;
    } else {
      return falsch("unbekanntes Argument '" + std::string(arg) + "'");
    }
  }
  if (format_gesetzt && !probe) return falsch("--format gilt nur mit --dry-run");
  if (probe) {
    const int status = fael::vorschau(*plattform, {format, true}, [&](std::string_view text) {
      return plattform->text_ausgeben(false, text);
    });
    if (status == fael::ausgabe_fehlgeschlagen)
      plattform->text_ausgeben(true, "faelreorg: die Vorschau konnte nicht ausgegeben werden\n");
    return status;
  }
  plattform->beenden(fael::lauf(*plattform));
}
