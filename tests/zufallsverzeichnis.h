#pragma once
// A random data directory, in memory, as real directories are: for the tests that check the
// preview and the undo against the run.
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "frame/lauf.h"
#include "reorg/journal.h"
#include "testdaten.h"

namespace fael::test {

// How the directory came about, where it is the state a stopped run left.
struct Zufallsanfang {
  std::map<std::string, Bytes> vor_dem_abbruch;  // before the stopped run; empty: none
  bool anderer_monat = false;  // the next run comes in the month after the stopped one
};

// A random directory: entries of every interval, files in the window, past files, and the
// things real directories hold: other spellings, torn tails and zero tails, statuses other
// than 0 and 9, protected and unreadable files, directories with data file names, journals.
inline std::unique_ptr<Verzeichnis> zufallsverzeichnis(std::mt19937& z,
                                                       Zufallsanfang* anfang = nullptr) {
  const int jahr = 2003 + int(z() % 25), monat = 1 + int(z() % 12);
  auto v = std::make_unique<Verzeichnis>(Datum{int(1 + z() % 28), monat, jahr});
  const char* intervalle[] = {"monatlich",          "einmalig",        "alle 2 Monate",
                              "viertelj\x84hrlich", "halbj\x84hrlich", "j\x84hrlich",
                              "t\x84glich"};
  const auto datum = [&](int j) {
    char t[16];
    std::snprintf(t, sizeof t, "%02d.%02d.%04d", int(1 + z() % 31), int(1 + z() % 12), j);
    return std::string(t);
  };
  std::vector<Eintrag> e;
  for (int i = 0, n = int(z() % 12); i < n; ++i)
    e.push_back({intervalle[z() % 7], datum(jahr - 2 + int(z() % 3)),
                 datum(jahr + int(z() % 3) - 1), z() % 8 ? "1" : "0"});
  v->datei(z() % 6 ? "stam.DAT" : "STAM.DAT", stamdatei(e));
  const char* status[] = {"0", "9", " ", "1", "A", "8"};
  std::vector<std::string> namen;
  for (int k = -4; k <= 3; ++k) {
    if (z() % 2) continue;
    int j = jahr, m = monat + k;
    if (m < 1) m += 12, --j;
    if (m > 12) m -= 12, ++j;
    for (const char* vorsilbe : {"FL", "fl"}) {
      if (std::string(vorsilbe) == "fl" && z() % 4) continue;
      std::vector<Faelsatz> s;
      for (int i = 0, n = int(z() % 4); i < n; ++i)
        s.push_back(
            faelsatz(int(2 + z() % 12), std::to_string(j * 10000 + m * 100 + 1), status[z() % 6]));
      Bytes b = saetze(s);
      if (z() % 5 == 0) b.insert(b.end(), z() % 300, 'r');
      if (z() % 5 == 0) b.insert(b.end(), z() % 800, '\0');
      const std::string name =
          vorsilbe + std::to_string(j * 100 + m) + (vorsilbe[0] == 'F' ? ".DAT" : ".dat");
      v->datei(name, b);
      namen.push_back(name);
    }
  }
  if (!namen.empty() && z() % 12 == 0) v->p.nur_lesen("/daten/" + namen[z() % namen.size()]);
  if (!namen.empty() && z() % 15 == 0) v->p.kein_zugriff("/daten/" + namen[z() % namen.size()]);
  if (z() % 20 == 0) v->p.ordner("/daten/FL" + std::to_string(jahr * 100 + monat) + ".DAT");
  if (z() % 20 == 0) v->p.ausfuehrbar.clear();
  // A journal: torn, or left by a run stopped at a random operation.
  if (z() % 8 == 0) {
    const std::string j = kodieren({"FL200101.DAT", 0, {"FL200012.DAT"}});
    v->datei(journalname, Bytes(j.begin(), j.begin() + std::ptrdiff_t(z() % j.size())));
  } else if (z() % 4 == 0) {
    if (anfang) anfang->vor_dem_abbruch = v->p.dateien();
    const std::uint64_t halt = 1 + z() % 40;
    std::uint64_t n = 0;
    v->p.eingriff = [&](const Operation&) {
      return ++n == halt ? Eingriff{Eingriff::abbruch, 0, z() % 400} : Eingriff{};
    };
    try {
      lauf(v->p);
    } catch (const Abbruch&) {
    }
    v->p.eingriff = nullptr;
    v->p.datum.tag = std::min(28, v->p.datum.tag + 1);
    if (z() % 3 == 0) {
      v->p.datum = {1, monat % 12 + 1, monat == 12 ? jahr + 1 : jahr};
      if (anfang) anfang->anderer_monat = true;
    }
  }
  return v;
}

}  // namespace fael::test
