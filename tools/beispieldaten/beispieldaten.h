#pragma once
// What the programs that write data directories for faelreorg have in common (faelbeispiel, the
// sample directory; bench/werklast, the benchmark workloads): calendar months and date texts,
// the header record of the master file, the planning of an entry and its due records as the
// reorganisation composes them, and the day the data is written for.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "dates/datum.h"
#include "files/satz.h"
#include "files/satzaufbau.h"
#include "reorg/planung.h"

namespace fael::beispiel {

// A calendar month, counted on as year * 12 + month - 1.
struct Monat {
  int jahr;
  int monat;

  int laufend() const { return jahr * 12 + monat - 1; }
  Monat plus(int monate) const {
    const int n = laufend() + monate;
    return {n / 12, n % 12 + 1};
  }
  std::string text() const {  // JJJJMM, as in the due-date file names
    return std::to_string(jahr * 100 + monat);
  }
};

// The number of days of a month, by one of the calendars below.
using Monatstage = int (*)(int jahr, int monat);

inline constexpr int tage_im_monat[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The Gregorian calendar.
inline int monatstage_gregorianisch(int jahr, int monat) {
  const bool schalt = (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0;
  return monat == 2 && schalt ? 29 : tage_im_monat[monat - 1];
}

// The calendar of the stored files from 1900 to 2099, in every year: every fourth year is a
// leap year.
inline int monatstage_vierjaehrlich(int jahr, int monat) {
  return monat == 2 && jahr % 4 == 0 ? 29 : tage_im_monat[monat - 1];
}

inline std::string zweistellig(int zahl) {
  std::string text = std::to_string(zahl);
  if (text.size() < 2) text.insert(text.begin(), '0');
  return text;
}

// A date text of the master file, TT.MM.JJJJ.
inline std::string datum(int tag, Monat m) {
  return zweistellig(tag) + "." + zweistellig(m.monat) + "." + std::to_string(m.jahr);
}
inline std::string monatsende(Monat m, Monatstage tage) { return datum(tage(m.jahr, m.monat), m); }

// The month of a TT.MM.JJJJ text.
inline Monat monat_von(std::string_view dattext) {
  int jahr = 0, monat = 0;
  std::from_chars(dattext.data() + 6, dattext.data() + 10, jahr);
  std::from_chars(dattext.data() + 3, dattext.data() + 5, monat);
  return {jahr, monat};
}

// A master record with every field blank.
inline fael::Stamsatz leersatz() {
  fael::Stamsatz satz;
  for (std::size_t nr = fael::sta01; nr < fael::stamfeldanzahl; ++nr)
    satz.setze(static_cast<fael::FeldNr>(nr), "");
  return satz;
}

// Record 1 of the master file: a header, no standing entry. `mandant` is ASCII.
inline fael::Stamsatz kopfsatz(const std::string& heute, std::string_view mandant) {
  fael::Stamsatz satz = leersatz();
  satz.setze(fael::sta01, "TERMINSTAMM");
  satz.setze(fael::sta02, "KOPF");
  satz.setze(fael::sta06, mandant);
  satz.setze(fael::sta07, heute);
  return satz;
}

// The interval texts of sta04 in code page 437 (0x84 is ä), those of the reorganisation's
// table (intervalltabelle in src/reorg/planung.cpp); their steps are taken from it.
inline constexpr std::string_view monatlich = "monatlich";
inline constexpr std::string_view einmalig = "einmalig";
inline constexpr std::string_view zweimonatlich = "alle 2 Monate";
inline constexpr std::string_view vierteljaehrlich = "viertelj\x84hrlich";  // vierteljährlich
inline constexpr std::string_view halbjaehrlich = "halbj\x84hrlich";        // halbjährlich
inline constexpr std::string_view jaehrlich = "j\x84hrlich";                // jährlich

// Whether an active entry falls due in a month: from its start month in steps of its
// interval (the reorganisation's table; a text outside it is never due), up to its end month.
// It mirrors the rule of plane() in src/reorg/planung.cpp, without its window.
inline bool faellig(const fael::Stamsatz& satz, Monat m) {
  if (satz.feld(fael::sta13) == "0") return false;
  std::string sta04(satz.feld(fael::sta04));
  fael::feldkurz(sta04);
  const int schritt = fael::intervall(sta04);
  if (schritt == 0) return false;
  const int start = monat_von(satz.feld(fael::sta07)).laufend();
  const int ende = monat_von(satz.feld(fael::sta08)).laufend();
  const int n = m.laufend();
  return start <= n && n <= ende && (n - start) % schritt == 0;
}

// The due record of an entry for a month, as the reorganisation composes it: the master
// record, its number, the start day as due day, "0" in fl16, the status and the due date,
// its day lowered into the month by the reorganisation's rule.
inline fael::Faelsatz faelsatz(const fael::Stamsatz& stamm, int satznr, Monat m, bool offen) {
  fael::Faelsatz satz;
  std::copy(stamm.bytes.begin(), stamm.bytes.end(), satz.bytes.begin());
  const std::string_view tagtext = stamm.feld(fael::sta07).substr(0, 2);
  satz.setze(fael::stanr, std::to_string(satznr));
  satz.setze(fael::ttf, tagtext);
  satz.setze(fael::fl16, "0");
  satz.setze(fael::fl17, offen ? "0" : "9");
  satz.setze(fael::drehdat, fael::drehdatum(m.text(), {tagtext[0], tagtext[1]}));
  return satz;
}

// The day the data is written for.
struct Stichtag {
  Monat monat;
  int tag;
};

// A text JJJJ-MM-TT, nothing else: a date of the calendar `tage` in the years from
// `erstes_jahr` to `letztes_jahr`.
inline std::optional<Stichtag> lies_stichtag(std::string_view text, Monatstage tage,
                                             int erstes_jahr, int letztes_jahr) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto zahl = [&](std::size_t von, std::size_t anzahl) {
    int wert = -1;
    const char* anfang = text.data() + von;
    const auto [ende, fehler] = std::from_chars(anfang, anfang + anzahl, wert);
    return fehler == std::errc{} && ende == anfang + anzahl ? wert : -1;
  };
  const int jahr = zahl(0, 4);
  const int monat = zahl(5, 2);
  const int tag = zahl(8, 2);
  if (jahr < erstes_jahr || jahr > letztes_jahr || monat < 1 || monat > 12 || tag < 1 ||
      tag > tage(jahr, monat))
    return std::nullopt;
  return Stichtag{{jahr, monat}, tag};
}

// The value of --heute as read by lies_stichtag, or without one today's date by the local
// clock. A failure is reported on std::cerr under the program's name and its exit status is
// returned: 2 for a --heute that is no such date, 1 without a local date; 0 otherwise.
inline int bestimme_stichtag(std::string_view programm, const std::optional<std::string>& heute,
                             Monatstage tage, int erstes_jahr, int letztes_jahr,
                             Stichtag& ergebnis) {
  if (heute) {
    const std::optional<Stichtag> gelesen = lies_stichtag(*heute, tage, erstes_jahr, letztes_jahr);
    if (!gelesen) {
      std::cerr << programm << ": --heute '" << *heute << "' ist kein Datum JJJJ-MM-TT\n";
      return 2;
    }
    ergebnis = *gelesen;
    return 0;
  }
  // The programs run single-threaded; std::localtime is the call every platform has.
  const std::time_t jetzt = std::time(nullptr);
  const std::tm* lokal = jetzt == static_cast<std::time_t>(-1) ? nullptr : std::localtime(&jetzt);
  if (lokal == nullptr) {
    std::cerr << programm << ": kein heutiges Datum\n";
    return 1;
  }
  ergebnis = {{lokal->tm_year + 1900, lokal->tm_mon + 1}, lokal->tm_mday};
  return 0;
}

}  // namespace fael::beispiel
