#include "platform/posix/eigentum.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/fehlercode.h"
#include "platform/posix/namen.h"

namespace fael::posix {

namespace {

// The owner and permissions to give: the model's (a file other than the new one: stam.DAT is
// its own model when it is created), or where it is missing the directory's without execute
// permissions. Throws what fails in asking.
struct stat vorbild_lesen(const std::string& pfad, const std::string& vorbild,
                          const struct stat& neu) {
  struct stat st {};
  std::string muster = vorbild;
  if (::stat(muster.c_str(), &st) != 0) {
    if (errno != ENOENT) throw systemfehler("oeffnen", muster, errno);
    const auto name = andere_schreibweise(vorbild);
    muster = name ? mit_name(vorbild, *name) : std::string();
    if (!muster.empty() && ::stat(muster.c_str(), &st) != 0 && errno != ENOENT)
      throw systemfehler("oeffnen", muster, errno);
  }
  if (muster.empty() || !S_ISREG(st.st_mode) ||
      (st.st_dev == neu.st_dev && st.st_ino == neu.st_ino)) {
    const std::string verzeichnis = verzeichnis_von(pfad);
    if (::stat(verzeichnis.c_str(), &st) != 0) throw systemfehler("oeffnen", verzeichnis, errno);
    st.st_mode &= ~static_cast<mode_t>(S_IXUSR | S_IXGRP | S_IXOTH);
  }
  return st;
}

void uebergeben(int fd, const std::string& pfad, const std::string& vorbild) {
  struct stat neu {};
  if (::fstat(fd, &neu) != 0) throw systemfehler("anlegen", pfad, errno);
  const struct stat muster = vorbild_lesen(pfad, vorbild, neu);
  mode_t modus = muster.st_mode & 0666;
  // A folder may be entered by whoever may read it.
  if (S_ISDIR(neu.st_mode)) modus |= (modus & 0444) >> 2;
  // Without any write permission the file would be read-only for every run (the PC's attribute).
  if ((modus & 0222) == 0) modus |= S_IWUSR;
  if ((neu.st_uid != muster.st_uid || neu.st_gid != muster.st_gid) &&
      ::fchown(fd, muster.st_uid, muster.st_gid) != 0) {
    const int fehler = errno;
    // Root refused (a network file system that maps root to nobody): a file that belongs to
    // nobody would keep the users' next run out.
    if (::geteuid() == 0)
      throw Fehler(fehlercode(fehler),
                   name_von(pfad) + " lässt sich nicht dem Eigentümer der Daten (" +
                       std::to_string(muster.st_uid) + ":" + std::to_string(muster.st_gid) +
                       ") übergeben; als dieser Benutzer starten");
    // A user may give the file a group they belong to; refused, it keeps the group it got.
    if (neu.st_gid != muster.st_gid && ::fchown(fd, static_cast<uid_t>(-1), muster.st_gid) != 0) {
    }
  }
  // Where the file system keeps no permissions (FAT), the file stays as it was created.
  if ((neu.st_mode & 07777) != modus && ::fchmod(fd, modus) != 0) {
  }
}

}  // namespace

void wie_vorbild(int fd, const std::string& pfad, const std::string& vorbild) {
  if (vorbild.empty()) return;
  try {
    uebergeben(fd, pfad, vorbild);
  } catch (const Fehler&) {
    ::unlink(pfad.c_str());  // empty and just created: no file is better than a wrong one
    throw;
  }
}

void ordner_wie_vorbild(int fd, const std::string& pfad, const std::string& vorbild) {
  if (vorbild.empty()) return;
  try {
    uebergeben(fd, pfad, vorbild);
  } catch (const Fehler&) {
    ::rmdir(pfad.c_str());
    throw;
  }
}

}  // namespace fael::posix
