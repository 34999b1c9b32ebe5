#include "platform/posix/posix_plattform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <utility>

#include "platform/posix/fehlercode.h"
#include "platform/posix/namen.h"
#include "platform/posix/posix_datei.h"
#include "platform/posix/signale.h"
#include "platform/posix/terminal_bildschirm.h"
#include "platform/zeilen_bildschirm.h"
#include "platform/system.h"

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

// Read-write, then write-only, then read-only, as long as access is refused.
Geoeffnet oeffne_mit_rueckfall(const std::string& pfad) {
  constexpr std::pair<int, Zugriff> versuche[] = {{O_RDWR, Zugriff::lesen_schreiben},
                                                  {O_WRONLY, Zugriff::nur_schreiben},
                                                  {O_RDONLY, Zugriff::nur_lesen}};
  int fehler = 0;
  for (const auto& [flags, zugriff] : versuche) {
    const int fd = oeffne(pfad, flags);
    if (fd >= 0) return {fd, zugriff, 0};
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
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::faccessat(AT_FDCWD, pfad.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// The directories this process holds locked. flock locks belong to the open descriptor, so a
// second lock of the same directory from this process would wait for itself.
std::set<std::pair<dev_t, ino_t>>& gesperrte_verzeichnisse() {
  static std::set<std::pair<dev_t, ino_t>> gesperrt;
  return gesperrt;
}

}  // namespace

PosixPlattform::PosixPlattform() = default;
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
    throw systemfehler(code, "arbeitsverzeichnis", "", fehler);
  }
  puffer.resize(puffer.find('\0'));
  if (!puffer.empty() && puffer.back() == '/') puffer.pop_back();
  return puffer;
}

Datum PosixPlattform::heute() {
  const std::time_t jetzt = std::time(nullptr);
  std::tm t{};
  if (jetzt == static_cast<std::time_t>(-1) || ::localtime_r(&jetzt, &t) == nullptr) {
    throw systemfehler(code::unbekannt, "datum", "", errno);
  }
  return {t.tm_mday, t.tm_mon + 1, t.tm_year + 1900};
}

std::unique_ptr<Datei> PosixPlattform::oeffnen(const std::string& pfad, bool anlegen) {
  Geoeffnet g = oeffne_mit_rueckfall(pfad);
  if (g.fd >= 0) return als_datei(g, pfad);
  if (g.fehler != ENOENT) throw systemfehler("oeffnen", pfad, g.fehler);

  if (const auto name = andere_schreibweise(pfad)) {
    const std::string vorhanden = mit_name(pfad, *name);
    g = oeffne_mit_rueckfall(vorhanden);
    if (g.fd >= 0) return als_datei(g, vorhanden);
    if (g.fehler != ENOENT) throw systemfehler("oeffnen", vorhanden, g.fehler);
  }
  if (!anlegen) return nullptr;

  // ENOENT here can only mean the directory (76, from the table).
  const int fd = oeffne(pfad, O_RDWR | O_CREAT | O_EXCL, 0666);
  if (fd < 0) throw systemfehler("anlegen", pfad, errno);
  return als_datei({fd, Zugriff::lesen_schreiben, 0}, pfad);
}

std::vector<std::string> PosixPlattform::eintraege(const std::string& verzeichnis) {
  return verzeichnis_lesen(als_verzeichnis(verzeichnis));
}

void PosixPlattform::loeschen(const std::string& pfad) {
  std::string ziel = pfad;
  struct stat st {};
  if (::lstat(ziel.c_str(), &st) != 0) {
    if (errno != ENOENT) throw systemfehler("loeschen", pfad, errno);
    // The file is missing, not a directory: that failure is 53 (a missing directory already
    // failed with 76 in the search).
    const auto name = andere_schreibweise(pfad);
    if (!name) throw systemfehler(code::nicht_gefunden, "loeschen", pfad, ENOENT);
    ziel = mit_name(pfad, *name);
    if (::lstat(ziel.c_str(), &st) != 0) {
      const int fehler = errno;
      throw systemfehler(fehler == ENOENT ? code::nicht_gefunden : fehlercode(fehler), "loeschen",
                         ziel, fehler);
    }
  }
  if (S_ISDIR(st.st_mode)) throw systemfehler("loeschen", ziel, EISDIR);
  if (schreibgeschuetzt(ziel, st)) throw systemfehler("loeschen", ziel, EACCES);
  if (::unlink(ziel.c_str()) != 0) {
    const int fehler = errno;
    throw systemfehler(fehler == ENOENT ? code::nicht_gefunden : fehlercode(fehler), "loeschen",
                       ziel, fehler);
  }
}

void PosixPlattform::verzeichnis_sichern(const std::string& verzeichnis) {
  const std::string v = als_verzeichnis(verzeichnis);
  const int fd = oeffne(v, O_RDONLY | O_DIRECTORY);
  if (fd < 0) throw systemfehler("verzeichnis sichern", v, errno);
  // EINVAL and EROFS: the file system cannot sync a directory, nothing to wait for.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    const int fehler = errno;
    ::close(fd);
    throw systemfehler("verzeichnis sichern", v, fehler);
  }
  ::close(fd);
}

void PosixPlattform::sperren(const std::string& verzeichnis) {
  const std::string v = als_verzeichnis(verzeichnis);
  const int fd = oeffne(v, O_RDONLY | O_DIRECTORY);
  if (fd < 0) throw systemfehler("sperren", v, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int fehler = errno;
    ::close(fd);
    throw systemfehler("sperren", v, fehler);
  }
  auto& gesperrt = gesperrte_verzeichnisse();
  if (gesperrt.contains({st.st_dev, st.st_ino})) {
    ::close(fd);
    return;
  }
  while (::flock(fd, LOCK_EX) != 0) {
    const int fehler = errno;
    if (fehler == EINTR) continue;
    ::close(fd);
    if (fehler == ENOLCK || fehler == EOPNOTSUPP || fehler == ENOTSUP) return;  // no locks here
    throw systemfehler("sperren", v, fehler);
  }
  // The descriptor stays open on purpose: the lock lasts until the process ends or is replaced.
  gesperrt.insert({st.st_dev, st.st_ino});
}

void PosixPlattform::ausfuehren(const std::string& programm) {
  std::string pfad = programm;
  struct stat st {};
  if (::stat(pfad.c_str(), &st) != 0) {
    if (errno != ENOENT) throw systemfehler("starten", programm, errno);
    const auto name = andere_schreibweise(programm);
    if (!name) throw systemfehler(code::nicht_gefunden, "starten", programm, ENOENT);
    pfad = mit_name(programm, *name);
  }
  if (pfad.find('/') == std::string::npos) pfad = "./" + pfad;  // never a search of PATH

  std::fflush(nullptr);
  char* argv[] = {const_cast<char*>(programm.c_str()), nullptr};
  ::execv(pfad.c_str(), argv);

  const int fehler = errno;
  int code;
  switch (fehler) {
    case ENOENT:  // also a missing interpreter of a script
      code = code::nicht_gefunden;
      break;
    case EACCES:
      code = code::zugriff_verweigert;
      break;
    case ENOEXEC:  // not a program this system can start
      code = code::unbekannt;
      break;
    default:
      code = fehlercode(fehler);
  }
  throw systemfehler(code, "starten", pfad, fehler);
}

Bildschirm& PosixPlattform::bildschirm() {
  if (!bildschirm_) {
    if (::isatty(STDOUT_FILENO)) {
      const char* term = std::getenv("TERM");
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

void PosixPlattform::beenden(int status) {
  std::fflush(nullptr);
  std::exit(status);
}

}  // namespace fael::posix
