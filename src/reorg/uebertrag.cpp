#include "reorg/uebertrag.h"

#include <algorithm>
#include <functional>
#include <span>

#include "files/faelligkeitsdatei.h"
#include "files/satzaufbau.h"

namespace fael {

namespace {

constexpr std::size_t blocksaetze = 2048;  // records per read and per write

// Hands the open records of the journal's past files to the callback, in carry order and in
// blocks of bounded size.
void offene_saetze(Datenverzeichnis& dv, const Uebertragsprotokoll& p,
                   const std::function<void(std::span<const char>)>& ziel) {
  std::vector<char> puffer;
  puffer.reserve(blocksaetze * faellaenge);
  for (const std::string& name : p.quellen) {
    Faelligkeitsdatei quelle(dv, name, false);
    if (!quelle.offen()) throw Fehler(code::protokoll_widerspruch, name + " fehlt");
    quelle.alle_lesen(
        [&](std::span<const char> block) {
          for (std::size_t pos = 0; pos < block.size(); pos += faellaenge) {
            if (!offen(block.data() + pos)) continue;
            puffer.insert(puffer.end(), block.begin() + pos, block.begin() + pos + faellaenge);
            if (puffer.size() >= blocksaetze * faellaenge) {
              ziel(puffer);
              puffer.clear();
            }
          }
        },
        blocksaetze);
    quelle.schliessen();
  }
  if (!puffer.empty()) ziel(puffer);
}

void protokoll_schreiben(Datenverzeichnis& dv, const Uebertragsprotokoll& p) {
  const std::string text = kodieren(p);
  auto datei = dv.oeffnen(protokollname, true);
  datei->kuerzen(0);
  datei->schreiben(0, text);
  datei->sichern();
  datei->schliessen();
  dv.sichern();
}

// Deletes the past files and then the journal. The deletions are made durable before the
// journal goes, so that a journal outlives any past file it names.
void abschliessen(Datenverzeichnis& dv, const Uebertragsprotokoll& p) {
  for (const std::string& name : p.quellen) {
    try {
      dv.loeschen(name);
    } catch (const Fehler& f) {
      if (f.code() != code::nicht_gefunden) throw;  // deleted before the run was stopped
    }
  }
  dv.sichern();
  dv.loeschen(protokollname);
}

// Appends the open records from the target's append position as the journal gives it, over
// whatever of them a stopped run wrote already, and makes them durable.
void ausfuehren(Datenverzeichnis& dv, const Uebertragsprotokoll& p) {
  const std::uint64_t start = p.ziellaenge / faellaenge * faellaenge;
  std::uint64_t pos = start;
  std::optional<Faelligkeitsdatei> ziel;
  bool angelegt = false;
  offene_saetze(dv, p, [&](std::span<const char> block) {
    if (!ziel) {
      ziel.emplace(dv, p.ziel, false);
      if (!ziel->offen()) {
        ziel.emplace(dv, p.ziel, true);
        angelegt = true;
      }
    }
    ziel->schreiben_ab(pos, block);
    pos += block.size();
  });
  if (ziel) {
    ziel->sichern();
    ziel->schliessen();
    if (angelegt) dv.sichern();
  }
  abschliessen(dv, p);
}

// The target may hold, behind its length before, only a beginning of the records that the
// journalled carry-over appends.
void pruefen(Datenverzeichnis& dv, const Uebertragsprotokoll& p, Faelligkeitsdatei& ziel) {
  const std::uint64_t start = p.ziellaenge / faellaenge * faellaenge;
  const std::uint64_t ende = ziel.laenge();
  std::uint64_t pos = start;
  std::vector<char> vorhanden;
  offene_saetze(dv, p, [&](std::span<const char> block) {
    const std::uint64_t von = std::max(pos, p.ziellaenge);
    const std::uint64_t bis = std::min(pos + block.size(), ende);
    if (von < bis) {
      vorhanden.resize(bis - von);
      ziel.roh_lesen(von, vorhanden);
      if (!std::equal(vorhanden.begin(), vorhanden.end(), block.begin() + (von - pos)))
        throw Fehler(code::protokoll_widerspruch, ziel.name() + " passt nicht zum Protokoll");
    }
    pos += block.size();
  });
  if (pos < ende)
    throw Fehler(code::protokoll_widerspruch, ziel.name() + " ist laenger als erwartet");
}

}  // namespace

bool offen(const char* satz) { return satz[faelfelder[fl17].offset] != '9'; }

void uebertrage(Datenverzeichnis& dv, const std::string& ziel,
                const std::vector<std::string>& quellen) {
  if (quellen.empty()) return;
  Uebertragsprotokoll p{ziel, 0, quellen};
  {
    // The length the journal gives must survive a power loss, or a later run could not
    // tell the carried records from what was there: today's file is flushed first.
    Faelligkeitsdatei heute(dv, ziel, false);
    if (heute.offen()) {
      p.ziellaenge = heute.laenge();
      heute.sichern();
      heute.schliessen();
    }
  }
  protokoll_schreiben(dv, p);
  ausfuehren(dv, p);
}

void wiederherstellen(Datenverzeichnis& dv) {
  auto datei = dv.oeffnen(protokollname, false);
  if (!datei) return;
  std::string text(static_cast<std::size_t>(std::min<std::uint64_t>(datei->laenge(), 1 << 26)),
                   '\0');
  text.resize(datei->lesen(0, text));
  datei->schliessen();
  const auto p = dekodieren(text);
  if (!p) {
    // Torn while it was written: nothing of its carry-over has happened yet.
    dv.loeschen(protokollname);
    return;
  }
  const std::vector<std::string> eintraege = dv.eintraege();
  for (const std::string& name : p->quellen) {
    const bool da = std::any_of(eintraege.begin(), eintraege.end(),
                                [&](const std::string& e) { return gleicher_name(e, name); });
    if (!da) {
      // The deletions had begun, so every record was carried: only finish them.
      abschliessen(dv, *p);
      return;
    }
  }
  Faelligkeitsdatei ziel(dv, p->ziel, false);
  const std::uint64_t laenge = ziel.offen() ? ziel.laenge() : 0;
  if (laenge < p->ziellaenge)
    throw Fehler(code::protokoll_widerspruch, p->ziel + " ist kuerzer als im Protokoll");
  if (laenge > p->ziellaenge) pruefen(dv, *p, ziel);
  ziel.schliessen();
  ausfuehren(dv, *p);
}

}  // namespace fael
