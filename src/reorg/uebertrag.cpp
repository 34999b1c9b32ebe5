#include "reorg/uebertrag.h"

#include <algorithm>
#include <functional>
#include <span>
#include <tuple>

#include "files/faelligkeitsdatei.h"
#include "files/satzaufbau.h"
#include "reorg/erhebung.h"

namespace fael {

namespace {

constexpr std::size_t blocksaetze = 2048;  // records per read and per write

Fehler passt_nicht(const std::string& datei, const std::string& warum) {
  return Fehler(code::journal_widerspruch,
                datei + " passt nicht zum Journal " + journalname + ": " + warum);
}

// The part of a block of open records that was written, as [von, bis); the records outside
// it stood in today's file already.
struct Geschrieben {
  std::size_t von = 0, bis = static_cast<std::size_t>(-1);
};

// Hands the open records of the journal's past files to abgeben, in carry order and in blocks
// of bounded size. With a report, tells the fate of every record in the order it was read,
// once the block that holds it is written: what the report tells has happened. Closed records
// wait with the open ones before them; so that they stay bounded, a block of them is a reason
// to write the open ones early. Where abgeben sets geschrieben, an open record outside what it
// wrote of the block is told as found in place.
void offene_saetze(Datenverzeichnis& dv, const Journal& j, Bericht* bericht,
                   const std::function<void(std::span<const char>)>& abgeben,
                   const Geschrieben* geschrieben = nullptr) {
  struct Ereignis {
    const std::string* quelle;
    enum Art { offen, geschlossen, rest } art;
    std::uint64_t wert;  // where its record lies in its buffer, or the bytes of the rest
  };
  std::vector<char> puffer, geschlossen;
  std::vector<Ereignis> ereignisse;
  puffer.reserve(blocksaetze * faellaenge);
  const auto weitergeben = [&] {
    if (!puffer.empty()) abgeben(puffer);
    for (const Ereignis& e : ereignisse) {
      const bool vorgefunden =
          geschrieben && (e.wert + faellaenge <= geschrieben->von || e.wert >= geschrieben->bis);
      if (e.art == Ereignis::offen && vorgefunden)
        bericht->vorgefunden(*e.quelle, j.ziel, std::span(puffer).subspan(e.wert, faellaenge));
      else if (e.art == Ereignis::offen)
        bericht->uebertragen(*e.quelle, j.ziel, std::span(puffer).subspan(e.wert, faellaenge));
      else if (e.art == Ereignis::geschlossen)
        bericht->entfaellt(*e.quelle, std::span(geschlossen).subspan(e.wert, faellaenge));
      else
        bericht->rest_entfaellt(*e.quelle, e.wert);
    }
    puffer.clear();
    geschlossen.clear();
    ereignisse.clear();
  };
  for (const std::string& name : j.quellen) {
    Faelligkeitsdatei quelle(dv, name, false, Schreibweise::genau);
    if (!quelle.geoeffnet()) throw passt_nicht(name, "die Datei fehlt");
    quelle.alle_lesen(
        [&](std::span<const char> block) {
          for (std::size_t pos = 0; pos < block.size(); pos += faellaenge) {
            const auto satz = block.subspan(pos, faellaenge);
            const bool offen = offener_satz(satz.data());
            std::vector<char>& ablage = offen ? puffer : geschlossen;
            if (offen || bericht) {
              if (bericht)
                ereignisse.push_back(
                    {&name, offen ? Ereignis::offen : Ereignis::geschlossen, ablage.size()});
              ablage.insert(ablage.end(), satz.begin(), satz.end());
            }
            if (std::max(puffer.size(), geschlossen.size()) < blocksaetze * faellaenge) continue;
            if (bericht) {
              weitergeben();
            } else {
              abgeben(puffer);
              puffer.clear();
            }
          }
        },
        blocksaetze);
    if (bericht && quelle.laenge() > quelle.anhaengeposition())
      ereignisse.push_back({&name, Ereignis::rest, quelle.laenge() - quelle.anhaengeposition()});
    quelle.schliessen();
  }
  if (bericht) {
    weitergeben();
  } else if (!puffer.empty()) {
    abgeben(puffer);
  }
}

void journal_schreiben(Datenverzeichnis& dv, const Journal& j) {
  const std::string text = kodieren(j);
  auto datei = dv.oeffnen(journalname, true);
  datei->kuerzen(0);
  datei->schreiben(0, text);
  datei->sichern();
  datei->schliessen();
  dv.sichern();
}

// Deletes the past files and then the journal. The deletions are made durable before the
// journal goes, so that a journal outlives any past file it names; and so is its own. vorher
// is told of each past file, by its place in the journal, just before its deletion.
void abschliessen(Datenverzeichnis& dv, const Journal& j, Bericht& bericht,
                  const std::function<void(std::size_t)>& vorher = {}) {
  for (std::size_t i = 0; i < j.quellen.size(); ++i) {
    const std::string& name = j.quellen[i];
    if (vorher) vorher(i);
    try {
      dv.loeschen(name, Schreibweise::genau);
      bericht.geloescht(name);
    } catch (const Fehler& f) {
      if (f.code() != code::nicht_gefunden) throw;  // deleted before the run was stopped
    }
  }
  dv.sichern();
  dv.loeschen(journalname);
  dv.sichern();  // so that a power loss right after the run does not bring the journal back
}

// Appends the open records from the target's append position as the journal gives it, where
// a stopped run did not write them already, and makes them durable. Behind them the target
// can hold only zero bytes (never written: checked before a journal is finished), which go.
void fortsetzen(Datenverzeichnis& dv, const Journal& j, Bericht& bericht) {
  std::uint64_t pos = j.ziellaenge / faellaenge * faellaenge;
  std::optional<Faelligkeitsdatei> ziel;
  Geschrieben geschrieben;
  offene_saetze(
      dv, j, &bericht,
      [&](std::span<const char> block) {
        if (!ziel) ziel.emplace(dv, j.ziel, true);
        std::tie(geschrieben.von, geschrieben.bis) = ziel->angleichen(pos, block);
        pos += block.size();
      },
      &geschrieben);
  if (ziel) {
    if (ziel->laenge() > pos) ziel->kuerzen(pos);
    ziel->sichern();
    ziel->schliessen();
    if (ziel->angelegt()) dv.sichern();
  }
  abschliessen(dv, j, bericht);
}

// Reads bytes of the target and checks each of them: it is the byte expected there, or zero
// (never written: a length that reached the disk before its bytes). An empty erwartet expects
// zeros only.
void nur_eigene_bytes(Faelligkeitsdatei& ziel, std::uint64_t von, std::uint64_t bis,
                      std::span<const char> erwartet) {
  std::vector<char> gelesen(static_cast<std::size_t>(std::min<std::uint64_t>(bis - von, 1 << 20)));
  for (std::uint64_t pos = von; pos < bis;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(gelesen.size(), bis - pos));
    ziel.roh_lesen(pos, std::span(gelesen).first(n));
    for (std::size_t i = 0; i < n; ++i) {
      const char soll = erwartet.empty() ? '\0' : erwartet[pos - von + i];
      if (gelesen[i] != soll && gelesen[i] != '\0')
        throw passt_nicht(ziel.name(), "ab Byte " + std::to_string(pos + i) +
                                           " stehen andere Daten als die übertragenen Sätze");
    }
    pos += n;
  }
}

// The target may hold, behind its length before, only a beginning of the records that the
// journalled carry-over appends, and bytes that were never written.
void pruefen(Datenverzeichnis& dv, const Journal& j, Faelligkeitsdatei& ziel) {
  const std::uint64_t ende = ziel.laenge();
  std::uint64_t pos = j.ziellaenge / faellaenge * faellaenge;
  offene_saetze(dv, j, nullptr, [&](std::span<const char> block) {
    const std::uint64_t von = std::max(pos, j.ziellaenge);
    const std::uint64_t bis = std::min(pos + block.size(), ende);
    if (von < bis) nur_eigene_bytes(ziel, von, bis, block.subspan(von - pos));
    pos += block.size();
  });
  if (pos < ende) nur_eigene_bytes(ziel, std::max(pos, j.ziellaenge), ende, {});
}

// The open records of one past file, as the carry-over appends them.
std::vector<char> offene_von(Datenverzeichnis& dv, const std::string& ziel,
                             const std::string& quelle) {
  std::vector<char> saetze;
  offene_saetze(dv, {ziel, 0, {quelle}}, nullptr, [&](std::span<const char> block) {
    saetze.insert(saetze.end(), block.begin(), block.end());
  });
  return saetze;
}

// After the deletions had begun, every open record stands in today's file (checked before):
// a past file still there goes with its records told as for any past file, the open ones found
// in place, the closed ones and an incomplete trailing part going with the file.
void rest_melden(Datenverzeichnis& dv, const std::string& name, const std::string& ziel,
                 Bericht& bericht) {
  Faelligkeitsdatei quelle(dv, name, false, Schreibweise::genau);
  if (!quelle.geoeffnet()) return;
  quelle.alle_lesen(
      [&](std::span<const char> block) {
        for (std::size_t pos = 0; pos < block.size(); pos += faellaenge) {
          const auto satz = block.subspan(pos, faellaenge);
          if (offener_satz(satz.data()))
            bericht.vorgefunden(name, ziel, satz);
          else
            bericht.entfaellt(name, satz);
        }
      },
      blocksaetze);
  if (quelle.laenge() > quelle.anhaengeposition())
    bericht.rest_entfaellt(name, quelle.laenge() - quelle.anhaengeposition());
  quelle.schliessen();
}

// Whether the open records of the past files still there stand in [anfang, ende) of today's
// file as the carry-over put them.
bool steht_alles(Datenverzeichnis& dv, const Journal& j, const std::vector<bool>& vorhanden,
                 Faelligkeitsdatei& ziel, std::uint64_t anfang, std::uint64_t ende) {
  if (ende < anfang || (ende - anfang) % faellaenge != 0) return false;
  std::vector<char> gelesen;
  const auto steht_bei = [&](std::uint64_t pos, const std::vector<char>& saetze) {
    if (pos + saetze.size() > ende) return false;
    if (saetze.empty()) return true;  // nothing to read, also where there is no file
    gelesen.resize(saetze.size());
    ziel.roh_lesen(pos, gelesen);
    return gelesen == saetze;
  };
  const std::size_t erster_weg = static_cast<std::size_t>(
      std::find(vorhanden.begin(), vorhanden.end(), false) - vorhanden.begin());
  const std::size_t letzter_weg = static_cast<std::size_t>(
      vorhanden.size() - 1 -
      (std::find(vorhanden.rbegin(), vorhanden.rend(), false) - vorhanden.rbegin()));
  std::uint64_t pos = anfang;
  for (std::size_t i = 0; i < erster_weg; ++i) {  // right at the start
    const std::vector<char> saetze = offene_von(dv, j.ziel, j.quellen[i]);
    if (!steht_bei(pos, saetze)) return false;
    pos += saetze.size();
  }
  std::uint64_t hinten = ende;  // right at the end, from the last one backwards
  for (std::size_t i = vorhanden.size(); i-- > letzter_weg + 1;) {
    const std::vector<char> saetze = offene_von(dv, j.ziel, j.quellen[i]);
    if (hinten < pos + saetze.size() || !steht_bei(hinten - saetze.size(), saetze)) return false;
    hinten -= saetze.size();
  }
  for (std::size_t i = erster_weg + 1; i < letzter_weg; ++i) {  // in between, in order
    if (!vorhanden[i]) continue;
    const std::vector<char> saetze = offene_von(dv, j.ziel, j.quellen[i]);
    while (pos + saetze.size() <= hinten && !steht_bei(pos, saetze)) pos += faellaenge;
    if (pos + saetze.size() > hinten) return false;
    pos += saetze.size();
  }
  return true;
}

// After deletions had begun, every record was carried: today's file holds, from where the
// journal says, the open records of each past file in the journal's order. Of a file that is
// gone their number is not known; those of the files still there must stand there whole, in
// order, the ones before the first gone file right at the start and the ones after the last
// gone file right at the end. Anything else means a file went some other way, its records
// never carried.
void alles_uebertragen(Datenverzeichnis& dv, const Journal& j, const std::vector<bool>& vorhanden,
                       Faelligkeitsdatei& ziel) {
  const std::uint64_t anfang = j.ziellaenge / faellaenge * faellaenge;
  // The carried records were flushed before the first deletion, with nothing behind them, so
  // they end at the file's length; that holds also for a carried record that itself ends in
  // zero bytes (a damaged past file), which the rule of the files would count to the trailing
  // part. Where nothing was carried, the file is as the journal found it: its data end as
  // recorded, an incomplete trailing part that the first record would have overwritten still
  // there; or no file at all, where the journal found none: only a carry-over of closed
  // records alone leaves none.
  if (ziel.geoeffnet() && steht_alles(dv, j, vorhanden, ziel, anfang, ziel.laenge())) return;
  const bool wie_gefunden = ziel.geoeffnet() ? ziel.datenende() <= j.ziellaenge : j.ziellaenge == 0;
  if (wie_gefunden && steht_alles(dv, j, vorhanden, ziel, anfang, anfang)) return;
  if (!ziel.geoeffnet()) throw passt_nicht(j.ziel, "die Datei fehlt");
  throw passt_nicht(ziel.name(),
                    "die Sätze der noch vorhandenen alten Dateien stehen nicht "
                    "vollständig darin; eine fehlende alte Datei ist nicht "
                    "übertragen worden");
}

}  // namespace

bool offener_satz(const char* satz) { return satz[faelfelder[fl17].offset] != '9'; }

void uebertrage(Datenverzeichnis& dv, const std::string& ziel,
                const std::vector<std::string>& quellen, Bericht& bericht) {
  if (quellen.empty()) return;
  Journal j{ziel, 0, quellen};
  {
    // Where the journal says the carried records begin must survive a power loss, or a
    // later run could not tell them from what was there: today's file is flushed first.
    Faelligkeitsdatei heute(dv, ziel, false);
    if (heute.geoeffnet()) {
      j.ziel = heute.name();  // as spelled on disk, for the journal and every report
      j.ziellaenge = heute.datenende();
      heute.sichern();
      heute.schliessen();
    }
  }
  journal_schreiben(dv, j);
  fortsetzen(dv, j, bericht);
}

std::string schon_uebertragen(Datenverzeichnis& dv, const GelesenesJournal& g, double jetztmon) {
  if (g.ziel_bekannt) {
    Faelligkeitsdatei ziel(dv, g.journal.ziel, false);
    if (!ziel.geoeffnet() || ziel.datenende() <= g.journal.ziellaenge) return {};
    return ziel.name() + " ist länger als die " + std::to_string(g.journal.ziellaenge) +
           " Bytes, die es als Länge vor dem Übertrag nennt";
  }
  // Where it names no target, any month file up to today's may be the one a stopped run
  // carried into (a run of an earlier month, resumed now): one that holds, one after the
  // other, the open records of every month file before it is one. Records are compared by a
  // sum of their bytes, so that a large directory takes little memory.
  const auto summe = [](std::span<const char> satz) {
    return std::hash<std::string_view>{}(std::string_view(satz.data(), satz.size()));
  };
  std::vector<std::size_t> offen_davor;  // of the files before the one looked at, in order
  for (const std::string& name : altdateien(dv.eintraege(), jetztmon + 1)) {
    Faelligkeitsdatei datei(dv, name, false, Schreibweise::genau);
    if (!datei.geoeffnet()) continue;
    std::vector<std::size_t> alle, offen;
    datei.alle_lesen([&](std::span<const char> block) {
      for (std::size_t pos = 0; pos < block.size(); pos += faellaenge) {
        const auto satz = block.subspan(pos, faellaenge);
        alle.push_back(summe(satz));
        if (offener_satz(satz.data())) offen.push_back(alle.back());
      }
    });
    datei.schliessen();
    if (!offen_davor.empty() &&
        std::search(alle.begin(), alle.end(), offen_davor.begin(), offen_davor.end()) != alle.end())
      return name + " enthält schon die offenen Sätze der alten Dateien davor (" +
             std::to_string(offen_davor.size()) + ")";
    offen_davor.insert(offen_davor.end(), offen.begin(), offen.end());
  }
  return {};
}

void wiederherstellen(Datenverzeichnis& dv, double jetztmon, Bericht& bericht) {
  const std::optional<GelesenesJournal> gelesen = journal_lesen(dv);
  if (!gelesen) return;
  const GelesenesJournal& g = *gelesen;
  if (g.zustand == GelesenesJournal::zerrissen) {
    if (const std::string grund = schon_uebertragen(dv, g, jetztmon); !grund.empty())
      throw Fehler(code::journal_widerspruch,
                   std::string(journalname) +
                       " ist abgeschnitten oder überschrieben, aber der Übertrag hatte schon "
                       "begonnen: " +
                       grund);
    // Torn while it was written: nothing of its carry-over has happened yet.
    bericht.journal_verworfen();
    dv.loeschen(journalname);
    return;
  }
  if (g.zustand == GelesenesJournal::ungueltig)
    throw Fehler(code::journal_widerspruch,
                 std::string(journalname) + " ist vollständig, stimmt aber nicht (verändert?)");
  const Journal& j = g.journal;
  // A killed run may have left it unflushed: on disk before anything is done on its word, or a
  // power loss could take it while keeping what is done now. Gone since it was read: another
  // run finished it (where the file system offers no locks), and there is nothing left to do.
  const auto datei = dv.oeffnen(journalname, false);
  if (!datei) return;
  datei->sichern();
  datei->schliessen();
  dv.sichern();
  bericht.journal_fortgesetzt(j.ziel, j.quellen);
  const std::vector<std::string> eintraege = dv.eintraege();
  const auto im_verzeichnis = [&](const std::string& name) {
    return std::find(eintraege.begin(), eintraege.end(), name) != eintraege.end();
  };
  std::vector<bool> vorhanden;
  for (const std::string& name : j.quellen) vorhanden.push_back(im_verzeichnis(name));
  if (std::find(vorhanden.begin(), vorhanden.end(), false) != vorhanden.end()) {
    // The deletions had begun, so every record was carried and on disk: only finish them, once
    // today's file is seen to hold the records of the files still there.
    Faelligkeitsdatei ziel(dv, j.ziel, false);
    alles_uebertragen(dv, j, vorhanden, ziel);
    ziel.schliessen();
    // File by file, so that what is told stops where a deletion fails, as the run does.
    abschliessen(dv, j, bericht, [&](std::size_t i) {
      if (vorhanden[i]) rest_melden(dv, j.quellen[i], j.ziel, bericht);
    });
    return;
  }
  Faelligkeitsdatei ziel(dv, j.ziel, false);
  const std::uint64_t laenge = ziel.geoeffnet() ? ziel.laenge() : 0;
  if (laenge < j.ziellaenge)
    throw passt_nicht(
        j.ziel, "sie ist kürzer als die " + std::to_string(j.ziellaenge) + " Bytes, die es nennt");
  if (laenge > j.ziellaenge) pruefen(dv, j, ziel);
  ziel.schliessen();
  fortsetzen(dv, j, bericht);
}

}  // namespace fael
