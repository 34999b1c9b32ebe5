#pragma once
// The platform of the operating system the tests run on, over a fresh scratch directory that is
// also the current directory while the Umgebung lives.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vertrag/umgebung.h"

namespace fael::test {

class SystemUmgebung {
 public:
#if defined(_WIN32)
  static std::string name() { return "Win32"; }
#else
  static std::string name() { return "Posix"; }
#endif

  SystemUmgebung();
  ~SystemUmgebung();
  SystemUmgebung(const SystemUmgebung&) = delete;
  SystemUmgebung& operator=(const SystemUmgebung&) = delete;

  Plattform& plattform() { return *plattform_; }
  std::string verzeichnis() const { return verzeichnis_; }
  std::string pfad(std::string_view name) const;
  bool kann(Faehigkeit f) const;

  void datei(const std::string& name, std::string_view inhalt = "");
  void ordner(const std::string& name);
  void schreibgeschuetzt(const std::string& name);
  void nur_schreibbar(const std::string& name);
  void ohne_zugriff(const std::string& name);
  void verzeichnis_ohne_schreibrecht();
  void verweis_ins_leere(const std::string& name);
  void geschrieben(const std::string& name, Datum am);
  void programm(const std::string& name);
  void kein_programm(const std::string& name);

  std::unique_ptr<AndererLauf> anderer_lauf(bool geteilt);
  // POSIX: in a child process that has given up root's rights, so that permissions bind it;
  // nullopt where it cannot give them up.
  std::optional<std::string> als_benutzer(const Arbeit& arbeit);

  Bestand bestand() const;

 private:
  std::filesystem::path ort(std::string_view name) const;

  std::filesystem::path vorher_;  // the current directory before
  std::filesystem::path dir_;
  std::string verzeichnis_;
  std::unique_ptr<Plattform> plattform_;
};

}  // namespace fael::test
