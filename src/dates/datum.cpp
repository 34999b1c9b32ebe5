// Date services of the generation pass. The rules are positional and literal on purpose:
// the due-date files already on disk were planned with exactly these results, so a
// "cleaner" reading of a malformed date would plan a different month than before.
#include "dates/datum.h"

#include <string>
#include <string_view>

#include "dates/zahltext.h"

namespace fael {

namespace {

// The characters of text from 1-based position von, at most anzahl of them; empty when the
// text ends before von.
std::string ausschnitt(const std::string& text, std::size_t von, std::size_t anzahl) {
  if (von == 0 || von > text.size()) {
    return {};
  }
  return text.substr(von - 1, anzahl);
}

}  // namespace

void feldkurz(std::string& text) {
  if (text.empty()) {
    return;
  }
  // A field that starts with NUL was never written; it has no content at all.
  if (text.front() == '\0') {
    text.clear();
    return;
  }
  // Only the blank is padding; a tab or NUL at the end is content and stays.
  const std::size_t letztes = text.find_last_not_of(' ');
  if (letztes == std::string::npos) {
    text.clear();
  } else {
    text.resize(letztes + 1);
  }
}

void datteil(const std::string& dattext, std::string& dattag, float& datmonnr, float& datjahrnr) {
  // TT.MM.JJJJ, the form of every date the application writes, and any other ten characters
  // with a full stop: the joined text below has the day text at 1-2, the month at 4-5 and the
  // year at 7-10, just where the date text has them, whatever stands between.
  if (dattext.size() == 10 && dattext.find('.') != std::string::npos) {
    const std::string_view text(dattext);
    dattag.assign(text.substr(0, 2));
    datmonnr = static_cast<float>(zahlwert(text.substr(3, 2)));
    datjahrnr = static_cast<float>(zahlwert(text.substr(6, 4)));
    return;
  }
  datteil_zeichenweise(dattext, dattag, datmonnr, datjahrnr);
}

void datteil_zeichenweise(const std::string& dattext, std::string& dattag, float& datmonnr,
                          float& datjahrnr) {
  const std::size_t laenge = dattext.size();
  const bool mit_punkt = dattext.find('.') != std::string::npos;

  // Layout with full stops: TT.MM.JJJJ or TT.MM.JJ; without: TTMMJJJJ or TTMMJJ. The
  // position where the year starts decides by the total length whether "20" goes in front.
  const std::size_t jahr_ab = mit_punkt ? 7 : 5;
  const std::size_t kurz_laenge = mit_punkt ? 8 : 6;

  std::string tagteil;
  std::string monteil;
  std::string jahrteil;
  for (std::size_t p = 1; p <= laenge; ++p) {
    const char c = dattext[p - 1];
    if (p <= 2) {
      tagteil += c;
    } else if (mit_punkt && (p == 3 || p == 6)) {
      // the separators, whatever character stands there
    } else if (p < jahr_ab) {
      monteil += c;
    } else if (p == jahr_ab) {
      if (laenge == kurz_laenge) {
        jahrteil = "20";
        jahrteil += c;
      } else if (laenge > kurz_laenge) {
        jahrteil = c;
      }
    } else {
      jahrteil += c;
    }
  }

  // The results are cut from fixed positions of the joined text, not taken from the
  // pieces: a short day piece brings the full stop into the day text, a long year piece
  // counts with its first four characters only.
  const std::string zusammen = tagteil + "." + monteil + "." + jahrteil;
  dattag = ausschnitt(zusammen, 1, 2);
  datmonnr = static_cast<float>(zahlwert(ausschnitt(zusammen, 4, 2)));
  datjahrnr = static_cast<float>(zahlwert(ausschnitt(zusammen, 7, 4)));
}

void datpruef(float tag, float monat, float jahr, std::string& daterg) {
  daterg.clear();
  const std::string fehler = "Datumfehler";

  if (tag < 1.0F || monat < 1.0F || monat > 12.0F) {
    daterg = fehler;
    return;
  }

  // The leap rule only knows a two-digit year inside 1900..2099. Any other year keeps the
  // value 0 and so counts as a leap year, as does 1900 itself.
  float jahrzweistellig = 0.0F;
  if (jahr > 1899.0F && jahr < 2000.0F) {
    jahrzweistellig = jahr - 1900.0F;
  }
  if (jahr > 1999.0F && jahr < 2100.0F) {
    jahrzweistellig = jahr - 2000.0F;
  }

  if (monat == 2.0F) {
    bool schaltjahr = false;
    for (int vielfaches = 0; vielfaches <= 96; vielfaches += 4) {
      if (jahrzweistellig == static_cast<float>(vielfaches)) {
        schaltjahr = true;
      }
    }
    if (tag > (schaltjahr ? 29.0F : 28.0F)) {
      daterg = fehler;
    }
    return;
  }

  // Month numbers are matched exactly; a month between 1 and 12 that is not whole matches
  // no row and so sets no upper bound for the day.
  struct Monatsende {
    float monat;
    float letzter_tag;
  };
  static constexpr Monatsende monatsenden[] = {
      {1.0F, 31.0F}, {3.0F, 31.0F}, {4.0F, 30.0F},  {5.0F, 31.0F},  {6.0F, 30.0F},  {7.0F, 31.0F},
      {8.0F, 31.0F}, {9.0F, 30.0F}, {10.0F, 31.0F}, {11.0F, 30.0F}, {12.0F, 31.0F},
  };
  for (const Monatsende& zeile : monatsenden) {
    if (monat == zeile.monat && tag > zeile.letzter_tag) {
      daterg = fehler;
      return;
    }
  }
}

bool lesbares_datum(const std::string& dattext) {
  // Where the digits of day, month and year stand in each layout; every other place holds a
  // full stop.
  struct Form {
    std::size_t laenge, tag, monat, jahr, jahrstellen;
  };
  static constexpr Form formen[] = {
      {10, 0, 3, 6, 4}, {8, 0, 3, 6, 2}, {8, 0, 2, 4, 4}, {6, 0, 2, 4, 2}};
  const bool mit_punkt = dattext.find('.') != std::string::npos;
  for (const Form& f : formen) {
    if (dattext.size() != f.laenge || mit_punkt != (f.monat == 3)) continue;
    const auto ziffern = [&](std::size_t von, std::size_t n) {
      for (std::size_t i = von; i < von + n; ++i)
        if (dattext[i] < '0' || dattext[i] > '9') return false;
      return true;
    };
    if (!ziffern(f.tag, 2) || !ziffern(f.monat, 2) || !ziffern(f.jahr, f.jahrstellen)) continue;
    if (mit_punkt && (dattext[2] != '.' || dattext[5] != '.')) continue;
    const int tag = (dattext[f.tag] - '0') * 10 + (dattext[f.tag + 1] - '0');
    const int monat = (dattext[f.monat] - '0') * 10 + (dattext[f.monat + 1] - '0');
    return tag >= 1 && tag <= 31 && monat >= 1 && monat <= 12;
  }
  return false;
}

}  // namespace fael
