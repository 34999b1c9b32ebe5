#include "reorg/planung.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

#include "dates/datum.h"
#include "dates/zahltext.h"

namespace fael {

namespace {

bool ganz(double x) { return std::isfinite(x) && x == std::floor(x); }

// The trimmed text of a master field, filled in place so that it keeps its storage from one
// entry to the next.
const std::string& getrimmt(const Stamsatz& s, FeldNr nr, std::string& text) {
  text.assign(s.feld(nr));
  feldkurz(text);
  return text;
}

// A master field other than sta13 that starts with NUL: it was never written.
bool ungeschrieben(const Feld& f, FeldNr nr, const char* satz) {
  return nr != sta13 && satz[f.offset] == '\0';
}

// Fills the plan entry of a master record, in place; tagnummern numbers the due day texts.
void eintragen(Plan& plan, std::map<std::array<char, 2>, std::uint32_t>& tagnummern,
               const Stamsatz& satz, std::uint32_t satznr, const std::string& dattag) {
  Planeintrag& e = plan.eintraege.emplace_back();
  e.satznr = satznr;
  const std::array<char, 2> tag = {dattag[0], dattag[1]};
  const auto [nummer, neu] = tagnummern.try_emplace(tag, plan.tage.size());
  if (neu) plan.tage.push_back(tag);
  e.tagnr = nummer->second;
  const std::string text = std::to_string(satznr);  // at most four digits
  e.stanr.fill(' ');
  std::copy(text.begin(), text.end(), e.stanr.begin());
  e.ungeschrieben = false;
  for (std::size_t i = 0; i < stamfeldanzahl; ++i)
    e.ungeschrieben |= ungeschrieben(faelfelder[i], static_cast<FeldNr>(i), satz.bytes.data());
}

// A month in which a due date can become valid: a whole key and a month part from 1 to 12
// (the due day must be at least 1 too). Any other month is passed over without touching a
// file.
bool planbarer_monat(double stichmon, const std::string& text) {
  if (!ganz(stichmon) || text.size() != 6) return false;
  const double monat = zahlwert(std::string_view(text).substr(4, 2));
  return monat >= 1 && monat <= 12;
}

}  // namespace

Planfenster planfenster(float monatnr, float jahrnr) {
  return {double(jahrnr) * 100 + monatnr, (double(jahrnr) + 1) * 100 + monatnr};
}

namespace {

// The interval texts of sta04 and their steps in months. The texts are code page 437, where
// \x84 is ä. Every step divides twelve: planning skips whole years before the window and
// relies on the series keeping its phase.
constexpr std::pair<std::string_view, int> intervalltabelle[] = {
    {"monatlich", 1},       {"einmalig", 1},
    {"alle 2 Monate", 2},   {"viertelj\x84hrlich", 3},  // vierteljährlich
    {"halbj\x84hrlich", 6},                             // halbjährlich
    {"j\x84hrlich", 12},                                // jährlich
};

constexpr bool teilt_zwoelf(int monate) { return monate >= 1 && 12 % monate == 0; }
static_assert(std::all_of(std::begin(intervalltabelle), std::end(intervalltabelle),
                          [](const auto& eintrag) { return teilt_zwoelf(eintrag.second); }),
              "every interval must divide twelve");

}  // namespace

int intervall(const std::string& sta04) {
  for (const auto& [text, monate] : intervalltabelle)
    if (sta04 == text) return monate;
  return 0;
}

Plan plane(const Stammdatei& stam, const Planfenster& fenster, Bericht& bericht) {
  Plan plan;
  const std::uint64_t letzter = std::min<std::uint64_t>(stam.gelesen(), hoechste_satznr);
  plan.eintraege.reserve(letzter);
  std::string intervalltext, anfang, ende, dattag, name;
  std::map<std::array<char, 2>, std::uint32_t> tagnummern;
  const double jetztjahr = std::floor(fenster.jetztmon / 100);
  const double jetztmonat = fenster.jetztmon - jetztjahr * 100;
  for (std::uint32_t satznr = 2; satznr <= letzter; ++satznr) {
    const Stamsatz satz = stam.satz(satznr);
    if (satz.feld(sta13) == "0") continue;
    float monnr = 0, jahrnr = 0;
    datteil(getrimmt(satz, sta08, ende), dattag, monnr, jahrnr);
    const double endmon = double(jahrnr) * 100 + monnr;
    // Second on purpose: dattag keeps the start date's due day, which the checks below and
    // eintragen() take as the entry's due day (ttf).
    datteil(getrimmt(satz, sta07, anfang), dattag, monnr, jahrnr);
    const double startmon = double(jahrnr) * 100 + monnr;
    // Why an entry that plans nothing does so, unless its months lie outside the window. The
    // field it is about is trimmed as planning trims it.
    const auto text = [&](FeldNr feld) -> const std::string& {
      return feld == sta04 ? intervalltext : feld == sta07 ? anfang : ende;
    };
    const auto melden = [&](void (Bericht::*was)(const NichtPlanbar&), Planungsgrund grund,
                            FeldNr feld) {
      (bericht.*was)({satznr, getrimmt(satz, sta01, name), grund, text(feld)});
    };
    const auto ungeplant = [&](Planungsgrund grund, FeldNr feld) {
      melden(&Bericht::nicht_planbar, grund, feld);
    };
    const int tourn = intervall(getrimmt(satz, sta04, intervalltext));
    if (tourn == 0) {  // an interval outside the table: not planned
      ungeplant(Planungsgrund::intervall, sta04);
      continue;
    }
    // A year this far off never reaches the window, and stepping it would not end. A due day
    // below 1 never becomes a valid date.
    if (zahlwert(std::string_view(dattag).substr(0, 2)) < 1) {
      ungeplant(Planungsgrund::faelligkeitstag, sta07);
      continue;
    }
    if (!std::isfinite(jahrnr) || jahrnr < -1e6f) {
      ungeplant(Planungsgrund::beginn, sta07);
      continue;
    }

    float stichjahr = jahrnr, stichmonat = monnr;
    double stichmon = startmon;
    bool eingetragen = false;
    for (;;) {
      if (fenster.jetztmon > stichmon || startmon > stichmon) {
        // Before the window: whole years can be skipped at once, since every interval
        // divides twelve (intervalltabelle) and the series keeps its phase, up to the last year in
        // which the same month still lies before the window.
        const double bis = stichmonat < jetztmonat ? jetztjahr : jetztjahr - 1;
        if (stichjahr < bis && stichmonat >= 1 && stichmonat <= 12 && ganz(stichjahr) &&
            ganz(stichmonat))
          stichjahr = static_cast<float>(bis);
      } else if (fenster.schlussmon < stichmon || endmon < stichmon) {
        break;
      } else {
        if (ganz(stichmon)) {
          // A month stays in the plan only when it is plannable, so only a new one is checked.
          auto [m, neu] = plan.monate.try_emplace(stichmon);
          if (neu) m->second.text = monatstext(stichmon);
          if (!neu || planbarer_monat(stichmon, m->second.text)) {
            if (!eingetragen) eintragen(plan, tagnummern, satz, satznr, dattag);
            eingetragen = true;
            m->second.saetze.push_back(static_cast<std::uint32_t>(plan.eintraege.size() - 1));
          } else {
            plan.monate.erase(m);
          }
        }
      }
      stichmonat += static_cast<float>(tourn);
      if (stichmonat > 12) {
        stichmonat -= 12;
        stichjahr += 1;
      }
      stichmon = double(stichjahr) * 100 + stichmonat;
    }
    for (const auto& [feld, grund] :
         {std::pair{sta07, Planungsgrund::beginn}, std::pair{sta08, Planungsgrund::ende}}) {
      if (lesbares_datum(text(feld))) continue;
      if (eingetragen) {
        melden(&Bericht::datum_unlesbar, grund, feld);
      } else {
        ungeplant(grund, feld);
        break;
      }
    }
  }
  return plan;
}

Stammdatei stammdatei_lesen(Datenverzeichnis& dv, Bericht& bericht) {
  const Stammdatei stam =
      Stammdatei::lesen(dv, hoechste_satznr, [&](std::uint64_t satznr, const Stamsatz& satz) {
        // Its number does not fit stanr: not planned, but told.
        if (satz.feld(sta13) == "0") return;
        std::string name(satz.feld(sta01));
        feldkurz(name);
        bericht.nicht_planbar({satznr, name, Planungsgrund::satznummer, {}});
      });
  if (stam.angelegt()) bericht.stammdatei_angelegt();
  return stam;
}

std::string drehdatum(const std::string& monatstext, std::array<char, 2> ttf) {
  const std::string text = monatstext + std::string(ttf.data(), 2);
  const auto wert = [&](std::size_t von, std::size_t n) {
    return static_cast<float>(zahlwert(std::string_view(text).substr(von, n)));
  };
  const float jahr = wert(0, 4), monat = wert(4, 2);
  float drehtag = wert(6, 2);
  std::string daterg;
  for (datpruef(drehtag, monat, jahr, daterg); !daterg.empty();
       datpruef(drehtag, monat, jahr, daterg))
    drehtag -= 1;
  const double datzahl = double(jahr) * 10000 + double(monat) * 100 + drehtag;
  const std::string dez = dezimaltext(datzahl);
  return dez.size() > 8 ? dez.substr(dez.size() - 8) : dez;
}

Faelschluss faelschluss(const std::string& monatstext, std::array<char, 2> tag) {
  Faelsatz f;
  f.setze(ttf, std::string_view(tag.data(), 2));
  f.setze(fl16, "0");
  f.setze(fl17, "0");
  f.setze(drehdat, drehdatum(monatstext, tag));
  Faelschluss schluss;
  std::copy(f.bytes.begin() + faelfelder[ttf].offset, f.bytes.end(), schluss.begin());
  return schluss;
}

void eintragsfelder(const Stammdatei& stam, const Planeintrag& eintrag,
                    std::span<char, faellaenge> satz) {
  const std::span<const char, stamlaenge> stamm = stam.satzbytes(eintrag.satznr);
  std::copy(stamm.begin(), stamm.end(), satz.begin());
  // Trimming takes only the padding blanks that the width puts back, so every field keeps its
  // bytes, except one that was never written: feldkurz empties it, and it goes back as blanks.
  if (eintrag.ungeschrieben)
    for (std::size_t i = 0; i < stamfeldanzahl; ++i)
      if (ungeschrieben(faelfelder[i], static_cast<FeldNr>(i), stamm.data()))
        std::fill_n(satz.begin() + faelfelder[i].offset, faelfelder[i].breite, ' ');
  std::copy(eintrag.stanr.begin(), eintrag.stanr.end(), satz.begin() + faelfelder[stanr].offset);
}

void monatsfelder(const Faelschluss& schluss, std::span<char, faellaenge> satz) {
  std::copy(schluss.begin(), schluss.end(), satz.begin() + faelfelder[ttf].offset);
}

}  // namespace fael
