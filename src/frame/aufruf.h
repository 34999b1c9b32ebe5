#pragma once
// The command line of faelreorg.
#include <string>
#include <vector>

#include "frame/vorschau.h"

namespace fael {

struct Aufruf {
  enum Art { lauf, vorschau, pruefung, ruecknahme, hilfe, version, falsch } art = lauf;
  Vorschauformat format = Vorschauformat::tabelle;
  bool hauptmenue = true;
  bool nur_zeigen = false;  // with ruecknahme: only show it (--dry-run)
  std::string logdatei;
  std::string archiv;
  std::string fehler;  // for falsch: what is wrong, in German
};

Aufruf aufruf_lesen(const std::vector<std::string>& argumente);

// The texts of --help and of a wrong call.
extern const char* const hilfetext;
extern const char* const aufrufzeile;

}  // namespace fael
