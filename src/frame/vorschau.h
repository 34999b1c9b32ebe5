#pragma once
// The preview: the whole reorganisation carried out over the real files without changing any
// of them (Ueberlagerung), each step shown as the run takes it, in the run's order. What it
// shows is what the run would do, because it is the run's own code that does it.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "files/sperrdatei.h"
#include "platform/fehler.h"
#include "platform/plattform.h"

namespace fael {

enum class Vorschauformat {
  tabelle,
  csv,    // RFC 4180: comma, quotes where needed, UTF-8, LF
  excel,  // for a German spreadsheet: semicolon, UTF-8 with byte order mark, CRLF
};

struct Vorschauoptionen {
  Vorschauformat format = Vorschauformat::tabelle;
  bool hauptmenue = true;              // whether the run would hand over to the main menu
  std::function<void()> wartet;        // called when a reorganisation holds the directory
  bool datum_bestaetigt = false;       // whether the run's date is confirmed (--confirm-date)
  int wartezeit = standard_wartezeit;  // for another workstation's lock file (Sperrdatei)
};

// Hands the preview, piece by piece, to schreibe (false: the output failed, and the preview
// stops with code 74). Returns 0, or the failure code that the run would end with; or 74 with
// eigener_fehler set when the preview itself could not go on (its scratch file).
int vorschau(Plattform& echt, const Vorschauoptionen& optionen,
             const std::function<bool(std::string_view)>& schreibe, std::string& eigener_fehler);

// The line for a failed scratch file: where it is kept, and what failed.
std::string zwischendatei_fehlt(const std::exception& f);

}  // namespace fael
