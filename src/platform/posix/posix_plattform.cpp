#include "platform/posix/posix_plattform.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <set>
#include <utility>

#include "platform/posix/eigentum.h"
#include "platform/posix/fehlercode.h"
#include "platform/posix/namen.h"
#include "platform/posix/posix_datei.h"
#include "platform/posix/prozess.h"
#include "platform/posix/signale.h"
#include "platform/posix/terminal_bildschirm.h"
#include "platform/system.h"
#include "platform/zeilen_bildschirm.h"

namespace fael {

std::unique_ptr<Plattform> system_plattform() { return std::make_unique<posix::PosixPlattform>(); }

}  // namespace fael

namespace fael::posix {

namespace {

struct Geoeffnet {
  int fd;
  Zugriff zugriff;
  int fehler;  // errno when fd is -1
};

int oeffne(const std::string& pfad, int flags, mode_t modus = 0) {
  int fd;
  do {
    fd = ::open(pfad.c_str(), flags | O_CLOEXEC, modus);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// An ordinary file without any write permission: the PC's read-only attribute, as data
// copied from DOS carry it. It is read-only for everyone, root included.
bool ohne_schreibrecht(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Read-write, then write-only, then read-only, as long as access is refused.
Geoeffnet oeffne_mit_rueckfall(const std::string& pfad) {
  constexpr std::pair<int, Zugriff> versuche[] = {{O_RDWR, Zugriff::lesen_schreiben},
                                                  {O_WRONLY, Zugriff::nur_schreiben},
                                                  {O_RDONLY, Zugriff::nur_lesen}};
  int fehler = 0;
  for (const auto& [flags, zugriff] : versuche) {
    const int fd = oeffne(pfad, flags);
    if (fd >= 0) {
      struct stat st {};
      if (zugriff != Zugriff::nur_lesen && ::fstat(fd, &st) != 0) {
        const int f = errno;
        ::close(fd);
        return {-1, zugriff, f};
      }
      if (zugriff == Zugriff::nur_lesen || !ohne_schreibrecht(st)) return {fd, zugriff, 0};
      ::close(fd);  // root may write it, but the attribute says read-only
      fehler = EACCES;
      continue;
    }
    fehler = errno;
    if (fehler != EACCES && fehler != EPERM && fehler != EROFS) break;
  }
  return {-1, Zugriff::nur_lesen, fehler};
}

// Only ordinary files (and what else the system lets us open) are files; a directory is not.
std::unique_ptr<Datei> als_datei(const Geoeffnet& g, const std::string& pfad) {
  struct stat st {};
  int fehler = EISDIR;
  if (::fstat(g.fd, &st) != 0) {
    fehler = errno;
  } else if (!S_ISDIR(st.st_mode)) {
    return std::make_unique<PosixDatei>(g.fd, g.zugriff, pfad);
  }
  ::close(g.fd);
  throw systemfehler("oeffnen", pfad, fehler);
}

// The PC's read-only attribute: a file that nobody may write, or that this process may not.
bool schreibgeschuetzt(const std::string& pfad, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return false;
  if (ohne_schreibrecht(st)) return true;
  return ::faccessat(AT_FDCWD, pfad.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

Fehler verweis_ins_leere(const std::string& pfad) {
  return Fehler(code::zugriff_verweigert,
                name_von(pfad) + " ist ein Verweis auf eine Datei, die es nicht gibt");
}

Fehler schreibgeschuetzt_fehler(const std::string& pfad) {
  return Fehler(code::zugriff_verweigert,
                name_von(pfad) + " ist schreibgeschützt und kann nicht gelöscht werden");
}

// The file a name stands for: as spelled, or with beliebig in another spelling. Missing: 53.
std::string vorhandene_datei(const std::string& pfad, Schreibweise s, const char* vorgang,
                             struct stat& st) {
  if (::lstat(pfad.c_str(), &st) == 0) return pfad;
  if (errno != ENOENT) throw systemfehler(vorgang, pfad, errno);
  // The file is missing, not a directory: that failure is 53 (a missing directory already
  // fails with 76 in the search).
  const auto name = s == Schreibweise::beliebig ? andere_schreibweise(pfad) : std::nullopt;
  if (!name) throw systemfehler(code::nicht_gefunden, vorgang, pfad, ENOENT);
  const std::string ziel = mit_name(pfad, *name);
  if (::lstat(ziel.c_str(), &st) != 0) {
    const int fehler = errno;
    throw systemfehler(fehler == ENOENT ? code::nicht_gefunden : fehlercode(fehler), vorgang, ziel,
                       fehler);
  }
  return ziel;
}

// Whether this process may add and remove entries of the directory (for the file pfad in it).
void verzeichnis_beschreibbar(const std::string& verzeichnis, const std::string& pfad,
                              const char* vorgang) {
  if (::faccessat(AT_FDCWD, verzeichnis.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    throw systemfehler(vorgang, pfad, errno);
}

// Why the program file cannot be started, as the code the start would fail with; 0 when it
// can. A program of this system is an ELF binary or a script whose interpreter exists.
int startfehler(const std::string& pfad, const struct stat& st, std::string& grund) {
  const std::string name = name_von(pfad);
  if (S_ISDIR(st.st_mode)) {
    grund = name + " ist ein Verzeichnis";
    return code::zugriff_verweigert;
  }
  if (::faccessat(AT_FDCWD, pfad.c_str(), X_OK, AT_EACCESS) != 0) {
    grund = name + " darf nicht ausgeführt werden (kein Ausführungsrecht)";
    return code::zugriff_verweigert;
  }
  char kopf[256] = {};
  const int fd = oeffne(pfad, O_RDONLY);
  if (fd < 0) {
    const int fehler = errno;
    grund = name + " kann nicht gelesen werden";
    return fehler == EACCES || fehler == EPERM || fehler == ENOENT ? code::zugriff_verweigert
                                                                   : fehlercode(fehler);
  }
  const ssize_t n = ::read(fd, kopf, sizeof kopf - 1);
  ::close(fd);
  const std::string_view k(kopf, n > 0 ? static_cast<std::size_t>(n) : 0);
  if (k.starts_with("\x7f"
                    "ELF"))
    return 0;
  if (k.starts_with("#!")) {
    std::string_view zeile =
        k.substr(2, k.find('\n') == std::string_view::npos ? k.size() - 2 : k.find('\n') - 2);
    const std::size_t von = zeile.find_first_not_of(" \t");
    zeile = von == std::string_view::npos ? std::string_view() : zeile.substr(von);
    const std::string interpreter(zeile.substr(0, zeile.find_first_of(" \t\r")));
    if (!interpreter.empty() && ::access(interpreter.c_str(), X_OK) == 0) return 0;
    grund = "Der Interpreter " +
            (interpreter.empty() ? std::string("in der ersten Zeile") : interpreter) + " von " +
            name + " fehlt";
    return code::zugriff_verweigert;
  }
  grund = name + " ist kein Programm dieses Systems";
  return code::zugriff_verweigert;
}

// Signals the program sets aside, with their dispositions before, for the main menu.
constexpr int beiseite[] = {SIGXFSZ, SIGPIPE};
using Dispositionen = std::array<struct sigaction, std::size(beiseite)>;
Dispositionen& vorher() {
  static Dispositionen vorher{};
  return vorher;
}

// A descriptor closed when it goes out of scope, unless it is given up.
struct Deskriptor {
  int fd;
  explicit Deskriptor(int f) : fd(f) {}
  Deskriptor(const Deskriptor&) = delete;
  Deskriptor& operator=(const Deskriptor&) = delete;
  ~Deskriptor() {
    if (fd >= 0) ::close(fd);
  }
  void freigeben() { fd = -1; }
};

// The directories this process holds locked. flock locks belong to the open descriptor, so a
// second lock of the same directory from this process would wait for itself.
std::set<std::pair<dev_t, ino_t>>& gesperrte_verzeichnisse() {
  static std::set<std::pair<dev_t, ino_t>> gesperrt;
  return gesperrt;
}

}  // namespace

// A file-size limit (ulimit -f) must not kill the run in the middle of a record: with SIGXFSZ
// ignored the write fails with EFBIG, which is a full disk (61) on the error screen. Nor must
// a reader of standard output that went away (`faelreorg | head -1`) kill it after its work,
// before the log and the hand-over: with SIGPIPE ignored the write fails with EPIPE, an
// output that failed, as on a full disk.
PosixPlattform::PosixPlattform() {
  // A standard descriptor the caller closed (`faelreorg >&-`) would be the next file opened,
  // and a message meant for it would land in a data file: it gets /dev/null for reading, so
  // that writing to it still fails as the closed one did.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
  struct sigaction ignorieren {};
  ignorieren.sa_handler = SIG_IGN;
  ::sigemptyset(&ignorieren.sa_mask);
  for (std::size_t i = 0; i < std::size(beiseite); ++i)
    ::sigaction(beiseite[i], &ignorieren, &vorher()[i]);
}
PosixPlattform::~PosixPlattform() = default;

std::string PosixPlattform::arbeitsverzeichnis() {
  std::string puffer(256, '\0');
  while (::getcwd(puffer.data(), puffer.size()) == nullptr) {
    const int fehler = errno;
    if (fehler == ERANGE) {
      puffer.resize(puffer.size() * 2);
      continue;
    }
    // Removed, or not to be found from the root: either way the path is not there.
    const int code = (fehler == ENOENT || fehler == EACCES) ? code::pfad_fehlt : fehlercode(fehler);
    // The shell's name for the directory, if it gave one: it is the name the user knows.
    const char* pwd = std::getenv("PWD");
    throw systemfehler(code, "arbeitsverzeichnis", pwd && *pwd == '/' ? pwd : "", ENOENT);
  }
  puffer.resize(puffer.find('\0'));
  if (!puffer.empty() && puffer.back() == '/') puffer.pop_back();
  return puffer;
}

Datum PosixPlattform::heute() { return jetzt().datum; }

Zeitpunkt PosixPlattform::jetzt() {
  const std::time_t jetzt = std::time(nullptr);
  std::tm t{};
  if (jetzt == static_cast<std::time_t>(-1) || ::localtime_r(&jetzt, &t) == nullptr) {
    throw systemfehler(code::unbekannt, "datum", "", errno);
  }
  return {{t.tm_mday, t.tm_mon + 1, t.tm_year + 1900}, t.tm_hour, t.tm_min, t.tm_sec};
}

std::optional<Datum> PosixPlattform::geschrieben_am(const std::string& pfad) {
  struct stat st {};
  if (::stat(pfad.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throw systemfehler("laenge", pfad, errno);
  }
  std::tm t{};
  if (!S_ISREG(st.st_mode) || ::localtime_r(&st.st_mtime, &t) == nullptr) return std::nullopt;
  return Datum{t.tm_mday, t.tm_mon + 1, t.tm_year + 1900};
}

void PosixPlattform::umbenennen(const std::string& alt, const std::string& neu) {
  if (::rename(alt.c_str(), neu.c_str()) == 0) return;
  const int fehler = errno;
  // The file itself missing, in a directory that is there, is 53 as for a deletion.
  struct stat st {};
  if (fehler == ENOENT && ::lstat(alt.c_str(), &st) != 0 && errno == ENOENT &&
      ::stat(verzeichnis_von(alt).c_str(), &st) == 0 &&
      ::stat(verzeichnis_von(neu).c_str(), &st) == 0)
    throw systemfehler(code::nicht_gefunden, "umbenennen", alt, ENOENT);
  // A target in the way (a directory, say) is what the message names.
  const bool ziel = fehler == EISDIR || fehler == ENOTEMPTY || fehler == EEXIST;
  throw systemfehler("umbenennen", ziel ? neu : alt, fehler);
}

bool PosixPlattform::ordner_anlegen(const std::string& pfad, const std::string& vorbild) {
  if (::mkdir(pfad.c_str(), 0777) == 0) {
    if (vorbild.empty()) return true;
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      const int fehler = errno;
      ::rmdir(pfad.c_str());
      throw systemfehler("anlegen", pfad, fehler);
    }
    try {
      ordner_wie_vorbild(fd, pfad, vorbild);
    } catch (const Fehler&) {
      ::close(fd);
      throw;
    }
    ::close(fd);
    return true;
  }
  const int fehler = errno;
  if (fehler != EEXIST) throw systemfehler("anlegen", pfad, fehler);
  struct stat st {};
  if (::lstat(pfad.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
  throw Fehler(code::zugriff_verweigert,
               name_von(pfad) +
                   " ist kein Verzeichnis, und ein Verzeichnis dieses Namens kann "
                   "nicht angelegt werden");
}

std::unique_ptr<Datei> PosixPlattform::oeffnen(const std::string& pfad, bool anlegen,
                                               Schreibweise s, const std::string& vorbild) {
  Geoeffnet g = oeffne_mit_rueckfall(pfad);
  if (g.fd >= 0) return als_datei(g, pfad);
  if (g.fehler != ENOENT) throw systemfehler("oeffnen", pfad, g.fehler);

  if (const auto name = s == Schreibweise::beliebig ? andere_schreibweise(pfad) : std::nullopt) {
    const std::string vorhanden = mit_name(pfad, *name);
    g = oeffne_mit_rueckfall(vorhanden);
    if (g.fd >= 0) {
      auto datei = als_datei(g, vorhanden);
      datei->mit_schreibweise(*name);
      return datei;
    }
    if (g.fehler != ENOENT) throw systemfehler("oeffnen", vorhanden, g.fehler);
  }
  if (!anlegen) return nullptr;

  // EEXIST here is a name that is there but names no file (a link to nothing).
  auto datei = neu_anlegen(pfad, vorbild);
  if (!datei) throw verweis_ins_leere(pfad);
  return datei;
}

std::unique_ptr<Datei> PosixPlattform::neu_anlegen(const std::string& pfad,
                                                   const std::string& vorbild) {
  // ENOENT means the directory (76, from the table), unless it is there: sshfs reports it when
  // another workstation deletes the name at that moment, and the creation is tried again. sshfs
  // also reports a name that is there as a refusal (the SFTP server's generic failure): refused
  // while the name is there is EEXIST; the name gone by then, the creation is tried again.
  int fd = -1;
  for (int versuch = 0; fd < 0; ++versuch) {
    fd = oeffne(pfad, O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) break;
    const int fehler = errno;
    struct stat st {};
    if (fehler == ENOENT && versuch < 4 && ::stat(verzeichnis_von(pfad).c_str(), &st) == 0 &&
        S_ISDIR(st.st_mode))
      continue;
    const bool da = ::lstat(pfad.c_str(), &st) == 0;
    const bool verweigert = fehler == EACCES || fehler == EPERM;
    if ((fehler != EEXIST && !verweigert) || (!da && versuch == 2))
      throw systemfehler("anlegen", pfad, fehler);
    if (da && S_ISLNK(st.st_mode) && ::stat(pfad.c_str(), &st) != 0) throw verweis_ins_leere(pfad);
    if (da) return nullptr;
  }
  auto datei = als_datei({fd, Zugriff::lesen_schreiben, 0}, pfad);
  wie_vorbild(fd, pfad, vorbild);
  datei->als_angelegt();
  return datei;
}

std::vector<std::string> PosixPlattform::eintraege(const std::string& verzeichnis) {
  return verzeichnis_lesen(als_verzeichnis(verzeichnis));
}

void PosixPlattform::loeschen(const std::string& pfad, Schreibweise s) {
  struct stat st {};
  const std::string ziel = vorhandene_datei(pfad, s, "loeschen", st);
  if (S_ISDIR(st.st_mode)) throw systemfehler("loeschen", ziel, EISDIR);
  if (schreibgeschuetzt(ziel, st)) throw schreibgeschuetzt_fehler(ziel);
  if (::unlink(ziel.c_str()) != 0) {
    const int fehler = errno;
    throw systemfehler(fehler == ENOENT ? code::nicht_gefunden : fehlercode(fehler), "loeschen",
                       ziel, fehler);
  }
}

void PosixPlattform::anlegen_pruefen(const std::string& pfad) {
  const std::string v = verzeichnis_von(pfad);
  struct stat st {};
  if (::stat(v.c_str(), &st) != 0) throw systemfehler("anlegen", pfad, errno);
  if (!S_ISDIR(st.st_mode)) throw systemfehler("anlegen", pfad, ENOTDIR);
  if (::lstat(pfad.c_str(), &st) == 0) throw verweis_ins_leere(pfad);
  verzeichnis_beschreibbar(v, pfad, "anlegen");
}

void PosixPlattform::loeschen_pruefen(const std::string& pfad, Schreibweise s) {
  struct stat st {};
  const std::string ziel = vorhandene_datei(pfad, s, "loeschen", st);
  if (S_ISDIR(st.st_mode)) throw systemfehler("loeschen", ziel, EISDIR);
  if (schreibgeschuetzt(ziel, st)) throw schreibgeschuetzt_fehler(ziel);
  verzeichnis_beschreibbar(verzeichnis_von(ziel), ziel, "loeschen");
}

std::unique_ptr<Datei> PosixPlattform::zwischendatei() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string verzeichnis = tmp && *tmp ? tmp : "/tmp";
#ifdef O_TMPFILE
  const int fd = oeffne(verzeichnis, O_RDWR | O_TMPFILE | O_EXCL, 0600);
  if (fd >= 0) return std::make_unique<PosixDatei>(fd, Zugriff::lesen_schreiben, verzeichnis);
#endif
  std::string muster = verzeichnis + "/faelreorg-XXXXXX";
  const int fd2 = ::mkostemp(muster.data(), O_CLOEXEC);
  if (fd2 < 0) throw systemfehler("anlegen", muster, errno);
  ::unlink(muster.c_str());
  return std::make_unique<PosixDatei>(fd2, Zugriff::lesen_schreiben, muster);
}

void PosixPlattform::verzeichnis_sichern(const std::string& verzeichnis) {
  const std::string v = als_verzeichnis(verzeichnis);
  const Deskriptor d(oeffne(v, O_RDONLY | O_DIRECTORY));
  if (d.fd < 0) throw systemfehler("verzeichnis sichern", v, errno);
  // EINVAL and EROFS: the file system cannot sync a directory, nothing to wait for.
  if (::fsync(d.fd) != 0 && errno != EINVAL && errno != EROFS)
    throw systemfehler("verzeichnis sichern", v, errno);
}

bool PosixPlattform::sperren(const std::string& verzeichnis, bool geteilt,
                             const std::function<void()>& wartet) {
  const std::string v = als_verzeichnis(verzeichnis);
  Deskriptor d(oeffne(v, O_RDONLY | O_DIRECTORY));
  if (d.fd < 0) throw systemfehler("sperren", v, errno);
  struct stat st {};
  if (::fstat(d.fd, &st) != 0) throw systemfehler("sperren", v, errno);
  auto& gesperrt = gesperrte_verzeichnisse();
  if (gesperrt.contains({st.st_dev, st.st_ino})) return true;
  const int art = geteilt ? LOCK_SH : LOCK_EX;
  // First without waiting, for about a second; then the waiting is reported and the lock
  // awaited for as long as the other run takes. Ctrl-C ends the wait (on a terminal through
  // its handler, elsewhere by its default action); nothing has been changed by then.
  bool gemeldet = false;
  for (int versuch = 0;; ++versuch) {
    const bool ohne_warten = !gemeldet;
    if (::flock(d.fd, art | (ohne_warten ? LOCK_NB : 0)) == 0) break;
    const int fehler = errno;
    if (fehler == EINTR) continue;
    if (fehler == EWOULDBLOCK && ohne_warten) {
      if (versuch < 10) {
        ::usleep(100 * 1000);
        continue;
      }
      if (wartet) wartet();
      gemeldet = true;
      continue;
    }
    if (fehler == ENOLCK || fehler == EOPNOTSUPP || fehler == ENOTSUP) return false;
    throw systemfehler("sperren", v, fehler);
  }
  // The descriptor stays open on purpose: the lock lasts until the process ends or is replaced.
  d.freigeben();
  gesperrt.insert({st.st_dev, st.st_ino});
  return true;
}

Prozess PosixPlattform::dieser_prozess() { return posix::dieser_prozess(); }

Prozesszustand PosixPlattform::zustand(const Prozess& p) { return posix::zustand(p); }

void PosixPlattform::schlafen(int millisekunden) {
  struct timespec rest {
    millisekunden / 1000, (millisekunden % 1000) * 1000000L
  };
  while (::nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

void PosixPlattform::ausfuehren(const std::string& programm) {
  struct stat st {};
  std::string pfad = vorhandene_datei(programm, Schreibweise::beliebig, "starten", st);
  std::string grund;
  if (const int code = startfehler(pfad, st, grund); code != 0)
    throw Fehler(code, grund + " – mit --no-menu starten");
  if (pfad.find('/') == std::string::npos) pfad = "./" + pfad;  // never a search of PATH

  std::fflush(nullptr);
  char* argv[] = {const_cast<char*>(programm.c_str()), nullptr};
  // The menu gets the dispositions the program was given.
  Dispositionen jetzt{};
  for (std::size_t i = 0; i < std::size(beiseite); ++i)
    ::sigaction(beiseite[i], &vorher()[i], &jetzt[i]);
  ::execv(pfad.c_str(), argv);
  const int fehler = errno;
  for (std::size_t i = 0; i < std::size(beiseite); ++i)
    ::sigaction(beiseite[i], &jetzt[i], nullptr);
  // ENOENT: a script's interpreter went missing; ENOEXEC: no program of this system.
  const int code = fehler == ENOENT || fehler == ENOEXEC || fehler == EACCES
                       ? code::zugriff_verweigert
                       : fehlercode(fehler);
  throw systemfehler(code, "starten", pfad, fehler);
}

void PosixPlattform::ausfuehren_pruefen(const std::string& programm) {
  struct stat st {};
  const std::string pfad = vorhandene_datei(programm, Schreibweise::beliebig, "starten", st);
  std::string grund;
  if (const int code = startfehler(pfad, st, grund); code != 0)
    throw Fehler(code, grund + " – mit --no-menu starten");
}

Bildschirm& PosixPlattform::bildschirm() {
  if (!bildschirm_) {
    const char* term = std::getenv("TERM");
    // A terminal that understands no control sequences gets the plain lines.
    if (::isatty(STDOUT_FILENO) && !(term && std::string_view(term) == "dumb")) {
      // no-color.org: any non-empty NO_COLOR turns colours off.
      const char* ohne_farbe = std::getenv("NO_COLOR");
      bildschirm_ = std::make_unique<TerminalBildschirm>(stdout, term ? term : "",
                                                         !(ohne_farbe && *ohne_farbe));
      abbruch_signale_einrichten();
    } else {
      bildschirm_ = std::make_unique<ZeilenBildschirm>(stdout);
    }
  }
  return *bildschirm_;
}

bool PosixPlattform::text_ausgeben(bool fehlerausgabe, std::string_view utf8) {
  errno = 0;
  if (Plattform::text_ausgeben(fehlerausgabe, utf8)) return true;
  if (!fehlerausgabe && errno == EPIPE) leser_weg_ = true;
  return false;
}

bool PosixPlattform::am_terminal(bool fehlerausgabe) {
  return ::isatty(fehlerausgabe ? STDERR_FILENO : STDOUT_FILENO) == 1;
}

void PosixPlattform::bei_leser_weg_enden() {
  if (!leser_weg_) return;
  // SIGPIPE is ignored for the run's sake (see the constructor); here it ends the program.
  std::fflush(nullptr);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  ::sigemptyset(&standard.sa_mask);
  ::sigaction(SIGPIPE, &standard, nullptr);
  ::raise(SIGPIPE);
  std::_Exit(128 + SIGPIPE);
}

void PosixPlattform::beenden(int status) {
  std::fflush(nullptr);
  std::exit(status);
}

}  // namespace fael::posix
