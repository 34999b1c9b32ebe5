#include "frame/texte.h"

#include "platform/cp437.h"

namespace fael {

std::string grundtext(Planungsgrund grund, std::string_view feld) {
  const std::string text = "„" + cp437_zur_anzeige(feld) + "“";
  switch (grund) {
    case Planungsgrund::satznummer:
      return "Satznummer über 9999 (passt nicht in die vier Stellen von stanr)";
    case Planungsgrund::intervall:
      return "Intervall " + text + " unbekannt";
    case Planungsgrund::beginn:
      return "Beginn " + text + " ist kein lesbares Datum";
    case Planungsgrund::ende:
      return feld.empty() ? std::string("kein Enddatum")
                          : "Ende " + text + " ist kein lesbares Datum";
    case Planungsgrund::faelligkeitstag:
      return "Beginn " + text + ": Fälligkeitstag unter 1";
  }
  return {};
}

std::string anzahl(std::uint64_t n, std::string_view einzahl, std::string_view mehrzahl) {
  return std::to_string(n) + " " + std::string(n == 1 ? einzahl : mehrzahl);
}

}  // namespace fael
