#pragma once
// The generation plan: for every active standing entry, the months of the planning window
// in which it falls due. The plan is worked out from the master file alone, before any
// due-date file is touched, so that the run and its preview share it.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "files/satz.h"
#include "files/stammdatei.h"

namespace fael {

// Highest master record number that fits the four characters of stanr.
inline constexpr std::uint32_t hoechste_satznr = 9999;

// The fields at the start of a due record that are the same in every month of an entry: the
// master fields, stanr and ttf.
inline constexpr std::size_t kopflaenge = faelfelder[fl16].offset;

struct Planeintrag {
  std::uint32_t satznr;
  std::uint32_t tag;  // its due day, the start date's day text: an index into Plan::tage
  // Its due records' first kopflaenge bytes: the master fields as trimmed, written back at
  // their widths, then stanr and ttf. The fields after them are the month's (Faelschluss).
  Faelsatz kopf;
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

Plan plane(const Stammdatei& stam, const Planfenster& fenster);

// The fields of a due record after ttf, the same for every entry with the same due day in a
// month: fl16 and fl17 "0" and the due date (drehdatum() of the month and the due day). A due
// record is the entry's kopf followed by these.
using Faelschluss = std::array<char, faellaenge - kopflaenge>;
Faelschluss faelschluss(const std::string& monatstext, std::array<char, 2> ttf);

// The due date YYYYMMDD for a month text and a due day text: the day lowered until it is a
// valid date of that month.
std::string drehdatum(const std::string& monatstext, std::array<char, 2> ttf);

}  // namespace fael
