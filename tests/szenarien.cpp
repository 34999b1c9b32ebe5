// faelszenario: the data directories of the power-loss test on real file systems
// (stromausfall_echt.sh), and the descriptions of what a directory holds after a power loss.
//
//   faelszenario anlegen NAME VERZEICHNIS   writes scenario NAME for a run on 22.12.2026
//   faelszenario zeige VERZEICHNIS          one line per file: length, records, zero bytes
//   faelszenario vergleiche IST SOLL        the files and records in which IST differs from
//                                           SOLL; exit status 1 when any do
//
// Every scenario has the same master file; the due-date files are built record by record
// as a run in their month would have written them, some of them cut short as a write that
// was not finished leaves them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "beispieldaten.h"
#include "files/satzaufbau.h"

namespace fs = std::filesystem;
using namespace fael::beispiel;

namespace {

// The master file's standing entries, record numbers 2 to 8, texts in code page 437 (octal
// 201 is ü, 204 ä, 224 ö). Number 7 ended in October 2026.
struct Stammeintrag {
  std::string_view sta01, sta04, sta07, sta08;
};
constexpr Stammeintrag stammeintraege[] = {
    {"M\201ller GmbH", monatlich, "01.01.2025", "31.12.2028"},
    {"Sch\204fer & S\224hne KG", monatlich, "31.01.2025", "31.12.2029"},
    {"B\204ckerei Hofmann", vierteljaehrlich, "15.11.2024", "31.12.2030"},
    {"Autohaus Kr\204mer", halbjaehrlich, "30.06.2025", "30.06.2029"},
    {"Stadtwerke K\224ln", zweimonatlich, "29.12.2024", "31.12.2031"},
    {"Schulz Transporte", monatlich, "01.01.2024", "31.10.2026"},
    {"Lehmann Immobilien", vierteljaehrlich, "31.03.2025", "31.12.2030"},
};

std::vector<fael::Stamsatz> stammsaetze() {
  std::vector<fael::Stamsatz> s{kopfsatz("22.12.2026", "Stromausfall")};
  for (const Stammeintrag& e : stammeintraege) {
    fael::Stamsatz satz = leersatz();
    satz.setze(fael::sta01, e.sta01);
    satz.setze(fael::sta02, "V-20" + std::to_string(s.size() + 1));
    satz.setze(fael::sta03, "K");
    satz.setze(fael::sta04, e.sta04);
    satz.setze(fael::sta05, "100,00");
    satz.setze(fael::sta07, e.sta07);
    satz.setze(fael::sta08, e.sta08);
    satz.setze(fael::sta13, "1");
    s.push_back(satz);
  }
  return s;
}

constexpr bool offen = true, erledigt = false;

// The due record of entry `nr` for month `m`, open or closed (fl17 "9").
std::string satz(int nr, Monat m, bool status) {
  static const std::vector<fael::Stamsatz> stamm = stammsaetze();
  const fael::Faelsatz f = faelsatz(stamm.at(static_cast<std::size_t>(nr - 1)), nr, m, status);
  return {f.bytes.begin(), f.bytes.end()};
}

// The first `n` bytes of a record: what a write that was cut off leaves.
std::string anfang(const std::string& satz, std::size_t n) { return satz.substr(0, n); }

constexpr Monat jan25{2025, 1}, mai26{2026, 5}, aug26{2026, 8}, sep26{2026, 9}, okt26{2026, 10},
    nov26{2026, 11}, dez26{2026, 12}, feb27{2027, 2};

using Dateien = std::map<std::string, std::string>;

// Today's file holds one record and 334 bytes of the next (692 bytes); the window file of
// February 2027 holds three of its four planned records (1074 bytes) and gets the fourth;
// two past files with open and closed records.
Dateien reste() {
  return {
      {"FL202612.DAT", satz(2, dez26, offen) + anfang(satz(3, dez26, offen), 334)},
      {"FL202702.DAT", satz(2, feb27, offen) + satz(3, feb27, offen) + satz(4, feb27, offen)},
      {"FL202610.DAT", satz(2, okt26, erledigt) + satz(3, okt26, erledigt) + satz(6, okt26, offen) +
                           satz(7, okt26, offen)},
      {"FL202611.DAT", satz(2, nov26, erledigt) + satz(3, nov26, offen) + satz(4, nov26, offen)},
  };
}

// Today's file is missing; past files with torn tails, an old one, an empty one.
Dateien altreste() {
  return {
      {"FL202501.DAT", satz(2, jan25, erledigt) + satz(3, jan25, offen) + satz(7, jan25, offen)},
      {"FL202605.DAT", ""},
      {"FL202608.DAT",
       satz(2, aug26, offen) + satz(3, aug26, offen) + anfang(satz(4, aug26, offen), 200)},
      {"FL202610.DAT", satz(2, okt26, erledigt) + satz(3, okt26, offen) + satz(6, okt26, offen) +
                           satz(7, okt26, erledigt)},
      {"FL202611.DAT", satz(3, nov26, offen) + anfang(satz(4, nov26, offen), 100)},
  };
}

// Names as copied from DOS: today's file in small letters, two files of November 2026 whose
// names differ only in letter case, a past file in mixed case.
Dateien namensvarianten() {
  return {
      {"fl202612.dat", satz(2, dez26, offen) + satz(3, dez26, offen)},
      {"FL202611.DAT", satz(2, nov26, erledigt) + satz(3, nov26, offen)},
      {"fl202611.dat", satz(4, nov26, offen) + satz(3, nov26, erledigt)},
      {"Fl202610.Dat", satz(6, okt26, offen) + satz(7, okt26, erledigt) + satz(2, okt26, offen)},
      {"FL202609.DAT", satz(8, sep26, offen)},
      {"FL202605.DAT", satz(2, mai26, erledigt)},
  };
}

const std::map<std::string, Dateien (*)()> szenarien = {
    {"reste", reste}, {"altreste", altreste}, {"namensvarianten", namensvarianten}};

void schreibe(const fs::path& pfad, const std::string& bytes) {
  std::ofstream(pfad, std::ios::binary | std::ios::trunc) << bytes;
}

std::string lies(const fs::path& pfad) {
  std::ifstream datei(pfad, std::ios::binary);
  return {std::istreambuf_iterator<char>(datei), std::istreambuf_iterator<char>()};
}

int anlegen(const std::string& name, const fs::path& verzeichnis) {
  const auto szenario = szenarien.find(name);
  if (szenario == szenarien.end()) {
    std::cerr << "faelszenario: kein Szenario '" << name << "'\n";
    return 2;
  }
  fs::create_directories(verzeichnis);
  std::string stam;
  for (const fael::Stamsatz& s : stammsaetze()) stam.append(s.bytes.begin(), s.bytes.end());
  schreibe(verzeichnis / "stam.DAT", stam);
  for (const auto& [datei, bytes] : szenario->second()) schreibe(verzeichnis / datei, bytes);
  // The main menu's stand-in only ends.
  schreibe(verzeichnis / "qtamain.pbc", "#!/bin/sh\nexit 0\n");
  fs::permissions(verzeichnis / "qtamain.pbc", fs::perms::owner_all);
  return 0;
}

bool faeldatei(const std::string& name) {
  return name.size() > 2 && (name[0] == 'F' || name[0] == 'f') &&
         (name[1] == 'L' || name[1] == 'l');
}

std::string feld(std::string_view satz, fael::FeldNr nr) {
  const fael::Feld& f = fael::faelfelder[nr];
  std::string_view wert = satz.substr(f.offset, f.breite);
  while (!wert.empty() && wert.back() == ' ') wert.remove_suffix(1);
  std::string text;
  for (char c : wert) text += c == '\0' ? std::string("\\0") : std::string(1, c);
  return text;
}

// A record or the rest of one: its stanr, drehdat and fl17, or what makes it no record.
std::string beschreibe_satz(std::string_view satz) {
  const std::size_t nullen_am_ende =
      satz.size() -
      (satz.find_last_not_of('\0') == std::string_view::npos ? 0 : satz.find_last_not_of('\0') + 1);
  if (nullen_am_ende == satz.size()) return std::to_string(satz.size()) + " Nullbytes";
  std::string text;
  if (satz.size() < fael::faellaenge) {
    text = "Rest von " + std::to_string(satz.size()) + " Bytes";
  } else {
    text = feld(satz, fael::stanr) + "/" + feld(satz, fael::drehdat).substr(0, 8) + "/" +
           feld(satz, fael::fl17);
  }
  if (nullen_am_ende > 0)
    text += " (Nullen ab Byte " + std::to_string(satz.size() - nullen_am_ende) + ")";
  return text;
}

std::vector<std::string_view> saetze_von(std::string_view bytes) {
  std::vector<std::string_view> s;
  for (std::size_t pos = 0; pos < bytes.size(); pos += fael::faellaenge)
    s.push_back(bytes.substr(pos, fael::faellaenge));
  return s;
}

std::string beschreibe_datei(const std::string& name, const std::string& bytes) {
  std::string text = std::to_string(bytes.size()) + " Bytes";
  if (name == "faelreorg.jrn") {
    std::string zeilen = bytes;
    std::replace(zeilen.begin(), zeilen.end(), '\n', '|');
    return text + ": " + zeilen;
  }
  if (!faeldatei(name)) return text;
  text += ":";
  for (std::string_view s : saetze_von(bytes)) text += " [" + beschreibe_satz(s) + "]";
  return text;
}

// Every regular file of a directory but the main menu's stand-in.
std::map<std::string, std::string> inhalt(const fs::path& verzeichnis) {
  std::map<std::string, std::string> dateien;
  for (const fs::directory_entry& e : fs::directory_iterator(verzeichnis))
    if (e.is_regular_file() && e.path().filename() != "qtamain.pbc")
      dateien[e.path().filename().string()] = lies(e.path());
  return dateien;
}

int zeige(const fs::path& verzeichnis) {
  for (const auto& [name, bytes] : inhalt(verzeichnis))
    std::cout << name << ": " << beschreibe_datei(name, bytes) << '\n';
  return 0;
}

int vergleiche(const fs::path& ist_verzeichnis, const fs::path& soll_verzeichnis) {
  const auto ist = inhalt(ist_verzeichnis), soll = inhalt(soll_verzeichnis);
  std::map<std::string, int> namen;
  for (const auto& [name, b] : ist) namen[name] |= 1;
  for (const auto& [name, b] : soll) namen[name] |= 2;
  bool gleich = true;
  for (const auto& [name, wo] : namen) {
    if (wo == 3 && ist.at(name) == soll.at(name)) continue;
    gleich = false;
    if (wo == 1) {
      std::cout << name << " ist zu viel: " << beschreibe_datei(name, ist.at(name)) << '\n';
      continue;
    }
    if (wo == 2) {
      std::cout << name << " fehlt, soll " << beschreibe_datei(name, soll.at(name)) << '\n';
      continue;
    }
    const auto a = saetze_von(ist.at(name)), b = saetze_von(soll.at(name));
    std::cout << name << ": " << ist.at(name).size() << " Bytes statt " << soll.at(name).size()
              << '\n';
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
      const std::string_view x = i < a.size() ? a[i] : "", y = i < b.size() ? b[i] : "";
      if (x == y) continue;
      std::cout << "  Satz " << i + 1 << ": " << (x.empty() ? "fehlt" : beschreibe_satz(x))
                << ", soll " << (y.empty() ? "keiner" : beschreibe_satz(y)) << '\n';
    }
  }
  return gleich ? 0 : 1;
}

constexpr char aufruf[] =
    "Aufruf: faelszenario anlegen NAME VERZEICHNIS | zeige VERZEICHNIS | vergleiche IST SOLL\n"
    "        faelszenario namen\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 1 && a[0] == "namen") {
    for (const auto& [name, f] : szenarien) std::cout << name << '\n';
    return 0;
  }
  if (a.size() == 3 && a[0] == "anlegen") return anlegen(a[1], a[2]);
  if (a.size() == 2 && a[0] == "zeige") return zeige(a[1]);
  if (a.size() == 3 && a[0] == "vergleiche") return vergleiche(a[1], a[2]);
  std::cerr << aufruf;
  return 2;
}
