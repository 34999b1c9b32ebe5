// faelreorg: rebuilds the monthly due-date files of the current directory from its master
// file and today's date, then hands over to the main menu qtamain.pbc.
#include <string>
#include <utility>
#include <vector>

#include "frame/aufruf.h"
#include "frame/lauf.h"
#include "frame/pruefung.h"
#include "frame/texte.h"
#include "frame/vorschau.h"
#include "frame/zuruecknahme.h"
#include "platform/fehler.h"
#include "platform/system.h"
#include "reorg/datumsabgleich.h"
#include "version.h"

namespace {

// The directory a failure line names, as the run names it; "" where it cannot be had.
std::string verzeichnis(fael::Plattform& plattform) {
  try {
    const std::string pfad = plattform.arbeitsverzeichnis();
    return pfad.empty() ? std::string(1, plattform.trenner()) : pfad;
  } catch (const fael::Fehler&) {
    return {};
  }
}

}  // namespace

int main(int argc, char** argv) {
  auto plattform = fael::system_plattform();
  fael::Aufruf a = fael::aufruf_lesen(std::vector<std::string>(argv + 1, argv + argc));
  // A confirmation holds for the day it names only: one left in a script confirms nothing.
  if (a.datum_bestaetigt) {
    try {
      const fael::Datum heute = plattform->heute();
      if (fael::datum_text(heute) != fael::datum_text(*a.datum_bestaetigt)) {
        a.art = fael::Aufruf::falsch;
        a.fehler = "--confirm-date=" + fael::datum_text(*a.datum_bestaetigt) +
                   " bestätigt nicht das heutige Datum " + fael::datum_text(heute);
      }
    } catch (const fael::Fehler&) {
      // The run meets the same failure of the clock and reports it.
    }
  }
  const auto aus = [&](std::string_view text) { return plattform->text_ausgeben(false, text); };
  // Help and version are the output asked for: a failure to write them is a failure.
  const auto antwort = [&](const std::string& text) {
    if (aus(text)) return 0;
    plattform->bei_leser_weg_enden();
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
      return fael::aufruf_falsch;
    case fael::Aufruf::vorschau:
    case fael::Aufruf::pruefung:
    case fael::Aufruf::ruecknahme: {
      std::string fehler;
      // Once, though the lock on the directory and the lock file may each be waited for; and
      // only to a person watching: a check from cron that found nothing mails nothing.
      bool gemeldet = false;
      const auto wartet = [&] {
        if (std::exchange(gemeldet, true) || !plattform->am_terminal(true)) return;
        plattform->text_ausgeben(
            true, "faelreorg: Warte auf die Reorganisation einer anderen Arbeitsstation …\n");
      };
      const int status =
          a.art == fael::Aufruf::vorschau
              ? fael::vorschau(
                    *plattform,
                    {a.format, a.hauptmenue, wartet, a.datum_bestaetigt.has_value(), a.wartezeit},
                    aus, fehler)
          : a.art == fael::Aufruf::ruecknahme
              ? fael::zuruecknahme(*plattform, {a.nur_zeigen, a.format, wartet, a.wartezeit}, aus,
                                   fehler)
              : fael::pruefen(*plattform, aus, fehler, wartet, a.wartezeit);
      // A reader that went away (`| head`) is no failure worth a word.
      if (status == fael::ausgabe_fehlgeschlagen && fehler.empty())
        plattform->bei_leser_weg_enden();
      if (status == fael::ausgabe_fehlgeschlagen)
        plattform->text_ausgeben(
            true, "faelreorg: " + (fehler.empty() ? "die Ausgabe schlug fehl" : fehler) + "\n");
      else if (!fehler.empty())
        plattform->text_ausgeben(true,
                                 fael::fehlerzeile(status, verzeichnis(*plattform),
                                                   fehler + ". " + fael::ratschlag(status, false)));
      return status;
    }
    case fael::Aufruf::lauf:
      break;
  }
  plattform->beenden(
      fael::lauf(*plattform, {a.hauptmenue, a.logdatei, a.datum_bestaetigt.has_value(), a.loggrenze,
                              a.wartezeit, a.archiv}));
}
