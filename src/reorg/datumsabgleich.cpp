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

// Whether the file holds a record due in its own month: one a run planned there.
bool geplant(Datenverzeichnis& dv, const std::string& name, double monat) {
  try {
    Faelligkeitsdatei datei(dv, name, false, Schreibweise::genau);
    if (!datei.offen()) return false;
    const std::string text = monatstext(monat);
    const Feld& f = faelfelder[drehdat];
    bool gefunden = false;
    datei.alle_lesen([&](std::span<const char> block) {
      for (std::size_t pos = 0; !gefunden && pos < block.size(); pos += faellaenge)
        gefunden = std::string_view(block.data() + pos + f.offset, text.size()) == text;
    });
    return gefunden;
  } catch (const Fehler&) {
    return false;  // what cannot be read is no evidence; the run does not touch it
  }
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

  for (const auto& [m, name] : monate) {
    if (m <= fenster.schlussmon) break;
    if (geplant(dv, name, m))
      throw widerspruch(heute, "liegt vor dem letzten Lauf: " + name + " ist schon geplant");
  }
  if (const std::optional<GelesenesJournal> j = journal_lesen(dv);
      j && j->zustand == GelesenesJournal::gueltig &&
      monat_aus_name(j->journal.ziel) > fenster.jetztmon)
    throw widerspruch(heute, "liegt vor dem letzten Lauf: das Journal " + std::string(journalname) +
                                 " überträgt nach " + j->journal.ziel);

  if (monate.front().first >= fenster.jetztmon) return;
  std::optional<Datum> zuletzt;
  for (const std::string& name : eintraege) {
    if (monat_aus_name(name) == 0 && !gleicher_name(name, stamname) &&
        !gleicher_name(name, journalname))
      continue;
    const std::optional<Datum> am = dv.plattform().geschrieben_am(dv.pfad_zu(name));
    if (am && (!zuletzt || tageszahl(*am) > tageszahl(*zuletzt))) zuletzt = am;
  }
  if (zuletzt && tageszahl(heute) > tageszahl(*zuletzt) + 10000)
    throw widerspruch(heute,
                      "liegt mehr als ein Jahr nach dem letzten Lauf: die letzte "
                      "Monatsdatei ist " +
                          monate.front().second + ", geschrieben wurde zuletzt am " +
                          datum_text(*zuletzt));
}

}  // namespace fael
