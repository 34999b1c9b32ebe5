// faelreorg: rebuilds the monthly due-date files of the current directory from its master
// file and today's date, then hands over to the main menu qtamain.pbc.
#include <string>
#include <vector>

#include "frame/aufruf.h"
#include "frame/lauf.h"
#include "frame/pruefung.h"
#include "frame/vorschau.h"
#include "frame/zuruecknahme.h"
#include "platform/system.h"
#include "version.h"

int main(int argc, char** argv) {
  auto plattform = fael::system_plattform();
  const fael::Aufruf a = fael::aufruf_lesen(std::vector<std::string>(argv + 1, argv + argc));
  const auto aus = [&](std::string_view text) { return plattform->text_ausgeben(false, text); };
  // Help and version are the output asked for: a failure to write them is a failure.
  const auto antwort = [&](const std::string& text) {
    if (aus(text)) return 0;
    plattform->text_ausgeben(true, "faelreorg: die Ausgabe schlug fehl\n");
    return fael::ausgabe_fehlgeschlagen;
  };
  switch (a.art) {
    case fael::Aufruf::hilfe:
      return antwort(fael::hilfetext);
    case fael::Aufruf::version:
      return antwort(std::string("faelreorg ") + FAEL_VERSION + "\n");
    case fael::Aufruf::falsch:
      plattform->text_ausgeben(true, "faelreorg: " + a.fehler + "\n" + fael::aufrufzeile +
                                         "Mehr mit: faelreorg --help\n");
      return 2;
    case fael::Aufruf::vorschau:
    case fael::Aufruf::pruefung:
    case fael::Aufruf::ruecknahme: {
      std::string fehler;
      const auto wartet = [&] {
        plattform->text_ausgeben(
            true, "faelreorg: Warte auf die Reorganisation einer anderen Arbeitsstation …\n");
      };
      const int status =
          a.art == fael::Aufruf::vorschau
              ? fael::vorschau(*plattform, {a.format, a.hauptmenue, wartet}, aus, fehler)
          : a.art == fael::Aufruf::ruecknahme
              ? fael::zuruecknahme(*plattform, {a.nur_zeigen, a.format, wartet}, aus, fehler)
              : fael::pruefen(*plattform, aus, fehler, wartet);
      if (status == fael::ausgabe_fehlgeschlagen)
        plattform->text_ausgeben(
            true, "faelreorg: " + (fehler.empty() ? "die Ausgabe schlug fehl" : fehler) + "\n");
      else if (!fehler.empty())
        plattform->text_ausgeben(
            true, "faelreorg: Code " + std::to_string(status) + ": " + fehler + "\n");
      return status;
    }
    case fael::Aufruf::lauf:
      break;
  }
  plattform->beenden(fael::lauf(*plattform, {a.hauptmenue, a.logdatei, a.archiv}));
}
