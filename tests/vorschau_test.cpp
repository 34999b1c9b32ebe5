// The preview: it touches nothing, and what it reports is what the run then does.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "frame/lauf.h"
#include "frame/vorschau.h"
#include "testdaten.h"

namespace fael::test {
namespace {

std::vector<std::vector<std::string>> csv_zeilen(const std::string& text) {
  std::vector<std::vector<std::string>> zeilen;
  std::istringstream ein(text);
  for (std::string z; std::getline(ein, z);) {
    std::vector<std::string> felder;
    std::istringstream f(z);
    for (std::string feld; std::getline(f, feld, ',');) felder.push_back(feld);
    if (!z.empty() && z.back() == ',') felder.push_back("");
    zeilen.push_back(felder);
  }
  return zeilen;
}

TEST(Vorschau, BeruehrtNichtsUndNenntJedeAktion) {
  Verzeichnis v({15, 3, 2005});
  v.p.entferne("/daten/qtamain.pbc");
  v.datei("FL200412.DAT", {});
  v.datei("FL200501.DAT", saetze({faelsatz(5, "20050110", "9"), faelsatz(7, "20050120")}));
  const auto vorher = v.p.dateien();
  std::ostringstream aus;
  EXPECT_EQ(vorschau(v.p, aus, Vorschauformat::csv), 0);
  EXPECT_EQ(v.p.dateien(), vorher);  // not even stam.DAT is created
  for (const Operation& o : v.p.protokoll)
    EXPECT_TRUE(o.op == Op::oeffnen || o.op == Op::laenge || o.op == Op::lesen ||
                o.op == Op::schliessen || o.op == Op::eintraege || o.op == Op::sperren)
        << opname(o.op);
  EXPECT_EQ(aus.str(),
            "aktion,datei,quelle,eintrag,intervall,faellig\n"
            "loeschen,FL200412.DAT,,,,\n"
            "loeschen,FL200501.DAT,,,,\n"
            "entfaellt,,FL200501.DAT,5,monatlich,20050110\n"
            "uebertragen,FL200503.DAT,FL200501.DAT,7,monatlich,20050120\n");
  std::ostringstream tabelle;
  vorschau(v.p, tabelle, Vorschauformat::tabelle);
  EXPECT_NE(tabelle.str().find("Summe: 0 neue S\xc3\xa4tze, 1 \xc3\xbc"
                               "bertragen, 1 geschlossene entfallen, 2 Dateien gel\xc3\xb6scht."),
            std::string::npos)
      << tabelle.str();
  EXPECT_NE(tabelle.str().find("qtamain.pbc fehlt"), std::string::npos);
  EXPECT_NE(tabelle.str().find("stam.DAT fehlt"), std::string::npos);
}

// A random directory: entries of every interval, files in the window, past files.
std::unique_ptr<Verzeichnis> zufallsverzeichnis(std::mt19937& z) {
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
  v->datei("stam.DAT", stamdatei(e));
  for (int k = -4; k <= 3; ++k) {
    if (z() % 2) continue;
    int j = jahr, m = monat + k;
    if (m < 1) m += 12, --j;
    if (m > 12) m -= 12, ++j;
    std::vector<Faelsatz> s;
    for (int i = 0, n = int(z() % 4); i < n; ++i)
      s.push_back(faelsatz(int(2 + z() % 12), std::to_string(j * 10000 + m * 100 + 1),
                           z() % 3 ? "0" : "9"));
    Bytes b = saetze(s);
    if (z() % 4 == 0) b.insert(b.end(), z() % 300, 'r');
    v->datei("FL" + std::to_string(j * 100 + m) + ".DAT", b);
  }
  return v;
}

TEST(Vorschau, StimmtMitDemLaufUeberein) {
  std::mt19937 z(4711);
  for (int runde = 0; runde < 200; ++runde) {
    SCOPED_TRACE(runde);
    auto v = zufallsverzeichnis(z);
    std::ostringstream aus;
    ASSERT_EQ(vorschau(v->p, aus, Vorschauformat::csv), 0);
    const auto vorher = v->p.dateien();
    ASSERT_EQ(lauf(v->p), 0);
    const auto nachher = v->p.dateien();

    // What the run appended to each file, as (entry, due date), and what it deleted.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> angehaengt, gemeldet;
    std::set<std::string> geloescht, als_geloescht_gemeldet;
    for (const auto& [pfad, b] : nachher) {
      const auto alt = vorher.find(pfad);
      const std::size_t start =
          alt == vorher.end() ? 0 : alt->second.size() / faellaenge * faellaenge;
      if (alt != vorher.end() && alt->second == b) continue;
      const auto nr = feldwerte(Bytes(b.begin() + std::ptrdiff_t(start), b.end()), stanr);
      const auto d = drehdaten(Bytes(b.begin() + std::ptrdiff_t(start), b.end()));
      for (std::size_t i = 0; i < nr.size(); ++i)
        angehaengt[pfad.substr(7)].emplace_back(nr[i].substr(0, nr[i].find(' ')), d[i]);
    }
    for (const auto& [pfad, b] : vorher)
      if (!nachher.count(pfad)) geloescht.insert(pfad.substr(7));
    for (const auto& f : csv_zeilen(aus.str())) {
      if (f[0] == "neu" || f[0] == "uebertragen") gemeldet[f[1]].emplace_back(f[3], f[5]);
      if (f[0] == "loeschen") als_geloescht_gemeldet.insert(f[1]);
    }
    EXPECT_EQ(gemeldet, angehaengt);
    EXPECT_EQ(als_geloescht_gemeldet, geloescht);
  }
}

}  // namespace
}  // namespace fael::test
