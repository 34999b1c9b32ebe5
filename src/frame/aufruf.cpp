/*
 * Turns the command line into an Aufruf that says which kind of run is wanted and with which
 * settings. A single pass over the arguments checks each option and its value by itself, with two
 * helpers parsing dates and sizes. Combinations are judged after the pass, so the order of the
 * options does not matter. The first mistake found ends the reading with an Aufruf of the kind
 * falsch carrying a German message; nothing is printed or thrown for it here. The usage and help
 * texts are constants beside the parser and have to be kept in step with it by hand.
 */
#include "frame/aufruf.h"

#include <charconv>
#include <optional>
#include <set>
#include <string_view>

#include "files/stammdatei.h"
#include "frame/lauf.h"
#include "platform/namen.h"
#include "reorg/erhebung.h"
#include "reorg/journal.h"

namespace fael {

// The same usage lines also open hilfetext, so a changed option has to be entered in both.
const char* const aufrufzeile =
    "Aufruf: faelreorg [--no-menu] [--log=DATEI [--log-max=GRÖSSE]]\n"
    "                  [--wait=SEKUNDEN] [--confirm-date=TT.MM.JJJJ]\n"
    "                  [--archive=VERZEICHNIS]\n"
    "        faelreorg --dry-run [--format=tabelle|csv|excel] [--no-menu]\n"
    "                  [--wait=SEKUNDEN] [--confirm-date=TT.MM.JJJJ]\n"
    "        faelreorg --undo [--dry-run [--format=tabelle|csv|excel]]\n"
    "                  [--wait=SEKUNDEN]\n"
    "        faelreorg --check [--wait=SEKUNDEN]\n"
    "        faelreorg -h|--help | -V|--version\n";

// The 60 seconds and 1 MiB named here repeat the defaults of wartezeit and loggrenze in Aufruf (1
// << 20 bytes); whoever changes those has to change this text.
const char* const hilfetext =
    "Aufruf: faelreorg [--no-menu] [--log=DATEI [--log-max=GRÖSSE]]\n"
    "                  [--wait=SEKUNDEN] [--confirm-date=TT.MM.JJJJ]\n"
    "                  [--archive=VERZEICHNIS]\n"
    "        faelreorg --dry-run [--format=tabelle|csv|excel] [--no-menu]\n"
    "                  [--wait=SEKUNDEN] [--confirm-date=TT.MM.JJJJ]\n"
    "        faelreorg --undo [--dry-run [--format=tabelle|csv|excel]]\n"
    "                  [--wait=SEKUNDEN]\n"
    "        faelreorg --check [--wait=SEKUNDEN]\n"
    "        faelreorg -h|--help | -V|--version\n"
    "\n"
    "Reorganisation der Fälligkeitsdateien im aktuellen Verzeichnis: plant jeden\n"
    "aktiven Eintrag aus stam.DAT über dreizehn Monate in die Dateien FLjjjjmm.DAT\n"
    "ein, überträgt die offenen Sätze vergangener Monate in die Datei des laufenden\n"
    "Monats, löscht die vergangenen Dateien und startet danach das Hauptmenü\n"
    "qtamain.pbc.\n"
    "\n"
    "  --no-menu       nach der Reorganisation enden, ohne das Hauptmenü zu starten\n"
    "                  (für ein DOS-Hauptmenü im Emulator, Startskripte, cron)\n"
    "  --log=DATEI     den Bericht jedes Laufs an die Protokolldatei DATEI anhängen\n"
    "                  (ab 1 MiB wird sie zu DATEI.1 und beginnt neu)\n"
    "  --log-max=GRÖSSE\n"
    "                  diese Grenze statt 1 MiB, in Bytes, mit k in KiB, mit M in\n"
    "                  MiB; 0: nie umbenennen (wenn logrotate das Protokoll rotiert)\n"
    "  --confirm-date=TT.MM.JJJJ\n"
    "                  bestätigt das heutige Datum, wo es dem Verzeichnis\n"
    "                  widerspricht (Code 91); gilt nur an diesem Tag\n"
    "  --archive=VERZEICHNIS\n"
    "                  jede gelöschte Datei eines vergangenen Monats dort auf Dauer\n"
    "                  aufheben (Name mit Zeitpunkt des Laufs und Nummer davor)\n"
    "  --undo          nimmt den letzten Lauf zurück, der etwas änderte: jede Datei\n"
    "                  erhält ihre Bytes von vor dem Lauf, gelöschte kommen aus\n"
    "                  VORREORG zurück; nur, wenn seitdem nichts an den Dateien\n"
    "                  geändert wurde\n"
    "  --dry-run       zeigt Schritt für Schritt, was der Lauf (mit --undo: die\n"
    "                  Rücknahme) täte, und verändert nichts\n"
    "  --format=csv    die Vorschau als CSV (RFC 4180) für Skripte; --format=excel\n"
    "                  als CSV mit Semikolon für eine Tabellenkalkulation;\n"
    "                  --format=tabelle ist der Normalfall\n"
    "  --check         prüft das Verzeichnis, verändert nichts und nennt, was jemand\n"
    "                  ansehen sollte; still, wenn nichts zu beanstanden ist\n"
    "  --wait=SEKUNDEN so lange auf die Sperrdatei faelreorg.lck einer anderen\n"
    "                  Arbeitsstation warten, dann mit Code 70 enden (Normalfall 60)\n"
    "  -h, --help      diese Hilfe\n"
    "  -V, --version   die Versionsnummer\n"
    "  --              beendet die Optionen\n"
    "Ist NO_COLOR gesetzt, zeigt der Bildschirm keine Farben.\n"
    "\n"
    "Exit-Status:\n"
    "   0  fertig (nach der Übergabe: der Status des Hauptmenüs); Vorschau: der Lauf\n"
    "      gelänge; --check: nichts zu beanstanden\n"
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
    "  74  die Ausgabe der Vorschau oder der Prüfung schlug fehl, oder die\n"
    "      Zwischendatei der Vorschau\n"
    "  75  Zugriff verweigert (auch ein Verzeichnis statt einer Datei, ein\n"
    "      Hauptmenü, das sich nicht starten lässt)\n"
    "  76  Pfad fehlt (auch ein gelöschtes aktuelles Verzeichnis)\n"
    "  90  das Journal faelreorg.jrn passt nicht zu den Dateien; es wurde nichts\n"
    "      verändert\n"
    "  91  das heutige Datum widerspricht dem Verzeichnis (Uhr falsch gestellt?); es\n"
    "      wurde nichts verändert\n"
    "  94  --undo: kein Lauf, der sich zurücknehmen ließe (keiner aufgezeichnet\n"
    "      oder schon zurückgenommen)\n"
    "  95  --undo: eine Datei ist nicht mehr so, wie der Lauf sie hinterließ (die\n"
    "      Meldung nennt sie); es wurde nichts verändert\n"
    "  96  eine Rücknahme wurde unterbrochen: erst faelreorg --undo sie abschließen\n"
    "      lassen\n"
    "  97  die Aufzeichnung VORREORG/LAUF.TXT für --undo ist beschädigt; es wurde\n"
    "      nichts verändert\n"
    "  99  anderer Fehler des Betriebssystems\n"
    "Die Vorschau endet mit dem Status, mit dem der Lauf enden würde.\n"
    "Siehe faelreorg(1).\n";

namespace {

// TT.MM.JJJJ, a date of the calendar.
std::optional<Datum> datum_lesen(const std::string& text) {
  // Fixing the length and both dots first leaves exactly eight places that must be digits, so the
  // numbers below cannot overflow and 1.2.2025 without its zeros is refused.
  if (text.size() != 10 || text[2] != '.' || text[5] != '.') return std::nullopt;
  int teile[3] = {};
  for (std::size_t i = 0, t = 0; i < text.size(); ++i) {
    // A dot moves on to the next number: 24.12.2025 fills teile with 24, 12 and 2025.
    if (i == 2 || i == 5) {
      ++t;
      continue;
    }
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    teile[t] = teile[t] * 10 + (text[i] - '0');
  }
  const Datum d{teile[0], teile[1], teile[2]};
  constexpr int tage[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it serves as an index into tage. February passes with 29 days here;
  // the leap year test below settles that case.
  if (d.monat < 1 || d.monat > 12 || d.tag < 1 || d.tag > tage[d.monat - 1]) return std::nullopt;
  // 2024 and 2000 are leap years, 1900 and 2023 are not, so 29.02.2023 gives nullopt.
  const bool schaltjahr = (d.jahr % 4 == 0 && d.jahr % 100 != 0) || d.jahr % 400 == 0;
  if (d.monat == 2 && d.tag == 29 && !schaltjahr) return std::nullopt;
  return d;
}

// A size in bytes: digits, then k (KiB) or M (MiB) if any.
std::optional<std::uint64_t> groesse(const std::string& text) {
  std::size_t ziffern = 0;
  while (ziffern < text.size() && text[ziffern] >= '0' && text[ziffern] <= '9') ++ziffern;
  const std::string_view rest = std::string_view(text).substr(ziffern);
  // Twelve digits at most keep stoull from throwing and the product below within 64 bits: just
  // under 10^12 times 1048576 is about 1.05 * 10^18. A sign, a blank or a capital K is refused.
  if (ziffern == 0 || ziffern > 12 || (rest != "" && rest != "k" && rest != "M"))
    return std::nullopt;
  const std::uint64_t zahl = std::stoull(text.substr(0, ziffern));
  // 512k gives 524288 and 1M gives 1048576; 0 stays 0 with either letter.
  return zahl * (rest == "k" ? 1024 : rest == "M" ? 1024 * 1024 : 1);
}

}  // namespace

// Expects the arguments without the program's name, since a first word lacking a dash is already
// refused as surplus.
Aufruf aufruf_lesen(const std::vector<std::string>& argumente) {
  Aufruf a;
  std::set<std::string> gesehen;
  // These record that an option was given, which its value cannot show: --format=tabelle equals
  // the default, yet must be refused without --dry-run.
  bool dry_run = false, check = false, format = false, log = false, logmax = false, hilfe = false,
       version = false;
  bool undo = false, archiv = false;
  // Starts from a fresh Aufruf, so that no setting read before the mistake reaches the caller.
  const auto falsch = [&](std::string text) {
    Aufruf f;
    f.art = Aufruf::falsch;
    f.fehler = std::move(text);
    return f;
  };
  bool optionen = true;
  for (std::size_t i = 0; i < argumente.size(); ++i) {
    std::string arg = argumente[i];
    // No operands are taken, so after -- whatever follows ends here, even a second -- or a valid
    // option.
    if (!optionen || arg.empty() || arg[0] != '-')
      return falsch("überzähliges Argument '" + arg + "' (faelreorg nimmt keine Dateinamen)");
    if (arg == "--") {
      optionen = false;
      continue;
    }
    std::string wert;
    bool mit_wert = false;
    // Cuts at the first equals sign, so --log=a=b gives the value a=b. Short options are left
    // whole: -h=1 ends as an unknown option.
    if (const auto gleich = arg.find('='); arg.starts_with("--") && gleich != std::string::npos) {
      wert = arg.substr(gleich + 1);
      arg.resize(gleich);
      mit_wert = true;
    }
    // Both spellings get one name before the check for repeats, so -h together with --help counts
    // as given twice.
    const std::string name = arg == "-h" ? "--help" : arg == "-V" ? "--version" : arg;
    if (!gesehen.insert(name).second) return falsch(name + " zweimal angegeben");
    const bool braucht_wert = name == "--format" || name == "--log" || name == "--log-max" ||
                              name == "--confirm-date" || name == "--wait" || name == "--archive";
    if (mit_wert && !braucht_wert) return falsch(name + " nimmt keinen Wert");
    // The value may also be the next argument, taken as it stands even if it begins with a dash:
    // --log --check names a log file called --check. Advancing i keeps the loop from reading the
    // value again as an option.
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
      // An empty value, as from --archive= in a script with an unset variable, has to be refused
      // here, because an empty archiv in Aufruf is also what a call without the option leaves.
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
    } else if (name == "--wait") {
      int sekunden = -1;
      // from_chars reports an empty text or a number too large for int as an error and stops at
      // the first foreign character, so 60s is caught by comparing ende with the end of the text.
      // It accepts a minus sign, hence the test for values below 0. The upper limit is one day.
      const auto [ende, fehler] = std::from_chars(wert.data(), wert.data() + wert.size(), sekunden);
      if (fehler != std::errc() || ende != wert.data() + wert.size() || sekunden < 0 ||
          sekunden > 86400)
        return falsch("--wait=" + wert + ": eine Zahl von Sekunden von 0 bis 86400");
      a.wartezeit = sekunden;
    } else if (name == "--log") {
      log = true;
      if (wert.empty()) return falsch("--log braucht einen Dateinamen");
      // Appending the record to a data file would spoil it (stam.DAT is only ever read).
      const std::string datei = wert.substr(wert.find_last_of("/\\") + 1);
      // The comparison takes just the part behind the last slash or backslash, so such a name is
      // refused in other directories too. Without a separator find_last_of gives npos, and adding
      // 1 wraps to 0, which takes the whole value.
      if (gleicher_name(datei, stamname) || monat_aus_name(datei) != 0 ||
          gleicher_name(datei, journalname) || gleicher_name(datei, sperrname) ||
          gleicher_name(datei, hauptmenue))
        return falsch("--log=" + wert + ": " + datei +
                      " ist ein Name der Datendateien; das Protokoll braucht einen eigenen");
      a.logdatei = wert;
    } else if (name == "--log-max") {
      logmax = true;
      const auto grenze = groesse(wert);
      if (!grenze)
        return falsch("--log-max=" + wert +
                      ": keine Größe (Bytes, mit k für KiB oder M für MiB; 0: nie umbenennen)");
      a.loggrenze = *grenze;
    } else if (name == "--confirm-date") {
      // Checks the form and the calendar only; whether the date is today's is not compared here.
      a.datum_bestaetigt = datum_lesen(wert);
      if (!a.datum_bestaetigt)
        return falsch("--confirm-date braucht das heutige Datum als TT.MM.JJJJ, nicht '" + wert +
                      "'");
    } else {
      return falsch("unbekannte Option '" + arg + "'");
    }
  }
  // Help comes before version, and both before the combination checks, so --help --dry-run --check
  // still shows the help. A mistake within a single option has already returned from the loop.
  if (hilfe) return a.art = Aufruf::hilfe, a;
  if (version) return a.art = Aufruf::version, a;
  if (dry_run && check) return falsch("--dry-run und --check schließen einander aus");
  if (undo && check) return falsch("--undo und --check schließen einander aus");
  // From here on each check refuses an option that would have no effect in the chosen kind of run,
  // instead of dropping it silently.
  if (format && !dry_run) return falsch("--format gilt nur mit --dry-run");
  if (log && (dry_run || check || undo))
    return falsch("--log gilt nur für den Lauf selbst, nicht mit --dry-run, --check oder --undo");
  if (logmax && !log) return falsch("--log-max gilt nur mit --log");
  if (archiv && (dry_run || check || undo))
    return falsch(
        "--archive gilt nur für den Lauf selbst, nicht mit --dry-run, --check oder --undo");
  // hauptmenue is false only after --no-menu, so it needs no flag of its own. With --dry-run the
  // option is allowed.
  if (check && !a.hauptmenue) return falsch("--no-menu gilt nicht mit --check");
  if (undo && !a.hauptmenue) return falsch("--no-menu gilt nicht mit --undo");
  if (check && a.datum_bestaetigt)
    return falsch("--confirm-date gilt nicht mit --check, das jeden Widerspruch nennt");
  if (undo && a.datum_bestaetigt) return falsch("--confirm-date gilt nicht mit --undo");
  a.nur_zeigen = dry_run;
  // undo is asked first because it may come with --dry-run: that pair becomes ruecknahme with
  // nur_zeigen set, not vorschau. None of the three options means the real run.
  a.art = undo      ? Aufruf::ruecknahme
          : dry_run ? Aufruf::vorschau
          : check   ? Aufruf::pruefung
                    : Aufruf::lauf;
  return a;
}

}  // namespace fael
