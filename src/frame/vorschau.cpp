#include "frame/vorschau.h"

#include <algorithm>
#include <iomanip>
#include <map>
#include <sstream>
#include <vector>

#include "dates/datum.h"
#include "files/faelligkeitsdatei.h"
#include "files/satzaufbau.h"
#include "files/stammdatei.h"
#include "frame/lauf.h"
#include "frame/laufkontext.h"
#include "platform/cp437.h"
#include "platform/namen.h"
#include "platform/speicher/speicher_plattform.h"
#include "reorg/erhebung.h"
#include "reorg/planung.h"
#include "reorg/protokoll.h"

namespace fael {

namespace {

using Bytes = std::vector<char>;
constexpr char kopie[] = "/daten";

bool datendatei(const std::string& name) {
  return gleicher_name(name, stamname) || gleicher_name(name, protokollname) ||
         monat_aus_name(name) > 0;
}

Bytes ganz_lesen(Datei& d) {
  Bytes b(static_cast<std::size_t>(d.laenge()));
  if (!b.empty()) b.resize(d.lesen(0, b));
  return b;
}

struct Zeile {
  std::string aktion, datei, quelle, eintrag, intervall, faellig;
};

std::string feldtext(const char* satz, FeldNr nr) {
  std::string t(satz + faelfelder[nr].offset, faelfelder[nr].breite);
  feldkurz(t);
  return cp437_zur_anzeige(t);
}

Zeile satzzeile(const char* satz, std::string aktion, std::string datei, std::string quelle) {
  return {std::move(aktion),     std::move(datei),      std::move(quelle),
          feldtext(satz, stanr), feldtext(satz, sta04), feldtext(satz, drehdat)};
}

std::string als_datum(const std::string& d) {
  return d.size() == 8 ? d.substr(6, 2) + "." + d.substr(4, 2) + "." + d.substr(0, 4) : d;
}

std::string csv(const std::string& t) {
  if (t.find_first_of(",\"\n") == std::string::npos) return t;
  std::string q = "\"";
  for (char c : t) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// Width in characters of UTF-8 text.
std::size_t breite(const std::string& t) {
  return static_cast<std::size_t>(std::count_if(
      t.begin(), t.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void tabelle(std::ostream& aus, const std::vector<std::vector<std::string>>& zeilen) {
  std::vector<std::size_t> b;
  for (const auto& z : zeilen)
    for (std::size_t i = 0; i < z.size(); ++i) {
      if (b.size() <= i) b.push_back(0);
      b[i] = std::max(b[i], breite(z[i]));
    }
  for (const auto& z : zeilen) {
    std::string text = "  ";
    for (std::size_t i = 0; i < z.size(); ++i)
      text += z[i] + std::string(i + 1 < z.size() ? b[i] - breite(z[i]) + 2 : 0, ' ');
    aus << text << "\n";
  }
}

}  // namespace

int vorschau(Plattform& echt, std::ostream& aus, Vorschauformat format) {
  SpeicherPlattform p;
  p.verzeichnis = kopie;
  p.datum = echt.heute();
  const std::string pfad = echt.arbeitsverzeichnis();
  const std::string verzeichnis = pfad + echt.trenner();
  bool menue_da = false;
  try {
    echt.sperren(verzeichnis);
    for (const std::string& name : echt.eintraege(verzeichnis)) {
      if (gleicher_name(name, hauptmenue)) menue_da = true;
      if (!datendatei(name)) continue;
      auto d = echt.oeffnen(verzeichnis + name, false);
      if (!d) continue;
      p.datei(std::string(kopie) + "/" + name, ganz_lesen(*d));
      d->schliessen();
    }
  } catch (const Fehler& f) {
    aus << "Vorschau nicht m\xc3\xb6glich: " << f.what() << " (Code " << f.code() << ")\n";
    return f.code();
  }
  p.datei(std::string(kopie) + "/" + hauptmenue, {});
  p.ausfuehrbar.insert(std::string(kopie) + "/" + hauptmenue);
  const auto vorher = p.dateien();
  const int status = lauf(p);
  const auto nachher = p.dateien();
  const auto name_von = [](const std::string& pfad) { return pfad.substr(sizeof kopie); };

  // Past files that the run deletes, in carry order, and what becomes of their records.
  std::vector<Zeile> zeilen;
  std::size_t uebertragen = 0, entfallen = 0, geloescht = 0, neu = 0;
  std::vector<std::string> alte;
  for (const auto& [pfad, inhalt] : vorher)
    if (!nachher.count(pfad)) alte.push_back(pfad);
  std::sort(alte.begin(), alte.end(), [](const std::string& a, const std::string& b) {
    return monat_aus_name(a.substr(sizeof kopie)) < monat_aus_name(b.substr(sizeof kopie));
  });
  const Laufkontext k = laufkontext(pfad, p.datum);
  const std::string heute = faelname(planfenster(k.monatnr, k.jahrnr).jetztmon);
  std::vector<Zeile> getragen;
  for (const std::string& pfad : alte) {
    const Bytes& b = vorher.at(pfad);
    ++geloescht;
    zeilen.push_back({"loeschen", name_von(pfad), "", "", "", ""});
    for (std::size_t pos = 0; pos + faellaenge <= b.size(); pos += faellaenge) {
      const bool offen = b[pos + faelfelder[fl17].offset] != '9';
      (offen ? getragen : zeilen)
          .push_back(satzzeile(b.data() + pos, offen ? "uebertragen" : "entfaellt",
                               offen ? heute : "", name_von(pfad)));
      ++(offen ? uebertragen : entfallen);
    }
  }
  // Records appended to the files of the window; in today's file the carried ones come last.
  for (const auto& [pfad, inhalt] : nachher) {
    const std::string name = name_von(pfad);
    if (monat_aus_name(name) == 0) continue;
    const auto alt = vorher.find(pfad);
    const std::size_t start =
        alt == vorher.end() ? 0 : alt->second.size() / faellaenge * faellaenge;
    if (alt != vorher.end() && alt->second == inhalt) continue;
    std::size_t ende = inhalt.size();
    if (gleicher_name(name, heute)) ende -= getragen.size() * faellaenge;
    for (std::size_t pos = start; pos + faellaenge <= ende; pos += faellaenge, ++neu)
      zeilen.push_back(satzzeile(inhalt.data() + pos, "neu", name, ""));
  }
  zeilen.insert(zeilen.end(), getragen.begin(), getragen.end());

  if (format == Vorschauformat::csv) {
    aus << "aktion,datei,quelle,eintrag,intervall,faellig\n";
    for (const Zeile& z : zeilen)
      aus << z.aktion << "," << csv(z.datei) << "," << csv(z.quelle) << "," << csv(z.eintrag) << ","
          << csv(z.intervall) << "," << z.faellig << "\n";
  } else {
    aus << "Vorschau f\xc3\xbcr " << (pfad.empty() ? "/" : pfad)
        << " \xe2\x80\x93 es wird nichts ver\xc3\xa4ndert.\n";
    // One table per kind of action; the first column names the file the record goes to or
    // comes from.
    const auto abschnitt = [&](const char* titel, const char* aktion, const char* kopf,
                               bool quelle) {
      std::vector<std::vector<std::string>> t{{kopf, "Eintrag", "Intervall", "f\xc3\xa4llig"}};
      for (const Zeile& z : zeilen)
        if (z.aktion == aktion)
          t.push_back({quelle ? z.quelle : z.datei, z.eintrag, z.intervall, als_datum(z.faellig)});
      if (t.size() == 1) return;
      aus << "\n" << titel << ":\n";
      tabelle(aus, t);
    };
    abschnitt("Neue F\xc3\xa4lligkeitss\xc3\xa4tze", "neu", "Datei", false);
    const std::string nach = "Offene S\xc3\xa4tze, die nach " + heute +
                             " \xc3\xbc"
                             "bertragen werden";
    abschnitt(nach.c_str(), "uebertragen", "aus", true);
    abschnitt("Geschlossene S\xc3\xa4tze, die entfallen", "entfaellt", "aus", true);
    std::vector<std::vector<std::string>> t;
    for (const Zeile& z : zeilen)
      if (z.aktion == "loeschen") t.push_back({z.datei});
    if (!t.empty()) {
      aus << "\nDateien, die gel\xc3\xb6scht werden:\n";
      tabelle(aus, t);
    }
    if (!vorher.count(std::string(kopie) + "/" + stamname))
      aus << "\nstam.DAT fehlt und w\xc3\xbcrde leer angelegt.\n";
    if (vorher.count(std::string(kopie) + "/" + protokollname))
      aus << "\nEin unterbrochener \xc3\x9c"
             "bertrag wird zuerst abgeschlossen.\n";
    if (!menue_da)
      aus << "\n" << hauptmenue << " fehlt: der Lauf w\xc3\xbcrde mit Code 53 enden.\n";
    aus << "\nSumme: " << neu << " neue S\xc3\xa4tze, " << uebertragen
        << " \xc3\xbc"
           "bertragen, "
        << entfallen << " geschlossene entfallen, " << geloescht << " Dateien gel\xc3\xb6scht.\n";
  }
  if (status != 0) aus << "Der Lauf w\xc3\xbcrde mit Code " << status << " enden.\n";
  return status;
}

}  // namespace fael
