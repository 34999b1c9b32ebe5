#pragma once
// The plain German line that explains a failure of the system: what failed and where. Both
// systems' error tables map their numbers to an Ursache; the words are made here, once.
#include <string>
#include <string_view>

namespace fael {

enum class Ursache {
  pfad_fehlt,          // a directory on the way does not exist
  kein_verzeichnis,    // something on the way is not a directory
  name_zu_lang,        // the path or one of its names is longer than the system takes
  datei_fehlt,         // the file itself does not exist
  keine_berechtigung,  // access refused by permissions
  ist_verzeichnis,     // the name belongs to a directory
  schreibgeschuetzt,   // the medium (or the file system) is write-protected
  gesperrt,            // another program holds a lock on the file
  platte_voll,
  kontingent,  // the user's quota is used up
  zu_gross,    // the file would grow beyond what the system allows a file
  ein_ausgabe,
  zu_viele_dateien,
  kein_speicher,
  laufwerk_fehlt,
  nicht_bereit,
  datentraeger,     // a medium error
  verweisschleife,  // too many symbolic links in a row on the way: a loop
  andere,
};

// vorgang is one of the operation words the platforms use ("oeffnen", "anlegen", "lesen",
// "schreiben", "kuerzen", "sichern", "schliessen", "laenge", "loeschen", "verzeichnis lesen",
// "verzeichnis sichern", "sperren", "starten", "arbeitsverzeichnis"); pfad the full path it was
// about; nummer the system's own number of the failure, named for andere.
std::string fehlertext(std::string_view vorgang, std::string_view pfad, Ursache ursache,
                       std::string_view nummer);

}  // namespace fael
