#include "reorg/datumsabgleich.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "dates/zahltext.h"
#include "files/faelligkeitsdatei.h"
#include "files/satzaufbau.h"
#include "files/stammdatei.h"
#include "platform/namen.h"
#include "reorg/datendateien.h"
#include "reorg/erhebung.h"
#include "reorg/journal.h"

namespace fael {

namespace {

int tageszahl(const Datum& d) { return d.jahr * 10000 + d.monat * 100 + d.tag; }

// Whether the file holds a record due in its own month: one a run planned there. Read in
// blocks up to the first such record, which in a planned file is mostly the first one.
bool geplant(Datenverzeichnis& dv, const std::string& name, double monat) {
  Faelligkeitsdatei datei(dv, name, false, Schreibweise::genau);
  if (!datei.geoeffnet()) return false;
  const std::string text = monatstext(monat);
  const Feld& f = faelfelder[drehdat];
  const std::uint64_t ende = datei.anhaengeposition();
  std::vector<char> block(std::min<std::uint64_t>(ende, 256 * faellaenge));
  for (std::uint64_t pos = 0; pos < ende; pos += block.size()) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), ende - pos));
    datei.roh_lesen(pos, std::span(block).first(n));
    for (std::size_t satz = 0; satz < n; satz += faellaenge)
      if (std::string_view(block.data() + satz + f.offset, text.size()) == text) return true;
  }
  return false;
}

// Whether the last whole record of the file is due in an earlier month than the file's own: a
// carried record, which a run appends to its own month's file after the planned ones.
bool uebertragen_hinein(Datenverzeichnis& dv, const std::string& name, double monat) {
  Faelligkeitsdatei datei(dv, name, false, Schreibweise::genau);
  if (!datei.geoeffnet() || datei.satzanzahl() == 0) return false;
  const Feld& f = faelfelder[drehdat];
  char feld[6];
  datei.roh_lesen(datei.anhaengeposition() - faellaenge + f.offset, feld);
  if (!std::all_of(std::begin(feld), std::end(feld), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const double faellig = zahlwert(std::string_view(feld, sizeof feld));
  const int monat_im_jahr = static_cast<int>(faellig) % 100;
  return monat_im_jahr >= 1 && monat_im_jahr <= 12 && faellig < monat;
}

// Months counted from year 0, so that two month keys can be subtracted.
int monatszahl(double monat) {
  const auto m = static_cast<int>(monat);
  return m / 100 * 12 + m % 100;
}

Fehler widerspruch(const Datum& heute, const std::string& beleg) {
  return Fehler(code::datum_widerspruch, "Das Datum " + datum_text(heute) + " " + beleg +
                                             " (bestätigen: --confirm-date=" + datum_text(heute) +
                                             ")");
}

}  // namespace

std::string datum_text(const Datum& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", d.tag % 100, d.monat % 100, d.jahr % 10000);
  return text;
}

void datum_abgleichen(Datenverzeichnis& dv, const Planfenster& fenster, const Datum& heute,
                      bool bestaetigt, Bericht& bericht) {
  const std::vector<std::string> eintraege = dv.eintraege();
  std::vector<std::pair<double, std::string>> monate;  // the month files, latest first
  for (const std::string& name : eintraege)
    if (const double m = monat_aus_name(name); m != 0) monate.emplace_back(m, name);
  if (ohne_datendateien(dv, eintraege)) bericht.ohne_datendateien();
  if (bestaetigt || monate.empty()) return;
  std::sort(monate.rbegin(), monate.rend());

  // A month file that cannot be read ends the run with its failure, beyond the window too: it
  // may be the one that tells a wrong clock, and without it the date cannot be judged.
  for (const auto& [m, name] : monate) {
    if (m <= fenster.schlussmon) break;
    if (geplant(dv, name, m))
      throw widerspruch(heute, "liegt vor dem letzten Lauf: " + name + " ist schon geplant");
  }
  // Behind by minutes at a month's end, or more: a month file after today's that ends with
  // carried records was today's file of a run with a later date, also where that run planned
  // nothing beyond the new window (a sparse master file).
  for (const auto& [m, name] : monate) {
    if (m <= fenster.jetztmon) break;
    if (uebertragen_hinein(dv, name, m))
      throw widerspruch(heute,
                        "liegt vor dem letzten Lauf: " + name + " enthält schon übertragene Sätze");
  }
  if (const std::optional<GelesenesJournal> j = journal_lesen(dv);
      j && j->zustand == GelesenesJournal::gueltig &&
      monat_aus_name(j->journal.ziel) > fenster.jetztmon)
    throw widerspruch(heute, "liegt vor dem letzten Lauf: das Journal " + std::string(journalname) +
                                 " überträgt nach " + j->journal.ziel);

  // Ahead: the last run's window is over, nobody has written in the directory for a year, and
  // the oldest month file, which a run leaves as its own month, is more than a year old. Only
  // files a run planned count: an empty or copied file a menu or a person left in a later
  // month is no window.
  for (const auto& [m, name] : monate) {
    if (m < fenster.jetztmon) break;
    if (m <= fenster.schlussmon && geplant(dv, name, m)) return;
  }
  const auto aelteste = std::find_if(monate.rbegin(), monate.rend(),
                                     [](const auto& mn) { return mn.first >= erster_altmonat; });
  if (aelteste == monate.rend() || monatszahl(fenster.jetztmon) - monatszahl(aelteste->first) <= 12)
    return;
  std::optional<Datum> zuletzt;
  for (const std::string& name : eintraege) {
    if (monat_aus_name(name) == 0 && !gleicher_name(name, stamname) &&
        !gleicher_name(name, journalname))
      continue;
    const std::optional<Datum> am = dv.plattform().geschrieben_am(dv.pfad_zu(name));
    if (am && (!zuletzt || tageszahl(*am) > tageszahl(*zuletzt))) zuletzt = am;
  }
  if (!zuletzt || tageszahl(heute) <= tageszahl(*zuletzt) + 10000) return;
  const auto letzte_geplante = std::find_if(monate.begin(), monate.end(), [&](const auto& mn) {
    return mn.first < fenster.jetztmon && geplant(dv, mn.second, mn.first);
  });
  throw widerspruch(
      heute, "liegt mehr als ein Jahr nach dem letzten Lauf: " +
                 (letzte_geplante == monate.end()
                      ? std::string("keine Monatsdatei ist geplant")
                      : "die letzte geplante Monatsdatei ist " + letzte_geplante->second) +
                 ", die älteste ist " + aelteste->second + ", geschrieben wurde zuletzt am " +
                 datum_text(*zuletzt));
}

}  // namespace fael
