/*
 * Walks the listed names and stops at the first sign of data; only a master file is opened, for
 * its length alone.
 */
#include "reorg/datendateien.h"

#include "files/satzaufbau.h"
#include "platform/namen.h"
#include "reorg/erhebung.h"
#include "reorg/journal.h"

namespace fael {

bool ohne_datendateien(Datenverzeichnis& dv, const std::vector<std::string>& eintraege) {
  for (const std::string& name : eintraege) {
    if (monat_aus_name(name) != 0 || gleicher_name(name, journalname)) return false;
    if (!gleicher_name(name, stamname)) continue;
    try {
      // Passing false for anlegen keeps this look from creating the file; a null result counts as
      // data, just like a Fehler.
      const auto stam = dv.oeffnen(name, false, Schreibweise::genau);
      if (!stam || stam->laenge() >= 2 * stamlaenge) return false;
    } catch (const Fehler&) {
      return false;
    }
  }
  return true;
}

}  // namespace fael
