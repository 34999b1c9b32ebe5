#pragma once
// The command line of faelreorg.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/sperrdatei.h"
#include "frame/vorschau.h"

namespace fael {

struct Aufruf {
  enum Art { lauf, vorschau, pruefung, ruecknahme, hilfe, version, falsch } art = lauf;
  Vorschauformat format = Vorschauformat::tabelle;
  bool hauptmenue = true;
  bool nur_zeigen = false;  // with ruecknahme: only show it (--dry-run)
  std::string logdatei;
  std::optional<Datum> datum_bestaetigt;  // --confirm-date=TT.MM.JJJJ
  std::uint64_t loggrenze = 1 << 20;      // --log-max
  int wartezeit = standard_wartezeit;     // seconds, for another workstation's lock file
  std::string archiv;                     // --archive
  std::string fehler;                     // for falsch: what is wrong, in German
};

Aufruf aufruf_lesen(const std::vector<std::string>& argumente);

// The texts of --help and of a wrong call.
extern const char* const hilfetext;
extern const char* const aufrufzeile;

}  // namespace fael
