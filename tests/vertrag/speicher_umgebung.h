/*
 * Set-up goes straight into one SpeicherPlattform held by value, and the platform given to the
 * test is that same object, so a file set up here is visible to it at once. Bare names become
 * paths below its verzeichnis. Where the platform has no such state, the set-up call does nothing
 * and kann answers false.
 */
#pragma once
// The in-memory platform of the tests, with its data directory /daten.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "speicher/speicher_plattform.h"
#include "vertrag/umgebung.h"

namespace fael::test {

class SpeicherUmgebung {
 public:
  static std::string name() { return "Speicher"; }

  Plattform& plattform() { return p_; }
  std::string verzeichnis() const { return p_.verzeichnis; }
  std::string pfad(std::string_view name) const { return p_.verzeichnis + "/" + std::string(name); }

  bool kann(Faehigkeit f) const {
    switch (f) {
      case Faehigkeit::nur_schreibrecht:
      case Faehigkeit::verweise:
      case Faehigkeit::andere_laeufe:  // one run at a time in one process
      case Faehigkeit::nur_geteilt_gesperrt:
      case Faehigkeit::aenderungen_beiseite:
        return false;
      // A Faehigkeit without a case above counts as held, so one added to the enum is claimed here
      // until it is listed.
      default:
        return true;
    }
  }

  void datei(const std::string& name, std::string_view inhalt = "") {
    p_.datei(pfad(name), {inhalt.begin(), inhalt.end()});
  }
  void ordner(const std::string& name) { p_.ordner(pfad(name)); }
  void schreibgeschuetzt(const std::string& name) { p_.nur_lesen(pfad(name)); }
  void nur_schreibbar(const std::string&) {}
  void ohne_zugriff(const std::string& name) { p_.kein_zugriff(pfad(name)); }
  void verzeichnis_ohne_schreibrecht() { p_.ordner(p_.verzeichnis, false); }
  void verweis_ins_leere(const std::string&) {}
  void geschrieben(const std::string& name, Datum am) { p_.geschrieben(pfad(name), am); }
  void programm(const std::string& name) {
    datei(name, "Hauptmenue");
    p_.ausfuehrbar.insert(pfad(name));
  }
  void kein_programm(const std::string& name) { datei(name, "kein Programm\n"); }

  // There is no object to call haelt() on, so a caller has to ask kann(andere_laeufe) first.
  std::unique_ptr<AndererLauf> anderer_lauf(bool) { return nullptr; }
  // Nothing binds it but its own marks.
  std::optional<std::string> als_benutzer(const Arbeit& arbeit) { return ergebnis(arbeit); }

  Bestand bestand() const {
    Bestand b;
    // The slash belongs to the prefix: /daten/sub/x becomes sub/x, while a file /datenalt/x does
    // not match.
    const std::string vorn = p_.verzeichnis + "/";
    for (const auto& [pfad, bytes] : p_.dateien())
      if (pfad.starts_with(vorn)) b[pfad.substr(vorn.size())] = {bytes.begin(), bytes.end()};
    return b;
  }

 private:
  SpeicherPlattform p_;
};

}  // namespace fael::test
