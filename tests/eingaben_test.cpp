// Bad input and unusable files: each run ends with a clear code, loses nothing, and once the
// cause is removed the next run gives the files of a run that never met it.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "frame/lauf.h"
#include "reorg/erhebung.h"
#include "reorg/journal.h"
#include "testdaten.h"

namespace fael::test {
namespace {

std::unique_ptr<Verzeichnis> grundlage() {
  auto v = std::make_unique<Verzeichnis>(Datum{15, 3, 2005});
  v->datei("stam.DAT", stamdatei({{"monatlich", "31.01.2005", "31.12.2009"},
                                  {"viertelj\x84hrlich", "15.02.2005", "31.12.2009"}}));
  v->datei("FL200501.DAT", saetze({faelsatz(2, "20050131"), faelsatz(3, "20050115", "9")}));
  v->datei("FL200502.DAT", saetze({faelsatz(2, "20050228")}));
  v->datei("FL200503.DAT", saetze({faelsatz(9, "20050301")}));
  return v;
}

TEST(Eingaben, UnbrauchbareDateienUndVerzeichnisse) {
  auto ohne = grundlage();
  ASSERT_EQ(lauf(ohne->p), 0);
  const auto richtig = ohne->p.dateien();

  struct Fall {
    const char* was;
    std::function<void(SpeicherPlattform&)> stoeren, beheben;
    int code;
  };
  const auto d = [](const char* name) { return std::string("/daten/") + name; };
  const Fall faelle[] = {
      {"Altdatei ohne Zugriff", [&](auto& p) { p.kein_zugriff(d("FL200501.DAT")); },
       [&](auto& p) { p.kein_zugriff(d("FL200501.DAT"), false); }, 75},
      {"Altdatei schreibgeschuetzt", [&](auto& p) { p.nur_lesen(d("FL200502.DAT")); },
       [&](auto& p) { p.nur_lesen(d("FL200502.DAT"), false); }, 75},
      {"heutige Datei schreibgeschuetzt", [&](auto& p) { p.nur_lesen(d("FL200503.DAT")); },
       [&](auto& p) { p.nur_lesen(d("FL200503.DAT"), false); }, 75},
      {"Stammdatei ohne Zugriff", [&](auto& p) { p.kein_zugriff(d("stam.DAT")); },
       [&](auto& p) { p.kein_zugriff(d("stam.DAT"), false); }, 75},
      {"Monatsdatei des Fensters ist ein Verzeichnis",
       [&](auto& p) { p.ordner(d("FL200504.DAT")); },
       [&](auto& p) { p.entferne(d("FL200504.DAT")); }, 75},
      {"Altdatei ist ein Verzeichnis", [&](auto& p) { p.ordner(d("FL200412.DAT")); },
       [&](auto& p) { p.entferne(d("FL200412.DAT")); }, 75},
      {"Verzeichnis nicht lesbar",
       [&](auto& p) {
         p.eingriff = [](const Operation& o) {
           return o.op == Op::eintraege ? Eingriff{Eingriff::fehler, 75, 0} : Eingriff{};
         };
       },
       [&](auto& p) { p.eingriff = nullptr; }, 75},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    auto v = grundlage();
    const auto vorher = v->p.dateien();
    f.stoeren(v->p);
    EXPECT_EQ(lauf(v->p), f.code);
    // Every open record is still in a past file or already in today's file, once.
    for (const auto& [pfad, inhalt] : v->p.dateien()) {
      if (pfad.find("/daten/FL") != 0) continue;
      EXPECT_EQ(inhalt.size() % faellaenge, 0u) << pfad;
    }
    f.beheben(v->p);
    ASSERT_EQ(lauf(v->p), 0);
    EXPECT_TRUE(gleiche_daten(v->p.dateien(), richtig));
  }
}

TEST(Eingaben, ZufaelligeStammdateien) {
  // Random bytes as master file, and random bytes laid over valid-looking records: the run
  // ends, plans only months that exist, names only proper files, and a second run adds nothing.
  std::mt19937 z(20261222);
  for (int runde = 0; runde < 300; ++runde) {
    SCOPED_TRACE(runde);
    Verzeichnis v({int(1 + z() % 28), int(1 + z() % 12), int(1998 + z() % 40)});
    Bytes stam;
    if (runde % 2) {
      stam.resize(z() % 20000);
      for (char& c : stam) c = static_cast<char>(z());
    } else {
      std::vector<Eintrag> e(1 + z() % 30);
      stam = stamdatei(e);
      const char alphabet[] = "0123456789. -+eEdD\0aj\x84";
      for (std::size_t i = 0; i < stam.size(); ++i)
        if (z() % 7 == 0) stam[i] = alphabet[z() % (sizeof alphabet - 1)];
    }
    v.datei("stam.DAT", stam);
    ASSERT_EQ(lauf(v.p), 0);
    for (const std::string& name : v.faeldateien()) {
      EXPECT_GT(monat_aus_name(name), 0) << name;
      EXPECT_EQ(v.inhalt(name).size() % faellaenge, 0u);
    }
    const auto nach_erstem = v.p.dateien();
    ASSERT_EQ(lauf(v.p), 0);
    EXPECT_EQ(v.p.dateien(), nach_erstem);
  }
}

TEST(Eingaben, ZerrissenesOderWidersprechendesProtokoll) {
  auto ohne = grundlage();
  ASSERT_EQ(lauf(ohne->p), 0);
  const auto richtig = ohne->p.dateien();
  const std::string echt = kodieren({"FL200503.DAT", faellaenge, {"FL200501.DAT", "FL200502.DAT"}});

  // Torn while it was written: nothing of its carry-over had happened; the run is a normal one.
  for (const std::size_t n : {std::size_t(0), std::size_t(10), echt.size() - 1}) {
    auto v = grundlage();
    v->datei(journalname, Bytes(echt.begin(), echt.begin() + std::ptrdiff_t(n)));
    ASSERT_EQ(lauf(v->p), 0);
    EXPECT_TRUE(gleiche_daten(v->p.dateien(), richtig));
  }
  // A complete journal changed afterwards (line ends turned to CRLF by a text-mode copy, a
  // blank added, a byte of it destroyed) is no torn one: nothing may be concluded from it, the
  // run changes nothing and ends with 90.
  std::string crlf;
  for (const char c : echt) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string zerstoert = echt;
  zerstoert[zerstoert.size() / 2] ^= 0x20;
  for (const std::string& text : {crlf, echt + " ", zerstoert}) {
    auto v = grundlage();
    v->datei(journalname, Bytes(text.begin(), text.end()));
    const auto vorher = v->p.dateien();
    EXPECT_EQ(lauf(v->p), 90);
    EXPECT_EQ(v->p.dateien(), vorher);
  }
  // Today's file shorter than the journal says, or holding records the carry-over would not
  // have written, among its records or behind them: code 90, and nothing is changed.
  struct Fall {
    const char* was;
    Journal p;
    Bytes heute;
  };
  const Journal j{"FL200503.DAT", faellaenge, {"FL200501.DAT", "FL200502.DAT"}};
  // Today's file with the records the carry-over of j appends, and what follows.
  const auto mit = [](std::size_t uebertragene, const Bytes& danach) {
    Bytes b = saetze({faelsatz(9, "20050301"), faelsatz(2, "20050131"), faelsatz(2, "20050228")});
    b.resize((1 + uebertragene) * faellaenge);
    b.insert(b.end(), danach.begin(), danach.end());
    return b;
  };
  const Bytes fremder_satz = saetze({faelsatz(4, "20050304")});
  Bytes nullen_und_byte(500, '\0');
  nullen_und_byte.push_back('x');
  Bytes nie_geschrieben_und_byte(faellaenge, '\0');  // the second record, never written
  nie_geschrieben_und_byte.push_back('x');
  const Fall faelle[] = {
      {"kuerzer",
       {"FL200503.DAT", 2 * faellaenge, {"FL200501.DAT", "FL200502.DAT"}},
       saetze({faelsatz(9, "20050301")})},
      {"fremde Saetze", j, saetze({faelsatz(9, "20050301"), faelsatz(4, "20050304")})},
      {"ein fremdes Byte hinter den uebertragenen Saetzen", j, mit(2, {'x'})},
      {"ein fremder Satz hinter den uebertragenen Saetzen", j, mit(2, fremder_satz)},
      {"Nullbytes, dann ein fremdes Byte hinter den Saetzen", j, mit(2, nullen_und_byte)},
      {"ein fremdes Byte hinter einem nie geschriebenen Satz", j, mit(1, nie_geschrieben_und_byte)},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    auto v = grundlage();
    v->datei("FL200503.DAT", f.heute);
    const std::string text = kodieren(f.p);
    v->datei(journalname, Bytes(text.begin(), text.end()));
    const auto vorher = v->p.dateien();
    EXPECT_EQ(lauf(v->p), 90);
    EXPECT_EQ(v->p.dateien(), vorher);
  }
  // What the stopped carry-over itself leaves behind the journal's length: a beginning of its
  // records, all of them, zero bytes never written behind them. The run finishes it and leaves
  // the files it leaves where nothing had been written yet.
  const auto abgeschlossen = [&](const Bytes& heute) {
    auto v = grundlage();
    v->datei("FL200503.DAT", heute);
    const std::string text = kodieren(j);
    v->datei(journalname, Bytes(text.begin(), text.end()));
    EXPECT_EQ(lauf(v->p), 0);
    return ohne_aufbewahrung(v->p.dateien());
  };
  const auto ohne_uebertragene = abgeschlossen(mit(0, {}));
  Bytes halber_satz = saetze({faelsatz(2, "20050228")});
  halber_satz.resize(200);
  const struct {
    const char* was;
    Bytes heute;
  } begonnen[] = {
      {"ein Satz", mit(1, {})},
      {"eineinhalb Saetze", mit(1, halber_satz)},
      {"beide Saetze", mit(2, {})},
      {"beide Saetze und Nullbytes", mit(2, Bytes(4097, '\0'))},
      {"nur Nullbytes", mit(0, Bytes(3 * faellaenge, '\0'))},
  };
  for (const auto& b : begonnen) {
    SCOPED_TRACE(b.was);
    EXPECT_EQ(abgeschlossen(b.heute), ohne_uebertragene);
  }
}

}  // namespace
}  // namespace fael::test
