#pragma once
// The command line of faelreorg.
#include <string>
#include <vector>

#include "files/sperrdatei.h"
#include "frame/vorschau.h"

namespace fael {

struct Aufruf {
  enum Art { lauf, vorschau, pruefung, hilfe, version, falsch } art = lauf;
  Vorschauformat format = Vorschauformat::tabelle;
  bool hauptmenue = true;
  std::string logdatei;
  int wartezeit = standard_wartezeit;  // seconds, for another workstation's lock file
  std::string fehler;                  // for falsch: what is wrong, in German
};

Aufruf aufruf_lesen(const std::vector<std::string>& argumente);

// The texts of --help and of a wrong call.
extern const char* const hilfetext;
extern const char* const aufrufzeile;

}  // namespace fael
