// faelzeig: shows the master file or a monthly due-date file as a readable table, or with
// --csv as CSV with every field. Field texts are trimmed like the reorganisation trims them
// and converted from code page 437 to UTF-8.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "dates/datum.h"
#include "files/satzaufbau.h"
#include "platform/cp437.h"

namespace {

constexpr char aufruf[] = "Aufruf: faelzeig [--csv] [--stam | --fael] DATEI...\n";

constexpr char hilfe[] =
    "Aufruf: faelzeig [--csv] [--stam | --fael] DATEI...\n"
    "\n"
    "Zeigt die Stammdatei (stam.DAT) oder Faelligkeitsdateien (FLjjjjmm.DAT) satzweise an,\n"
    "eine Zeile je Satz, mit der Satznummer vorn. Die Felder erscheinen ohne die Blanks am\n"
    "Ende, ein Feld, das mit NUL beginnt, leer; Codepage 437 wird als UTF-8 ausgegeben.\n"
    "\n"
    "Die Dateiart folgt aus dem Namen: stam*.DAT ist die Stammdatei (333 Bytes je Satz),\n"
    "FL*.DAT eine Faelligkeitsdatei (358 Bytes je Satz), Gross-/Kleinschreibung egal.\n"
    "  --stam   jede DATEI als Stammdatei lesen\n"
    "  --fael   jede DATEI als Faelligkeitsdatei lesen\n"
    "  --csv    alle Felder als CSV (RFC 4180, UTF-8) mit einer Kopfzeile der Feldnamen;\n"
    "           bei mehreren Dateien ein Block je Datei, durch eine Leerzeile getrennt.\n"
    "           Ein unvollstaendiger Rest am Dateiende wird auf stderr gemeldet.\n"
    "  --help   diese Hilfe\n"
    "\n"
    "Exit-Status: 0 alles gezeigt, 1 eine Datei fehlt oder ist nicht lesbar oder ihre Art\n"
    "ist nicht erkennbar, 2 falscher Aufruf.\n";

enum class Art { unbekannt, stam, fael };

std::string klein(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

Art art_aus_name(const std::filesystem::path& pfad) {
  const std::string name = klein(pfad.filename().string());
  auto endet_mit_dat = [&] { return name.size() >= 4 && name.ends_with(".dat"); };
  if (name.starts_with("stam") && endet_mit_dat()) return Art::stam;
  if (name.starts_with("fl") && endet_mit_dat()) return Art::fael;
  return Art::unbekannt;
}

// A field as it is shown: trimmed as the reorganisation trims it, in UTF-8. A NUL after the
// first character shows as a blank, so that no control character reaches the output.
std::string feldtext(std::string_view satz, fael::FeldNr nr) {
  const fael::Feld& f = fael::faelfelder[nr];
  std::string text(satz.substr(f.offset, f.breite));
  fael::feldkurz(text);
  return fael::cp437_zur_anzeige(text);
}

// The width of a UTF-8 text on the screen, one column per code point.
std::size_t zeichenzahl(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string csv_feld(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string aus = "\"";
  for (char c : text) {
    if (c == '"') aus += '"';
    aus += c;
  }
  aus += '"';
  return aus;
}

std::string satzwort(std::size_t n) { return n == 1 ? "1 Satz" : std::to_string(n) + " Sätze"; }

std::string restvermerk(std::size_t rest) {
  return "+ " + std::to_string(rest) + (rest == 1 ? " Byte" : " Bytes") + " unvollständiger Rest";
}

void zeige_csv(const std::string& inhalt, std::size_t satzlaenge, std::size_t feldanzahl) {
  std::string aus = "Nr";
  for (std::size_t i = 0; i < feldanzahl; ++i) {
    aus += ',';
    aus += fael::faelfelder[i].name;
  }
  aus += '\n';
  const std::size_t anzahl = inhalt.size() / satzlaenge;
  for (std::size_t n = 0; n < anzahl; ++n) {
    const std::string_view satz = std::string_view(inhalt).substr(n * satzlaenge, satzlaenge);
    aus += std::to_string(n + 1);
    for (std::size_t i = 0; i < feldanzahl; ++i) {
      aus += ',';
      aus += csv_feld(feldtext(satz, static_cast<fael::FeldNr>(i)));
    }
    aus += '\n';
  }
  std::cout << aus;
}

void zeige_tabelle(const std::string& name, const std::string& inhalt, Art art) {
  using namespace fael;
  const std::size_t satzlaenge = art == Art::stam ? stamlaenge : faellaenge;
  // Due files: which entry, its interval and dates, then the due day, status and date.
  // The master file: the entry's name, interval and dates, active flag, contract and amount.
  const std::vector<FeldNr> spalten =
      art == Art::fael
          ? std::vector<FeldNr>{stanr, sta04, sta07, sta08, ttf, fl16, fl17, drehdat, sta01}
          : std::vector<FeldNr>{sta01, sta04, sta07, sta08, sta13, sta02, sta05};
  const std::size_t anzahl = inhalt.size() / satzlaenge;
  const std::size_t rest = inhalt.size() % satzlaenge;

  std::string kopf = name + ": " + (art == Art::stam ? "Stammdatei" : "Fälligkeitsdatei") + ", " +
                     satzwort(anzahl);
  if (rest > 0) kopf += " " + restvermerk(rest);
  std::cout << kopf << '\n';
  if (anzahl == 0) return;

  // One row of texts per record, the record number in front, with the column names on top.
  std::vector<std::vector<std::string>> zeilen;
  zeilen.reserve(anzahl + 1);
  zeilen.push_back({"Nr"});
  for (FeldNr nr : spalten) zeilen.front().emplace_back(faelfelder[nr].name);
  for (std::size_t n = 0; n < anzahl; ++n) {
    const std::string_view satz = std::string_view(inhalt).substr(n * satzlaenge, satzlaenge);
    std::vector<std::string> zeile{std::to_string(n + 1)};
    for (FeldNr nr : spalten) zeile.push_back(feldtext(satz, nr));
    zeilen.push_back(std::move(zeile));
  }

  std::vector<std::size_t> breiten(spalten.size() + 1, 0);
  for (const auto& zeile : zeilen)
    for (std::size_t s = 0; s < zeile.size(); ++s)
      breiten[s] = std::max(breiten[s], zeichenzahl(zeile[s]));

  std::string aus;
  for (const auto& zeile : zeilen) {
    std::string text;
    for (std::size_t s = 0; s < zeile.size(); ++s) {
      const std::string fuellung(breiten[s] - zeichenzahl(zeile[s]), ' ');
      if (s == 0) {
        text += fuellung + zeile[s];  // the record number right-aligned
      } else {
        text += "  " + zeile[s] + fuellung;
      }
    }
    text.erase(text.find_last_not_of(' ') + 1);
    aus += text + '\n';
  }
  std::cout << aus;
}

// Shows one file; false when it cannot be read or its kind is not known.
bool zeige(const std::string& name, Art vorgabe, bool csv, bool erste) {
  const Art art = vorgabe != Art::unbekannt ? vorgabe : art_aus_name(name);
  if (art == Art::unbekannt) {
    std::cerr << "faelzeig: " << name
              << ": Dateiart nicht erkennbar (stam*.DAT oder FL*.DAT), --stam oder --fael "
                 "angeben\n";
    return false;
  }
  std::error_code fehler;
  if (!std::filesystem::is_regular_file(name, fehler)) {
    std::cerr << "faelzeig: " << name
              << (std::filesystem::exists(name, fehler) ? ": keine gewöhnliche Datei\n"
                                                        : ": Datei nicht gefunden\n");
    return false;
  }
  const std::uintmax_t laenge = std::filesystem::file_size(name, fehler);
  std::string inhalt(fehler ? 0 : laenge, '\0');
  std::ifstream datei(name, std::ios::binary);
  datei.read(inhalt.data(), static_cast<std::streamsize>(inhalt.size()));
  if (fehler || !datei || datei.gcount() != static_cast<std::streamsize>(inhalt.size())) {
    std::cerr << "faelzeig: " << name << ": nicht lesbar\n";
    return false;
  }

  if (!erste) std::cout << '\n';
  if (csv) {
    const std::size_t satzlaenge = art == Art::stam ? fael::stamlaenge : fael::faellaenge;
    const std::size_t rest = inhalt.size() % satzlaenge;
    if (rest > 0) std::cerr << "faelzeig: " << name << ": " << restvermerk(rest) << '\n';
    zeige_csv(inhalt, satzlaenge,
              art == Art::stam ? fael::stamfeldanzahl : fael::faelfelder.size());
  } else {
    zeige_tabelle(name, inhalt, art);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool csv = false;
  Art vorgabe = Art::unbekannt;
  std::vector<std::string> dateien;
  bool optionen = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionen && arg == "--") {
      optionen = false;
    } else if (optionen && arg == "--help") {
      std::cout << hilfe;
      return 0;
    } else if (optionen && arg == "--csv") {
      csv = true;
    } else if (optionen && (arg == "--stam" || arg == "--fael")) {
      const Art art = arg == "--stam" ? Art::stam : Art::fael;
      if (vorgabe != Art::unbekannt && vorgabe != art) {
        std::cerr << "faelzeig: --stam und --fael schliessen sich aus\n" << aufruf;
        return 2;
      }
      vorgabe = art;
    } else if (optionen && arg.starts_with("-") && arg.size() > 1) {
      std::cerr << "faelzeig: unbekannte Option '" << arg << "'\n" << aufruf;
      return 2;
    } else {
      dateien.emplace_back(arg);
    }
  }
  if (dateien.empty()) {
    std::cerr << aufruf;
    return 2;
  }

  bool alles_gezeigt = true;
  bool erste = true;
  for (const std::string& name : dateien) {
    if (zeige(name, vorgabe, csv, erste)) {
      erste = false;
    } else {
      alles_gezeigt = false;
    }
  }
  std::cout.flush();
  return alles_gezeigt && std::cout ? 0 : 1;
}
