#pragma once
// The overlay of the preview over another Umgebung's platform and data directory. Set-up goes
// to the files below; the overlay is made at the first call of plattform(), and when the
// Umgebung ends the files below must be as they were then: the overlay changes none of them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ueberlagerung/ueberlagerung.h"
#include "vertrag/umgebung.h"

namespace fael::test {

template <class Unten>
class UeberlagerteUmgebung {
 public:
  static std::string name() { return "UeberlagerungUeber" + Unten::name(); }

  ~UeberlagerteUmgebung() {
    if (!o_) return;
    o_.reset();
    EXPECT_EQ(unten_.bestand(), vorher_) << "the overlay changed the files below it";
  }

  Plattform& plattform() {
    if (!o_) {
      vorher_ = unten_.bestand();
      o_ = std::make_unique<Ueberlagerung>(unten_.plattform(), unten_.verzeichnis());
    }
    return *o_;
  }
  std::string verzeichnis() const { return unten_.verzeichnis(); }
  std::string pfad(std::string_view name) const { return unten_.pfad(name); }

  bool kann(Faehigkeit f) const {
    switch (f) {
      case Faehigkeit::nur_geteilt_gesperrt:
      case Faehigkeit::aenderungen_beiseite:
      case Faehigkeit::uebergabe_kehrt_zurueck:
      // Its names resolve as on POSIX, also over a system that matches any case by itself;
      // the run looks names up genau only as they were read from the directory.
      case Faehigkeit::genau_nur_diese_schreibweise:
        return true;
      case Faehigkeit::aendert_ausserhalb:
      case Faehigkeit::umbenennen:
        return false;
      default:
        return unten_.kann(f);
    }
  }

  void datei(const std::string& name, std::string_view inhalt = "") {
    vorbereiten().datei(name, inhalt);
  }
  void ordner(const std::string& name) { vorbereiten().ordner(name); }
  void schreibgeschuetzt(const std::string& name) { vorbereiten().schreibgeschuetzt(name); }
  void nur_schreibbar(const std::string& name) { vorbereiten().nur_schreibbar(name); }
  void ohne_zugriff(const std::string& name) { vorbereiten().ohne_zugriff(name); }
  void verzeichnis_ohne_schreibrecht() { vorbereiten().verzeichnis_ohne_schreibrecht(); }
  void verweis_ins_leere(const std::string& name) { vorbereiten().verweis_ins_leere(name); }
  void geschrieben(const std::string& name, Datum am) { vorbereiten().geschrieben(name, am); }
  void programm(const std::string& name) { vorbereiten().programm(name); }
  void kein_programm(const std::string& name) { vorbereiten().kein_programm(name); }

  // Other runs are real ones.
  std::unique_ptr<AndererLauf> anderer_lauf(bool geteilt) { return unten_.anderer_lauf(geteilt); }
  std::optional<std::string> als_benutzer(const Arbeit& arbeit) {
    plattform();  // here, so that what it leaves of the files below is checked here
    return unten_.als_benutzer(arbeit);
  }
  Bestand bestand() const { return unten_.bestand(); }

 private:
  Unten& vorbereiten() {
    if (o_) ADD_FAILURE() << "set-up after the overlay was made: it would not see it";
    return unten_;
  }

  Unten unten_;
  Bestand vorher_;
  std::unique_ptr<Ueberlagerung> o_;
};

}  // namespace fael::test
