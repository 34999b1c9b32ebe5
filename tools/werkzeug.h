#pragma once
// What faelzeig and faelbeispiel share on their command line: the form of a usage error and
// of a failed output, and counts with the right word.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fehler.h"
#include "platform/plattform.h"

namespace fael::werkzeug {

// "1 Satz", "2 Sätze", "0 Sätze".
inline std::string anzahl(std::uintmax_t n, std::string_view eins, std::string_view mehrere) {
  return std::to_string(n) + " " + std::string(n == 1 ? eins : mehrere);
}

// A usage error on standard error: the program, the problem, the usage line and where the
// help is. Returns the exit status 2.
inline int falscher_aufruf(Plattform& plattform, std::string_view programm, std::string_view aufruf,
                           std::string_view problem) {
  std::string text(programm);
  text.append(": ").append(problem).append("\n").append(aufruf);
  text.append("Mehr mit „").append(programm).append(" --help“.\n");
  plattform.text_ausgeben(true, text);
  return fael::aufruf_falsch;
}

// The output asked for (help, version, tables, a report) could not be written whole: says so
// on standard error, as faelreorg does, and returns the exit status 74; ends quietly instead
// when the reader of a pipe went away.
inline int ausgabefehler(Plattform& plattform, std::string_view programm) {
  plattform.bei_leser_weg_enden();  // a reader that went away (`| head`): no word, as other tools
  plattform.text_ausgeben(true, std::string(programm) + ": die Ausgabe schlug fehl\n");
  return fael::ausgabe_fehlgeschlagen;
}

// Writes the answer to standard output: status 0, or 74 when it could not be written whole.
inline int antworten(Plattform& plattform, std::string_view programm, std::string_view text) {
  return plattform.text_ausgeben(false, text) ? 0 : ausgabefehler(plattform, programm);
}

}  // namespace fael::werkzeug
