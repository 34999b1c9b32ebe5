#include "reorg/planung.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "dates/datum.h"
#include "dates/zahltext.h"

namespace fael {

namespace {

bool ganz(double x) { return std::isfinite(x) && x == std::floor(x); }

// The trimmed texts of sta01 to sta12 and sta13 as read.
// Filled in place, so that the texts keep their storage from one entry to the next.
void arbeitskopie(const Stamsatz& s, std::array<std::string, stamfeldanzahl>& k) {
  for (std::size_t i = 0; i < stamfeldanzahl; ++i) {
    k[i].assign(s.feld(static_cast<FeldNr>(i)));
    if (i != sta13) feldkurz(k[i]);
  }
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

int intervall(const std::string& sta04) {
  static const std::pair<std::string_view, int> tabelle[] = {
      {"monatlich", 1},          {"einmalig", 1},        {"alle 2 Monate", 2},
      {"viertelj\x84hrlich", 3}, {"halbj\x84hrlich", 6}, {"j\x84hrlich", 12},
  };
  for (const auto& [text, monate] : tabelle)
    if (sta04 == text) return monate;
  return 0;
}

Plan plane(const Stammdatei& stam, const Planfenster& fenster, Bericht& bericht) {
  Plan plan;
  const std::uint64_t letzter = std::min<std::uint64_t>(stam.gelesen(), hoechste_satznr);
  plan.eintraege.reserve(letzter);
  std::array<std::string, stamfeldanzahl> k;
  std::string dattag;
  for (std::uint32_t satznr = 2; satznr <= letzter; ++satznr) {
    const Stamsatz satz = stam.satz(satznr);
    if (satz.feld(sta13) == "0") continue;
    arbeitskopie(satz, k);
    float monnr = 0, jahrnr = 0;
    datteil(k[sta08], dattag, monnr, jahrnr);
    const double endmon = double(jahrnr) * 100 + monnr;
    datteil(k[sta07], dattag, monnr, jahrnr);
    const double startmon = double(jahrnr) * 100 + monnr;
    // Why an entry that plans nothing does so, unless its months lie outside the window.
    const auto ungeplant = [&](Planungsgrund grund, FeldNr feld) {
      bericht.nicht_planbar({satznr, k[sta01], grund, k[feld]});
    };
    const int tourn = intervall(k[sta04]);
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

    Planeintrag eintrag{satznr, {dattag[0], dattag[1]}, {}};
    Faelsatz kopf;
    for (std::size_t i = 0; i < stamfeldanzahl; ++i) kopf.setze(static_cast<FeldNr>(i), k[i]);
    std::copy_n(kopf.bytes.begin(), stamlaenge, eintrag.kopf.begin());
    float stichjahr = jahrnr, stichmonat = monnr;
    double stichmon = startmon;
    bool eingetragen = false;
    for (;;) {
      if (fenster.jetztmon > stichmon || startmon > stichmon) {
        // Before the window: whole years can be skipped at once, since every interval
        // divides twelve and the series keeps its phase.
        const double jetztjahr = std::floor(fenster.jetztmon / 100);
        if (stichmonat >= 1 && stichmonat <= 12 && ganz(stichjahr) && ganz(stichmonat) &&
            stichjahr + 1 < jetztjahr)
          stichjahr = static_cast<float>(jetztjahr - 1);
      } else if (fenster.schlussmon < stichmon || endmon < stichmon) {
        break;
      } else {
        if (ganz(stichmon)) {
          auto [m, neu] = plan.monate.try_emplace(stichmon);
          if (neu) m->second.text = monatstext(stichmon);
          if (planbarer_monat(stichmon, m->second.text)) {
            if (!eingetragen) plan.eintraege.push_back(eintrag);
            eingetragen = true;
            m->second.saetze.push_back(static_cast<std::uint32_t>(plan.eintraege.size() - 1));
          } else if (m->second.saetze.empty()) {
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
      if (lesbares_datum(k[feld])) continue;
      if (eingetragen) {
        bericht.datum_unlesbar({satznr, k[sta01], grund, k[feld]});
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

Faelsatz faelsatz(const Planeintrag& eintrag, const std::string& datum) {
  Faelsatz f;
  std::copy(eintrag.kopf.begin(), eintrag.kopf.end(), f.bytes.begin());
  f.setze(stanr, dezimaltext(eintrag.satznr).substr(1));
  f.setze(ttf, std::string_view(eintrag.ttf.data(), 2));
  f.setze(fl16, "0");
  f.setze(fl17, "0");
  f.setze(drehdat, datum);
  return f;
}

}  // namespace fael
