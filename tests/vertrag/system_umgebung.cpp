/*
 * Runs the contract on the real file system. The constructor makes a scratch directory with a
 * random name, enters it and creates the platform; the destructor drops the platform, goes back
 * and deletes the directory. Set-up and bestand() use the standard library instead of the
 * platform, so that they stay independent of what is tested. A second holder of the lock is a
 * thread on Windows and a forked child elsewhere, and it reports back through a promise or a pipe.
 * The file system is probed once per process, and kann draws on the result.
 */
#include "vertrag/system_umgebung.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "platform/system.h"

#if defined(_WIN32)
#include <cstdlib>
#include <future>
#include <thread>
#else
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fael::test {

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
// Found before any test changes the current directory.
const fs::path testprogramm = fs::absolute(__argv[0]);
#endif

// An unreadable file gives a marker instead of an error, so bestand() can still list a directory
// after ohne_zugriff.
std::string lies(const fs::path& pfad) {
  std::ifstream datei(pfad, std::ios::binary);
  if (!datei) return "<unlesbar>";
  return {std::istreambuf_iterator<char>(datei), std::istreambuf_iterator<char>()};
}

// What the file system of the scratch directories can hold, tried once in a directory of its
// own.
struct Eigenschaften {
  bool schreibweisen_getrennt;  // two spellings of one name are two files
  bool schreibschutz;           // the read-only attribute keeps this user from writing (Windows)
};

const Eigenschaften& eigenschaften() {
  static const Eigenschaften e = [] {
    std::random_device zufall;
    const fs::path dir = fs::temp_directory_path() / ("faelprobe-" + std::to_string(zufall()));
    fs::create_directory(dir);
    std::ofstream(dir / "probe.dat").put('x');
    // Only probe.dat was created. If PROBE.DAT is found as well, the file system ignores letter
    // case and schreibweisen_getrennt becomes false.
    Eigenschaften e{!fs::exists(dir / "PROBE.DAT"), true};
    fs::permissions(dir / "probe.dat", fs::perms::owner_write, fs::perm_options::remove);
    // Mode r+b needs write access but neither creates nor empties the file, so an open that
    // succeeds shows that the removed permission does not bind this user.
    std::FILE* f = std::fopen((dir / "probe.dat").string().c_str(), "r+b");
    if (f != nullptr) {
      e.schreibschutz = false;
      std::fclose(f);
    }
    fs::permissions(dir / "probe.dat", fs::perms::owner_write, fs::perm_options::add);
    fs::remove_all(dir);
    return e;
  }();
  return e;
}

#if defined(_WIN32)
// Another run is another platform in a thread of its own, whose handle keeps the directory.
class Fadenlauf final : public AndererLauf {
 public:
  Fadenlauf(const std::string& verzeichnis, bool geteilt)
      : gesperrt_(gesperrt_versprochen_.get_future()),
        faden_([this, verzeichnis, geteilt, frei = freigabe_.get_future()] {
          auto p = system_plattform();
          bool ok = false;
          try {
            ok = p->sperren(verzeichnis, geteilt);
          } catch (const Fehler&) {
          }
          // Set after a Fehler too, so that haelt() learns of the failure at once. p stays alive
          // through the wait below, and with it the lock.
          gesperrt_versprochen_.set_value(ok);
          frei.wait();
        }) {}
  ~Fadenlauf() override {
    freigabe_.set_value();
    faden_.join();
  }
  bool haelt() override {
    return gesperrt_.wait_for(std::chrono::seconds(20)) == std::future_status::ready &&
           gesperrt_.get();
  }

 private:
  std::promise<bool> gesperrt_versprochen_;
  std::future<bool> gesperrt_;
  std::promise<void> freigabe_;
  // Declared last because members are built in this order: the promises must exist before the
  // thread starts to use them.
  std::thread faden_;
};
#else
// Another run is a child process with a platform of its own; it holds the lock until it ends.
class Kindlauf final : public AndererLauf {
 public:
  Kindlauf(const std::string& verzeichnis, bool geteilt) {
    // One byte through gesperrt reports the lock to the parent; closing freigabe is the sign to
    // end. When a pipe cannot be made, the descriptors stay -1 and haelt() answers false.
    int gesperrt[2], freigabe[2];
    if (::pipe(gesperrt) != 0) return;
    if (::pipe(freigabe) != 0) {
      ::close(gesperrt[0]);
      ::close(gesperrt[1]);
      return;
    }
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::alarm(30);
      ::close(gesperrt[0]);
      ::close(freigabe[1]);
      auto p = system_plattform();
      try {
        if (!p->sperren(verzeichnis, geteilt)) ::_exit(2);
      } catch (...) {
        ::_exit(2);
      }
      char c = 'g';
      if (::write(gesperrt[1], &c, 1) != 1 || ::read(freigabe[0], &c, 1) < 0) ::_exit(3);
      ::_exit(0);
    }
    ::close(gesperrt[1]);
    ::close(freigabe[0]);
    gesperrt_ = gesperrt[0];
    freigabe_ = freigabe[1];
  }
  ~Kindlauf() override {
    if (freigabe_ >= 0) ::close(freigabe_);  // the child reads the end and ends
    if (gesperrt_ >= 0) ::close(gesperrt_);
    // Only after freigabe_ is closed: the child blocks in its read until then, and waiting first
    // would last until its alarm.
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool haelt() override {
    pollfd p{gesperrt_, POLLIN, 0};
    char c = '-';
    // A child that failed to lock has closed its end by exiting, so poll returns 1 but read gives
    // 0, and the answer is false without the full wait.
    return gesperrt_ >= 0 && ::poll(&p, 1, 20'000) == 1 && ::read(gesperrt_, &c, 1) == 1 &&
           c == 'g';
  }

 private:
  pid_t pid_ = -1;
  int gesperrt_ = -1, freigabe_ = -1;
};
#endif

}  // namespace

SystemUmgebung::SystemUmgebung() : vorher_(fs::current_path()) {
  std::random_device zufall;
  dir_ = fs::temp_directory_path() / ("faelvertrag-" + std::to_string(zufall()));
  fs::create_directory(dir_);
  dir_ = fs::canonical(dir_);
  // A child that has given up root's rights works in it too.
  fs::permissions(dir_, fs::perms::all);
  verzeichnis_ = dir_.string();
  fs::current_path(dir_);
  plattform_ = system_plattform();
}

SystemUmgebung::~SystemUmgebung() {
  plattform_.reset();  // its locks with it
  fs::current_path(vorher_);
  std::error_code ec;
  // Set-up may have taken rights away, from the directory itself too. They come back first, since
  // entries of a directory without write permission cannot be deleted on POSIX. Links are passed
  // over because permissions() would follow them to their target.
  fs::permissions(dir_, fs::perms::all, ec);
  for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
    if (!fs::is_symlink(e.symlink_status(ec)))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(dir_, ec);
}

fs::path SystemUmgebung::ort(std::string_view name) const { return dir_ / fs::path(name); }

std::string SystemUmgebung::pfad(std::string_view name) const {
  std::string pfad = verzeichnis_ + plattform_->trenner() + std::string(name);
  for (char& c : pfad)
    if (c == '/') c = plattform_->trenner();
  return pfad;
}

bool SystemUmgebung::kann(Faehigkeit f) const {
  switch (f) {
    case Faehigkeit::zwei_schreibweisen:
    case Faehigkeit::genau_nur_diese_schreibweise:
      return eigenschaften().schreibweisen_getrennt;
#if defined(_WIN32)
    // On POSIX the platform holds the attribute itself, for root too.
    case Faehigkeit::schreibschutz:
      return eigenschaften().schreibschutz;
    case Faehigkeit::nur_schreibrecht:
    case Faehigkeit::ohne_zugriff:
    case Faehigkeit::verweise:
      return false;
#endif
    case Faehigkeit::nur_geteilt_gesperrt:
    case Faehigkeit::aenderungen_beiseite:
    case Faehigkeit::uebergabe_kehrt_zurueck:
      return false;
    default:
      return true;
  }
}

void SystemUmgebung::datei(const std::string& name, std::string_view inhalt) {
  std::ofstream(ort(name), std::ios::binary).write(inhalt.data(), std::ssize(inhalt));
}

void SystemUmgebung::ordner(const std::string& name) { fs::create_directories(ort(name)); }

void SystemUmgebung::schreibgeschuetzt(const std::string& name) {
  using P = fs::perms;
  fs::permissions(ort(name), P::owner_read | P::group_read | P::others_read);
}

void SystemUmgebung::nur_schreibbar(const std::string& name) {
  using P = fs::perms;
  fs::permissions(ort(name), P::owner_write | P::group_write | P::others_write);
}

void SystemUmgebung::ohne_zugriff(const std::string& name) {
  fs::permissions(ort(name), fs::perms::none);
}

void SystemUmgebung::verzeichnis_ohne_schreibrecht() {
  using P = fs::perms;
  // Execute stays, so that files inside can still be reached by name while none can be created or
  // deleted.
  fs::permissions(dir_, P::owner_read | P::owner_exec | P::group_read | P::group_exec |
                            P::others_read | P::others_exec);
}

void SystemUmgebung::verweis_ins_leere(const std::string& name) {
  fs::create_symlink(dir_ / "gibt-es-nicht", ort(name));
}

void SystemUmgebung::geschrieben(const std::string& name, Datum am) {
  // Noon local time: the date stays the same in every time zone offset of a day's half.
  std::tm t{};
  // tm counts years from 1900 and months from 0: 15.3.2005 becomes 105, 2 and 15.
  t.tm_year = am.jahr - 1900;
  t.tm_mon = am.monat - 1;
  t.tm_mday = am.tag;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  const auto zeit = std::chrono::system_clock::from_time_t(std::mktime(&t));
  fs::last_write_time(ort(name), std::chrono::file_clock::from_sys(zeit));
}

void SystemUmgebung::programm(const std::string& name) {
#if defined(_WIN32)
  fs::copy_file(testprogramm, ort(name));
#else
  datei(name, "#!/bin/sh\nexit 0\n");
  fs::permissions(ort(name), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
#endif
}

void SystemUmgebung::kein_programm(const std::string& name) {
  datei(name, "kein Programm\n");
  // Executable, so that only its content tells that it is no program.
  fs::permissions(ort(name), fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add);
}

std::unique_ptr<AndererLauf> SystemUmgebung::anderer_lauf(bool geteilt) {
#if defined(_WIN32)
  return std::make_unique<Fadenlauf>(verzeichnis_, geteilt);
#else
  return std::make_unique<Kindlauf>(verzeichnis_, geteilt);
#endif
}

std::optional<std::string> SystemUmgebung::als_benutzer(const Arbeit& arbeit) {
#if defined(_WIN32)
  return ergebnis(arbeit);
#else
  // Without root, permissions bind this process already, so no child is needed. With it, arbeit
  // runs in a copy of the process: what it does to files remains, what it changes in memory is
  // lost, and only its text comes back.
  if (::geteuid() != 0) return ergebnis(arbeit);
  int rohr[2];
  if (::pipe(rohr) != 0) return "pipe";
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(20);
    ::close(rohr[0]);
    std::string text = "kein-benutzerwechsel";
    // Group first: once the user id is given up, the process may no longer change its group.
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
      try {
        text = ergebnis(arbeit);
      } catch (...) {
        text = "ausnahme";
      }
    }
    const bool ganz = ::write(rohr[1], text.data(), text.size()) == std::ssize(text);
    ::_exit(ganz ? 0 : 3);
  }
  ::close(rohr[1]);
  // Read to the end before waitpid, since a child blocked on a full pipe could not finish. If the
  // alarm ends it before it writes, the text is empty.
  std::string text;
  char puffer[256];
  ssize_t n;
  while ((n = ::read(rohr[0], puffer, sizeof puffer)) > 0) text.append(puffer, n);
  ::close(rohr[0]);
  ::waitpid(pid, nullptr, 0);
  if (text == "kein-benutzerwechsel") return std::nullopt;
  return text;
#endif
}

Bestand SystemUmgebung::bestand() const {
  Bestand b;
  for (const auto& e : fs::recursive_directory_iterator(dir_)) {
    // generic_string() puts a slash between folders on every system, so names have the form
    // sub/x.DAT on Windows too.
    const std::string name = fs::relative(e.path(), dir_).generic_string();
    // symlink_status does not follow links, so one that leads nowhere is still recognised as a
    // link.
    const fs::file_status s = e.symlink_status();
    b[name] = fs::is_symlink(s) ? "<verweis>" : fs::is_directory(s) ? "<ordner>" : lies(e.path());
  }
  return b;
}

}  // namespace fael::test
