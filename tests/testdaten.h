#pragma once
// Builders for master and due records and a small in-memory data directory.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "files/satz.h"
#include "frame/zuruecknahme.h"
#include "speicher/speicher_plattform.h"

namespace fael::test {

using Bytes = std::vector<char>;

struct Eintrag {
  std::string sta04 = "monatlich";
  std::string sta07 = "15.03.2003";
  std::string sta08 = "31.12.2004";
  std::string sta13 = "1";
  std::string sta01 = "M\x81ller GmbH";
  std::string sta05 = "120,50";
};

inline Stamsatz stamsatz(const Eintrag& e) {
  Stamsatz s;
  for (std::size_t i = 0; i < stamfeldanzahl; ++i) s.setze(static_cast<FeldNr>(i), "");
  s.setze(sta01, e.sta01);
  s.setze(sta02, "V-1001");
  s.setze(sta04, e.sta04);
  s.setze(sta05, e.sta05);
  s.setze(sta07, e.sta07);
  s.setze(sta08, e.sta08);
  s.setze(sta09, "Bemerkung");
  s.setze(sta13, e.sta13);
  return s;
}

// Record 1 is a header, the entries follow as records 2, 3, ...
inline Bytes stamdatei(const std::vector<Eintrag>& eintraege) {
  Bytes b(stamlaenge, ' ');
  for (const Eintrag& e : eintraege) {
    const Stamsatz s = stamsatz(e);
    b.insert(b.end(), s.bytes.begin(), s.bytes.end());
  }
  return b;
}

// A due record as a run writes it, or with another status. Composed here field by field and
// not by the program's own composition, on purpose: the tests compare the two. It mirrors the
// rule of faelschluss() in src/reorg/planung.cpp: the master bytes, stanr, ttf from the start
// date, fl16 "0", the status in fl17 and the due date in drehdat.
inline Faelsatz faelsatz(int satznr, const std::string& datum, const std::string& status = "0",
                         const Eintrag& e = {}) {
  const Stamsatz s = stamsatz(e);
  Faelsatz f;
  std::copy(s.bytes.begin(), s.bytes.end(), f.bytes.begin());
  f.setze(stanr, std::to_string(satznr));
  f.setze(ttf, e.sta07.substr(0, 2));
  f.setze(fl16, "0");
  f.setze(fl17, status);
  f.setze(drehdat, datum);
  return f;
}

inline Bytes saetze(const std::vector<Faelsatz>& s) {
  Bytes b;
  for (const Faelsatz& f : s) b.insert(b.end(), f.bytes.begin(), f.bytes.end());
  return b;
}

// Field values of every whole record of a due-date file's bytes.
inline std::vector<std::string> feldwerte(const Bytes& b, FeldNr feld) {
  std::vector<std::string> werte;
  const Feld& f = faelfelder[feld];
  for (std::size_t pos = 0; pos + faellaenge <= b.size(); pos += faellaenge)
    werte.emplace_back(b.data() + pos + f.offset, f.breite);
  return werte;
}

// The first eight characters of drehdat of every record.
inline std::vector<std::string> drehdaten(const Bytes& b) {
  std::vector<std::string> d;
  for (const std::string& w : feldwerte(b, FeldNr::drehdat)) d.push_back(w.substr(0, 8));
  return d;
}

// Two sets of files compared; on a difference, which files differ and where, in a few lines.
inline ::testing::AssertionResult gleiche_dateien(const std::map<std::string, Bytes>& ist,
                                                  const std::map<std::string, Bytes>& soll) {
  if (ist == soll) return ::testing::AssertionSuccess();
  auto a = ::testing::AssertionFailure();
  for (const auto& [pfad, b] : soll)
    if (!ist.count(pfad)) a << "\n  fehlt: " << pfad;
  for (const auto& [pfad, b] : ist) {
    const auto s = soll.find(pfad);
    if (s == soll.end()) {
      a << "\n  zu viel: " << pfad << " (" << b.size() << " Bytes)";
    } else if (s->second != b) {
      std::size_t i = 0;
      while (i < b.size() && i < s->second.size() && b[i] == s->second[i]) ++i;
      a << "\n  anders: " << pfad << ", " << b.size() << " statt " << s->second.size()
        << " Bytes, ab Byte " << i;
    }
  }
  return a;
}

// The files of the data directory and beside it, without what the runs keep for an undo in
// its folder (whose record tells of each run, so that two runs that end alike keep different
// records).
inline std::map<std::string, Bytes> ohne_aufbewahrung(std::map<std::string, Bytes> dateien) {
  std::erase_if(dateien, [](const auto& d) {
    std::string pfad = d.first.substr(0, 16);
    for (char& c : pfad) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return pfad == "/DATEN/VORREORG/";
  });
  return dateien;
}

// An operation by which a file leaves the directory: deleted, or moved into the folder that
// keeps it for an undo.
inline bool geht_weg(const Operation& o) { return o.op == Op::loeschen || o.op == Op::umbenennen; }

// The data files alike, what was kept for an undo and a stopped run's lock file aside.
inline ::testing::AssertionResult gleiche_daten(std::map<std::string, Bytes> ist,
                                                std::map<std::string, Bytes> soll) {
  ist.erase("/daten/faelreorg.lck");
  soll.erase("/daten/faelreorg.lck");
  return gleiche_dateien(ohne_aufbewahrung(ist), ohne_aufbewahrung(soll));
}

// A data directory /daten with an executable main menu.
struct Verzeichnis {
  SpeicherPlattform p;
  explicit Verzeichnis(Datum heute) {
    p.datum = heute;
    p.datei("/daten/qtamain.pbc", Bytes{'#'});
    p.ausfuehrbar.insert("/daten/qtamain.pbc");
  }
  void datei(const std::string& name, Bytes b) { p.datei("/daten/" + name, std::move(b)); }
  const Bytes& inhalt(const std::string& name) const { return p.inhalt("/daten/" + name); }
  bool gibt(const std::string& name) const { return p.gibt("/daten/" + name); }
  // Names of the due-date files, sorted.
  std::vector<std::string> faeldateien() const {
    std::vector<std::string> n;
    for (const auto& [pfad, inhalt] : p.dateien())
      if (pfad.rfind("/daten/FL", 0) == 0) n.push_back(pfad.substr(7));
    return n;
  }
};

// The same files anew, each durable, with the folders they lie in, the day and the main menu.
inline std::unique_ptr<Verzeichnis> nachbau(const std::map<std::string, Bytes>& dateien,
                                            Datum heute) {
  auto v = std::make_unique<Verzeichnis>(heute);
  for (const auto& [pfad, b] : dateien) {
    for (std::size_t p = pfad.find('/', 7); p != std::string::npos; p = pfad.find('/', p + 1))
      v->p.ordner(pfad.substr(0, p));
    v->p.datei(pfad, b);
  }
  return v;
}

// faelreorg --undo in memory: its status; what it wrote, and its failure, to text.
inline int rueckgaengig(SpeicherPlattform& p, std::string* text = nullptr) {
  std::string aus, fehler;
  const int status = zuruecknahme(
      p, {}, [&](std::string_view t) { return aus += t, true; }, fehler);
  if (text) *text = aus + fehler;
  return status;
}

}  // namespace fael::test
