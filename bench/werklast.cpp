// werklast: writes one benchmark workload for faelreorg into a data directory: a master
// file stam.DAT, for some workloads the due-date files of past months, and a stand-in
// qtamain.pbc that ends at once. The same workload and the same --heute always give the
// same bytes: every choice comes from std::mt19937 with a fixed seed, mapped to ranges by
// plain remainders (the library's distributions differ between implementations).
//
//   G   9999 records: header and 9998 monthly entries, started in the past, running for
//       decades; no due-date file.
//   W1  9999 records: header and 9998 entries of every interval, start days 1 to 31, some
//       ended, most running, about 5 % inactive; no due-date file.
//   W3  W1's master file and the due-date files of the 36 months before today's month,
//       9999 due records each, about half of them open.
//   W4  a small directory as found at a customer: 50 entries and the due-date files of
//       the 12 months before today's month with 3 to 8 records each.
//   W5  W3 for the 120 months before today's month: a decade of backlog.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "beispieldaten.h"
#include "files/satz.h"
#include "files/satzaufbau.h"

namespace fs = std::filesystem;

namespace {

constexpr char aufruf[] = "Aufruf: werklast G|W1|W3|W4|W5 VERZEICHNIS [--heute JJJJ-MM-TT]\n";

constexpr char hilfe[] =
    "Aufruf: werklast G|W1|W3|W4|W5 VERZEICHNIS [--heute JJJJ-MM-TT]\n"
    "\n"
    "Schreibt eine Messlast für faelreorg nach VERZEICHNIS (wird bei Bedarf angelegt):\n"
    "  G   stam.DAT mit 9999 Sätzen: Kopfsatz und 9998 monatliche Einträge, Beginn in der\n"
    "      Vergangenheit, Ende weit in der Zukunft; keine Fälligkeitsdatei\n"
    "  W1  stam.DAT mit 9999 Sätzen: alle Intervalle, Beginntage 1 bis 31, einige\n"
    "      abgelaufen, etwa 5 % inaktiv; keine Fälligkeitsdatei\n"
    "  W3  die stam.DAT von W1 und die Fälligkeitsdateien der 36 Monate vor dem laufenden\n"
    "      Monat mit je 9999 Sätzen, etwa die Hälfte offen (zusammen etwa 129 MB)\n"
    "  W4  50 Einträge und die Fälligkeitsdateien der 12 Monate vor dem laufenden Monat\n"
    "      mit je 3 bis 8 Sätzen\n"
    "  W5  wie W3, aber die 120 Monate vor dem laufenden Monat (zusammen etwa 433 MB)\n"
    "Dazu qtamain.pbc, ein Ersatz für das Hauptmenü, der sofort endet.\n"
    "\n"
    "  --heute JJJJ-MM-TT  Stichtag (Vorgabe: das heutige Datum); gleiche Last und gleicher\n"
    "                      Stichtag, gleiche Dateien\n"
    "  --help              diese Hilfe\n"
    "\n"
    "Enthält VERZEICHNIS schon .DAT-Dateien (Groß-/Kleinschreibung egal), wird nichts\n"
    "geschrieben.\n"
    "Exit-Status: 0 geschrieben, 1 Verzeichnis belegt oder Schreibfehler, 2 falscher Aufruf.\n";

// Highest master record number that the four characters of stanr can name.
constexpr int letzte_satznr = 9999;

using namespace fael::beispiel;

// The calendar of the workloads' dates, of their due records and of --heute.
constexpr Monatstage monatstage = monatstage_vierjaehrlich;

// Deterministic choices: std::mt19937's sequence is fixed by the standard.
class Zufall {
 public:
  explicit Zufall(std::uint32_t saat) : gen_(saat) {}
  int bis(int n) { return static_cast<int>(gen_() % static_cast<std::uint32_t>(n)); }  // 0..n-1
  int von_bis(int a, int b) { return a + bis(b - a + 1); }
  bool prozent(int p) { return bis(100) < p; }

 private:
  std::mt19937 gen_;
};

// Field texts, all of them ASCII or code page 437 and within their widths. A literal is split
// where a letter would otherwise continue a \x escape; each name stays on one line.
// clang-format off
constexpr std::string_view namen[] = {
    "M\x81ller GmbH",    "Sch\x84" "fer & S\x94hne KG", "B\x84" "ckerei Hofmann", "Autohaus Kr\x84mer",
    "Stadtwerke K\x94ln", "Allianz Vers.",         "Weber B\x81roservice", "Hoffmann Druck OHG",
    "Schulz Transporte", "Lehmann Immobilien",     "G\x81nther Haustechnik", "Neumann Software",
};
// clang-format on
constexpr std::string_view gegenstaende[] = {
    "Miete Lagerhalle", "Wartung EDV",     "Geb\x84udereinigung", "Leasingrate Kombi",
    "Abschlag Strom",   "Haftpflicht",     "Lizenz Buchhaltung",  "Stellplatzmiete",
    "B\x81romiete",     "Wartung Heizung", "Telefonanlage",       "Fahrzeugsteuer",
};
constexpr std::string_view bemerkungen[] = {
    "",
    "Dauerauftrag zum Monatsersten",
    "f\x84llig zum Monatsletzten",
    "Abschlag wird mit der Jahresrechnung angepasst",
    "Nebenkosten gesondert",
    "laut Vertrag, Zahlung per Lastschrift",
};

template <typename T, std::size_t N>
const T& eines(const T (&liste)[N], Zufall& z) {
  return liste[z.bis(static_cast<int>(N))];
}

// The fields that every entry has; interval, dates and active flag are the caller's.
fael::Stamsatz eintrag(int satznr, Zufall& z) {
  fael::Stamsatz satz = leersatz();
  satz.setze(fael::sta01, eines(namen, z));
  satz.setze(fael::sta02, "V-" + std::to_string(10000 + satznr));
  satz.setze(fael::sta03, z.prozent(60) ? "K" : "L");
  satz.setze(fael::sta05, std::to_string(z.von_bis(1, 9999)) + "," + zweistellig(z.bis(100)));
  satz.setze(fael::sta06, eines(gegenstaende, z));
  satz.setze(fael::sta09, eines(bemerkungen, z));
  return satz;
}

// A start day from 1 to 31, as a valid day of its month.
int anfangstag(Monat m, Zufall& z) {
  const int tag = z.von_bis(1, 31);
  return tag <= monatstage(m.jahr, m.monat) ? tag : monatstage(m.jahr, m.monat);
}

// G: every entry monthly, started up to three years back, ending in thirty years.
std::vector<fael::Stamsatz> stamm_g(Monat jetzt, int heute_tag) {
  Zufall z(20030520);
  std::vector<fael::Stamsatz> stamm{kopfsatz(datum(heute_tag, jetzt), "Messlast")};
  for (int satznr = 2; satznr <= letzte_satznr; ++satznr) {
    fael::Stamsatz satz = eintrag(satznr, z);
    const Monat start = jetzt.plus(-z.von_bis(1, 36));
    satz.setze(fael::sta04, monatlich);
    satz.setze(fael::sta07, datum(anfangstag(start, z), start));
    satz.setze(fael::sta08, datum(31, Monat{jetzt.jahr + 30, 12}));
    satz.setze(fael::sta13, "1");
    stamm.push_back(satz);
  }
  return stamm;
}

// W1 and W4: mixed intervals and start days, some ended, some ending within the window,
// most running; about 5 % inactive.
std::vector<fael::Stamsatz> stamm_gemischt(Monat jetzt, int heute_tag, int letzte,
                                           std::uint32_t saat) {
  Zufall z(saat);
  std::vector<fael::Stamsatz> stamm{kopfsatz(datum(heute_tag, jetzt), "Messlast")};
  for (int satznr = 2; satznr <= letzte; ++satznr) {
    fael::Stamsatz satz = eintrag(satznr, z);
    const int wahl = z.bis(100);
    const std::string_view intervall = wahl < 40   ? monatlich
                                       : wahl < 50 ? einmalig
                                       : wahl < 60 ? zweimonatlich
                                       : wahl < 75 ? vierteljaehrlich
                                       : wahl < 85 ? halbjaehrlich
                                                   : jaehrlich;
    satz.setze(fael::sta04, intervall);
    std::string ende;
    if (intervall == einmalig) {
      // Mostly one due record (end date = start date), sometimes a run of months.
      const Monat start = jetzt.plus(z.von_bis(-12, 12));
      const std::string anfang = datum(anfangstag(start, z), start);
      satz.setze(fael::sta07, anfang);
      ende = z.prozent(80) ? anfang : monatsende(start.plus(z.von_bis(1, 6)), monatstage);
    } else {
      const Monat start = jetzt.plus(z.von_bis(-53, 6));
      satz.setze(fael::sta07, datum(anfangstag(start, z), start));
      const int art = z.bis(100);
      if (art < 10) {  // ended before today's month
        const int zurueck = z.von_bis(1, 24);
        const Monat schluss =
            jetzt.plus(-zurueck).laufend() < start.laufend() ? start : jetzt.plus(-zurueck);
        ende = monatsende(schluss, monatstage);
      } else if (art < 20) {  // ends within the planning window
        ende = monatsende(jetzt.plus(z.bis(13)), monatstage);
      } else {  // runs for years
        ende = datum(31, Monat{jetzt.jahr + z.von_bis(2, 25), 12});
      }
    }
    satz.setze(fael::sta08, ende);
    satz.setze(fael::sta13, z.prozent(5) ? "0" : "1");
    stamm.push_back(satz);
  }
  return stamm;
}

// A file with one large write per call; the buffer is filled by the caller.
class Ausgabe {
 public:
  explicit Ausgabe(const fs::path& pfad)
      : pfad_(pfad), datei_(pfad, std::ios::binary | std::ios::trunc) {
    if (!datei_) throw std::runtime_error(pfad_.string() + ": nicht anzulegen");
  }
  void schreiben(const std::vector<char>& puffer) {
    datei_.write(puffer.data(), static_cast<std::streamsize>(puffer.size()));
  }
  void schliessen() {
    datei_.close();
    if (!datei_) throw std::runtime_error(pfad_.string() + ": Schreibfehler");
  }

 private:
  fs::path pfad_;
  std::ofstream datei_;
};

template <std::size_t Laenge>
void anfuegen(std::vector<char>& puffer, const fael::Satz<Laenge>& satz) {
  puffer.insert(puffer.end(), satz.bytes.begin(), satz.bytes.end());
}

std::uint64_t stamm_schreiben(const fs::path& verzeichnis,
                              const std::vector<fael::Stamsatz>& stamm) {
  std::vector<char> puffer;
  puffer.reserve(stamm.size() * fael::stamlaenge);
  for (const auto& satz : stamm) anfuegen(puffer, satz);
  Ausgabe aus(verzeichnis / "stam.DAT");
  aus.schreiben(puffer);
  aus.schliessen();
  return puffer.size();
}

struct Bilanz {
  std::size_t dateien = 0;
  std::uint64_t saetze = 0;
  std::uint64_t offen = 0;
  std::uint64_t bytes = 0;
};

// Writes one month's due-date file and counts it.
void ablegen(const fs::path& verzeichnis, Monat m, const std::vector<char>& puffer,
             std::uint64_t saetze, Bilanz& b) {
  Ausgabe aus(verzeichnis / ("FL" + m.text() + ".DAT"));
  aus.schreiben(puffer);
  aus.schliessen();
  ++b.dateien;
  b.saetze += saetze;
  b.bytes += puffer.size();
}

// W3 and W5: the files of the given number of months before today's, each with 9999 due
// records: the due records of master records 2 to 9999 for that month and one carried
// record of an earlier month. About half of them are open.
Bilanz vergangene_gross(const fs::path& verzeichnis, const std::vector<fael::Stamsatz>& stamm,
                        Monat jetzt, int monate) {
  Zufall z(19990101);
  Bilanz b;
  constexpr int satzanzahl = 9999;
  const int eintraege = static_cast<int>(stamm.size()) - 1;  // records 2 .. stamm.size()
  std::vector<char> puffer;
  puffer.reserve(static_cast<std::size_t>(satzanzahl) * fael::faellaenge);
  for (int zurueck = monate; zurueck >= 1; --zurueck) {
    const Monat m = jetzt.plus(-zurueck);
    puffer.clear();
    for (int k = 0; k < satzanzahl; ++k) {
      const int satznr = 2 + k % eintraege;
      const bool offen = z.prozent(50);
      const Monat faellig = k < eintraege ? m : m.plus(-1);
      anfuegen(puffer,
               faelsatz(stamm[static_cast<std::size_t>(satznr - 1)], satznr, faellig, offen));
      b.offen += offen ? 1 : 0;
    }
    ablegen(verzeichnis, m, puffer, static_cast<std::uint64_t>(satzanzahl), b);
  }
  return b;
}

// Fisher-Yates with the workload's own choices.
void mischen(std::vector<int>& liste, Zufall& z) {
  for (std::size_t i = liste.size(); i > 1; --i)
    std::swap(liste[i - 1], liste[static_cast<std::size_t>(z.bis(static_cast<int>(i)))]);
}

// W4: the files of the 12 months before today's with 3 to 8 records of distinct entries,
// of entries due in that month as far as there are enough; the older the month, the fewer
// records still open.
Bilanz vergangene_klein(const fs::path& verzeichnis, const std::vector<fael::Stamsatz>& stamm,
                        Monat jetzt) {
  Zufall z(19990102);
  Bilanz b;
  const int eintraege = static_cast<int>(stamm.size()) - 1;
  std::vector<char> puffer;
  for (int zurueck = 12; zurueck >= 1; --zurueck) {
    const Monat m = jetzt.plus(-zurueck);
    const int anzahl = z.von_bis(3, 8);
    // Entries due in that month first, in random order; others only when too few are due.
    std::vector<int> faellige, andere;
    for (int satznr = 2; satznr <= eintraege + 1; ++satznr)
      (faellig(stamm[static_cast<std::size_t>(satznr - 1)], m) ? faellige : andere)
          .push_back(satznr);
    mischen(faellige, z);
    mischen(andere, z);
    faellige.insert(faellige.end(), andere.begin(), andere.end());
    faellige.resize(static_cast<std::size_t>(anzahl));
    std::sort(faellige.begin(), faellige.end());
    puffer.clear();
    for (const int satznr : faellige) {
      const bool offen = z.prozent(zurueck <= 3 ? 70 : 25);
      anfuegen(puffer, faelsatz(stamm[static_cast<std::size_t>(satznr - 1)], satznr, m, offen));
      b.offen += offen ? 1 : 0;
    }
    ablegen(verzeichnis, m, puffer, static_cast<std::uint64_t>(anzahl), b);
  }
  return b;
}

void hauptmenue_schreiben(const fs::path& verzeichnis) {
  const fs::path pfad = verzeichnis / "qtamain.pbc";
  {
    std::ofstream datei(pfad, std::ios::binary | std::ios::trunc);
    datei << "#!/bin/sh\nexit 0\n";
    datei.close();
    if (!datei) throw std::runtime_error(pfad.string() + ": Schreibfehler");
  }
  using fs::perms;
  fs::permissions(pfad, perms::owner_all | perms::group_read | perms::group_exec |
                            perms::others_read | perms::others_exec);
}

bool hat_dat_dateien(const fs::path& verzeichnis) {
  for (const fs::directory_entry& e : fs::directory_iterator(verzeichnis)) {
    std::string name = e.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.size() > 4 && name.ends_with(".dat")) return true;
  }
  return false;
}

int schreiben(const std::string& last, const fs::path& verzeichnis, Monat jetzt, int tag) {
  fs::create_directories(verzeichnis);
  if (hat_dat_dateien(verzeichnis)) {
    std::cerr << "werklast: " << verzeichnis.string()
              << " enthält schon .DAT-Dateien; nichts geschrieben\n";
    return 1;
  }
  std::vector<fael::Stamsatz> stamm;
  if (last == "G") {
    stamm = stamm_g(jetzt, tag);
  } else if (last == "W4") {
    stamm = stamm_gemischt(jetzt, tag, 51, 20260104);
  } else {
    stamm = stamm_gemischt(jetzt, tag, letzte_satznr, 20260101);
  }
  std::size_t inaktiv = 0;
  for (std::size_t i = 1; i < stamm.size(); ++i) inaktiv += stamm[i].feld(fael::sta13) == "0";
  const std::uint64_t stammbytes = stamm_schreiben(verzeichnis, stamm);

  Bilanz b;
  if (last == "W3") b = vergangene_gross(verzeichnis, stamm, jetzt, 36);
  if (last == "W5") b = vergangene_gross(verzeichnis, stamm, jetzt, 120);
  if (last == "W4") b = vergangene_klein(verzeichnis, stamm, jetzt);
  hauptmenue_schreiben(verzeichnis);

  std::cout << "werklast " << last << " zum " << datum(tag, jetzt) << " in " << verzeichnis.string()
            << ":\n"
            << "  stam.DAT      " << stamm.size() << " records (header and " << stamm.size() - 1
            << " entries, " << inaktiv << " inactive), " << stammbytes << " bytes\n";
  if (b.dateien > 0)
    std::cout << "  FL" << jetzt.plus(-static_cast<int>(b.dateien)).text() << ".DAT .. FL"
              << jetzt.plus(-1).text() << ".DAT  " << b.dateien << " files, " << b.saetze
              << " records, " << b.offen << " open, " << b.bytes << " bytes\n";
  else
    std::cout << "  no due-date file\n";
  std::cout << "  qtamain.pbc   stand-in, ends at once\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> last;
  std::optional<std::string> verzeichnis;
  std::optional<std::string> heute;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::cout << hilfe;
      return 0;
    }
    if (arg == "--heute") {
      if (i + 1 == argc) {
        std::cerr << "werklast: --heute ohne Wert\n" << aufruf;
        return 2;
      }
      heute = argv[++i];
    } else if (arg.starts_with("-") || (last && verzeichnis)) {
      std::cerr << "werklast: unerwartetes Argument '" << arg << "'\n" << aufruf;
      return 2;
    } else if (!last) {
      last = std::string(arg);
    } else {
      verzeichnis = std::string(arg);
    }
  }
  if (!last || !verzeichnis) {
    std::cerr << aufruf;
    return 2;
  }
  if (*last != "G" && *last != "W1" && *last != "W3" && *last != "W4" && *last != "W5") {
    std::cerr << "werklast: unbekannte Last '" << *last
              << "' (G, W1, W3, W4 oder W5; W2 ist W1 ein zweites Mal)\n"
              << aufruf;
    return 2;
  }

  // The past months of W3 and W5 (at most 120) must lie in the four-digit years.
  Stichtag stichtag{};
  if (const int status = bestimme_stichtag("werklast", heute, monatstage, 1900, 2098, stichtag))
    return status;

  try {
    return schreiben(*last, *verzeichnis, stichtag.monat, stichtag.tag);
  } catch (const std::exception& e) {
    std::cerr << "werklast: " << e.what() << '\n';
    return 1;
  }
}
