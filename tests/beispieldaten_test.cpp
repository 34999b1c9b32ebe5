// The planning that faelbeispiel and the benchmark workloads share: it follows the
// reorganisation's rules, so that their past files look as earlier runs left them.
#include "beispieldaten.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fael::beispiel {
namespace {

Stamsatz eintrag(std::string_view intervall, std::string_view start, std::string_view ende,
                 std::string_view aktiv = "1") {
  Stamsatz s = leersatz();
  s.setze(sta04, intervall);
  s.setze(sta07, start);
  s.setze(sta08, ende);
  s.setze(sta13, aktiv);
  return s;
}

// The months of 2024 in which an entry falls due.
std::vector<int> faellige_monate(const Stamsatz& s) {
  std::vector<int> monate;
  for (int m = 1; m <= 12; ++m)
    if (faellig(s, Monat{2024, m})) monate.push_back(m);
  return monate;
}

TEST(Beispieldaten, IntervallNachDerTabelleDerReorganisation) {
  struct Fall {
    std::string_view intervall;
    std::vector<int> monate;
  };
  const Fall faelle[] = {
      {"monatlich", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"einmalig", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"alle 2 Monate", {2, 4, 6, 8, 10, 12}},
      {"viertelj\x84hrlich", {2, 5, 8, 11}},
      {"halbj\x84hrlich", {2, 8}},
      {"j\x84hrlich", {2}},
      {"w\x94"
       "chentlich",
       {}},  // not in the table: never due
      {" monatlich", {}},
      {"", {}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.intervall));
    EXPECT_EQ(faellige_monate(eintrag(f.intervall, "15.02.2024", "31.12.2030")), f.monate);
  }
  EXPECT_EQ(faellige_monate(eintrag("monatlich", "15.02.2024", "30.04.2024")),
            (std::vector<int>{2, 3, 4}));
  EXPECT_TRUE(faellige_monate(eintrag("monatlich", "15.02.2024", "31.12.2030", "0")).empty());
}

TEST(Beispieldaten, FaelligkeitstagInDenMonatGezogen) {
  struct Fall {
    Monat monat;
    std::string drehdat;
  };
  const Fall faelle[] = {
      {{2024, 2}, "20240229"}, {{2023, 2}, "20230228"}, {{2024, 4}, "20240430"},
      {{2024, 5}, "20240531"}, {{1900, 2}, "19000229"},  // the stored files' leap year rule
  };
  const Stamsatz s = eintrag("monatlich", "31.01.1900", "31.12.2030");
  for (const Fall& f : faelle) {
    const Faelsatz satz = faelsatz(s, 7, f.monat, true);
    EXPECT_EQ(satz.feld(drehdat), f.drehdat + "  ");
    EXPECT_EQ(satz.feld(ttf), "31");
    EXPECT_EQ(satz.feld(stanr), "7   ");
    EXPECT_EQ(satz.feld(fl17), "0");
  }
  EXPECT_EQ(faelsatz(s, 7, {2024, 2}, false).feld(fl17), "9");
}

}  // namespace
}  // namespace fael::beispiel
