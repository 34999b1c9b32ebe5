#pragma once
// Helpers for tests that run the built programs in directories of their own.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>

namespace fael::test {

namespace fs = std::filesystem;

// A directory of its own for one test, removed afterwards.
class Arbeitsverzeichnis {
 public:
  Arbeitsverzeichnis() {
    std::random_device zufall;
    const auto zeit = std::chrono::steady_clock::now().time_since_epoch().count();
    pfad_ = fs::temp_directory_path() /
            ("faeltest-" + std::to_string(zufall()) + "-" + std::to_string(zeit));
    fs::create_directories(pfad_);
  }
  ~Arbeitsverzeichnis() {
    std::error_code fehler;
    fs::remove_all(pfad_, fehler);
  }
  Arbeitsverzeichnis(const Arbeitsverzeichnis&) = delete;
  Arbeitsverzeichnis& operator=(const Arbeitsverzeichnis&) = delete;

  const fs::path& pfad() const { return pfad_; }
  fs::path operator/(const std::string& name) const { return pfad_ / name; }

 private:
  fs::path pfad_;
};

inline std::string in_anfuehrung(const std::string& text) {
  std::string aus = "'";
  for (char c : text) aus += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return aus + "'";
}

inline std::string lies(const fs::path& pfad) {
  std::ifstream datei(pfad, std::ios::binary);
  return {std::istreambuf_iterator<char>(datei), std::istreambuf_iterator<char>()};
}

inline void schreibe(const fs::path& pfad, const std::string& inhalt) {
  std::ofstream(pfad, std::ios::binary) << inhalt;
}

struct Ergebnis {
  int status;
  std::string ausgabe;  // standard output and standard error
};

// Runs a command line with bash; status is the exit status (128 + n for signal n).
inline Ergebnis bash(const std::string& befehl) {
  const std::string ganz =
      "bash -c " + in_anfuehrung("{ " + befehl + "\n} 2>&1; echo \"#status $?\"");
  Ergebnis e{-1, {}};
  FILE* rohr = popen(ganz.c_str(), "r");
  if (!rohr) return e;
  char puffer[4096];
  for (std::size_t n; (n = std::fread(puffer, 1, sizeof puffer, rohr)) > 0;)
    e.ausgabe.append(puffer, n);
  pclose(rohr);
  const std::size_t marke = e.ausgabe.rfind("#status ");
  if (marke != std::string::npos) {
    e.status = std::stoi(e.ausgabe.substr(marke + 8));
    e.ausgabe.resize(marke);
  }
  return e;
}

// Every regular file of a directory with its bytes, but the main menu stand-in.
inline std::map<std::string, std::string> inhalt(const fs::path& verzeichnis) {
  std::map<std::string, std::string> dateien;
  for (const auto& e : fs::directory_iterator(verzeichnis))
    if (e.is_regular_file() && e.path().filename() != "qtamain.pbc")
      dateien[e.path().filename().string()] = lies(e.path());
  return dateien;
}

inline const std::string programm = FAEL_PROGRAMM;
inline const std::string werkzeuge = FAEL_TOOLS_DIR;

// A sample data directory for today (or the day given, JJJJ-MM-TT) with a main menu stand-in
// that only ends.
inline void beispiel(const fs::path& verzeichnis, const std::string& stichtag = "") {
  bash(in_anfuehrung(werkzeuge + "/faelbeispiel") + " " + in_anfuehrung(verzeichnis.string()) +
       (stichtag.empty() ? "" : " --heute " + stichtag));
  schreibe(verzeichnis / "qtamain.pbc", "#!/bin/sh\nexit 0\n");
  fs::permissions(verzeichnis / "qtamain.pbc", fs::perms::owner_all);
}

// A shell command run in the directory v.
inline std::string im(const Arbeitsverzeichnis& v, const std::string& befehl) {
  return "cd " + in_anfuehrung(v.pfad().string()) + " && " + befehl;
}

#if !defined(_WIN32)
// The due-date file of the month versatz months from today's (the sample is built for today).
inline std::string monatsdatei(int versatz) {
  const std::time_t jetzt = std::time(nullptr);
  std::tm t{};
  ::localtime_r(&jetzt, &t);
  const int laufend = (t.tm_year + 1900) * 12 + t.tm_mon + versatz;
  char name[32];
  std::snprintf(name, sizeof name, "FL%04d%02d.DAT", laufend / 12, laufend % 12 + 1);
  return name;
}
#endif

}  // namespace fael::test
