#include "frame/aufruf.h"

#include <set>

#include "files/stammdatei.h"
#include "frame/lauf.h"
#include "platform/namen.h"
#include "reorg/erhebung.h"
#include "reorg/journal.h"

namespace fael {

const char* const aufrufzeile =
    "Aufruf: faelreorg [--no-menu] [--log=DATEI] [--archive=VERZEICHNIS]\n"
    "        faelreorg --dry-run [--format=tabelle|csv|excel] [--no-menu]\n"
    "        faelreorg --undo [--dry-run [--format=tabelle|csv|excel]]\n"
    "        faelreorg --check\n"
    "        faelreorg -h|--help | -V|--version\n";

const char* const hilfetext =
    "Aufruf: faelreorg [--no-menu] [--log=DATEI] [--archive=VERZEICHNIS]\n"
    "        faelreorg --dry-run [--format=tabelle|csv|excel] [--no-menu]\n"
    "        faelreorg --undo [--dry-run [--format=tabelle|csv|excel]]\n"
    "        faelreorg --check\n"
    "        faelreorg -h|--help | -V|--version\n"
    "\n"
    "Reorganisation der Fälligkeitsdateien im aktuellen Verzeichnis: plant jeden aktiven\n"
    "Eintrag aus stam.DAT über dreizehn Monate in die Dateien FLjjjjmm.DAT ein, überträgt die\n"
    "offenen Sätze vergangener Monate in die Datei des laufenden Monats, löscht die\n"
    "vergangenen Dateien und startet danach das Hauptmenü qtamain.pbc.\n"
    "\n"
    "  --no-menu       nach der Reorganisation enden, ohne das Hauptmenü zu starten\n"
    "                  (für ein DOS-Hauptmenü im Emulator, Startskripte, cron)\n"
    "  --log=DATEI     den Bericht jedes Laufs an DATEI anhängen (ab 1 MiB wird sie zu\n"
    "                  DATEI.1 und beginnt neu)\n"
    "  --archive=VERZEICHNIS  jede gelöschte Datei eines vergangenen Monats dort auf Dauer\n"
    "                  aufheben (Name mit Zeitpunkt des Laufs und Nummer davor)\n"
    "  --undo          nimmt den letzten Lauf zurück, der etwas änderte: jede Datei erhält\n"
    "                  ihre Bytes von vor dem Lauf, gelöschte kommen aus VORREORG zurück;\n"
    "                  nur, wenn seitdem nichts an den Dateien geändert wurde\n"
    "  --dry-run       zeigt Schritt für Schritt, was der Lauf (mit --undo: die Rücknahme)\n"
    "                  täte, und verändert nichts\n"
    "  --format=csv    die Vorschau als CSV (RFC 4180) für Skripte; --format=excel als CSV\n"
    "                  mit Semikolon für eine Tabellenkalkulation; --format=tabelle ist der\n"
    "                  Normalfall\n"
    "  --check         prüft das Verzeichnis, verändert nichts und nennt, was jemand ansehen\n"
    "                  sollte; still, wenn nichts zu beanstanden ist\n"
    "  -h, --help      diese Hilfe\n"
    "  -V, --version   die Versionsnummer\n"
    "  --              beendet die Optionen\n"
    "Ist NO_COLOR gesetzt, zeigt der Bildschirm keine Farben.\n"
    "\n"
    "Exit-Status:\n"
    "   0  fertig (nach der Übergabe: der Status des Hauptmenüs); Vorschau: der Lauf gelänge;\n"
    "      --check: nichts zu beanstanden\n"
    "   1  --check hat etwas gefunden\n"
    "   2  falscher Aufruf\n"
    "   7  nicht genug Speicher\n"
    "  53  eine zu löschende Datei oder das Hauptmenü fehlt\n"
    "  57  Gerätefehler (Ein-/Ausgabefehler)\n"
    "  61  Platte voll (auch eine Dateigrößengrenze)\n"
    "  63  Satznummer unter 1\n"
    "  67  zu viele offene Dateien\n"
    "  68  Laufwerk nicht vorhanden\n"
    "  70  schreibgeschützt oder von einem anderen Programm gesperrt\n"
    "  71  Laufwerk nicht bereit\n"
    "  72  Datenträgerfehler\n"
    "  74  die Ausgabe der Vorschau oder der Prüfung schlug fehl, oder die Zwischendatei\n"
    "      der Vorschau\n"
    "  75  Zugriff verweigert (auch ein Verzeichnis statt einer Datei, ein Hauptmenü, das sich\n"
    "      nicht starten lässt)\n"
    "  76  Pfad fehlt (auch ein gelöschtes aktuelles Verzeichnis)\n"
    "  90  das Journal faelreorg.jrn passt nicht zu den Dateien; es wurde nichts verändert\n"
    "  94  --undo: kein Lauf, der sich zurücknehmen ließe (keiner aufgezeichnet, oder schon\n"
    "      zurückgenommen)\n"
    "  95  --undo: eine Datei ist nicht mehr so, wie der Lauf sie hinterließ (die Meldung nennt\n"
    "      sie); es wurde nichts verändert\n"
    "  96  eine Rücknahme wurde unterbrochen: erst faelreorg --undo sie abschließen lassen\n"
    "  97  die Aufzeichnung VORREORG/LAUF.TXT für --undo ist beschädigt; nichts verändert\n"
    "  99  anderer Fehler des Betriebssystems\n"
    "Die Vorschau endet mit dem Status, mit dem der Lauf enden würde. Siehe faelreorg(1).\n";

Aufruf aufruf_lesen(const std::vector<std::string>& argumente) {
  Aufruf a;
  std::set<std::string> gesehen;
  bool dry_run = false, check = false, format = false, log = false, hilfe = false, version = false;
  bool undo = false, archiv = false;
  const auto falsch = [&](std::string text) {
    Aufruf f;
    f.art = Aufruf::falsch;
    f.fehler = std::move(text);
    return f;
  };
  bool optionen = true;
  for (std::size_t i = 0; i < argumente.size(); ++i) {
    std::string arg = argumente[i];
    if (!optionen || arg.empty() || arg[0] != '-')
      return falsch("überzähliges Argument '" + arg + "' (faelreorg nimmt keine Dateinamen)");
    if (arg == "--") {
      optionen = false;
      continue;
    }
    std::string wert;
    bool mit_wert = false;
    if (const auto gleich = arg.find('='); arg.starts_with("--") && gleich != std::string::npos) {
      wert = arg.substr(gleich + 1);
      arg.resize(gleich);
      mit_wert = true;
    }
    const std::string name = arg == "-h" ? "--help" : arg == "-V" ? "--version" : arg;
    if (!gesehen.insert(name).second) return falsch(name + " zweimal angegeben");
    const bool braucht_wert = name == "--format" || name == "--log" || name == "--archive";
    if (mit_wert && !braucht_wert) return falsch(name + " nimmt keinen Wert");
    if (braucht_wert && !mit_wert) {
      if (i + 1 >= argumente.size()) return falsch(name + " braucht einen Wert");
      wert = argumente[++i];
    }
    if (name == "--help") {
      hilfe = true;
    } else if (name == "--version") {
      version = true;
    } else if (name == "--dry-run") {
      dry_run = true;
    } else if (name == "--check") {
      check = true;
    } else if (name == "--undo") {
      undo = true;
    } else if (name == "--archive") {
      archiv = true;
      if (wert.empty()) return falsch("--archive braucht ein Verzeichnis");
      a.archiv = wert;
    } else if (name == "--no-menu") {
      a.hauptmenue = false;
    } else if (name == "--format") {
      format = true;
      if (wert == "tabelle")
        a.format = Vorschauformat::tabelle;
      else if (wert == "csv")
        a.format = Vorschauformat::csv;
      else if (wert == "excel")
        a.format = Vorschauformat::excel;
      else
        return falsch("unbekanntes Format '" + wert + "' (möglich: tabelle, csv, excel)");
    } else if (name == "--log") {
      log = true;
      if (wert.empty()) return falsch("--log braucht einen Dateinamen");
      // Appending the record to a data file would spoil it (stam.DAT is only ever read).
      const std::string datei = wert.substr(wert.find_last_of("/\\") + 1);
      if (gleicher_name(datei, stamname) || monat_aus_name(datei) != 0 ||
          gleicher_name(datei, journalname) || gleicher_name(datei, hauptmenue))
        return falsch("--log=" + wert + ": " + datei +
                      " ist ein Name der Datendateien; das Protokoll braucht einen eigenen");
      a.logdatei = wert;
    } else {
      return falsch("unbekannte Option '" + arg + "'");
    }
  }
  if (hilfe) return a.art = Aufruf::hilfe, a;
  if (version) return a.art = Aufruf::version, a;
  if (dry_run && check) return falsch("--dry-run und --check schließen einander aus");
  if (undo && check) return falsch("--undo und --check schließen einander aus");
  if (format && !dry_run) return falsch("--format gilt nur mit --dry-run");
  if (log && (dry_run || check || undo))
    return falsch("--log gilt nur für den Lauf selbst, nicht mit --dry-run, --check oder --undo");
  if (archiv && (dry_run || check || undo))
    return falsch(
        "--archive gilt nur für den Lauf selbst, nicht mit --dry-run, --check oder --undo");
  if (check && !a.hauptmenue) return falsch("--no-menu gilt nicht mit --check");
  if (undo && !a.hauptmenue) return falsch("--no-menu gilt nicht mit --undo");
  a.nur_zeigen = dry_run;
  a.art = undo      ? Aufruf::ruecknahme
          : dry_run ? Aufruf::vorschau
          : check   ? Aufruf::pruefung
                    : Aufruf::lauf;
  return a;
}

}  // namespace fael
