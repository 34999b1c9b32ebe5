// The contract every Plattform keeps for files and names: the POSIX or Win32 platform on a
// scratch directory, the in-memory platform, and the preview's overlay over each, so that the
// test platform and the overlay cannot drift from the real systems. Where an implementation
// cannot hold a case (a file system that keeps one spelling of a name), its Umgebung says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "streng.h"
#include "vertrag/umgebungen.h"

namespace fael::test {
namespace {

template <class U>
class Dateivertrag : public ::testing::Test {};
TYPED_TEST_SUITE(Dateivertrag, Umgebungen, Umgebungsname);

// The entries given: "NAME=content" a file, "NAME!" an empty read-only file, "NAME/" a
// directory.
template <class U>
void aufbauen(U& u, const std::vector<std::string>& eintraege) {
  for (const std::string& e : eintraege) {
    if (e.ends_with('/')) {
      u.ordner(e.substr(0, e.size() - 1));
    } else if (e.ends_with('!')) {
      u.datei(e.substr(0, e.size() - 1));
      u.schreibgeschuetzt(e.substr(0, e.size() - 1));
    } else {
      const auto gleich = e.find('=');
      u.datei(e.substr(0, gleich), e.substr(gleich + 1));
    }
  }
}

// The data directory as the platform shows it, sorted.
template <class U>
std::vector<std::string> namen(U& u, const std::string& verzeichnis) {
  std::vector<std::string> n = u.plattform().eintraege(verzeichnis);
  std::sort(n.begin(), n.end());
  return n;
}
template <class U>
std::vector<std::string> namen(U& u) {
  return namen(u, u.verzeichnis());
}

// Whether a case applies: it needs the capability (or, with ohne, its absence). A case left
// out says so in the output.
struct Bedingung {
  std::optional<Faehigkeit> faehigkeit;
  bool ohne = false;
  template <class U>
  bool gilt(const U& u, const char* was) const {
    if (!faehigkeit || u.kann(*faehigkeit) != ohne) return true;
    std::cout << "[ ohne     ] " << was << ": " << U::name() << (ohne ? " hat " : " hat nicht ")
              << faehigkeitsname(*faehigkeit) << "\n";
    return false;
  }
};
constexpr Bedingung immer{};
constexpr Bedingung mit(Faehigkeit f) { return {f, false}; }
constexpr Bedingung ohne(Faehigkeit f) { return {f, true}; }

// A file as it was opened: its content, the spelling it was found in when that is another,
// and whether the opening created it.
std::string geoeffnet(Datei* d) {
  if (d == nullptr) return "keine";
  std::string text = "inhalt=" + alles_lesen(*d);
  if (!d->andere_schreibweise().empty()) text += " als " + d->andere_schreibweise();
  if (d->angelegt()) text += " angelegt";
  return text;
}

// The byte positions a due-date file is read and written at, on a file holding s: appending,
// a gap behind the end that reads as zeros, what lies behind the end, a record overwritten in
// place, a file made shorter and longer again. Returns what it then holds.
std::string bytepositionen(Datei& d, std::string s) {
  const std::size_t n = s.size();
  d.schreiben(n, std::string("abc"));
  d.schreiben(n + 10, std::string("xyz"));
  s += std::string("abc\0\0\0\0\0\0\0xyz", 13);
  EXPECT_EQ(d.laenge(), n + 13);
  EXPECT_EQ(alles_lesen(d), s);

  std::string puffer(5, '-');
  EXPECT_EQ(d.lesen(n + 11, puffer), 2u) << "fewer only at the end";
  EXPECT_EQ(puffer.substr(0, 2), "yz");
  EXPECT_EQ(d.lesen(n + 13, puffer), 0u);
  EXPECT_EQ(d.lesen(n + 100, puffer), 0u);
  EXPECT_EQ(d.lesen(0, std::span<char>()), 0u);

  d.schreiben(1, std::string("B"));
  s[1] = 'B';
  std::string anfang(4, '-');
  EXPECT_EQ(d.lesen(0, anfang), 4u);
  EXPECT_EQ(anfang, s.substr(0, 4));

  d.kuerzen(n + 5);
  s.resize(n + 5);
  EXPECT_EQ(alles_lesen(d), s);
  d.kuerzen(n + 8);  // longer: zeros behind what it held
  s.resize(n + 8, '\0');
  EXPECT_EQ(alles_lesen(d), s);
  // Shorter than before, then longer: what was cut off does not come back.
  d.kuerzen(3);
  d.schreiben(3, std::string("Z"));
  d.kuerzen(6);
  s = s.substr(0, 3) + std::string("Z\0\0", 3);
  d.sichern();
  EXPECT_EQ(d.laenge(), 6u);
  EXPECT_EQ(alles_lesen(d), s);
  return s;
}

TYPED_TEST(Dateivertrag, LiestUndSchreibtAnBytepositionen) {
  TypeParam u;
  u.datei("stam.DAT", "0123456789");
  Plattform& p = u.plattform();
  const std::pair<std::string, std::string> dateien[] = {{"FL200305.DAT", ""},
                                                         {"stam.DAT", "0123456789"}};
  for (const auto& [name, vorher] : dateien) {
    SCOPED_TRACE(name);
    auto d = p.oeffnen(u.pfad(name), true);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->angelegt(), vorher.empty());
    EXPECT_EQ(d->zugriff(), Zugriff::lesen_schreiben);
    EXPECT_EQ(d->laenge(), vorher.size());
    EXPECT_EQ(alles_lesen(*d), vorher);
    const std::string danach = bytepositionen(*d, vorher);
    d->schliessen();
    d->schliessen();  // a second close does nothing
    auto wieder = p.oeffnen(u.pfad(name), false);
    ASSERT_NE(wieder, nullptr);
    EXPECT_FALSE(wieder->angelegt());
    EXPECT_EQ(alles_lesen(*wieder), danach) << "opened again";
    if (!u.kann(Faehigkeit::aenderungen_beiseite)) {
      EXPECT_EQ(u.bestand()[name], danach) << "as the file lies below the platform";
    }
  }
  EXPECT_EQ(code_von([&] { p.verzeichnis_sichern(u.verzeichnis()); }), 0);
  EXPECT_EQ(code_von([&] { p.verzeichnis_sichern(u.verzeichnis() + p.trenner()); }), 0);
}

TYPED_TEST(Dateivertrag, ZwischendateiOhneNamenImDatenverzeichnis) {
  TypeParam u;
  u.datei("stam.DAT");
  auto z = u.plattform().zwischendatei();
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->zugriff(), Zugriff::lesen_schreiben);
  EXPECT_EQ(z->laenge(), 0u);
  bytepositionen(*z, "");
  EXPECT_EQ(namen(u), std::vector<std::string>{"stam.DAT"});
  z->schliessen();
  EXPECT_EQ(namen(u), std::vector<std::string>{"stam.DAT"});
}

struct OeffnenFall {
  const char* was;
  std::vector<std::string> vorher;  // see aufbauen()
  std::string name;
  bool anlegen;
  Schreibweise s;
  std::string ergebnis;  // see geoeffnet(), or "fehler=<code>"
  std::vector<std::string> danach;
  Bedingung bedingung = immer;
};

// A name the program builds finds its file in any letter case; a name read from the directory
// names exactly that entry; a missing file is created as spelled. Where opening without
// anlegen finds no file, the foresight of the creation (as the preview asks it) says what
// the creation then ends with.
TYPED_TEST(Dateivertrag, OeffnetNamenInJederSchreibweise) {
  constexpr auto B = Schreibweise::beliebig;
  constexpr auto G = Schreibweise::genau;
  constexpr auto zwei = Faehigkeit::zwei_schreibweisen;
  constexpr auto nur_diese = Faehigkeit::genau_nur_diese_schreibweise;
  const OeffnenFall faelle[] = {
      {"fehlend: angelegt wie geschrieben",
       {},
       "Stam.dat",
       true,
       B,
       "inhalt= angelegt",
       {"Stam.dat"}},
      {"andere Schreibweise",
       {"STAM.DAT=abc"},
       "stam.DAT",
       true,
       B,
       "inhalt=abc als STAM.DAT",
       {"STAM.DAT"}},
      {"wie geschrieben", {"STAM.DAT=abc"}, "STAM.DAT", true, B, "inhalt=abc", {"STAM.DAT"}},
      {"genaue Schreibweise zuerst",
       {"STAM.DAT=gross", "stam.DAT=klein"},
       "stam.DAT",
       true,
       B,
       "inhalt=klein",
       {"STAM.DAT", "stam.DAT"},
       mit(zwei)},
      {"genau: jede Schreibweise ihre Datei",
       {"STAM.DAT=gross", "stam.DAT=klein"},
       "STAM.DAT",
       false,
       G,
       "inhalt=gross",
       {"STAM.DAT", "stam.DAT"},
       mit(zwei)},
      {"fehlend ohne anlegen", {}, "FL200305.DAT", false, B, "keine", {}},
      {"andere Schreibweise ohne anlegen",
       {"fl200305.dat=x"},
       "FL200305.DAT",
       false,
       B,
       "inhalt=x als fl200305.dat",
       {"fl200305.dat"}},
      {"genau: die andere Schreibweise ist eine andere Datei",
       {"fl200305.dat=x"},
       "FL200305.DAT",
       false,
       G,
       "keine",
       {"fl200305.dat"},
       mit(nur_diese)},
      {"genau: das System findet die eine Datei",
       {"fl200305.dat=x"},
       "FL200305.DAT",
       false,
       G,
       "inhalt=x",
       {"fl200305.dat"},
       ohne(nur_diese)},
      {"genau: angelegt neben der anderen",
       {"fl200305.dat=x"},
       "FL200305.DAT",
       true,
       G,
       "inhalt= angelegt",
       {"FL200305.DAT", "fl200305.dat"},
       mit(nur_diese)},
      {"genau: die eine Datei statt einer neuen",
       {"fl200305.dat=x"},
       "FL200305.DAT",
       true,
       G,
       "inhalt=x",
       {"fl200305.dat"},
       ohne(nur_diese)},
      {"ein Verzeichnis", {"stam.DAT/"}, "stam.DAT", true, B, "fehler=75", {"stam.DAT"}},
      {"ein Verzeichnis, ohne anlegen",
       {"stam.DAT/"},
       "stam.DAT",
       false,
       B,
       "fehler=75",
       {"stam.DAT"}},
      {"ein Verzeichnis anders geschrieben",
       {"STAM.DAT/"},
       "stam.DAT",
       true,
       B,
       "fehler=75",
       {"STAM.DAT"}},
      {"Verzeichnis fehlt", {}, "fehlt/stam.DAT", true, B, "fehler=76", {}},
      {"Verzeichnis fehlt, ohne anlegen", {}, "fehlt/stam.DAT", false, B, "fehler=76", {}},
      {"eine Datei statt des Verzeichnisses", {"x="}, "x/stam.DAT", true, B, "fehler=76", {"x"}},
      {"eine Datei statt des Verzeichnisses, ohne anlegen",
       {"x="},
       "x/stam.DAT",
       false,
       B,
       "fehler=76",
       {"x"}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    TypeParam u;
    if (!f.bedingung.gilt(u, f.was)) continue;
    aufbauen(u, f.vorher);
    Plattform& p = u.plattform();
    const std::string pfad = u.pfad(f.name);
    const std::vector<std::string> vorher = namen(u);
    std::optional<int> vorhergesehen;
    if (f.anlegen &&
        ergebnis([&] { return geoeffnet(p.oeffnen(pfad, false, f.s).get()); }) == "keine") {
      vorhergesehen = code_von([&] { p.anlegen_pruefen(pfad); });
      EXPECT_EQ(namen(u), vorher) << "the foresight changes nothing";
    }
    const std::string e =
        ergebnis([&] { return geoeffnet(p.oeffnen(pfad, f.anlegen, f.s).get()); });
    EXPECT_EQ(e, f.ergebnis);
    EXPECT_EQ(namen(u), f.danach);
    if (vorhergesehen) {
      EXPECT_EQ(*vorhergesehen, e.starts_with("fehler=") ? std::stoi(e.substr(7)) : 0)
          << "foreseen";
    }
  }
}

struct LoeschenFall {
  const char* was;
  std::vector<std::string> vorher;  // see aufbauen()
  std::string name;
  Schreibweise s;
  int code;
  std::vector<std::string> danach;
  Bedingung bedingung = immer;
};

// Deleting: the refusals and their codes (53 missing, 75 read-only, also for root, or a
// directory, 76 no such directory), foreseen by loeschen_pruefen without any change.
TYPED_TEST(Dateivertrag, LoeschtOderSagtWarumNicht) {
  constexpr auto B = Schreibweise::beliebig;
  constexpr auto G = Schreibweise::genau;
  constexpr auto nur_diese = Faehigkeit::genau_nur_diese_schreibweise;
  const LoeschenFall faelle[] = {
      {"wie geschrieben", {"FL200305.DAT=", "stam.DAT="}, "FL200305.DAT", B, 0, {"stam.DAT"}},
      {"andere Schreibweise", {"FL200305.DAT="}, "fl200305.Dat", B, 0, {}},
      {"von zweien die genaue",
       {"FL200305.DAT=", "fl200305.dat="},
       "fl200305.dat",
       B,
       0,
       {"FL200305.DAT"},
       mit(Faehigkeit::zwei_schreibweisen)},
      {"Datei fehlt", {"FL200304.DAT="}, "FL200305.DAT", B, 53, {"FL200304.DAT"}},
      {"Verzeichnis fehlt", {}, "fehlt/FL200305.DAT", B, 76, {}},
      {"ein Verzeichnis", {"FL200305.DAT/"}, "fl200305.dat", B, 75, {"FL200305.DAT"}},
      {"schreibgeschuetzt", {"FL200305.DAT!"}, "FL200305.DAT", B, 75, {"FL200305.DAT"}},
      {"genau: die andere Schreibweise bleibt",
       {"fl200305.dat="},
       "FL200305.DAT",
       G,
       53,
       {"fl200305.dat"},
       mit(nur_diese)},
      {"genau: das System findet die eine Datei",
       {"fl200305.dat="},
       "FL200305.DAT",
       G,
       0,
       {},
       ohne(nur_diese)},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    TypeParam u;
    if (!f.bedingung.gilt(u, f.was)) continue;
    aufbauen(u, f.vorher);
    Plattform& p = u.plattform();
    const std::string pfad = u.pfad(f.name);
    const std::vector<std::string> vorher = namen(u);
    EXPECT_EQ(code_von([&] { p.loeschen_pruefen(pfad, f.s); }), f.code) << "foreseen";
    EXPECT_EQ(namen(u), vorher) << "the foresight changes nothing";
    EXPECT_EQ(code_von([&] { p.loeschen(pfad, f.s); }), f.code);
    EXPECT_EQ(namen(u), f.danach);
  }
}

// What the platform created or deleted is there or gone for every operation after it.
TYPED_TEST(Dateivertrag, GeloeschtIstFortAngelegtIstDa) {
  TypeParam u;
  u.datei("FL200304.DAT", "alt");
  Plattform& p = u.plattform();
  p.loeschen(u.pfad("FL200304.DAT"));
  EXPECT_EQ(p.oeffnen(u.pfad("FL200304.DAT"), false), nullptr);
  EXPECT_EQ(p.geschrieben_am(u.pfad("FL200304.DAT")), std::nullopt);
  EXPECT_EQ(code_von([&] { p.loeschen(u.pfad("FL200304.DAT")); }), 53) << "deleted already";
  EXPECT_EQ(code_von([&] { p.loeschen_pruefen(u.pfad("FL200304.DAT"), Schreibweise::genau); }), 53);

  auto neu = p.oeffnen(u.pfad("FL200304.DAT"), true);  // the name free again
  ASSERT_NE(neu, nullptr);
  EXPECT_EQ(geoeffnet(neu.get()), "inhalt= angelegt") << "nothing of the deleted file";
  neu->schreiben(0, std::string("neu"));
  neu->schliessen();
  EXPECT_EQ(geoeffnet(p.oeffnen(u.pfad("fl200304.dat"), false).get()),
            "inhalt=neu als FL200304.DAT");
  EXPECT_EQ(namen(u), std::vector<std::string>{"FL200304.DAT"});
  EXPECT_EQ(code_von([&] { p.loeschen_pruefen(u.pfad("FL200304.DAT"), Schreibweise::genau); }), 0);
  p.loeschen(u.pfad("FL200304.DAT"), Schreibweise::genau);
  EXPECT_TRUE(namen(u).empty());
}

// Every entry as spelled on disk, directories too, without "." and "..", whether the directory
// is named with its separator at the end or without; 76 for a directory that is not there.
TYPED_TEST(Dateivertrag, EintraegeWieAufDerPlatte) {
  {
    TypeParam leer;
    EXPECT_TRUE(namen(leer).empty());
  }
  TypeParam u;
  aufbauen(u, {"a.DAT=", "B.DAT=", "weg.DAT=", "sub/", "sub/x.DAT=x"});
  Plattform& p = u.plattform();
  p.oeffnen(u.pfad("neu.DAT"), true);
  p.loeschen(u.pfad("weg.DAT"));
  const std::vector<std::string> erwartet = {"B.DAT", "a.DAT", "neu.DAT", "sub"};
  EXPECT_EQ(namen(u, u.verzeichnis()), erwartet);
  EXPECT_EQ(namen(u, u.verzeichnis() + p.trenner()), erwartet);
  EXPECT_EQ(namen(u, u.pfad("sub")), std::vector<std::string>{"x.DAT"});
  EXPECT_EQ(code_von([&] { p.eintraege(u.pfad("fehlt")); }), 76);
}

std::string zugriffsname(Zugriff z) {
  switch (z) {
    case Zugriff::lesen_schreiben:
      return "lesen_schreiben";
    case Zugriff::nur_schreiben:
      return "nur_schreiben";
    case Zugriff::nur_lesen:
      return "nur_lesen";
  }
  return "?";
}

// Opened as the run opens stam.DAT (created when missing): its access, and what reading four
// bytes, writing "neu" and shortening to four bytes end with.
std::string was_geht(Plattform& p, const std::string& pfad) {
  auto d = p.oeffnen(pfad, true);
  const std::string lesen = ergebnis([&] {
    std::string puffer(4, '-');
    puffer.resize(d->lesen(0, puffer));
    return puffer;
  });
  const int schreiben = code_von([&] { d->schreiben(0, std::string("neu")); });
  const int kuerzen = code_von([&] { d->kuerzen(4); });
  return zugriffsname(d->zugriff()) + " lesen=" + lesen +
         " schreiben=" + std::to_string(schreiben) + " kuerzen=" + std::to_string(kuerzen);
}

// Access refused falls back from read-write to write-only to read-only; a file without any
// write permission (the read-only attribute) is read-only for whoever runs the program, root
// too. Permissions bind root only in the attribute's case, so the others run as a user.
TYPED_TEST(Dateivertrag, FaelltBeiVerweigertemZugriffAufWenigerZurueck) {
  struct Fall {
    const char* was;
    void (TypeParam::*aufbau)(const std::string&);
    Bedingung bedingung;
    bool als_benutzer;
    std::string ergebnis;
    std::string danach;  // the content afterwards; "" when it cannot be read
  };
  const Fall faelle[] = {
      {"voller Zugriff", nullptr, immer, false, "lesen_schreiben lesen=satz schreiben=0 kuerzen=0",
       "neuz"},
      {"schreibgeschuetzt, fuer jeden", &TypeParam::schreibgeschuetzt,
       mit(Faehigkeit::schreibschutz), false, "nur_lesen lesen=satz schreiben=75 kuerzen=75",
       "satz"},
      {"nur Schreibrecht", &TypeParam::nur_schreibbar, mit(Faehigkeit::nur_schreibrecht), true,
       "nur_schreiben lesen=fehler=75 schreiben=0 kuerzen=0", ""},
      {"kein Zugriff", &TypeParam::ohne_zugriff, mit(Faehigkeit::ohne_zugriff), true, "fehler=75",
       ""},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    TypeParam u;
    if (!f.bedingung.gilt(u, f.was)) continue;
    u.datei("stam.DAT", "satz");
    if (f.aufbau) (u.*f.aufbau)("stam.DAT");
    const std::string pfad = u.pfad("stam.DAT");
    const Arbeit arbeit = [&] { return was_geht(u.plattform(), pfad); };
    const std::optional<std::string> e = f.als_benutzer ? u.als_benutzer(arbeit) : ergebnis(arbeit);
    if (!e) FAEL_UEBERSPRINGEN("cannot give up root's rights");
    EXPECT_EQ(*e, f.ergebnis);
    EXPECT_EQ(namen(u), std::vector<std::string>{"stam.DAT"}) << "nothing created";
    if (!f.danach.empty()) {
      EXPECT_EQ(geoeffnet(u.plattform().oeffnen(pfad, false).get()), "inhalt=" + f.danach);
    }
  }
}

// A directory no file may be created in or deleted from refuses both with 75, foreseen.
TYPED_TEST(Dateivertrag, VerzeichnisOhneSchreibrecht) {
  TypeParam u;
  if (!u.kann(Faehigkeit::ohne_zugriff))
    GTEST_SKIP() << TypeParam::name() << ": no directory that refuses creations";
  u.datei("FL200305.DAT", "x");
  u.verzeichnis_ohne_schreibrecht();
  const std::string neu = u.pfad("neu.DAT"), alt = u.pfad("FL200305.DAT");
  const auto e = u.als_benutzer([&] {
    Plattform& p = u.plattform();
    const auto code = [](const std::function<void()>& a) { return std::to_string(code_von(a)); };
    std::string text = geoeffnet(p.oeffnen(neu, false).get());
    text += " anlegen_pruefen=" + code([&] { p.anlegen_pruefen(neu); });
    text += " anlegen=" + ergebnis([&] { return geoeffnet(p.oeffnen(neu, true).get()); });
    text += " loeschen_pruefen=" + code([&] { p.loeschen_pruefen(alt, Schreibweise::genau); });
    text += " loeschen=" + code([&] { p.loeschen(alt); });
    for (const std::string& n : namen(u)) text += " " + n;
    return text;
  });
  if (!e) FAEL_UEBERSPRINGEN("cannot give up root's rights");
  EXPECT_EQ(*e,
            "keine anlegen_pruefen=75 anlegen=fehler=75 loeschen_pruefen=75 loeschen=75 "
            "FL200305.DAT");
}

// A name in the directory that opens no file (a link to nothing) cannot be created: 75, as
// foreseen, and it stays.
TYPED_TEST(Dateivertrag, VerweisInsLeereWirdNichtAngelegt) {
  TypeParam u;
  if (!u.kann(Faehigkeit::verweise)) GTEST_SKIP() << TypeParam::name() << ": no links";
  u.verweis_ins_leere("FL200305.DAT");
  Plattform& p = u.plattform();
  const std::string pfad = u.pfad("FL200305.DAT");
  EXPECT_EQ(p.oeffnen(pfad, false), nullptr);
  EXPECT_EQ(code_von([&] { p.anlegen_pruefen(pfad); }), 75);
  EXPECT_EQ(ergebnis([&] { return geoeffnet(p.oeffnen(pfad, true).get()); }), "fehler=75");
  EXPECT_EQ(namen(u), std::vector<std::string>{"FL200305.DAT"});
}

// Outside the data directory the systems and the in-memory platform change files as anywhere.
// The overlay keeps aside only what is done in its data directory: every change elsewhere is
// refused with 99, never shown as done, and the file stays as it is.
TYPED_TEST(Dateivertrag, AusserhalbDesDatenverzeichnisses) {
  TypeParam u;
  aufbauen(u, {"anderswo/", "anderswo/alt.txt=alt"});
  Plattform& p = u.plattform();
  const std::string alt = u.pfad("anderswo/alt.txt"), neu = u.pfad("anderswo/neu.txt");
  const auto lies = [&](const std::string& pfad) {
    return ergebnis([&] { return geoeffnet(p.oeffnen(pfad, false).get()); });
  };
  EXPECT_EQ(lies(alt), "inhalt=alt");
  if (u.kann(Faehigkeit::aendert_ausserhalb)) {
    auto n = p.oeffnen(neu, true);
    ASSERT_NE(n, nullptr);
    n->schreiben(0, std::string("neu"));
    n->schliessen();
    p.oeffnen(alt, false)->schreiben(0, std::string("ALT"));
    EXPECT_EQ(lies(neu), "inhalt=neu");
    EXPECT_EQ(lies(alt), "inhalt=ALT");
    p.loeschen(alt);
    EXPECT_EQ(lies(alt), "keine");
    EXPECT_EQ(namen(u, u.pfad("anderswo")), std::vector<std::string>{"neu.txt"});
  } else {
    EXPECT_EQ(ergebnis([&] { return geoeffnet(p.oeffnen(neu, true).get()); }), "fehler=99");
    auto a = p.oeffnen(alt, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(code_von([&] { a->schreiben(0, std::string("ALT")); }), 99);
    EXPECT_EQ(code_von([&] { a->kuerzen(0); }), 99);
    EXPECT_EQ(alles_lesen(*a), "alt");
    EXPECT_EQ(code_von([&] { p.loeschen(alt); }), 99);
    EXPECT_EQ(lies(alt), "inhalt=alt");
    EXPECT_EQ(lies(neu), "keine");
    EXPECT_EQ(namen(u, u.pfad("anderswo")), std::vector<std::string>{"alt.txt"});
  }
  EXPECT_EQ(code_von([&] { p.loeschen(u.pfad("anderswo/fehlt.txt")); }), 53);
}

// A file gets another name, replacing a file of that name (the log kept as faelreorg.log.1).
TYPED_TEST(Dateivertrag, BenenntUmUndErsetztDasZiel) {
  TypeParam u;
  aufbauen(u, {"faelreorg.log=neu", "faelreorg.log.1=alt"});
  Plattform& p = u.plattform();
  const int code =
      code_von([&] { p.umbenennen(u.pfad("faelreorg.log"), u.pfad("faelreorg.log.1")); });
  const auto lies = [&](const char* name) {
    return geoeffnet(p.oeffnen(u.pfad(name), false).get());
  };
  if (u.kann(Faehigkeit::umbenennen)) {
    EXPECT_EQ(code, 0);
    EXPECT_EQ(namen(u), std::vector<std::string>{"faelreorg.log.1"});
    EXPECT_EQ(lies("faelreorg.log.1"), "inhalt=neu");
  } else {
    EXPECT_NE(code, 0) << "refused";
    EXPECT_EQ(namen(u), (std::vector<std::string>{"faelreorg.log", "faelreorg.log.1"}));
    EXPECT_EQ(lies("faelreorg.log"), "inhalt=neu");
    EXPECT_EQ(lies("faelreorg.log.1"), "inhalt=alt");
  }
}

}  // namespace
}  // namespace fael::test
