/*
 * Turns a failed operation, its path and an Ursache into one German sentence. The operation word
 * first decides whether the path is itself a directory or a file within one; from that come the
 * name and the directory the sentences use, and the noun for the operation. The cause then picks
 * the sentence, and one without wording of its own ends in a general line with the system's
 * number. The helpers keep no state and return views, which are copied into strings before they
 * are joined.
 */
#include "platform/fehlertext.h"

namespace fael {

namespace {

// For these words the path is the directory concerned, so it is named whole instead of being split
// into name and directory.
bool verzeichnisvorgang(std::string_view vorgang) {
  return vorgang == "verzeichnis lesen" || vorgang == "verzeichnis sichern" ||
         vorgang == "sperren" || vorgang == "arbeitsverzeichnis";
}

// The last component of a path, for either separator.
std::string_view name_von(std::string_view pfad) {
  const auto pos = pfad.find_last_of("/\\");
  return pos == std::string_view::npos ? pfad : pfad.substr(pos + 1);
}

std::string_view verzeichnis_von(std::string_view pfad) {
  // stam.DAT gives ".", /stam.DAT gives "/" and /daten/stam.DAT gives /daten. At position 0 the
  // separator itself is kept, because cutting before it would leave an empty text.
  const auto pos = pfad.find_last_of("/\\");
  if (pos == std::string_view::npos) return ".";
  return pos == 0 ? pfad.substr(0, 1) : pfad.substr(0, pos);
}

// Each noun has to fit between "beim" and "von". The views point to string literals and so outlive
// the call; a word not listed becomes "Bearbeiten".
std::string_view hauptwort(std::string_view vorgang) {
  if (vorgang == "oeffnen") return "Öffnen";
  if (vorgang == "anlegen") return "Anlegen";
  if (vorgang == "lesen" || vorgang == "laenge") return "Lesen";
  if (vorgang == "schreiben" || vorgang == "kuerzen") return "Schreiben";
  if (vorgang == "sichern" || vorgang == "verzeichnis sichern")
    return "Sichern auf den Datenträger";
  if (vorgang == "schliessen") return "Schließen";
  if (vorgang == "loeschen") return "Löschen";
  if (vorgang == "verzeichnis lesen") return "Lesen";
  if (vorgang == "sperren") return "Sperren";
  if (vorgang == "starten") return "Starten";
  if (vorgang == "umbenennen") return "Umbenennen";
  return "Bearbeiten";
}

}  // namespace

std::string fehlertext(std::string_view vorgang, std::string_view pfad, Ursache ursache,
                       std::string_view nummer) {
  const bool verzeichnis = verzeichnisvorgang(vorgang);
  // A path that ends in a separator (--log=/var/log/) has no name of its own: it is named whole.
  const std::string was(verzeichnis || name_von(pfad).empty() ? pfad : name_von(pfad));
  const std::string wo(verzeichnis ? pfad : verzeichnis_von(pfad));
  // Appended to sentences that name no file themselves, hence the leading blank: a full disk while
  // writing stam.DAT ends in " (beim Schreiben von stam.DAT)".
  const std::string beim = " (beim " + std::string(hauptwort(vorgang)) + " von " + was + ")";
  const bool schreibend = vorgang == "schreiben" || vorgang == "kuerzen" || vorgang == "anlegen" ||
                          vorgang == "loeschen" || vorgang == "sichern";
  // There is no default label, so a compiler can warn when a new Ursache gets no case here.
  switch (ursache) {
    case Ursache::pfad_fehlt:
      // The path can be empty for this operation, and the sentence must then do without a name.
      if (vorgang == "arbeitsverzeichnis")
        return pfad.empty() ? "Das Arbeitsverzeichnis gibt es nicht mehr"
                            : "Das Verzeichnis " + std::string(pfad) + " gibt es nicht mehr";
      // For /daten/stam.DAT this names /daten as missing and adds "(für stam.DAT)"; a directory
      // operation has no file to add.
      return "Das Verzeichnis " + wo + " gibt es nicht" + (verzeichnis ? "" : " (für " + was + ")");
    case Ursache::kein_verzeichnis:
      return "Auf dem Weg zu " + std::string(pfad) + " liegt etwas, das kein Verzeichnis ist";
    case Ursache::name_zu_lang:
      return "Der Pfad " + std::string(pfad) + " ist zu lang für das Dateisystem";
    case Ursache::datei_fehlt:
      return was + " fehlt";
    case Ursache::keine_berechtigung:
      if (verzeichnis) return "Kein Zugriff auf das Verzeichnis " + was;
      if (vorgang == "anlegen")
        return "Keine Schreibberechtigung im Verzeichnis " + wo + " (" + was +
               " kann nicht angelegt werden)";
      if (vorgang == "loeschen")
        return was +
               " ist schreibgeschützt oder liegt in einem Verzeichnis ohne Schreibberechtigung"
               " und kann nicht gelöscht werden";
      return (schreibend ? "Keine Schreibberechtigung für " : "Keine Leseberechtigung für ") + was;
    case Ursache::ist_verzeichnis:
      return was + " ist ein Verzeichnis";
    case Ursache::schreibgeschuetzt:
      return "Der Datenträger ist schreibgeschützt" + beim;
    case Ursache::gesperrt:
      return was + " ist von einem anderen Programm gesperrt";
    case Ursache::platte_voll:
      return "Kein Platz mehr auf dem Datenträger" + beim;
    case Ursache::kontingent:
      return "Das Speicherkontingent ist erschöpft" + beim;
    case Ursache::zu_gross:
      return was + " würde größer, als das System für eine Datei erlaubt";
    case Ursache::ein_ausgabe:
      return "Ein-/Ausgabefehler des Datenträgers" + beim;
    case Ursache::zu_viele_dateien:
      return "Zu viele offene Dateien" + beim;
    case Ursache::kein_speicher:
      return "Nicht genug Speicher" + beim;
    case Ursache::laufwerk_fehlt:
      return "Das Laufwerk gibt es nicht" + beim;
    case Ursache::nicht_bereit:
      return "Das Laufwerk ist nicht bereit" + beim;
    case Ursache::datentraeger:
      return "Der Datenträger ist beschädigt oder nicht lesbar" + beim;
    case Ursache::verweisschleife:
      return "Die symbolischen Verweise auf dem Weg zu " + std::string(pfad) +
             " bilden eine Schleife (oder sind zu viele hintereinander)";
    case Ursache::andere:
      break;
  }
  return "Fehler beim " + std::string(hauptwort(vorgang)) + " von " + was + " (Systemfehler " +
         std::string(nummer) + ")";
}

}  // namespace fael
