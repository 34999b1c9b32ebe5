#pragma once
// What the platform contract runs on. An Umgebung holds one implementation of Plattform with a
// data directory of its own, sets files up there from outside the platform, and says what the
// implementation can hold (Faehigkeit). Each Umgebung offers the same members:
//
//   static std::string name();
//   Plattform& plattform();                 made at the first call; every set-up comes before
//   std::string verzeichnis();              the data directory, without a separator at the end
//   std::string pfad(std::string_view name);  a name in it ("sub/x.DAT" with the system's
//   separator) bool kann(Faehigkeit); void datei(name, inhalt), ordner(name),
//   schreibgeschuetzt(name), nur_schreibbar(name),
//        ohne_zugriff(name), verzeichnis_ohne_schreibrecht(), verweis_ins_leere(name),
//        geschrieben(name, Datum), programm(name), kein_programm(name);
//   std::unique_ptr<AndererLauf> anderer_lauf(bool geteilt);
//   std::optional<std::string> als_benutzer(arbeit);
//   Bestand bestand();                      every file of the data directory, from outside
//
// An operation added to the interface gets its cases in the contract, and each Umgebung what
// its set-up needs.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fehler.h"
#include "platform/plattform.h"

namespace fael::test {

enum class Faehigkeit {
  // Two spellings of one name lie side by side (a file system that keeps letter case apart).
  zwei_schreibweisen,
  // A name looked up genau finds that spelling only. Where the system matches any case by
  // itself, it finds the one entry in whatever spelling it is asked.
  genau_nur_diese_schreibweise,
  // The read-only attribute holds for the user running the tests (not under Wine run by root).
  schreibschutz,
  // A file may be writable without being readable (POSIX permissions).
  nur_schreibrecht,
  // A file without any access, and a data directory no file may be created in or deleted from.
  ohne_zugriff,
  // A name that leads to no file: a symbolic link to nothing.
  verweise,
  // Another run, in another process or thread, can hold the lock of the directory.
  andere_laeufe,
  // Every lock it takes is shared, whatever is asked (the overlay: a preview keeps no reader
  // out).
  nur_geteilt_gesperrt,
  // What it writes, creates and deletes is kept aside: the files below stay as they are (the
  // overlay).
  aenderungen_beiseite,
  // Files outside the data directory are created, written and deleted (the overlay keeps
  // aside only what the run does in its data directory, and refuses the rest).
  aendert_ausserhalb,
  // Files are renamed (the overlay refuses it: nothing the run does is renamed).
  umbenennen,
  // ausfuehren() returns after checking the program (the in-memory platform, the overlay); on
  // a real system it replaces the process.
  uebergabe_kehrt_zurueck,
};

inline const char* faehigkeitsname(Faehigkeit f) {
  switch (f) {
    case Faehigkeit::zwei_schreibweisen:
      return "zwei_schreibweisen";
    case Faehigkeit::genau_nur_diese_schreibweise:
      return "genau_nur_diese_schreibweise";
    case Faehigkeit::schreibschutz:
      return "schreibschutz";
    case Faehigkeit::nur_schreibrecht:
      return "nur_schreibrecht";
    case Faehigkeit::ohne_zugriff:
      return "ohne_zugriff";
    case Faehigkeit::verweise:
      return "verweise";
    case Faehigkeit::andere_laeufe:
      return "andere_laeufe";
    case Faehigkeit::nur_geteilt_gesperrt:
      return "nur_geteilt_gesperrt";
    case Faehigkeit::aenderungen_beiseite:
      return "aenderungen_beiseite";
    case Faehigkeit::aendert_ausserhalb:
      return "aendert_ausserhalb";
    case Faehigkeit::umbenennen:
      return "umbenennen";
    case Faehigkeit::uebergabe_kehrt_zurueck:
      return "uebergabe_kehrt_zurueck";
  }
  return "?";
}

// Another run on the same directory, in a process or thread of its own: it holds the lock it
// was asked for until it is destroyed.
class AndererLauf {
 public:
  virtual ~AndererLauf() = default;
  // Waits (20 seconds at most) until the other run holds the lock; false when it never did.
  virtual bool haelt() = 0;
};

// The files of a directory by name ("sub/x.DAT"), a directory as "<ordner>".
using Bestand = std::map<std::string, std::string>;

using Arbeit = std::function<std::string()>;

// What an operation ends with: its result, or "fehler=<code>" when it throws a Fehler.
inline std::string ergebnis(const Arbeit& arbeit) {
  try {
    return arbeit();
  } catch (const Fehler& f) {
    return "fehler=" + std::to_string(f.code());
  }
}

// The code of the Fehler that aktion throws, 0 when it throws none.
inline int code_von(const std::function<void()>& aktion) {
  try {
    aktion();
  } catch (const Fehler& f) {
    return f.code();
  }
  return 0;
}

inline std::string alles_lesen(Datei& d) {
  std::string text(d.laenge(), '\0');
  text.resize(d.lesen(0, text));
  return text;
}

}  // namespace fael::test
