// The in-memory platform the fault tests stand on: its power-loss model and its hook.
#include <gtest/gtest.h>

#include "platform/speicher/speicher_plattform.h"

namespace fael {
namespace {

TEST(SpeicherPlattform, StromausfallBehaeltNurDasGesicherte) {
  SpeicherPlattform p;
  p.datei("/daten/FL199812.DAT", std::vector<char>(358, 'a'));
  p.datei("/daten/fl199812.dat", std::vector<char>(358, 'b'));  // beside it, as spelled
  p.datei("/daten/weg.DAT", {'w'});
  p.entferne("/daten/weg.DAT");
  p.nur_lesen("/daten/fl199812.dat");
  {
    auto neu = p.oeffnen("/daten/neu.DAT", true);  // never made durable
    auto alt = p.oeffnen("/daten/fl199812.dat", false);
    alt->schliessen();
  }
  auto gesichert = p.oeffnen("/daten/gesichert.DAT", true);
  gesichert->schreiben(0, std::vector<char>{'1', '2'});
  gesichert->sichern();
  gesichert->schreiben(2, std::vector<char>{'3'});  // after the flush: lost
  gesichert->schliessen();
  p.verzeichnis_sichern("/daten/");
  p.loeschen("/daten/gesichert.DAT");  // not made durable: comes back
  p.stromausfall();
  EXPECT_EQ(p.dateien(), (std::map<std::string, std::vector<char>>{
                             {"/daten/FL199812.DAT", std::vector<char>(358, 'a')},
                             {"/daten/fl199812.dat", std::vector<char>(358, 'b')},
                             {"/daten/gesichert.DAT", {'1', '2'}},
                             {"/daten/neu.DAT", {}}}));
  auto geschuetzt = p.oeffnen("/daten/fl199812.dat", false);
  EXPECT_EQ(geschuetzt->zugriff(), Zugriff::nur_lesen);
}

TEST(SpeicherPlattform, EingriffVorDerVerweigerung) {
  SpeicherPlattform p;
  p.datei("/daten/FL200501.DAT", std::vector<char>(358, 'a'));
  p.nur_lesen("/daten/FL200501.DAT");
  auto d = p.oeffnen("/daten/FL200501.DAT", false);
  p.eingriff = [](const Operation& o) {
    return o.op == Op::schreiben ? Eingriff{Eingriff::abbruch, 0, 0} : Eingriff{};
  };
  EXPECT_THROW(d->schreiben(0, std::vector<char>{'x'}), Abbruch);
  p.eingriff = nullptr;
  try {
    d->schreiben(0, std::vector<char>{'x'});
    ADD_FAILURE() << "geschrieben";
  } catch (const Fehler& f) {
    EXPECT_EQ(f.code(), 75);
  }
}

}  // namespace
}  // namespace fael
