#include "files/sperrdatei.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/namen.h"

namespace fael {

namespace {

constexpr std::string_view kopf = "faelreorg sperre 1\n";
constexpr int takt_ms = 200;  // between two looks at the lock file

// The next line of text without its line end; nullopt when no whole line is left.
std::optional<std::string_view> zeile(std::string_view& text, std::string_view wort) {
  const std::size_t ende = text.find('\n');
  if (ende == std::string_view::npos || !text.starts_with(wort)) return std::nullopt;
  const std::string_view z = text.substr(wort.size(), ende - wort.size());
  text.remove_prefix(ende + 1);
  if (z.empty() || z.find('\0') != std::string_view::npos) return std::nullopt;
  return z;
}

std::string beginntext(const Zeitpunkt& z) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", z.datum.tag, z.datum.monat,
                z.datum.jahr, z.stunde, z.minute, z.sekunde);
  return text;
}

enum class Lage { verlassen, laeuft_hier, fremd, unvollstaendig };

Lage beurteilen(Dateisystem& p, const std::optional<Sperrinhaber>& inhaber, const Prozess& ich) {
  if (!inhaber) return Lage::unvollstaendig;
  const Prozess& er = inhaber->prozess;
  if (!gleicher_name(er.rechner, ich.rechner)) return Lage::fremd;
  // This very process: left by a run of it that did not remove it (one that failed).
  if (er.nummer == ich.nummer && er.kennung == ich.kennung) return Lage::verlassen;
  switch (p.zustand(er)) {
    case Prozesszustand::laeuft:
      return Lage::laeuft_hier;
    case Prozesszustand::beendet:
      return Lage::verlassen;
    case Prozesszustand::unbekannt:
      break;
  }
  return Lage::fremd;
}

std::string verlassen_text(const std::optional<Sperrinhaber>& inhaber) {
  if (!inhaber)
    return std::string(sperrname) +
           " ohne vollständigen Inhalt (ein Lauf, der gleich nach ihrem Anlegen abbrach)";
  return std::string(sperrname) + " eines abgebrochenen Laufs (Arbeitsstation " +
         inhaber->prozess.rechner + ", Prozess " + std::to_string(inhaber->prozess.nummer) +
         ", Beginn " + inhaber->beginn + ")";
}

Fehler gehalten(const Sperrinhaber& s, int sekunden) {
  return Fehler(code::schreibschutz,
                "Die Arbeitsstation " + s.prozess.rechner + " (Prozess " +
                    std::to_string(s.prozess.nummer) + ") hält das Verzeichnis seit " + s.beginn +
                    " (" + sperrname + ") und hat es in " + std::to_string(sekunden) +
                    (sekunden == 1 ? " Sekunde" : " Sekunden") +
                    " nicht freigegeben. Läuft dort keine Reorganisation mehr, " + sperrname +
                    " löschen und neu starten");
}

}  // namespace

std::string sperrtext(const Sperrinhaber& s) {
  return std::string(kopf) + "rechner " + s.prozess.rechner + "\nprozess " +
         std::to_string(s.prozess.nummer) + " " +
         (s.prozess.kennung.empty() ? std::string("-") : s.prozess.kennung) + "\nbeginn " +
         s.beginn + "\n";
}

std::optional<Sperrinhaber> sperrinhaber(std::string_view text) {
  if (!text.starts_with(kopf)) return std::nullopt;
  text.remove_prefix(kopf.size());
  const auto rechner = zeile(text, "rechner ");
  const auto prozess = zeile(text, "prozess ");
  const auto beginn = zeile(text, "beginn ");
  if (!rechner || !prozess || !beginn || !text.empty()) return std::nullopt;
  Sperrinhaber s;
  s.prozess.rechner = std::string(*rechner);
  const auto [weiter, fehler] =
      std::from_chars(prozess->data(), prozess->data() + prozess->size(), s.prozess.nummer);
  if (fehler != std::errc() || weiter == prozess->data() + prozess->size() || *weiter != ' ')
    return std::nullopt;
  const std::string_view kennung(weiter + 1, prozess->data() + prozess->size() - weiter - 1);
  if (kennung.empty() || kennung.find(' ') != std::string_view::npos) return std::nullopt;
  if (kennung != "-") s.prozess.kennung = std::string(kennung);
  s.beginn = std::string(*beginn);
  return s;
}

bool Sperrdatei::verschwunden(const Fehler& f) {
  if (f.code() != code::pfad_fehlt && f.code() != code::nicht_gefunden) return false;
  dv_.eintraege();  // the directory itself gone: that failure
  return true;
}

std::optional<std::string> Sperrdatei::lesen() {
  try {
    // In any spelling, as the file system that refused to create it may have matched it.
    const auto datei = dv_.oeffnen(sperrname, false);
    if (!datei) return std::nullopt;
    // A lock file is a few lines; more is no lock file of ours, and the first bytes tell that.
    std::vector<char> puffer(std::min<std::uint64_t>(datei->laenge(), 4096));
    puffer.resize(datei->lesen(0, puffer));
    datei->schliessen();
    return std::string(puffer.begin(), puffer.end());
  } catch (const Fehler& f) {
    // Removed by its run between two operations: a network share (sshfs) answers the open file's
    // next operation as a missing path.
    if (verschwunden(f)) return std::nullopt;
    throw;
  }
}

std::string Sperrdatei::warten(const Sperrwarten& w, bool nehmen) {
  Dateisystem& p = dv_.plattform();
  const Prozess ich = p.dieser_prozess();
  std::string uebernommen, zuletzt;
  int gewartet = 0;  // in all, for the waiting message
  int dieselbe = 0;  // on the same text of the lock file
  bool gemeldet = false;
  for (;;) {
    if (nehmen) {
      if (auto datei = dv_.neu_anlegen(sperrname)) {
        const std::string text = sperrtext({ich, beginntext(p.jetzt())});
        try {
          datei->schreiben(0, text);
          datei->sichern();
          datei->schliessen();
        } catch (const Fehler& f) {
          // Removed at once by a run taking it over: read back below, it is not this run's.
          if (!verschwunden(f)) throw;
        }
        dv_.sichern();
        // A run that took over a lock file at the same moment may have removed this one and
        // created its own: the directory is held only where the name holds this run's text.
        if (lesen() == text) {
          gehalten_ = true;
          return uebernommen;
        }
      }
    }
    const std::optional<std::string> text = lesen();
    if (!text) {
      if (!nehmen) return uebernommen;
      zuletzt.clear();  // removed in between: the next one is another run's
      dieselbe = 0;
      p.schlafen(takt_ms);
      continue;
    }
    if (*text != zuletzt) {
      zuletzt = *text;
      dieselbe = 0;
    }
    const std::optional<Sperrinhaber> inhaber = sperrinhaber(*text);
    Lage lage = beurteilen(p, inhaber, ich);
    if (lage == Lage::unvollstaendig && dieselbe >= gnadenfrist_ms) lage = Lage::verlassen;
    if (lage == Lage::verlassen) {
      uebernommen = verlassen_text(inhaber);
      if (!nehmen) return uebernommen;
      try {
        dv_.plattform().loeschen(dv_.pfad_zu(sperrname));
      } catch (const Fehler& f) {
        if (f.code() != code::nicht_gefunden) throw;  // another run took it over first
      }
      // What lies there next is another run's, just created and maybe not yet written: it gets
      // the whole time again, however alike its first bytes look.
      zuletzt.clear();
      dieselbe = 0;
      continue;
    }
    if (lage == Lage::fremd && dieselbe >= w.sekunden * 1000) throw gehalten(*inhaber, w.sekunden);
    p.schlafen(takt_ms);
    gewartet += takt_ms;
    dieselbe += takt_ms;
    if (!gemeldet && gewartet >= 1000 && w.meldung) {
      w.meldung();
      gemeldet = true;
    }
  }
}

std::string Sperrdatei::nehmen(const Sperrwarten& w) { return warten(w, true); }

std::string Sperrdatei::abwarten(const Sperrwarten& w) { return warten(w, false); }

void Sperrdatei::freigeben(bool verzeichnis_sichern) {
  if (!gehalten_) return;
  // Straight to the platform: the lock file is no data file, an undo keeps nothing of it.
  dv_.plattform().loeschen(dv_.pfad_zu(sperrname), Schreibweise::genau);
  gehalten_ = false;
  // So that a power loss right after the run does not bring it back for other workstations.
  if (verzeichnis_sichern) dv_.sichern();
}

}  // namespace fael
