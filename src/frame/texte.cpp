/*
 * Builds the German sentences for planning reasons, failure codes and counts. Each function works
 * from its arguments alone and returns a new UTF-8 string, without shared state or a needed order
 * of calls. The line for standard error takes its text ready made, so advice has to be put into
 * that text by the caller beforehand.
 */
#include "frame/texte.h"

#include "platform/cp437.h"
#include "platform/fehler.h"

namespace fael {

std::string grundtext(Planungsgrund grund, std::string_view feld) {
  // The field is converted before the quotes go round it, because the quotes are UTF-8 already and
  // must not pass through the code page conversion.
  const std::string text = "„" + cp437_zur_anzeige(feld) + "“";
  switch (grund) {
    case Planungsgrund::satznummer:
      return "Satznummer über 9999 (passt nicht in die vier Stellen von stanr)";
    case Planungsgrund::intervall:
      return "Intervall " + text + " unbekannt";
    case Planungsgrund::beginn:
      return "Beginn " + text + " ist kein lesbares Datum";
    case Planungsgrund::ende:
      // An empty field gets its own wording, as a pair of empty quotes would tell the reader
      // nothing.
      return feld.empty() ? std::string("kein Enddatum")
                          : "Ende " + text + " ist kein lesbares Datum";
    case Planungsgrund::faelligkeitstag:
      return "Beginn " + text + ": Fälligkeitstag unter 1";
  }
  // Reached only by a value outside the cases above; the switch has no default, so that a compiler
  // can warn when a new reason is left out.
  return {};
}

std::string ratschlag(int code, bool beim_hauptmenue) {
  std::string was;
  if (beim_hauptmenue) {
    was = "Die Reorganisation ist fertig, nur das Hauptmenü wurde nicht gestartet.";
    // The parameter code does not get in the way of code::nicht_gefunden: a name before :: is
    // looked up among namespaces and types only. The added sentence starts with a blank because it
    // continues the one above.
    if (code == code::nicht_gefunden)
      was += " qtamain.pbc ins Datenverzeichnis legen oder mit --no-menu starten.";
  } else {
    switch (code) {
      case code::kein_speicher:
      case code::zu_viele_dateien:
        was = "Andere Programme beenden, dann erneut starten.";
        break;
      case code::nicht_gefunden:
        was =
            "Eine Datei verschwand während des Laufs (ein anderes Programm im Verzeichnis?); "
            "erneut starten, wenn keines mehr darin arbeitet.";
        break;
      case code::geraetefehler:
      case code::datentraeger:
        was = "Die Daten sichern und den Datenträger prüfen, dann erneut starten.";
        break;
      case code::platte_voll:
        was = "Platz schaffen (oder die Dateigrößengrenze heben), dann erneut starten.";
        break;
      case code::satznummer:
        was = "Ein Fehler des Programms: bitte mit dieser Meldung dem Betreuer des Pakets melden.";
        break;
      case code::laufwerk_fehlt:
      case code::nicht_bereit:
        was = "Das Laufwerk oder die Freigabe verbinden, dann erneut starten.";
        break;
      case code::schreibschutz:
        // The line before says which: a write protection, another program, or a lock file.
        was =
            "Der Meldung folgen: den Schreibschutz aufheben, das andere Programm beenden oder "
            "mit faelreorg.lck verfahren wie genannt; dann erneut starten.";
        break;
      case code::zugriff_verweigert:
        was = "Das Recht geben oder den Namen frei machen, dann erneut starten.";
        break;
      case code::pfad_fehlt:
        was = "Im Datenverzeichnis starten.";
        break;
      case code::journal_widerspruch:
        was =
            "Nichts wurde geändert. Das Journal mit faelzeig faelreorg.jrn ansehen; wann es "
            "entfernt werden darf, sagt das Handbuch.";
        break;
      case code::datum_widerspruch:
        was =
            "Nichts wurde geändert. Die Uhr des Rechners stellen, dann erneut starten; nur wenn "
            "das Datum doch stimmt, es wie genannt bestätigen.";
        break;
      case code::nichts_zurueckzunehmen:
        was = "Nichts zu tun.";
        break;
      case code::seit_dem_lauf_veraendert:
        was =
            "Was seit dem Lauf geschah (das Hauptmenü, eine Kopie), nähme die Rücknahme mit; "
            "die genannte Datei zuerst ansehen.";
        break;
      case code::ruecknahme_unterbrochen:
        was = "Erst faelreorg --undo die Rücknahme abschließen lassen, dann erneut starten.";
        break;
      case code::ruecknahmebuch_beschaedigt:
        was = "Wie mit VORREORG/LAUF.TXT verfahren werden kann, sagt das Handbuch.";
        break;
      // A code without a case of its own still gets a sentence, so the reference below is never
      // left standing alone.
      default:
        was = "Die Ursache nach der Meldung beheben, dann erneut starten.";
        break;
    }
  }
  // The number is repeated here so that the reader finds the entry in the manual: code 70 ends in
  // "EXIT-STATUS 70.".
  return was + " Siehe faelreorg(1), EXIT-STATUS " + std::to_string(code) + ".";
}

std::string fehlerzeile(int code, const std::string& verzeichnis, const std::string& text) {
  // With an empty directory the " in " goes too, which leaves "faelreorg: Code 75: " and the text.
  // The line feed is added here, so text should not bring one.
  return "faelreorg: Code " + std::to_string(code) +
         (verzeichnis.empty() ? "" : " in " + verzeichnis) + ": " + text + "\n";
}

std::string anzahl(std::uint64_t n, std::string_view einzahl, std::string_view mehrzahl) {
  // Zero takes the plural: 0 gives "0 Sätze". The two forms may be whole phrases with a verb, as
  // the preview's totals use them ("stand", "standen").
  return std::to_string(n) + " " + std::string(n == 1 ? einzahl : mehrzahl);
}

}  // namespace fael
