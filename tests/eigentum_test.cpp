// Files the program creates belong to those whose data they are: the owner, group and
// permissions of stam.DAT (or of the directory while there is none), whoever runs it and
// whatever its umask. In memory: every creation of a run names the model. For real (root, and
// setpriv for the user): a run as root in a directory of another user, then that user's run in
// the next month, and the permissions under every umask.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>

#include "files/sperrdatei.h"
#include "frame/lauf.h"
#include "reorg/journal.h"
#include "testdaten.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>

#include "prozess.h"
#include "streng.h"
#endif

namespace fael::test {
namespace {

TEST(Eigentum, JedeAngelegteDateiNachDemVorbild) {
  const std::string stam = "4711:4712 0660", ordner = "4711:4711 2770";
  auto v = std::make_unique<Verzeichnis>(Datum{15, 3, 2005});
  v->datei("STAM.DAT", stamdatei({{"monatlich", "31.01.2005", "31.12.2009"}}));
  v->datei("FL200502.DAT", saetze({faelsatz(4, "20050216")}));
  v->p.eigentum("/daten", ordner);
  v->p.eigentum("/daten/STAM.DAT", stam);
  // Stopped once the journal is written: the lock file, the journal and the planned files are
  // there, each created by the run.
  v->p.eingriff = [](const Operation& o) {
    return o.op == Op::sichern && o.pfad == "/daten/faelreorg.jrn" ? Eingriff{Eingriff::abbruch}
                                                                   : Eingriff{};
  };
  EXPECT_THROW(lauf(v->p), Abbruch);
  v->p.eingriff = nullptr;
  for (const std::string& name : {std::string(sperrname), std::string(journalname),
                                  std::string("FL200503.DAT"), std::string("FL200603.DAT")}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(v->gibt(name));
    EXPECT_EQ(v->p.eigentum_von("/daten/" + name), stam);
  }
  // Without stam.DAT, the directory is the model, of stam.DAT too.
  auto leer = std::make_unique<Verzeichnis>(Datum{15, 3, 2005});
  leer->p.eigentum("/daten", ordner);
  ASSERT_EQ(lauf(leer->p), 0);
  ASSERT_TRUE(leer->gibt("stam.DAT"));
  EXPECT_EQ(leer->p.eigentum_von("/daten/stam.DAT"), ordner);
}

#if !defined(_WIN32)

constexpr char stichtag[] = "2026-12-22";

bool setpriv_da() {
  return bash("setpriv --reuid=4711 --regid=4711 --clear-groups true").status == 0;
}

struct Besitz {
  unsigned uid, gid, modus;
  bool operator==(const Besitz&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Besitz& b) {
  return o << b.uid << ":" << b.gid << " " << std::oct << b.modus << std::dec;
}

Besitz besitz(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return {0, 0, 0};
  return {st.st_uid, st.st_gid, static_cast<unsigned>(st.st_mode & 07777)};
}

// Every data file of the directory with its owner, group and permissions.
// Of every entry, also in the undo's kept folder. A folder stands as the file it would be: it
// may besides be entered by whoever may read it, and is shown without those bits when it is.
std::map<std::string, Besitz> besitz_der_dateien(const fs::path& v) {
  std::map<std::string, Besitz> b;
  for (const auto& e : fs::recursive_directory_iterator(v)) {
    if (e.path().filename() == "qtamain.pbc") continue;
    Besitz x = besitz(e.path());
    if (e.is_directory() && (x.modus & 0111) == ((x.modus & 0444) >> 2)) x.modus &= ~0111u;
    b[fs::relative(e.path(), v).string()] = x;
  }
  return b;
}

// Runs the program in the directory on the day, as root or (with als) as another user.
Ergebnis lauf_am(const fs::path& v, const std::string& tag, const std::string& als,
                 const std::string& umask, const std::string& optionen = "") {
  return bash("cd " + in_anfuehrung(v.string()) + " && umask " + umask + " && " + als +
              " faketime " + in_anfuehrung(tag + " 12:00:00") + " " + in_anfuehrung(programm) +
              " --no-menu " + optionen);
}

class EigentumEcht : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) FAEL_UEBERSPRINGEN("nur als root (Dateien eines anderen Benutzers)");
    if (!setpriv_da()) FAEL_UEBERSPRINGEN("setpriv fehlt");
    if (bash("faketime -f '+0d' true").status != 0) FAEL_UEBERSPRINGEN("faketime fehlt");
    // The user must reach the program and the directory.
    if (bash("setpriv --reuid=4711 --regid=4711 --clear-groups test -x " + in_anfuehrung(programm))
            .status != 0)
      FAEL_UEBERSPRINGEN("das Programm ist für einen anderen Benutzer nicht erreichbar");
    ::chmod(v_.pfad().c_str(), 0770);
  }
  // The sample of the day, owned by uid:gid, stam.DAT with the mode (the month files may be
  // written by their owner, or they would be read-only for the run).
  void beispiel_fuer(const std::string& besitzer, const std::string& modus) {
    beispiel(v_.pfad(), stichtag);
    ASSERT_EQ(
        bash("cd " + in_anfuehrung(v_.pfad().string()) + " && chown -R " + besitzer +
             " . && chmod 0660 FL*.DAT && chmod " + modus + " stam.DAT && chmod 0770 . qtamain.pbc")
            .status,
        0);
  }
  Arbeitsverzeichnis v_;
};

// A nightly run as root, then the users' own run next month: before, the files root created
// were root's 0644 and the users' run ended with 75.
TEST_F(EigentumEcht, AlsRootDannAlsBenutzerImNaechstenMonat) {
  beispiel_fuer("4711:4711", "0660");
  const Besitz soll{4711, 4711, 0660};
  const auto vorher = inhalt(v_.pfad());
  const Ergebnis root = lauf_am(v_.pfad(), stichtag, "", "022");
  ASSERT_EQ(root.status, 0) << root.ausgabe;
  ASSERT_TRUE(fs::exists(v_ / "FL202712.DAT"));
  for (const auto& [name, b] : besitz_der_dateien(v_.pfad())) EXPECT_EQ(b, soll) << name;
  // The users can take the nightly run back themselves: its kept folder and record are theirs.
  const std::string als_benutzer = "setpriv --reuid=4711 --regid=4711 --clear-groups ";
  const Ergebnis zurueck = bash("cd " + in_anfuehrung(v_.pfad().string()) + " && " +
                                als_benutzer + in_anfuehrung(programm) + " --undo");
  ASSERT_EQ(zurueck.status, 0) << zurueck.ausgabe;
  EXPECT_EQ(inhalt(v_.pfad()), vorher);
  ASSERT_EQ(lauf_am(v_.pfad(), stichtag, "", "022").status, 0);
  const Ergebnis benutzer =
      lauf_am(v_.pfad(), "2027-01-05", "setpriv --reuid=4711 --regid=4711 --clear-groups", "077");
  ASSERT_EQ(benutzer.status, 0) << benutzer.ausgabe;
  EXPECT_TRUE(fs::exists(v_ / "FL202801.DAT"));
  EXPECT_FALSE(fs::exists(v_ / "FL202612.DAT"));
  for (const auto& [name, b] : besitz_der_dateien(v_.pfad())) EXPECT_EQ(b, soll) << name;
}

// What a new file gets, by who runs the program: root gives it away; a user keeps it (the
// model's owner or another member of its group) but gives it the group where they belong to
// it; the mode follows the model whatever the umask, and a model without write permission
// still gives the owner write permission.
TEST_F(EigentumEcht, RechteNachDemVorbild) {
  struct Fall {
    const char* was;
    std::string besitzer, modus, als, umask;
    Besitz soll;
  };
  const std::string benutzer = "setpriv --reuid=4711 --regid=4711 ";
  const Fall faelle[] = {
      {"root, umask 077", "4711:4712", "0664", "", "077", {4711, 4712, 0664}},
      {"Benutzer in der Gruppe",
       "4711:4712",
       "0660",
       benutzer + "--groups=4712",
       "077",
       {4711, 4712, 0660}},
      {"Benutzer nicht in der Gruppe",
       "4711:4712",
       "0640",
       benutzer + "--clear-groups",
       "027",
       {4711, 4711, 0640}},
      {"ein anderer Benutzer der Gruppe",
       "4711:4712",
       "0660",
       "setpriv --reuid=4713 --regid=4713 --groups=4712",
       "077",
       {4713, 4712, 0660}},
      {"schreibgeschützte Stammdatei", "4711:4711", "0444", "", "022", {4711, 4711, 0644}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    fs::remove_all(v_.pfad());
    fs::create_directories(v_.pfad());
    beispiel_fuer(f.besitzer, f.modus);
    const std::set<std::string> vorher = [&] {
      std::set<std::string> n;
      for (const auto& [name, b] : besitz_der_dateien(v_.pfad())) n.insert(name);
      return n;
    }();
    const Ergebnis e = lauf_am(v_.pfad(), stichtag, f.als, f.umask);
    ASSERT_EQ(e.status, 0) << e.ausgabe;
    int neu = 0;
    for (const auto& [name, b] : besitz_der_dateien(v_.pfad())) {
      // A past file kept for an undo is the file moved, as it was.
      if (vorher.contains(name) || name.ends_with(".ALT")) continue;
      ++neu;
      EXPECT_EQ(b, f.soll) << name;
    }
    EXPECT_GT(neu, 0);
  }
  // A directory without data files is the model itself, without execute permissions.
  fs::remove_all(v_.pfad());
  fs::create_directories(v_.pfad());
  ASSERT_EQ(bash("chown 4711:4712 " + in_anfuehrung(v_.pfad().string()) + " && chmod 2770 " +
                 in_anfuehrung(v_.pfad().string()))
                .status,
            0);
  const Ergebnis e = lauf_am(v_.pfad(), stichtag, "", "077");
  ASSERT_EQ(e.status, 0) << e.ausgabe;
  EXPECT_EQ(besitz(v_ / "stam.DAT"), (Besitz{4711, 4712, 0660}));
}

// One log written by several users: the start script as each workstation's user, the nightly
// run as the data's owner. A log the program creates takes owner, group and permissions from
// its directory, so that each of them can append to it: the data's owner's directory with group
// write (setgid, as README's recipe makes it, or not), whoever creates the log.
TEST_F(EigentumEcht, EinProtokollFuerAlleBenutzer) {
  struct Fall {
    const char* was;
    std::string ordnermodus, zuerst;
    Besitz soll;
  };
  const std::string eigentuemer = "setpriv --reuid=4711 --regid=4711 --clear-groups",
                    kollegin = "setpriv --reuid=4713 --regid=4713 --groups=4711";
  const Fall faelle[] = {
      {"setgid-Verzeichnis, zuerst eine Benutzerin", "2770", kollegin, {4713, 4711, 0660}},
      {"Verzeichnis ohne setgid, zuerst eine Benutzerin", "0770", kollegin, {4713, 4711, 0660}},
      {"zuerst der Eigentümer", "2770", eigentuemer, {4711, 4711, 0660}},
      {"zuerst root", "2770", "", {4711, 4711, 0660}},
  };
  beispiel_fuer("4711:4711", "0660");
  Arbeitsverzeichnis protokolle;
  const fs::path log = protokolle / "faelreorg.log";
  const std::string option = "--log=" + in_anfuehrung(log.string()) + " --log-max=0";
  ::chmod(protokolle.pfad().c_str(), 0755);
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    fs::remove(log);
    ASSERT_EQ(bash("chown 4711:4711 " + in_anfuehrung(protokolle.pfad().string()) + " && chmod " +
                   f.ordnermodus + " " + in_anfuehrung(protokolle.pfad().string()))
                  .status,
              0);
    const Ergebnis erster = lauf_am(v_.pfad(), stichtag, f.zuerst, "022", option);
    ASSERT_EQ(erster.status, 0) << erster.ausgabe;
    EXPECT_EQ(erster.ausgabe.find("Warnung"), std::string::npos) << erster.ausgabe;
    EXPECT_EQ(besitz(log), f.soll);
    // Then the others, each appending its record.
    for (const std::string& als : {eigentuemer, kollegin}) {
      const Ergebnis danach = lauf_am(v_.pfad(), stichtag, als, "077", option);
      ASSERT_EQ(danach.status, 0) << danach.ausgabe;
      EXPECT_EQ(danach.ausgabe.find("Warnung"), std::string::npos) << als << ": " << danach.ausgabe;
    }
    EXPECT_EQ(besitz(log), f.soll);
  }
}

#endif  // !_WIN32

}  // namespace
}  // namespace fael::test
