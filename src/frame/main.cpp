// faelreorg: rebuilds the monthly due-date files of the current directory from its master
// file and today's date, then hands over to the main menu qtamain.pbc.
#include <cstdio>
#include <cstring>

#include "frame/lauf.h"
#include "platform/system.h"
#include "version.h"

namespace {

constexpr char hilfe[] =
    "Aufruf: faelreorg [--help | --version]\n"
    "\n"
    "Reorganisation der Faelligkeitsdateien im aktuellen Verzeichnis: plant jeden aktiven\n"
    "Eintrag aus stam.DAT ueber dreizehn Monate in die Dateien FLjjjjmm.DAT ein, uebertraegt\n"
    "die offenen Saetze vergangener Monate in die Datei des laufenden Monats, loescht die\n"
    "vergangenen Dateien und startet danach das Hauptmenue qtamain.pbc.\n"
    "\n"
    "Ohne Argument fuehrt das Programm die Reorganisation aus.\n"
    "  --help     diese Hilfe\n"
    "  --version  Versionsnummer\n"
    "\n"
    "Exit-Status: bei einem Fehler der Fehlercode (z. B. 53 Datei fehlt, 61 Platte voll,\n"
    "75 Zugriff verweigert, 76 Pfad fehlt), 2 bei falschem Aufruf.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::fputs(hilfe, stdout);
      return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::printf("faelreorg %s\n", FAEL_VERSION);
      return 0;
    }
    std::fprintf(stderr,
                 "faelreorg: unbekanntes Argument '%s'\nAufruf: faelreorg [--help | --version]\n",
                 argv[1]);
    return 2;
  }
  auto plattform = fael::system_plattform();
  plattform->beenden(fael::lauf(*plattform));
}
