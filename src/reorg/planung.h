#pragma once
// The generation plan: for every active standing entry, the months of the planning window
// in which it falls due. The plan is worked out from the master file alone, before any
// due-date file is touched, so that the run and its preview share it.
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "files/satz.h"
#include "files/stammdatei.h"
#include "reorg/bericht.h"

namespace fael {

// Highest master record number that fits the four characters of stanr.
inline constexpr std::uint32_t hoechste_satznr = 9999;

struct Planeintrag {
  std::uint32_t satznr;
  std::uint32_t tagnr;        // its due day, the start date's day text, as its index in Plan::tage
  std::array<char, 4> stanr;  // satznr as the text of the field
  bool ungeschrieben;         // a master field other than sta13 starts with NUL
};

struct Monatsplan {
  std::string text;                   // six-character month key text, names the file
  std::vector<std::uint32_t> saetze;  // indices into Plan::eintraege, in master record order
};

struct Plan {
  std::vector<Planeintrag> eintraege;     // active, plannable entries in record order
  std::vector<std::array<char, 2>> tage;  // the entries' distinct due day texts
  std::map<double, Monatsplan> monate;    // by month key, ascending
};

// jetztmon = jahrnr * 100 + monatnr, schlussmon the same month of the next year.
struct Planfenster {
  double jetztmon;
  double schlussmon;
};
Planfenster planfenster(float monatnr, float jahrnr);

// Interval in months of a trimmed interval text; 0 for a text outside the table.
int intervall(const std::string& sta04);

// Entries that are active but plan nothing for another reason than the window go to the
// report (records above 9999 are not in stam; the caller reports them).
Plan plane(const Stammdatei& stam, const Planfenster& fenster, Bericht& bericht = kein_bericht());

// stam.DAT as planning reads it (records 1 to 9999); its active records above 9999 are told
// as not plannable, and a missing stam.DAT, created empty, is told too.
Stammdatei stammdatei_lesen(Datenverzeichnis& dv, Bericht& bericht);

// The fields of a due record from ttf on, the same for every entry with the same due day in a
// month: ttf, fl16 and fl17 "0" and the due date (drehdatum() of the month and the due day).
using Faelschluss = std::array<char, faellaenge - faelfelder[ttf].offset>;
Faelschluss faelschluss(const std::string& monatstext, std::array<char, 2> ttf);

// A due record of a plan entry is written in two parts: the fields that are the same in every
// month, those of its master record as trimmed and written back at their widths (sta13 as
// read) and stanr; then the month's fields.
void eintragsfelder(const Stammdatei& stam, const Planeintrag& eintrag,
                    std::span<char, faellaenge> satz);
void monatsfelder(const Faelschluss& schluss, std::span<char, faellaenge> satz);

// The due date YYYYMMDD for a month text and a due day text: the day lowered until it is a
// valid date of that month.
std::string drehdatum(const std::string& monatstext, std::array<char, 2> ttf);

}  // namespace fael
