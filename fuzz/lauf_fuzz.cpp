// Whole runs of the reorganisation on a random in-memory data directory: today's date, a
// master file, due-date files of past, current, window and other months, perhaps a leftover
// carry-over journal, perhaps an obstacle (a directory where a file should be, a read-only or
// inaccessible file, no main menu, no working directory), and perhaps failures or stops,
// with or without a power loss, injected at some operation.
//
// What every input must satisfy:
// - a run ends with status 0 or a failure code of platform/fehler.h, and closes its files;
// - a run whose date is not confirmed ends with 91 and changes nothing exactly where a month
//   file beyond the planning window holds a record due in its own month (by
//   datum_widerspricht(), the rule of the date check worked out apart from the program's code;
//   the image's files carry no write times, so the rule of a clock set ahead never applies);
//   otherwise as the run with its date confirmed, which every other check below runs;
// - without obstacles and without a journal a run ends with 0; with a journal also 90;
// - after a run with status 0: no due-date file of a month from 199901 to last month and no
//   journal remain, the main menu was started, a second run changes nothing, files outside
//   the planning window are unchanged, the window files keep their whole records and gain
//   only new due records of their month for entries they did not hold, and today's file
//   ends with every open record of the past files, in month order;
// - on an image without a journal, every entry due in a window month has its record there
//   afterwards, with its due date, and no entry has one where it is not due (by soll_aus(),
//   which works the plan out independently of the program's code);
// - once an obstacle is taken away, the next run ends as a run on an image without it;
// - a run that fails at an injected operation ends with that operation's code and leaves in
//   the due-date files no record that is neither from before nor from after an
//   uninterrupted run; a stopped run, also one followed by a power loss (of any model of
//   fael::Ausfall), leaves the directory
//   so that the next undisturbed run ends with 0 (90 only with a journal in the image) in
//   exactly the state of one uninterrupted run on the original image; a failure of keeping
//   what an undo needs, before the run's first change, lets the run go on without;
// - after that run, the undo (--undo) gives back the data files of the original image, all
//   the disturbed runs and the last one taken back as one (unless a run went on without
//   keeping, or none changed anything, and then the undo finds nothing to take back).
//
// Input layout (bytes read front to back, missing bytes read as 0): the date, the kind of
// obstacle, the master file, the due-date files, the journal, the place of the obstacle, the
// injected faults.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dates/zahltext.h"
#include "files/satz.h"
#include "files/satzaufbau.h"
#include "files/sperrdatei.h"
#include "frame/lauf.h"
#include "frame/zuruecknahme.h"
#include "platform/fehler.h"
#include "reorg/journal.h"
#include "speicher/speicher_plattform.h"

namespace {

using namespace std::string_view_literals;
using fael::Datum;
using fael::Eingriff;
using fael::Op;
using fael::Operation;
using fael::SpeicherPlattform;
using Bytes = std::vector<char>;
using Verzeichnisbild = std::map<std::string, Bytes>;

constexpr std::size_t stamlaenge = fael::stamlaenge;
constexpr std::size_t faellaenge = fael::faellaenge;
const std::string ordnerpfad = "/daten/";
const std::string journal = fael::journalname;

// ---------------------------------------------------------------------------------------
// Reading the input.

class Leser {
 public:
  Leser(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
  std::uint8_t u8() { return pos_ < n_ ? d_[pos_++] : 0; }
  std::uint16_t u16() {
    const std::uint16_t a = u8();
    return static_cast<std::uint16_t>(a | u8() << 8);
  }
  std::string bytes(std::size_t k) {
    k = std::min(k, n_ - pos_);
    std::string s(reinterpret_cast<const char*>(d_ + pos_), k);
    pos_ += k;
    return s;
  }

 private:
  const std::uint8_t* d_;
  std::size_t n_;
  std::size_t pos_ = 0;
};

// ---------------------------------------------------------------------------------------
// Month keys and names.

struct Monat {
  int jahr, monat;
  int schluessel() const { return jahr * 100 + monat; }
  Monat plus(int n) const {
    int m = jahr * 12 + (monat - 1) + n;
    return {m / 12, m % 12 + 1};
  }
};

std::string faelname(int schluessel) {
  char name[32];
  std::snprintf(name, sizeof name, "FL%06d.DAT", schluessel);
  return name;
}

// Kept apart from the program's name matching on purpose: an oracle that shared its code would
// share its faults.
char klein(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool gleich_ohne_fall(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (klein(a[i]) != klein(b[i])) return false;
  return true;
}

// The month key of a due-date file name FLyyyymm.DAT (any letter case, month 01 to 12), or 0.
int monat_des_namens(std::string_view name) {
  if (name.size() != 12 || !gleich_ohne_fall(name.substr(0, 2), "FL") ||
      !gleich_ohne_fall(name.substr(8), ".DAT"))
    return 0;
  int k = 0;
  for (std::size_t i = 2; i < 8; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    k = k * 10 + (name[i] - '0');
  }
  return k % 100 >= 1 && k % 100 <= 12 ? k : 0;
}

// The name within /daten; nothing for a path elsewhere (the main menu, the kept folder's own).
std::string grossname(std::string_view pfad) {
  return pfad.starts_with(ordnerpfad) ? std::string(pfad.substr(ordnerpfad.size())) : "";
}

// The files without what the runs keep for an undo in its folder, whose record tells of
// each run.
Verzeichnisbild datendateien(Verzeichnisbild v) {
  std::erase_if(v, [](const auto& d) { return d.first.starts_with(ordnerpfad + "VORREORG/"); });
  return v;
}

// Whether the operation is the kept folder's or the undo record's, before the run's first
// change of a data file: where a failure lets the run go on without keeping.
bool aufbewahrung_vor_der_ersten_aenderung(const std::vector<Operation>& ops, std::size_t bei) {
  for (std::size_t i = 0; i + 1 < bei && i < ops.size(); ++i) {
    const Operation& o = ops[i];
    const bool aendert = o.op == Op::anlegen || o.op == Op::schreiben || o.op == Op::kuerzen ||
                         o.op == Op::loeschen || o.op == Op::umbenennen;
    // The lock file, created first, is no data file.
    if (aendert && !o.pfad.starts_with(ordnerpfad + "VORREORG") &&
        grossname(o.pfad) != fael::sperrname)
      return false;
  }
  if (bei == 0 || bei > ops.size()) return false;
  const Operation& o = ops[bei - 1];
  // A file made in the folder asks stam.DAT for its owner right before it is created.
  const bool vorbild_fuer_den_ordner =
      o.op == Op::oeffnen && grossname(o.pfad) == fael::stamname &&
      ((bei < ops.size() && ops[bei].pfad.starts_with(ordnerpfad + "VORREORG")) ||
       (bei + 1 < ops.size() && ops[bei + 1].pfad.starts_with(ordnerpfad + "VORREORG")));
  return o.op == Op::ordner_anlegen || o.pfad.starts_with(ordnerpfad + "VORREORG") ||
         vorbild_fuer_den_ordner || (bei >= 2 && ops[bei - 2].op == Op::ordner_anlegen);
}

// Where a failing run began to clean up after its failure: the lock file removed and its
// directory flushed, the journal looked for (the failure line says whether one is left), and
// the look whether the directory holds any data file (its listing, stam.DAT read).
std::size_t aufraeumbeginn(const std::vector<Operation>& ops) {
  const auto aufraeumend = [](const Operation& o) {
    const std::string name = grossname(o.pfad);
    const bool lesend =
        o.op == Op::oeffnen || o.op == Op::schliessen || o.op == Op::laenge || o.op == Op::lesen;
    return (o.op == Op::loeschen && name == fael::sperrname) || o.op == Op::verzeichnis_sichern ||
           (lesend && (name == journal || name == fael::stamname)) || o.op == Op::eintraege;
  };
  std::size_t beginn = ops.size();
  while (beginn > 0 && aufraeumend(ops[beginn - 1])) --beginn;
  return beginn;
}

// Whether operation bei (from 1) is part of the look whether the directory holds any data
// file: stam.DAT opened and its length asked right after the listing. Its failure only keeps
// the warning back; the run reads stam.DAT again where it plans.
bool blick_nach_daten(const std::vector<Operation>& ops, std::size_t bei) {
  if (bei == 0 || bei > ops.size()) return false;
  for (std::size_t i = bei; i-- > 0;) {
    const Operation& o = ops[i];
    if (o.op == Op::eintraege) return i + 1 < bei;
    if (grossname(o.pfad) != fael::stamname ||
        (o.op != Op::oeffnen && o.op != Op::laenge && o.op != Op::schliessen))
      return false;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// The image of a data directory, and how it is set up on a platform.

struct Bild {
  Datum heute{1, 1, 2026};
  std::vector<std::pair<std::string, Bytes>> dateien;  // in the order they are set up
  std::vector<std::string> ordner;                     // directory entries
  std::vector<std::string> nur_lesen;
  std::vector<std::string> kein_zugriff;
  bool hauptmenue = true;
  bool ausfuehrbar = true;
  bool verzeichnis_fehlt = false;
  bool hindernis = false;  // something that may make a run end with a failure code
  bool journal = false;    // a carry-over journal is in the image
};

// Puts a file into the image in place of one whose name differs at most in letter case: one
// file per name, as on the systems the data come from.
void setze_datei(Bild& b, const std::string& name, Bytes inhalt) {
  b.dateien.erase(std::remove_if(b.dateien.begin(), b.dateien.end(),
                                 [&](const auto& d) { return gleich_ohne_fall(d.first, name); }),
                  b.dateien.end());
  b.dateien.emplace_back(name, std::move(inhalt));
}

void aufbauen(SpeicherPlattform& p, const Bild& b) {
  p.datum = b.heute;
  if (b.hauptmenue) p.datei(ordnerpfad + "qtamain.pbc", Bytes{'#'});
  if (b.ausfuehrbar) p.ausfuehrbar.insert(ordnerpfad + "qtamain.pbc");
  for (const auto& [name, inhalt] : b.dateien) p.datei(ordnerpfad + name, inhalt);
  for (const std::string& name : b.ordner) p.ordner(ordnerpfad + name);
  for (const std::string& name : b.nur_lesen) p.nur_lesen(ordnerpfad + name);
  for (const std::string& name : b.kein_zugriff) p.kein_zugriff(ordnerpfad + name);
  if (b.verzeichnis_fehlt) p.verzeichnis = "/anderswo";
}

// The image without its obstacle: no directory entry where a file should be (and no file of
// that name), no file protection, the main menu there, the working directory there.
Bild ohne_hindernis(const Bild& b) {
  Bild r = b;
  for (const std::string& o : b.ordner)
    r.dateien.erase(std::remove_if(r.dateien.begin(), r.dateien.end(),
                                   [&](const auto& d) { return gleich_ohne_fall(d.first, o); }),
                    r.dateien.end());
  r.ordner.clear();
  r.nur_lesen.clear();
  r.kein_zugriff.clear();
  r.hauptmenue = r.ausfuehrbar = true;
  r.verzeichnis_fehlt = false;
  r.hindernis = false;
  return r;
}

// Takes the obstacle away on a platform set up from the image, whatever the runs did since.
void hindernis_beheben(SpeicherPlattform& p, const Bild& b) {
  for (const std::string& o : b.ordner) p.entferne(ordnerpfad + o);
  for (const std::string& n : b.nur_lesen) p.nur_lesen(ordnerpfad + n, false);
  for (const std::string& n : b.kein_zugriff) p.kein_zugriff(ordnerpfad + n, false);
  if (!b.hauptmenue) p.datei(ordnerpfad + "qtamain.pbc", Bytes{'#'});
  p.ausfuehrbar.insert(ordnerpfad + "qtamain.pbc");
  p.verzeichnis = "/daten";
}

// ---------------------------------------------------------------------------------------
// Building records from the input.

// Interval texts of sta04 in code page 437: the six of the table and near misses.
const std::string_view intervalle[] = {
    "monatlich"sv,
    "einmalig"sv,
    "alle 2 Monate"sv,
    "viertelj\x84hrlich"sv,  // vierteljährlich
    "halbj\x84hrlich"sv,     // halbjährlich
    "j\x84hrlich"sv,         // jährlich
    "monatlich"sv,
    "viertelj\x84hrlich"sv,  // vierteljährlich
    ("w\x94"                 // wöchentlich, not in the table
     "chentlich"sv),
    "Monatlich"sv,
    " monatlich"sv,
    ""sv,
    "j\xc3\xa4hrlich"sv,
    "alle 2 Monate "sv,
    "einmalig\t"sv,
    "monatlich\0x"sv,
};

const std::string_view datumstexte[] = {
    ""sv,           "15.03.2005"sv, " 5.03.2004"sv, "5.3.2004"sv,   "05.03.04"sv,   "050304"sv,
    "05032004"sv,   "31.12.2099"sv, "31.02.2005"sv, "00.01.2005"sv, "15.13.2005"sv, "15.00.2005"sv,
    "xx.yy.zzzz"sv, "15.03.-9e5"sv, "15..5.-9e5"sv, "15.03.9e99"sv, "15.03.2"sv,    "05.03.20041"sv,
    ".5.05"sv,      "29.02.1900"sv, "31.12.9999"sv, "01.01.0000"sv, "15.-1.2005"sv, "15.1e.2005"sv,
    "1e.03.2005"sv, "99.99.9999"sv, "-1.-1.-1"sv,   "15.03.1998"sv, "31.01.1999"sv, "3112"sv,
    "31.12.1e3"sv,  "01.06.1995"sv, "15.03.2085"sv, "15.0.12006"sv, "+5.+3.+200"sv, "1.1.1"sv,
};

// Names for sta01, the first "Müller GmbH" in code page 437.
const std::string_view texte01[] = {
    "M\x81ller GmbH"sv, ""sv, "\0verdeckt"sv, "Kunde 7"sv, "  Leer vorn"sv, "Tab\t"sv, "x"};

const char* const satznummern[] = {"0",   "-3", "007", " 5", "1e1", "abcd", "9999",
                                   "2.0", "+2", "1.5", "",   "2.5", "3E0",  "4.50"};

std::string datumstext(Leser& l, Monat heute) {
  const std::uint8_t art = l.u8();
  if (art % 3 == 0) return std::string(datumstexte[l.u8() % std::size(datumstexte)]);
  const int tag = l.u8() % 32;
  const Monat m = heute.plus(static_cast<int>(l.u8() % 49) - 24);
  char text[32];
  switch (art / 3 % 5) {
    case 0:
    case 1:
      std::snprintf(text, sizeof text, "%02d.%02d.%04d", tag, m.monat, m.jahr);
      break;
    case 2:
      std::snprintf(text, sizeof text, "%02d.%02d.%02d", tag, m.monat, m.jahr % 100);
      break;
    case 3:
      std::snprintf(text, sizeof text, "%02d%02d%04d", tag, m.monat, m.jahr);
      break;
    default:
      std::snprintf(text, sizeof text, "%02d%02d%02d", tag, m.monat, m.jahr % 100);
      break;
  }
  return text;
}

// The 333 bytes of a master record: structured, or raw bytes padded with a fill byte.
Bytes stamsatz(Leser& l, Monat heute) {
  const std::uint8_t art = l.u8();
  if (art % 5 == 0) {
    const std::string roh = l.bytes(l.u8() % (stamlaenge + 1));
    Bytes b(roh.begin(), roh.end());
    b.resize(stamlaenge, static_cast<char>(art % 2 ? ' ' : l.u8()));
    return b;
  }
  fael::Stamsatz s;
  for (std::size_t i = 0; i < fael::stamfeldanzahl; ++i) s.setze(static_cast<fael::FeldNr>(i), "");
  s.setze(fael::sta01, texte01[l.u8() % std::size(texte01)]);
  s.setze(fael::sta02, "V-1001");
  s.setze(fael::sta04, intervalle[l.u8() % std::size(intervalle)]);
  s.setze(fael::sta05, "120,50");
  s.setze(fael::sta07, datumstext(l, heute));
  s.setze(fael::sta08, datumstext(l, heute));
  s.setze(fael::sta09, "Bemerkung");
  static const char aktiv[] = {'1', '1', '1', '0', ' ', '\0', '9', 'J'};
  s.setze(fael::sta13, std::string_view(&aktiv[art % std::size(aktiv)], 1));
  return Bytes(s.bytes.begin(), s.bytes.end());
}

// The 358 bytes of a due record of a month.
Bytes faelsatz(Leser& l, Monat heute, int schluessel) {
  const std::uint8_t art = l.u8();
  if (art % 5 == 0) {
    const std::string roh = l.bytes(l.u8() % (faellaenge + 1));
    Bytes b(roh.begin(), roh.end());
    b.resize(faellaenge, static_cast<char>(art % 2 ? ' ' : l.u8()));
    return b;
  }
  const Bytes stam = stamsatz(l, heute);
  fael::Faelsatz f;
  std::copy(stam.begin(), stam.end(), f.bytes.begin());
  const std::uint8_t nr = l.u8();
  f.setze(fael::stanr, nr >= 240 ? std::string(satznummern[(nr - 240) % std::size(satznummern)])
                                 : std::to_string(2 + nr % 40));
  f.setze(fael::ttf, "15");
  f.setze(fael::fl16, "0");
  static const char status[] = {'0', '9', '0', '9', ' ', '8', '\0', '1', 'A', 'x', '9'};
  f.setze(fael::fl17, std::string_view(&status[art % std::size(status)], 1));
  f.setze(fael::drehdat, std::to_string(schluessel) + "15");
  return Bytes(f.bytes.begin(), f.bytes.end());
}

// An incomplete trailing part, sometimes.
void rest(Leser& l, Bytes& b, std::size_t satzlaenge) {
  const std::uint8_t art = l.u8();
  if (art % 3 != 0) return;
  const std::size_t n = l.u16() % satzlaenge;
  const char fuell = static_cast<char>(l.u8());
  b.insert(b.end(), n, art % 2 ? fuell : 'r');
}

std::string due_name(Leser& l, Monat heute) {
  const std::uint8_t art = l.u8();
  Monat m = heute;
  switch (art % 8) {
    case 0:
    case 1:
      m = heute.plus(-1 - l.u8() % 36);
      break;
    case 2:
      break;
    case 3:
    case 4:
      m = heute.plus(1 + l.u8() % 12);
      break;
    case 5:
      m = {1990 + l.u8() % 9, 1 + l.u8() % 12};
      break;
    case 6:
      m = heute.plus(13 + l.u8() % 24);
      break;
    default: {
      static const char* const seltsam[] = {"FL200513.DAT",  "FL20051.DAT",  "FL199900.DAT",
                                            "FL2005 3.DAT",  "FLabcdef.DAT", "FL200503.DA",
                                            "FL200503.DATX", "FL-00001.DAT", "XFL200503.DAT"};
      return seltsam[l.u8() % std::size(seltsam)];
    }
  }
  std::string name = faelname(m.schluessel());
  switch (art / 8 % 6) {
    case 0:
      for (char& c : name) c = klein(c);
      break;
    case 1:
      name[0] = 'f';
      name[1] = 'l';
      break;
    default:
      break;
  }
  return name;
}

// ---------------------------------------------------------------------------------------
// The carry-over journal of the image.

std::vector<std::string> vergangene(const Verzeichnisbild& dateien, int jetzt) {
  std::vector<std::pair<int, std::string>> v;
  for (const auto& [pfad, inhalt] : dateien) {
    const std::string name = grossname(pfad);
    const int k = monat_des_namens(name);
    if (k >= 199901 && k < jetzt) v.emplace_back(k, name);
  }
  std::sort(v.begin(), v.end());
  std::vector<std::string> namen;
  for (auto& [k, name] : v) namen.push_back(name);
  return namen;
}

// The open records of a due-date file: its whole records (a trailing region of zero bytes is
// part of no record) whose status is not "9".
Bytes offene_saetze(const Bytes& b) {
  std::size_t ende = b.size();
  while (ende > 0 && b[ende - 1] == '\0') --ende;
  Bytes offen;
  for (std::size_t pos = 0; pos + faellaenge <= ende; pos += faellaenge)
    if (b[pos + fael::faelfelder[fael::fl17].offset] != '9')
      offen.insert(offen.end(), b.begin() + pos, b.begin() + pos + faellaenge);
  return offen;
}

void journal_anlegen(Leser& l, Bild& b, int jetzt) {
  b.journal = true;
  const std::uint8_t art = l.u8();
  std::string text;
  if (art % 6 == 0) {
    text = l.bytes(l.u8());
  } else if (art % 6 == 5) {
    text.clear();
  } else {
    // As far as it goes, the directory the journal is written over.
    SpeicherPlattform p;
    aufbauen(p, b);
    const Verzeichnisbild dateien = p.dateien();
    fael::Journal j;
    j.ziel = faelname(jetzt);
    const auto ziel = std::find_if(dateien.begin(), dateien.end(), [&](const auto& d) {
      return gleich_ohne_fall(grossname(d.first), j.ziel);
    });
    if (ziel != dateien.end()) {
      j.ziel = grossname(ziel->first);
      j.ziellaenge = ziel->second.size();
    }
    const std::uint8_t wahl = l.u8();
    for (const std::string& q : vergangene(dateien, jetzt))
      if (l.u8() % 4 != 0) j.quellen.push_back(q);
    if (art % 6 == 3) {  // a target length that does not fit, and names that may be missing
      j.ziellaenge = l.u16() % 2000;
      if (wahl % 2)
        j.quellen.push_back(
            faelname(Monat{jetzt / 100, jetzt % 100}.plus(-1 - wahl % 5).schluessel()));
    }
    if (art % 6 == 4 && !j.quellen.empty()) {
      // Deletions had begun: the first source is gone.
      b.dateien.erase(std::remove_if(b.dateien.begin(), b.dateien.end(),
                                     [&](const auto& d) {
                                       return gleich_ohne_fall(d.first, j.quellen.front());
                                     }),
                      b.dateien.end());
    }
    text = fael::kodieren(j);
    if (art % 6 == 2) {
      // Torn while it was written.
      text.resize(l.u16() % (text.size() + 1));
    } else if (art % 6 == 1 && wahl % 3 != 0) {
      // Stopped while carrying: the target holds a beginning of the carried records.
      Bytes getragen;
      for (const std::string& q : j.quellen) {
        const auto it = dateien.find(ordnerpfad + q);
        if (it == dateien.end()) continue;
        const Bytes o = offene_saetze(it->second);
        getragen.insert(getragen.end(), o.begin(), o.end());
      }
      const std::size_t n = l.u16() % (getragen.size() + 1);
      Bytes neu = ziel != dateien.end() ? ziel->second : Bytes{};
      const std::size_t start = j.ziellaenge / faellaenge * faellaenge;
      if (neu.size() < start + n) neu.resize(start + n);
      std::copy(getragen.begin(), getragen.begin() + static_cast<std::ptrdiff_t>(n),
                neu.begin() + static_cast<std::ptrdiff_t>(start));
      setze_datei(b, j.ziel, std::move(neu));
    }
  }
  setze_datei(b, journal, Bytes(text.begin(), text.end()));
}

// ---------------------------------------------------------------------------------------
// The image from the input.

Bild bild_lesen(Leser& l) {
  Bild b;
  b.heute = {1 + l.u8() % 28, 1 + l.u8() % 12, 1995 + l.u8() % 91};
  const Monat heute{b.heute.jahr, b.heute.monat};
  const int jetzt = heute.schluessel();

  const std::uint8_t hindernis = l.u8();
  const int hindernisart = hindernis % 8 == 0 ? hindernis / 8 % 8 : -1;

  // The master file: record 1 (never an entry), the entries, perhaps a trailing part.
  const std::uint8_t stamart = l.u8();
  if (stamart % 16 != 0) {
    const int saetze = l.u8() % 41;
    Bytes stam;
    for (int i = 0; i < saetze; ++i) {
      const Bytes s = i == 0 && stamart % 2 ? Bytes(stamlaenge, ' ') : stamsatz(l, heute);
      stam.insert(stam.end(), s.begin(), s.end());
    }
    rest(l, stam, stamlaenge);
    setze_datei(b, "stam.DAT", std::move(stam));
  }

  // The due-date files.
  std::vector<std::string> faelnamen;
  const int dateien = l.u8() % 9;
  for (int i = 0; i < dateien; ++i) {
    const std::string name = due_name(l, heute);
    const int schluessel = monat_des_namens(name) ? monat_des_namens(name) : jetzt;
    Bytes inhalt;
    const int saetze = l.u8() % 6;
    for (int s = 0; s < saetze; ++s) {
      const Bytes f = faelsatz(l, heute, schluessel);
      inhalt.insert(inhalt.end(), f.begin(), f.end());
    }
    rest(l, inhalt, faellaenge);
    setze_datei(b, name, std::move(inhalt));
    faelnamen.push_back(name);
  }

  // The journal, then the obstacle, which may take the place of any file.
  if (l.u8() % 4 == 0) journal_anlegen(l, b, jetzt);

  switch (hindernisart) {
    case 0:
      b.hauptmenue = false;
      break;
    case 1:
      b.ausfuehrbar = false;
      break;
    case 2:
      b.verzeichnis_fehlt = true;
      break;
    case 3:
    case 4:
    case 7: {
      const std::uint8_t wahl = l.u8();
      std::string name;
      if (!faelnamen.empty() && wahl % 2)
        name = faelnamen[wahl / 2 % faelnamen.size()];
      else if (wahl % 4 == 0)
        name = "stam.DAT";
      else if (wahl % 4 == 2)
        name = journal;
      else
        name = faelname(heute.plus(wahl / 4 % 14).schluessel());
      if (hindernisart == 3) {
        // In place of the file of that name (removed here, as the platform would keep it
        // durable and a power loss would bring it back).
        setze_datei(b, name, {});
        b.dateien.pop_back();
        b.ordner.push_back(name);
      } else {
        (hindernisart == 4 ? b.nur_lesen : b.kein_zugriff).push_back(name);
      }
      break;
    }
    case 5:
      b.nur_lesen.push_back("stam.DAT");
      break;
    case 6:
      b.nur_lesen.push_back("qtamain.pbc");
      break;
    default:
      break;
  }
  b.hindernis = hindernisart >= 0 && hindernisart != 5 && hindernisart != 6;
  return b;
}

// ---------------------------------------------------------------------------------------
// Runs and checks.

[[noreturn]] void fehlschlag(const std::string& was) {
  std::fprintf(stderr, "lauf_fuzz: %s\n", was.c_str());
  std::abort();
}

bool erlaubter_code(int status) {
  namespace c = fael::code;
  static const std::set<int> codes = {
      c::kein_speicher,       c::nicht_gefunden,    c::geraetefehler,      c::platte_voll,
      c::satznummer,          c::zu_viele_dateien,  c::laufwerk_fehlt,     c::schreibschutz,
      c::nicht_bereit,        c::datentraeger,      c::zugriff_verweigert, c::pfad_fehlt,
      c::journal_widerspruch, c::datum_widerspruch, c::unbekannt};
  return codes.count(status) != 0;
}

constexpr int abgebrochen = -1;

// The run with today's date confirmed, unless bestaetigt is false.
int lauf_bis_abbruch(SpeicherPlattform& p, bool bestaetigt = true) {
  try {
    return fael::lauf(p, {true, {}, bestaetigt});
  } catch (const fael::Abbruch&) {
    return abgebrochen;
  }
}

bool ziffern(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The names of the image that cannot be read: a name the platform is told to refuse is the
// file of exactly that name, else the first one (in the order of names) of any spelling.
std::set<std::string> unlesbar(const Bild& b) {
  std::set<std::string> namen;
  for (const auto& [name, inhalt] : b.dateien) namen.insert(name);
  std::set<std::string> r;
  for (const std::string& k : b.kein_zugriff) {
    if (namen.count(k)) {
      r.insert(k);
      continue;
    }
    const auto it = std::find_if(namen.begin(), namen.end(),
                                 [&](const std::string& n) { return gleich_ohne_fall(n, k); });
    if (it != namen.end()) r.insert(*it);
  }
  return r;
}

// Where the written records of a due-date file end: its whole records before a trailing region
// of zero bytes.
std::size_t satzende(const Bytes& inhalt) {
  std::size_t ende = inhalt.size();
  while (ende > 0 && inhalt[ende - 1] == '\0') --ende;
  return ende / faellaenge * faellaenge;
}

std::string_view drehdat_bei(const Bytes& inhalt, std::size_t pos) {
  return {inhalt.data() + pos + fael::faelfelder[fael::drehdat].offset, 6};
}

// The date check's rules for a clock set back (src/reorg/datumsabgleich.cpp), worked out on
// their own. A run refuses where a month file after the same month next year holds a whole
// record due in the file's own month (planned there), or where a month file after today's
// month ends with a whole record due in an earlier month (carried there). A file it cannot
// read ends the run as an obstacle would, which the caller allows, and tells nothing here. The image's journals carry into today's month, and its files
// carry no date of writing, so the other two rules (a journal into a later month, a clock
// ahead by more than a year) never refuse here; the unit tests hold them.
bool datum_widerspricht(const Bild& b) {
  const int jetzt = b.heute.jahr * 100 + b.heute.monat;
  const int schluss = (b.heute.jahr + 1) * 100 + b.heute.monat;
  const std::set<std::string> gesperrt = unlesbar(b);
  for (const auto& [name, inhalt] : b.dateien) {
    const int k = monat_des_namens(name);
    if (k <= jetzt || gesperrt.count(name)) continue;
    const std::size_t ende = satzende(inhalt);
    const std::string text = std::to_string(k);
    if (k > schluss)
      for (std::size_t pos = 0; pos < ende; pos += faellaenge)
        if (drehdat_bei(inhalt, pos) == text) return true;
    if (ende == 0) continue;
    const std::string_view d = drehdat_bei(inhalt, ende - faellaenge);
    if (!ziffern(d)) continue;
    const int faellig = std::stoi(std::string(d));
    if (faellig % 100 >= 1 && faellig % 100 <= 12 && faellig < k) return true;
  }
  return false;
}

std::set<std::string> ganze_saetze(const Verzeichnisbild& dateien) {
  std::set<std::string> s;
  for (const auto& [pfad, b] : dateien) {
    const std::string name = grossname(pfad);
    if (name.size() < 2 || !gleich_ohne_fall(name.substr(0, 2), "FL")) continue;
    std::size_t ende = b.size();
    while (ende > 0 && b[ende - 1] == '\0') --ende;
    for (std::size_t pos = 0; pos + faellaenge <= ende; pos += faellaenge)
      s.emplace(b.data() + pos, faellaenge);
  }
  return s;
}

bool ist_anfang(const Bytes& anfang, const Bytes& b, std::size_t n) {
  return n <= anfang.size() && n <= b.size() &&
         std::equal(anfang.begin(), anfang.begin() + n, b.begin());
}

std::string feld(const char* satz, fael::FeldNr nr) {
  const fael::Feld& f = fael::faelfelder[nr];
  return std::string(satz + f.offset, f.breite);
}

// ---------------------------------------------------------------------------------------
// What planning must plan, worked out anew from the rules in README.md and kept apart from
// the program's own reading of dates and numbers on purpose, so that a fault there cannot
// hide in the check. It judges only what it reads for certain: entries whose interval text is
// outside the table or that are inactive (nothing due), entries whose dates have one of the
// four layouts (their due months and dates), and window files whose record numbers it can read.

// A field as the rules read it: without the blanks at its end; one that starts with NUL was
// never written.
std::string getrimmt(std::string_view feld) {
  if (!feld.empty() && feld.front() == '\0') return {};
  const std::size_t ende = feld.find_last_not_of(' ');
  return ende == std::string_view::npos ? std::string() : std::string(feld.substr(0, ende + 1));
}

// Day and month of a date text TT.MM.JJJJ, TT.MM.JJ, TTMMJJJJ or TTMMJJ (a two-digit year
// gets "20" in front): day text, year and month 1 to 12; nothing for any other text.
struct Datumsteile {
  std::string tag;
  int jahr, monat;
};
std::optional<Datumsteile> datumsteile(std::string_view text) {
  std::string_view t, m, j;
  if (text.size() == 10 && text[2] == '.' && text[5] == '.') {
    t = text.substr(0, 2), m = text.substr(3, 2), j = text.substr(6, 4);
  } else if (text.size() == 8 && text[2] == '.' && text[5] == '.') {
    t = text.substr(0, 2), m = text.substr(3, 2), j = text.substr(6, 2);
  } else if ((text.size() == 8 || text.size() == 6) && ziffern(text)) {
    t = text.substr(0, 2), m = text.substr(2, 2), j = text.substr(4);
  } else {
    return std::nullopt;
  }
  if (!ziffern(t) || !ziffern(m) || !ziffern(j)) return std::nullopt;
  const int monat = std::stoi(std::string(m));
  if (monat < 1 || monat > 12) return std::nullopt;
  const int jahr = std::stoi(std::string(j)) + (j.size() == 2 ? 2000 : 0);
  return Datumsteile{std::string(t), jahr, monat};
}

int monatsende(int jahr, int monat) {
  if (monat == 2) return jahr <= 1900 || jahr > 2099 || jahr % 4 == 0 ? 29 : 28;
  return monat == 4 || monat == 6 || monat == 9 || monat == 11 ? 30 : 31;
}

// The record a stanr text stands for: 1 to 9999 when it is a number of that whole value, 0
// when it is another number; nothing when the text is no plain number.
std::optional<int> steht_fuer(std::string_view feld) {
  const std::string t = getrimmt(feld);
  std::size_t i = t.find_first_not_of(' ');
  if (i == std::string::npos) return std::nullopt;
  const std::size_t anfang = i;
  if (t[i] == '+' || t[i] == '-') ++i;
  std::size_t vor = 0, nach = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++vor;
  if (i < t.size() && t[i] == '.')
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++nach;
  if (vor + nach == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exp = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++exp;
    if (exp == 0) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  const long double wert = std::strtold(t.c_str() + anfang, nullptr);
  return wert >= 1 && wert <= 9999 && wert == std::floor(wert) ? static_cast<int>(wert) : 0;
}

struct Soll {
  // By month key: the records due there with their due date (YYYYMMDD) and due day.
  std::map<int, std::map<int, std::pair<std::string, std::string>>> faellig;
  std::set<int> beurteilt;  // the entries whose due months are known
};

// The rule of plane() in src/reorg/planung.cpp, worked out on its own: an active entry falls
// due from its start month in steps of its interval up to its end month, with the start
// date's day as its due day.
Soll soll_aus(const Bytes& stam, Monat heute) {
  // The interval table of planning (intervalltabelle in src/reorg/planung.cpp), written out
  // again; code page 437, \x84 is ä: vierteljährlich, halbjährlich, jährlich.
  static const std::map<std::string, int> intervall = {
      {"monatlich", 1},          {"einmalig", 1},        {"alle 2 Monate", 2},
      {"viertelj\x84hrlich", 3}, {"halbj\x84hrlich", 6}, {"j\x84hrlich", 12}};
  Soll soll;
  const int jetzt = heute.jahr * 12 + heute.monat - 1;
  const auto feldtext = [](const char* satz, fael::FeldNr nr) {
    const fael::Feld& f = fael::faelfelder[nr];
    return std::string_view(satz + f.offset, f.breite);
  };
  for (std::size_t nr = 2; nr * stamlaenge <= stam.size() && nr <= 9999; ++nr) {
    const char* satz = stam.data() + (nr - 1) * stamlaenge;
    if (feldtext(satz, fael::sta13) == "0") {
      soll.beurteilt.insert(static_cast<int>(nr));
      continue;
    }
    const auto iv = intervall.find(getrimmt(feldtext(satz, fael::sta04)));
    if (iv == intervall.end()) {
      soll.beurteilt.insert(static_cast<int>(nr));
      continue;
    }
    const auto beginn = datumsteile(getrimmt(feldtext(satz, fael::sta07)));
    const auto ende = datumsteile(getrimmt(feldtext(satz, fael::sta08)));
    if (!beginn || !ende) continue;
    soll.beurteilt.insert(static_cast<int>(nr));
    const int tag = std::stoi(beginn->tag);
    if (tag < 1) continue;
    const int s = beginn->jahr * 12 + beginn->monat - 1, e = ende->jahr * 12 + ende->monat - 1;
    int m = s;
    if (m < jetzt) m += (jetzt - m + iv->second - 1) / iv->second * iv->second;
    for (; m <= e && m <= jetzt + 12; m += iv->second) {
      const int jahr = m / 12, monat = m % 12 + 1;
      char datum[16];
      std::snprintf(datum, sizeof datum, "%04d%02d%02d", jahr, monat,
                    std::min(tag, monatsende(jahr, monat)));
      soll.faellig[jahr * 100 + monat][static_cast<int>(nr)] = {datum, beginn->tag};
    }
  }
  return soll;
}

// The state after a run that ended with 0.
void nach_erfolg(const SpeicherPlattform& p, const Bild& b, const char* welcher) {
  const int jetzt = b.heute.jahr * 100 + b.heute.monat;
  const std::string vor = std::string(welcher) + ": ";
  for (const auto& [pfad, inhalt] : p.dateien()) {
    const std::string name = grossname(pfad);
    const int k = monat_des_namens(name);
    if (k >= 199901 && k < jetzt) fehlschlag(vor + "vergangene Datei bleibt: " + name);
    if (gleich_ohne_fall(name, journal)) fehlschlag(vor + "Protokoll bleibt");
  }
  if (p.ausgefuehrt.empty()) fehlschlag(vor + "Status 0 ohne Uebergabe an das Hauptmenue");
  if (p.offene_dateien() != 0) fehlschlag(vor + "offene Dateien nach dem Lauf");
}

// Files before and after one undisturbed run with status 0 on an image without a journal.
void pruefe_wirkung(const Verzeichnisbild& vorher, const Verzeichnisbild& nachher, const Bild& b) {
  const int jetzt = b.heute.jahr * 100 + b.heute.monat;
  const int schluss = jetzt + 100;
  // The open records of the past files, in month order: they end today's file.
  Bytes getragen;
  for (const std::string& q : vergangene(vorher, jetzt)) {
    const Bytes o = offene_saetze(vorher.at(ordnerpfad + q));
    getragen.insert(getragen.end(), o.begin(), o.end());
  }
  bool heute_gesehen = false;
  Bytes stam;
  for (const auto& [pfad, inhalt] : vorher)
    if (gleich_ohne_fall(grossname(pfad), "stam.DAT")) stam = inhalt;
  const Soll soll = soll_aus(stam, {b.heute.jahr, b.heute.monat});
  std::set<int> gesehen;  // window months whose file is there

  for (const auto& [pfad, neu] : nachher) {
    const std::string name = grossname(pfad);
    const int k = monat_des_namens(name);
    const auto alt_it = vorher.find(pfad);
    if (alt_it == vorher.end()) {
      if (!(k >= jetzt && k <= schluss) && !(name == "stam.DAT" && neu.empty()))
        fehlschlag("neue Datei ausserhalb des Planungsfensters: " + name);
    } else if (!(k >= jetzt && k <= schluss) && neu != alt_it->second) {
      fehlschlag("Datei ausserhalb des Planungsfensters geaendert: " + name);
    }
    if (!(k >= jetzt && k <= schluss)) continue;
    gesehen.insert(k);

    const Bytes alt = alt_it == vorher.end() ? Bytes{} : alt_it->second;
    const bool heute = k == jetzt;
    heute_gesehen = heute_gesehen || heute;
    const Bytes erwartet_ende = heute ? getragen : Bytes{};
    // The whole records before: a trailing region of zero bytes is no part of one.
    std::size_t datenende = alt.size();
    while (datenende > 0 && alt[datenende - 1] == '\0') --datenende;
    const std::size_t ganz = datenende / faellaenge * faellaenge;
    if (neu.size() < ganz + erwartet_ende.size() || !ist_anfang(alt, neu, ganz))
      fehlschlag("ganze Saetze nicht erhalten: " + name);
    if (neu.size() % faellaenge != 0 && neu != alt)
      fehlschlag("Datei endet nicht auf ganzem Satz: " + name);
    if (!std::equal(erwartet_ende.begin(), erwartet_ende.end(),
                    neu.end() - static_cast<std::ptrdiff_t>(erwartet_ende.size())))
      fehlschlag("offene Saetze nicht am Ende der Datei des Monats: " + name);

    // Between them: new due records of this month, one per entry the file did not hold.
    std::set<double> nummern;
    std::set<int> vorhanden;
    bool lesbar = true;
    for (std::size_t pos = 0; pos + faellaenge <= ganz; pos += faellaenge) {
      nummern.insert(fael::zahlwert(feld(alt.data() + pos, fael::stanr)));
      const auto n = steht_fuer(feld(alt.data() + pos, fael::stanr));
      lesbar = lesbar && n.has_value();
      if (n) vorhanden.insert(*n);
    }
    const auto faellig_it = soll.faellig.find(k);
    const std::map<int, std::pair<std::string, std::string>> nichts;
    const auto& faellig = faellig_it == soll.faellig.end() ? nichts : faellig_it->second;
    std::set<int> neue;
    const std::string monatstext = std::to_string(k);
    const std::size_t neu_ende = neu.size() - erwartet_ende.size();
    for (std::size_t pos = ganz; neu != alt && pos + faellaenge <= neu_ende; pos += faellaenge) {
      const char* s = neu.data() + pos;
      const double nr = fael::zahlwert(feld(s, fael::stanr));
      const auto n = steht_fuer(feld(s, fael::stanr));
      if (!(nr >= 2 && nr <= 9999 && nr == std::floor(nr)) || !n || *n < 2)
        fehlschlag("neuer Satz mit Satznummer " + feld(s, fael::stanr) + " in " + name);
      if (!nummern.insert(nr).second || vorhanden.count(*n) || !neue.insert(*n).second)
        fehlschlag("zweiter Satz fuer Satznummer " + feld(s, fael::stanr) + " in " + name);
      if (feld(s, fael::fl16) != "0       " || feld(s, fael::fl17) != "0" ||
          feld(s, fael::drehdat).substr(0, 6) != monatstext ||
          feld(s, fael::drehdat).substr(8) != "  ")
        fehlschlag("neuer Satz nicht wie geplant in " + name + ": " + feld(s, fael::stanr) +
                   feld(s, fael::ttf) + feld(s, fael::fl16) + feld(s, fael::fl17) +
                   feld(s, fael::drehdat));
      if (!soll.beurteilt.count(*n)) continue;
      const auto f = faellig.find(*n);
      if (f == faellig.end())
        fehlschlag("Satz fuer Eintrag " + std::to_string(*n) + " in " + name +
                   ", der dort nicht faellig ist");
      if (feld(s, fael::drehdat) != f->second.first + "  " ||
          feld(s, fael::ttf) != f->second.second)
        fehlschlag("Satz fuer Eintrag " + std::to_string(*n) + " in " + name + " faellig am " +
                   feld(s, fael::drehdat) + " Tag " + feld(s, fael::ttf) + " statt am " +
                   f->second.first + " Tag " + f->second.second);
    }
    if (lesbar)
      for (const auto& [n, datum] : faellig)
        if (!vorhanden.count(n) && !neue.count(n))
          fehlschlag("kein Satz fuer Eintrag " + std::to_string(n) + " in " + name +
                     ", faellig am " + datum.first);
  }
  for (const auto& [k, faellig] : soll.faellig)
    if (!gesehen.count(k) && !faellig.empty())
      fehlschlag("keine Datei fuer den Monat " + std::to_string(k) + ", in dem Eintrag " +
                 std::to_string(faellig.begin()->first) + " faellig ist");
  if (!heute_gesehen && !getragen.empty()) fehlschlag("offene Saetze verloren");
}

struct Stoerung {
  Eingriff::Art art;
  std::size_t bei;  // the operation, counted from 1
  int code;
  std::uint8_t teilwahl;
  bool strom;             // after the stop, the power fails: only what was made durable remains
  fael::Ausfall ausfall;  // and what the power loss leaves of the rest
  std::uint32_t saat;
};

Stoerung stoerung_lesen(Leser& l, std::size_t operationen) {
  static const int codes[] = {57, 61, 67, 70, 71, 72, 75, 76, 99, 7};
  const std::uint8_t art = l.u8();
  const std::uint16_t bei = l.u16();
  const std::uint8_t code = l.u8();
  const std::uint8_t teilwahl = l.u8();
  static const fael::Ausfall ausfaelle[] = {fael::Ausfall::geordnet, fael::Ausfall::einzeln,
                                            fael::Ausfall::nullen, fael::Ausfall::teilweise};
  return {art % 2 ? Eingriff::abbruch : Eingriff::fehler,
          1 + bei % std::max<std::size_t>(operationen, 1),
          codes[code % std::size(codes)],
          teilwahl,
          art % 4 == 3,
          ausfaelle[art / 4 % 4],
          static_cast<std::uint32_t>(bei) << 16 | static_cast<std::uint32_t>(code) << 8 | teilwahl};
}

void stoere(SpeicherPlattform& p, const Stoerung& s) {
  auto zaehler = std::make_shared<std::size_t>(0);
  p.eingriff = [=](const Operation& o) {
    if (++*zaehler != s.bei) return Eingriff{};
    std::uint64_t teil = 0;
    if (o.op == Op::schreiben && o.laenge > 0) {
      switch (s.teilwahl % 4) {
        case 0:
          teil = 0;
          break;
        case 1:
          teil = o.laenge / 2 + 1;
          break;
        case 2:
          teil = o.laenge - 1;
          break;
        default:
          teil = s.teilwahl % (o.laenge + 1);
          break;
      }
    }
    return Eingriff{s.art, s.code, teil};
  };
}

std::string statustext(int status) { return std::to_string(status); }

// With LAUF_FUZZ_ZEIGEN set, every input shows its image and its runs on stderr (for
// looking at a reproducer).
const bool zeigen = std::getenv("LAUF_FUZZ_ZEIGEN") != nullptr;

void zeige(const Bild& b, const Verzeichnisbild& dateien) {
  if (!zeigen) return;
  std::fprintf(stderr, "heute %02d.%02d.%04d%s%s%s%s\n", b.heute.tag, b.heute.monat, b.heute.jahr,
               b.hauptmenue ? "" : ", ohne qtamain.pbc",
               b.ausfuehrbar ? "" : ", qtamain.pbc nicht ausfuehrbar",
               b.verzeichnis_fehlt ? ", Arbeitsverzeichnis fehlt" : "",
               b.journal ? ", mit Protokoll" : "");
  for (const auto& [pfad, inhalt] : dateien) {
    std::fprintf(stderr, "  %-24s %6zu Bytes", pfad.c_str(), inhalt.size());
    if (grossname(pfad) == journal) {
      std::fprintf(stderr, ":\n");
      for (const char c : inhalt)
        std::fprintf(stderr, c == '\n' || (c >= 32 && c < 127) ? "%c" : "\\x%02x",
                     static_cast<unsigned char>(c));
    }
    std::fprintf(stderr, "\n");
  }
  for (const std::string& o : b.ordner) std::fprintf(stderr, "  Ordner %s\n", o.c_str());
  for (const std::string& n : b.nur_lesen) std::fprintf(stderr, "  nur lesen %s\n", n.c_str());
  for (const std::string& n : b.kein_zugriff)
    std::fprintf(stderr, "  kein Zugriff %s\n", n.c_str());
}

// The files that differ between two images, with their lengths.
void zeige_unterschied(const Verzeichnisbild& soll, const Verzeichnisbild& ist) {
  if (!zeigen) return;
  std::set<std::string> pfade;
  for (const auto& [pfad, inhalt] : soll) pfade.insert(pfad);
  for (const auto& [pfad, inhalt] : ist) pfade.insert(pfad);
  for (const std::string& pfad : pfade) {
    const auto a = soll.find(pfad), b = ist.find(pfad);
    if (a != soll.end() && b != ist.end() && a->second == b->second) continue;
    std::fprintf(stderr, "  anders: %s soll %s, ist %s\n", pfad.c_str(),
                 a == soll.end() ? "fehlen" : (std::to_string(a->second.size()) + " Bytes").c_str(),
                 b == ist.end() ? "fehlen" : (std::to_string(b->second.size()) + " Bytes").c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
  Leser l(daten, groesse);
  const Bild b = bild_lesen(l);

  // One undisturbed run on the original image.
  SpeicherPlattform bezug;
  aufbauen(bezug, b);
  const Verzeichnisbild vorher = datendateien(bezug.dateien());
  zeige(b, vorher);
  const int bezugsstatus = lauf_bis_abbruch(bezug);
  if (zeigen) {
    std::fprintf(stderr, "ungestoerter Lauf: Status %d, %zu Operationen\n", bezugsstatus,
                 bezug.vorgaenge.size());
    for (std::size_t i = 0; i < bezug.vorgaenge.size(); ++i)
      std::fprintf(stderr, "  %3zu %s %s\n", i + 1, fael::opname(bezug.vorgaenge[i].op),
                   bezug.vorgaenge[i].pfad.c_str());
  }
  const Verzeichnisbild nachher = datendateien(bezug.dateien());
  const std::size_t operationen = bezug.vorgaenge.size();
  // A failure injected where the failing run cleans up cannot take the place of the one that
  // ended the run.
  const std::size_t aufraeumen = bezugsstatus != 0 ? aufraeumbeginn(bezug.vorgaenge) : operationen;
  if (bezugsstatus == abgebrochen) fehlschlag("Abbruch ohne Eingriff");
  if (bezugsstatus != 0 && !erlaubter_code(bezugsstatus))
    fehlschlag("unbekannter Status " + statustext(bezugsstatus));
  if (bezugsstatus != 0 && !b.hindernis && !(b.journal && bezugsstatus == 90))
    fehlschlag("Lauf ohne Hindernis endet mit Code " + statustext(bezugsstatus));
  if (bezug.offene_dateien() != 0) fehlschlag("offene Dateien nach dem Lauf");
  if (bezugsstatus == 0) {
    nach_erfolg(bezug, b, "Lauf");
    if (!b.journal) pruefe_wirkung(vorher, nachher, b);
    // A second run on the same day changes nothing.
    bezug.ausgefuehrt.clear();
    const int zweiter = lauf_bis_abbruch(bezug);
    if (zweiter != 0) fehlschlag("zweiter Lauf endet mit " + statustext(zweiter));
    nach_erfolg(bezug, b, "zweiter Lauf");
    if (datendateien(bezug.dateien()) != nachher)
      fehlschlag("zweiter Lauf am selben Tag aendert Dateien");
  }

  // The date not confirmed: refused where the directory contradicts it, with nothing changed
  // (an obstacle may fail first); otherwise the same run.
  {
    SpeicherPlattform u;
    aufbauen(u, b);
    const int status = lauf_bis_abbruch(u, false);
    if (datum_widerspricht(b)) {
      if (status != fael::code::datum_widerspruch && !(b.hindernis && erlaubter_code(status)))
        fehlschlag("Lauf gegen das Verzeichnis endet mit " + statustext(status));
      if (u.dateien() != vorher) fehlschlag("abgewiesener Lauf aendert Dateien");
    } else if (const Verzeichnisbild daten = datendateien(u.dateien());
               !(status == bezugsstatus && daten == nachher) &&
               // An obstacle may stop it already where the date check reads the files (a
               // directory of a month file's name), with nothing changed.
               !(b.hindernis && status != 0 && erlaubter_code(status) && daten == vorher)) {
      fehlschlag("Lauf ohne Bestaetigung endet mit " + statustext(status) + " statt " +
                 statustext(bezugsstatus));
    }
  }

  // Once the obstacle is taken away, the next run gives the files of a run on an image that
  // never had it.
  if (b.hindernis) {
    const Bild rein = ohne_hindernis(b);
    SpeicherPlattform q;
    aufbauen(q, rein);
    const int reinstatus = lauf_bis_abbruch(q);
    if (reinstatus != 0 && !(rein.journal && reinstatus == 90))
      fehlschlag("Lauf ohne das Hindernis endet mit " + statustext(reinstatus));
    hindernis_beheben(bezug, b);
    bezug.ausgefuehrt.clear();
    const int danach = lauf_bis_abbruch(bezug);
    if (zeigen) std::fprintf(stderr, "Lauf nach Beheben des Hindernisses: Status %d\n", danach);
    if (reinstatus == 0 && !(danach == 90 && b.journal)) {
      if (danach != 0)
        fehlschlag("Lauf nach Beheben des Hindernisses endet mit " + statustext(danach));
      nach_erfolg(bezug, rein, "Lauf nach Beheben des Hindernisses");
      if (datendateien(bezug.dateien()) != datendateien(q.dateien()))
        fehlschlag("Lauf nach Beheben des Hindernisses endet nicht wie ein Lauf ohne es");
    }
  }

  // Injected failures and stops, then one undisturbed run.
  const int stoerungen = l.u8() % 3;
  if (stoerungen == 0) return 0;
  std::set<std::string> erlaubt = ganze_saetze(vorher);
  for (const std::string& s : ganze_saetze(nachher)) erlaubt.insert(s);

  SpeicherPlattform p;
  aufbauen(p, b);
  bool ohne_aufzeichnung = false;  // a disturbed run went on without keeping for an undo
  for (int i = 0; i < stoerungen; ++i) {
    const Stoerung s = stoerung_lesen(l, i == 0 ? operationen : operationen + 8);
    stoere(p, s);
    p.vorgaenge.clear();
    p.ausgefuehrt.clear();
    const int status = lauf_bis_abbruch(p);
    if (zeigen)
      std::fprintf(
          stderr, "%s %d bei Operation %zu: Status %d\n",
          s.art == Eingriff::fehler ? "Fehler"
          : s.strom
              ? (std::string("Abbruch mit Stromausfall ") + fael::ausfallname(s.ausfall)).c_str()
              : "Abbruch",
          s.code, s.bei, status);
    if (s.strom && status == abgebrochen) p.stromausfall(s.ausfall, s.saat);
    const bool erreicht = p.vorgaenge.size() >= s.bei;
    const std::string wo = erreicht
                               ? std::string(" bei ") + fael::opname(p.vorgaenge[s.bei - 1].op) +
                                     " " + p.vorgaenge[s.bei - 1].pfad
                               : std::string(" (nicht erreicht)");
    if (erreicht && s.art == Eingriff::abbruch && status != abgebrochen)
      fehlschlag("Abbruch" + wo + " nicht bis nach aussen: Status " + statustext(status));
    // A failed write is undone by shortening the file again; a failure of that is not
    // reported, the write's failure is.
    const bool zuruecknahme = erreicht && s.bei >= 2 && p.vorgaenge[s.bei - 1].op == Op::kuerzen &&
                              p.vorgaenge[s.bei - 2].op == Op::schreiben &&
                              p.vorgaenge[s.bei - 2].pfad == p.vorgaenge[s.bei - 1].pfad;
    // Counted in the reference run or, where an earlier disturbance changed the files (and so
    // the operations), in this one.
    const bool beim_aufraeumen = bezugsstatus != 0 && status == bezugsstatus &&
                                 (s.bei > aufraeumen || s.bei > aufraeumbeginn(p.vorgaenge));
    // The run went on without keeping: it ends as it would have ended.
    // Also where a failure of the undo's keeping (the owner of a file made in the folder
    // asked of stam.DAT, say) let the run go on to its end without a record of its own.
    const bool ohne =
        s.art == Eingriff::fehler && erreicht &&
        (aufbewahrung_vor_der_ersten_aenderung(bezug.vorgaenge, s.bei) ||
         (status == bezugsstatus && p.dateien().count(ordnerpfad + "VORREORG/LAUF.TXT") == 0));
    ohne_aufzeichnung = ohne_aufzeichnung || ohne;
    // A lock file that answers 53 or 76 while its directory is there is taken for one the
    // other run removed at that moment (sshfs): the run goes on as without that failure.
    const bool nur_warnung = s.art == Eingriff::fehler && erreicht &&
                             blick_nach_daten(bezug.vorgaenge, s.bei) && status == bezugsstatus;
    const bool sperrdatei_weg =
        s.art == Eingriff::fehler && erreicht && s.bei >= 1 &&
        grossname(p.vorgaenge[s.bei - 1].pfad) == fael::sperrname &&
        (s.code == fael::code::nicht_gefunden || s.code == fael::code::pfad_fehlt) &&
        status == bezugsstatus;
    if (erreicht && !zuruecknahme && !beim_aufraeumen && !ohne && !sperrdatei_weg && !nur_warnung &&
        s.art == Eingriff::fehler && status != s.code)
      fehlschlag("Fehler " + statustext(s.code) + wo + " endet mit " + statustext(status));
    if (!erreicht && status == abgebrochen) fehlschlag("Abbruch ohne Eingriff");
    if (status != abgebrochen && status != 0 && !erlaubter_code(status))
      fehlschlag("unbekannter Status " + statustext(status) + wo);
    if (status != abgebrochen && p.offene_dateien() != 0)
      fehlschlag("offene Dateien nach gestoertem Lauf" + wo);
    if (bezugsstatus == 0)
      for (const std::string& satz : ganze_saetze(p.dateien()))
        if (!erlaubt.count(satz)) fehlschlag("fremder Satz nach Stoerung" + wo);
  }

  p.eingriff = nullptr;
  p.ausgefuehrt.clear();
  const int status = lauf_bis_abbruch(p);
  if (status == abgebrochen) fehlschlag("Abbruch ohne Eingriff");
  if (status != 0 && !erlaubter_code(status))
    fehlschlag("unbekannter Status " + statustext(status));
  if (bezugsstatus == 0) {
    if (status == 90 && b.journal) return 0;  // the journal does not fit what it finds
    if (status != 0) fehlschlag("Lauf nach Stoerung endet mit " + statustext(status));
    nach_erfolg(p, b, "Lauf nach Stoerung");
    if (datendateien(p.dateien()) != nachher)
      fehlschlag("Lauf nach Stoerung endet nicht im Zustand eines ungestoerten Laufs");
    if (zeigen) {
      std::fprintf(stderr, "vor der Ruecknahme:\n");
      for (const auto& [pfad, inhalt] : p.dateien()) {
        std::fprintf(stderr, "  %-24s %6zu Bytes\n", pfad.c_str(), inhalt.size());
        if (pfad.ends_with("LAUF.TXT")) std::fwrite(inhalt.data(), 1, inhalt.size(), stderr);
      }
    }
    std::string text, fehler;
    const int zurueck = fael::zuruecknahme(
        p, {}, [&](std::string_view t) { return text += t, true; }, fehler);
    if (zeigen)
      std::fprintf(stderr, "Ruecknahme: Status %d\n%s%s\n", zurueck, text.c_str(), fehler.c_str());
    const bool nichts_geaendert = nachher == vorher;
    if (!(zurueck == 0 || (zurueck == fael::code::nichts_zurueckzunehmen &&
                           (ohne_aufzeichnung || nichts_geaendert))))
      fehlschlag("Ruecknahme endet mit " + statustext(zurueck) + ": " + fehler);
    if (zurueck == 0 && datendateien(p.dateien()) != vorher) {
      zeige_unterschied(vorher, datendateien(p.dateien()));
      fehlschlag("Ruecknahme gibt nicht die Dateien von vor den Laeufen zurueck");
    }
  }
  return 0;
}
