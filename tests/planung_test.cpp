// Planning on an in-memory directory: which months of the window an entry falls due in, and
// the due day of its records in short months.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string_view>

#include "dates/datum.h"
#include "dates/zahltext.h"
#include "frame/lauf.h"
#include "reorg/planung.h"
#include "testdaten.h"

namespace fael::test {
namespace {

std::vector<std::string> monate(int jahr, int von, int bis_jahr, int bis) {
  std::vector<std::string> n;
  for (int j = jahr, m = von; j * 100 + m <= bis_jahr * 100 + bis; ++m) {
    if (m > 12) m = 1, ++j;
    if (j * 100 + m > bis_jahr * 100 + bis) break;
    n.push_back("FL" + std::to_string(j * 100 + m) + ".DAT");
  }
  return n;
}

struct Planfall {
  std::string sta04, sta07, sta08;
  std::vector<std::string> dateien;
};

TEST(Planung, FaelligeMonateAm20Mai2003) {
  const Planfall faelle[] = {
      {"monatlich", "15.03.2003", "31.12.2004", monate(2003, 5, 2004, 5)},
      {"viertelj\x84hrlich",
       "10.11.2002",
       "31.12.2010",
       {"FL200305.DAT", "FL200308.DAT", "FL200311.DAT", "FL200402.DAT", "FL200405.DAT"}},
      {"halbj\x84hrlich", "30.08.2003", "31.12.2008", {"FL200308.DAT", "FL200402.DAT"}},
      {"j\x84hrlich", "01.07.2000", "31.12.2010", {"FL200307.DAT"}},
      {"einmalig", "15.06.2003", "15.06.2003", {"FL200306.DAT"}},
      {"einmalig", "15.06.2003", "31.12.2003", monate(2003, 6, 2003, 12)},
      {"monatlich", "15.08.2003", "15.07.2003", {}},
      {"monatlich", "31.01.2003", "10.05.2003", {"FL200305.DAT"}},
      // The trimmed text matches; a leading blank or a capital does not.
      {"monatlich      ", "15.06.2003", "15.06.2003", {"FL200306.DAT"}},
      {" monatlich", "15.06.2003", "15.06.2003", {}},
      {"Monatlich", "15.06.2003", "15.06.2003", {}},
      // A start month after the window, and an end month before it.
      {"monatlich", "15.06.2004", "31.12.2005", {}},
      {"monatlich", "15.01.2002", "30.04.2003", {}},
      // Year ends: November + 3 gives February, July + 6 January.
      {"viertelj\x84hrlich",
       "01.11.2003",
       "31.12.2010",
       {"FL200311.DAT", "FL200402.DAT", "FL200405.DAT"}},
      {"halbj\x84hrlich", "01.07.2003", "31.12.2010", {"FL200307.DAT", "FL200401.DAT"}},
      // A start month of 13 steps on into valid months; month 13 itself gets no file.
      {"monatlich",
       "01.13.2002",
       "31.12.2003",
       {"FL200305.DAT", "FL200306.DAT", "FL200307.DAT", "FL200308.DAT", "FL200309.DAT",
        "FL200310.DAT", "FL200311.DAT", "FL200312.DAT"}},
      // A due day that never becomes valid, and a two-digit year widened with "20".
      {"monatlich", "00.06.2003", "31.12.2003", {}},
      {"monatlich", "15.06.03", "15.07.03", {"FL200306.DAT", "FL200307.DAT"}},
      // An empty end date ends every entry before its first month.
      {"monatlich", "15.06.2003", "", {}},
      // A start year so far back that stepping month by month would take very long.
      {"j\x84hrlich", "01.07.1000", "31.12.2010", {"FL200307.DAT"}},
  };
  for (const Planfall& f : faelle) {
    SCOPED_TRACE(f.sta04 + " " + f.sta07 + " " + f.sta08);
    Verzeichnis v({20, 5, 2003});
    v.datei("stam.DAT", stamdatei({{f.sta04, f.sta07, f.sta08}}));
    ASSERT_EQ(lauf(v.p), 0);
    EXPECT_EQ(v.faeldateien(), f.dateien);
    for (const std::string& name : f.dateien) EXPECT_EQ(v.inhalt(name).size(), faellaenge);
  }
}

struct Datumsfall {
  Datum heute;
  std::string sta04, sta07, sta08;
  std::vector<std::string> drehdaten;
};

// Random entries of every interval, started and ended anywhere from 1995 to 2030, planned on
// the first of each month of 2003: each file of the window holds exactly the due records of
// the entries whose series (start month, then every interval, not after the end month)
// reaches its month, counted month by month, byte for byte and in master record order.
TEST(Planung, FaelligeMonateWieMonatFuerMonatGezaehlt) {
  const std::pair<const char*, int> intervalle[] = {
      {"monatlich", 1},          {"einmalig", 1},        {"alle 2 Monate", 2},
      {"viertelj\x84hrlich", 3}, {"halbj\x84hrlich", 6}, {"j\x84hrlich", 12}};
  std::mt19937 z(1995);
  struct Reihe {
    int intervall, anfang, ende;  // months counted from year 0
  };
  std::vector<Eintrag> eintraege;
  std::vector<Reihe> reihen;
  const auto datum = [](int monate) {
    const int jahr = monate / 12, monat = monate % 12 + 1;
    return std::string(monat < 10 ? "15.0" : "15.") + std::to_string(monat) + "." +
           std::to_string(jahr);
  };
  for (int i = 0; i < 400; ++i) {
    const auto& [text, intervall] = intervalle[z() % 6];
    const int anfang = 1995 * 12 + static_cast<int>(z() % (36 * 12));
    const int ende = anfang + static_cast<int>(z() % (12 * 12)) - 6;
    eintraege.push_back({text, datum(anfang), datum(ende), "1", "Kunde " + std::to_string(i),
                         std::to_string(z() % 100000) + ",00"});
    reihen.push_back({intervall, anfang, ende});
  }
  for (int monat = 1; monat <= 12; ++monat) {
    SCOPED_TRACE("heute 01." + std::to_string(monat) + ".2003");
    Verzeichnis v({1, monat, 2003});
    v.datei("stam.DAT", stamdatei(eintraege));
    ASSERT_EQ(lauf(v.p), 0);
    const int jetzt = 2003 * 12 + monat - 1;
    std::map<std::string, std::vector<std::string>> erwartet;
    for (std::size_t i = 0; i < reihen.size(); ++i)
      for (int m = reihen[i].anfang; m <= reihen[i].ende && m <= jetzt + 12;
           m += reihen[i].intervall)
        if (m >= jetzt) {
          const std::string schluessel = std::to_string(m / 12 * 100 + m % 12 + 1);
          const Faelsatz f =
              faelsatz(static_cast<int>(i + 2), schluessel + "15", "0", eintraege[i]);
          erwartet["FL" + schluessel + ".DAT"].emplace_back(f.bytes.begin(), f.bytes.end());
        }
    std::map<std::string, std::vector<std::string>> gefunden;
    for (const std::string& name : v.faeldateien()) {
      const Bytes& b = v.inhalt(name);
      for (std::size_t pos = 0; pos + faellaenge <= b.size(); pos += faellaenge)
        gefunden[name].emplace_back(b.data() + pos, faellaenge);
    }
    EXPECT_EQ(gefunden, erwartet);
  }
}

TEST(Planung, FaelligkeitstagInKurzenMonaten) {
  const Datumsfall faelle[] = {
      {{20, 1, 2003},
       "monatlich",
       "31.01.2003",
       "31.12.2004",
       {"20030131", "20030228", "20030331", "20030430", "20030531", "20030630", "20030731",
        "20030831", "20030930", "20031031", "20031130", "20031231", "20040131"}},
      {{10, 12, 2003},
       "monatlich",
       "31.12.2003",
       "31.12.2005",
       {"20031231", "20040131", "20040229", "20040331", "20040430", "20040531", "20040630",
        "20040731", "20040831", "20040930", "20041031", "20041130", "20041231"}},
      {{20, 5, 2004},
       "alle 2 Monate",
       "29.12.2003",
       "31.12.2008",
       {"20040629", "20040829", "20041029", "20041229", "20050228", "20050429"}},
      {{20, 5, 2003},
       "monatlich",
       "15.03.2003",
       "31.12.2004",
       {"20030515", "20030615", "20030715", "20030815", "20030915", "20031015", "20031115",
        "20031215", "20040115", "20040215", "20040315", "20040415", "20040515"}},
  };
  for (const Datumsfall& f : faelle) {
    SCOPED_TRACE(f.sta07);
    Verzeichnis v(f.heute);
    v.datei("stam.DAT", stamdatei({{f.sta04, f.sta07, f.sta08}}));
    ASSERT_EQ(lauf(v.p), 0);
    std::vector<std::string> gefunden;
    for (const std::string& name : v.faeldateien()) {
      const auto d = drehdaten(v.inhalt(name));
      ASSERT_EQ(d.size(), 1u) << name;
      EXPECT_EQ(name.substr(2, 6), d[0].substr(0, 6));
      EXPECT_EQ(feldwerte(v.inhalt(name), ttf)[0], f.sta07.substr(0, 2));
      gefunden.push_back(d[0]);
    }
    EXPECT_EQ(gefunden, f.drehdaten);
  }
}

}  // namespace
}  // namespace fael::test
