#include "platform/win32/win32_plattform.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/fehlertext.h"
#include "platform/system.h"
#include "platform/win32/fehlercode.h"
#include "platform/win32/griff.h"
#include "platform/win32/konsole_bildschirm.h"
#include "platform/win32/prozess.h"
#include "platform/win32/win32_datei.h"
#include "platform/win32/zeichen.h"
#include "platform/zeilen_bildschirm.h"

namespace fael {

std::unique_ptr<Plattform> system_plattform() { return std::make_unique<win32::Win32Plattform>(); }

}  // namespace fael

namespace fael::win32 {

namespace {

constexpr DWORD alle_teilen = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct Geoeffnet {
  HANDLE griff;
  Zugriff zugriff;
  DWORD fehler;  // when griff is INVALID_HANDLE_VALUE
};

// Read-write, then write-only, then read-only, as long as access is refused.
Geoeffnet oeffne_mit_rueckfall(const std::wstring& pfad) {
  constexpr std::pair<DWORD, Zugriff> versuche[] = {
      {GENERIC_READ | GENERIC_WRITE, Zugriff::lesen_schreiben},
      {GENERIC_WRITE, Zugriff::nur_schreiben},
      {GENERIC_READ, Zugriff::nur_lesen}};
  DWORD fehler = ERROR_SUCCESS;
  for (const auto& [recht, zugriff] : versuche) {
    const HANDLE h = ::CreateFileW(pfad.c_str(), recht, alle_teilen, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return {h, zugriff, ERROR_SUCCESS};
    fehler = ::GetLastError();
    if (fehler != ERROR_ACCESS_DENIED) break;
  }
  return {INVALID_HANDLE_VALUE, Zugriff::nur_lesen, fehler};
}

// Access denied where the name belongs to a directory (CreateFileW and DeleteFileW refuse one
// so), or where a file to delete has the read-only attribute, is said as that, in the words of
// the other systems; any other failure as it is.
Fehler fehler_mit_verzeichnis(std::string_view vorgang, const std::string& pfad, DWORD fehler) {
  const DWORD attribute = ::GetFileAttributesW(breit(pfad).c_str());
  if (fehler == ERROR_ACCESS_DENIED && attribute != INVALID_FILE_ATTRIBUTES) {
    if ((attribute & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return Fehler(code::zugriff_verweigert,
                    fehlertext(vorgang, pfad, Ursache::ist_verzeichnis, std::to_string(fehler)));
    if (vorgang == "loeschen" && (attribute & FILE_ATTRIBUTE_READONLY) != 0)
      return Fehler(code::zugriff_verweigert,
                    pfad.substr(pfad.find_last_of("\\/") + 1) +
                        " ist schreibgeschützt und kann nicht gelöscht werden");
  }
  return systemfehler(vorgang, pfad, fehler);
}

// Only ordinary files (and what else the system lets us open) are files; a directory is not.
// CreateFileW refuses a directory without FILE_FLAG_BACKUP_SEMANTICS already; this is the check
// for file systems that let it through.
std::unique_ptr<Datei> als_datei(const Geoeffnet& g, const std::string& pfad) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(g.griff, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::CloseHandle(g.griff);
    throw fehler_mit_verzeichnis("oeffnen", pfad, ERROR_ACCESS_DENIED);
  }
  return std::make_unique<Win32Datei>(g.griff, g.zugriff, pfad);
}

// The search pattern for every entry of a directory.
std::wstring alle_in(const std::string& verzeichnis) {
  std::wstring muster = breit(verzeichnis);
  if (!muster.empty() && muster.back() != L'\\' && muster.back() != L'/' && muster.back() != L':')
    muster += L'\\';
  return muster + L'*';
}

// Ctrl-C and Ctrl-Break. During the run they end the program as usual, once the console has its
// colours and cursor back; after the hand-over they are the main menu's alone, and this process
// only waits for it (the handler is not inherited, unlike ignoring Ctrl-C).
std::atomic<const KonsoleBildschirm*> abbruch_konsole{nullptr};
std::atomic<bool> uebergeben{false};

BOOL WINAPI abbruch(DWORD ereignis) {
  if (ereignis != CTRL_C_EVENT && ereignis != CTRL_BREAK_EVENT) return FALSE;
  if (uebergeben) return TRUE;
  if (const KonsoleBildschirm* k = abbruch_konsole) k->zuruecksetzen();
  return FALSE;
}

void abbruch_einrichten() {
  static const bool eingerichtet = ::SetConsoleCtrlHandler(abbruch, TRUE);
  (void)eingerichtet;
}

// The console of the standard output, if it is one.
HANDLE konsole() {
  const HANDLE aus = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (aus == nullptr || aus == INVALID_HANDLE_VALUE) return nullptr;
  DWORD modus = 0;
  if (::GetFileType(aus) != FILE_TYPE_CHAR || !::GetConsoleMode(aus, &modus)) return nullptr;
  return aus;
}

}  // namespace

// Standard output and error carry the bytes the programs write, as on the other systems: no
// text mode that turns LF into CR LF (and the CR LF of the spreadsheet's CSV into CR CR LF).
// A console gets its line ends in text_ausgeben.
Win32Plattform::Win32Plattform() {
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

Win32Plattform::~Win32Plattform() {
  const Bildschirm* const b = bildschirm_.get();
  if (b != nullptr && abbruch_konsole.load() == b) abbruch_konsole = nullptr;
  sperren_aufheben();
}

std::string Win32Plattform::arbeitsverzeichnis() {
  std::wstring puffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(puffer.size()), puffer.data());
    if (n == 0) {
      const DWORD fehler = ::GetLastError();
      const int code = (fehler == ERROR_FILE_NOT_FOUND || fehler == ERROR_PATH_NOT_FOUND)
                           ? code::pfad_fehlt
                           : fehlercode(fehler);
      throw systemfehler(code, "arbeitsverzeichnis", "", fehler);
    }
    if (n < puffer.size()) {
      puffer.resize(n);
      break;
    }
    puffer.resize(n);  // n counts the terminating zero when the buffer is too small
  }
  // The system keeps the name of a current directory that has been removed.
  if (::GetFileAttributesW(puffer.c_str()) == INVALID_FILE_ATTRIBUTES) {
    const DWORD fehler = ::GetLastError();
    if (fehler == ERROR_FILE_NOT_FOUND || fehler == ERROR_PATH_NOT_FOUND)
      throw systemfehler(code::pfad_fehlt, "arbeitsverzeichnis", schmal(puffer), fehler);
  }
  if (!puffer.empty() && puffer.back() == L'\\') puffer.pop_back();  // C:\ gives C:
  return schmal(puffer);
}

Datum Win32Plattform::heute() { return jetzt().datum; }

Zeitpunkt Win32Plattform::jetzt() {
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  return {{t.wDay, t.wMonth, t.wYear}, t.wHour, t.wMinute, t.wSecond};
}

std::optional<Datum> Win32Plattform::geschrieben_am(const std::string& pfad) {
  WIN32_FILE_ATTRIBUTE_DATA daten{};
  FILETIME ortszeit{};
  SYSTEMTIME t{};
  if (!::GetFileAttributesExW(breit(pfad).c_str(), GetFileExInfoStandard, &daten)) {
    const DWORD fehler = ::GetLastError();
    if (fehler == ERROR_FILE_NOT_FOUND || fehler == ERROR_PATH_NOT_FOUND) return std::nullopt;
    throw systemfehler("laenge", pfad, fehler);
  }
  if ((daten.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      !::FileTimeToLocalFileTime(&daten.ftLastWriteTime, &ortszeit) ||
      !::FileTimeToSystemTime(&ortszeit, &t))
    return std::nullopt;
  return Datum{t.wDay, t.wMonth, t.wYear};
}

namespace {

// The file copied to its new name, made durable there, and then removed under the old one.
bool kopieren_statt_verschieben(const std::wstring& alt, const std::wstring& neu) {
  if (!::CopyFileW(alt.c_str(), neu.c_str(), FALSE)) return false;
  const Griff kopie(::CreateFileW(neu.c_str(), GENERIC_WRITE, alle_teilen, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  return kopie.gueltig() && ::FlushFileBuffers(kopie.h) && ::DeleteFileW(alt.c_str());
}

}  // namespace

void Win32Plattform::umbenennen(const std::string& alt, const std::string& neu) {
  const std::wstring von = breit(alt), nach = breit(neu);
  if (::MoveFileExW(von.c_str(), nach.c_str(), MOVEFILE_REPLACE_EXISTING)) return;
  const DWORD fehler = ::GetLastError();
  // A move opens the directory it goes into for adding the name; in the data directory that
  // this run holds locked (sperren) the lock does not share that, and the file is copied.
  if (fehler == ERROR_SHARING_VIOLATION && kopieren_statt_verschieben(von, nach)) return;
  throw systemfehler("umbenennen", alt, fehler);
}

bool Win32Plattform::ordner_anlegen(const std::string& pfad, const std::string& /*vorbild*/) {
  const std::wstring name = breit(pfad);
  if (::CreateDirectoryW(name.c_str(), nullptr)) return true;
  const DWORD fehler = ::GetLastError();
  if (fehler != ERROR_ALREADY_EXISTS) throw systemfehler("anlegen", pfad, fehler);
  const DWORD attribute = ::GetFileAttributesW(name.c_str());
  if (attribute != INVALID_FILE_ATTRIBUTES && (attribute & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
      (attribute & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return false;
  const auto trenner = pfad.find_last_of("\\/");
  throw Fehler(code::zugriff_verweigert,
               (trenner == std::string::npos ? pfad : pfad.substr(trenner + 1)) +
                   " ist kein Verzeichnis, und ein Verzeichnis dieses Namens kann nicht "
                   "angelegt werden");
}

namespace {

// The file system matches any case; the spelling it keeps is the entry's, for the reports.
void schreibweise_merken(Datei& datei, const std::wstring& name, const std::string& pfad) {
  WIN32_FIND_DATAW eintrag{};
  const HANDLE suche = ::FindFirstFileW(name.c_str(), &eintrag);
  if (suche == INVALID_HANDLE_VALUE) return;
  ::FindClose(suche);
  const std::string gefunden = schmal(eintrag.cFileName);
  if (gefunden != pfad.substr(pfad.find_last_of("\\/") + 1)) datei.mit_schreibweise(gefunden);
}

}  // namespace

std::unique_ptr<Datei> Win32Plattform::oeffnen(const std::string& pfad, bool anlegen,
                                               Schreibweise s, const std::string&) {
  const std::wstring name = breit(pfad);
  // Twice at most: a file that another program creates between the two calls is opened.
  for (int versuch = 0; versuch < 2; ++versuch) {
    const Geoeffnet g = oeffne_mit_rueckfall(name);
    if (g.griff != INVALID_HANDLE_VALUE) {
      auto datei = als_datei(g, pfad);
      // A name read from the directory is spelled as it is there already.
      if (s == Schreibweise::beliebig) schreibweise_merken(*datei, name, pfad);
      return datei;
    }
    // ERROR_PATH_NOT_FOUND (76) and every other failure; a missing file is none.
    if (g.fehler != ERROR_FILE_NOT_FOUND) throw fehler_mit_verzeichnis("oeffnen", pfad, g.fehler);
    if (!anlegen) return nullptr;

    if (auto datei = neu_anlegen(pfad)) return datei;
  }
  throw systemfehler("anlegen", pfad, ERROR_FILE_EXISTS);
}

std::unique_ptr<Datei> Win32Plattform::neu_anlegen(const std::string& pfad, const std::string&) {
  const HANDLE h = ::CreateFileW(breit(pfad).c_str(), GENERIC_READ | GENERIC_WRITE, alle_teilen,
                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD fehler = ::GetLastError();
    if (fehler == ERROR_FILE_EXISTS) return nullptr;
    throw systemfehler("anlegen", pfad, fehler);
  }
  auto datei = als_datei({h, Zugriff::lesen_schreiben, 0}, pfad);
  datei->als_angelegt();
  return datei;
}

std::vector<std::string> Win32Plattform::eintraege(const std::string& verzeichnis) {
  std::vector<std::string> namen;
  WIN32_FIND_DATAW eintrag{};
  const HANDLE suche = ::FindFirstFileW(alle_in(verzeichnis).c_str(), &eintrag);
  if (suche == INVALID_HANDLE_VALUE) {
    const DWORD fehler = ::GetLastError();
    if (fehler == ERROR_FILE_NOT_FOUND) return namen;              // a drive root without entries
    throw systemfehler("verzeichnis lesen", verzeichnis, fehler);  // missing: 76
  }
  for (;;) {
    const std::wstring_view name = eintrag.cFileName;
    if (name != L"." && name != L"..") namen.push_back(schmal(name));
    if (!::FindNextFileW(suche, &eintrag)) break;
  }
  const DWORD fehler = ::GetLastError();
  ::FindClose(suche);
  if (fehler != ERROR_NO_MORE_FILES) throw systemfehler("verzeichnis lesen", verzeichnis, fehler);
  std::sort(namen.begin(), namen.end());
  return namen;
}

void Win32Plattform::loeschen(const std::string& pfad, Schreibweise) {
  // The read-only attribute refuses the deletion with ERROR_ACCESS_DENIED, a directory too.
  if (!::DeleteFileW(breit(pfad).c_str()))
    throw fehler_mit_verzeichnis("loeschen", pfad, ::GetLastError());
}

void Win32Plattform::verzeichnis_sichern(const std::string&) {}

bool Win32Plattform::sperren(const std::string& verzeichnis, bool geteilt,
                             const std::function<void()>& wartet) {
  const std::wstring name = breit(verzeichnis);
  // Which directory it is, without any claim on it yet.
  const Griff abfrage(::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, alle_teilen, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!abfrage.gueltig()) {
    // The name that is missing can only be a directory here.
    const DWORD fehler = ::GetLastError();
    throw systemfehler(fehler == ERROR_FILE_NOT_FOUND ? code::pfad_fehlt : fehlercode(fehler),
                       "sperren", verzeichnis, fehler);
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(abfrage.h, &info))
    throw systemfehler("sperren", verzeichnis, ::GetLastError());
  const unsigned long long nummer =
      (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  for (const Sperre& s : sperren_) {
    if (s.laufwerk == info.dwVolumeSerialNumber && s.dateinummer == nummer) return true;
  }

  // Writers ask for adding files, readers for listing; neither shares writing, so a writer
  // keeps out everybody else and readers keep out writers only.
  const DWORD recht = geteilt ? FILE_LIST_DIRECTORY : FILE_ADD_FILE;
  for (int versuch = 0;; ++versuch) {
    const HANDLE h = ::CreateFileW(name.c_str(), recht, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      sperren_.push_back({info.dwVolumeSerialNumber, nummer, h});
      return true;
    }
    const DWORD f = ::GetLastError();
    if (f == ERROR_ACCESS_DENIED) return true;  // nobody may add files here: nothing to keep apart
    if (f != ERROR_SHARING_VIOLATION) throw systemfehler("sperren", verzeichnis, f);
    if (versuch == 5 && wartet) wartet();
    ::Sleep(200);  // another run holds it
  }
}

Prozess Win32Plattform::dieser_prozess() { return win32::dieser_prozess(); }

Prozesszustand Win32Plattform::zustand(const Prozess& p) { return win32::zustand(p); }

void Win32Plattform::schlafen(int millisekunden) { ::Sleep(static_cast<DWORD>(millisekunden)); }

void Win32Plattform::sperren_aufheben() {
  for (const Sperre& s : sperren_) ::CloseHandle(s.griff);
  sperren_.clear();
}

namespace {

// 0 when the file is a Windows program; otherwise the code its start fails with and why.
int startfehler(const std::string& programm, std::string& grund) {
  const std::wstring name = breit(programm);
  const DWORD attribute = ::GetFileAttributesW(name.c_str());
  if (attribute == INVALID_FILE_ATTRIBUTES) {
    const DWORD fehler = ::GetLastError();
    grund = programm + " fehlt";
    return fehler == ERROR_FILE_NOT_FOUND ? code::nicht_gefunden : fehlercode(fehler);
  }
  if ((attribute & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    grund = programm + " ist ein Verzeichnis";
    return code::zugriff_verweigert;
  }
  const HANDLE h = ::CreateFileW(name.c_str(), GENERIC_READ, alle_teilen, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  char kopf[2] = {};
  DWORD gelesen = 0;
  const bool lesbar = h != INVALID_HANDLE_VALUE && ::ReadFile(h, kopf, 2, &gelesen, nullptr);
  if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  if (!lesbar) {
    grund = programm + " kann nicht gelesen werden";
    return code::zugriff_verweigert;
  }
  if (gelesen == 2 && kopf[0] == 'M' && kopf[1] == 'Z') return 0;
  grund = programm + " ist kein Programm dieses Systems";
  return code::zugriff_verweigert;
}

[[noreturn]] void nicht_startbar(int code, const std::string& grund) {
  throw Fehler(code, code == code::nicht_gefunden ? grund : grund + " – mit --no-menu starten");
}

}  // namespace

void Win32Plattform::ausfuehren(const std::string& programm) {
  // Missing or no program: before anything is given up.
  std::string grund;
  if (const int code = startfehler(programm, grund); code != 0) nicht_startbar(code, grund);
  std::fflush(nullptr);
  sperren_aufheben();
  uebergeben = true;
  abbruch_einrichten();
  unsigned long status;
  try {
    status = programm_starten(programm);
  } catch (...) {
    uebergeben = false;
    throw;
  }
  beenden(static_cast<int>(status));
}

void Win32Plattform::ausfuehren_pruefen(const std::string& programm) {
  std::string grund;
  if (const int code = startfehler(programm, grund); code != 0) nicht_startbar(code, grund);
}

void Win32Plattform::anlegen_pruefen(const std::string& pfad) {
  std::wstring verzeichnis = breit(pfad);
  const auto trenner = verzeichnis.find_last_of(L"\\/");
  verzeichnis = trenner == std::wstring::npos ? L"." : verzeichnis.substr(0, trenner);
  if (verzeichnis.empty() || verzeichnis.back() == L':') verzeichnis += L'\\';
  const DWORD attribute = ::GetFileAttributesW(verzeichnis.c_str());
  if (attribute == INVALID_FILE_ATTRIBUTES) throw systemfehler("anlegen", pfad, ::GetLastError());
  if ((attribute & FILE_ATTRIBUTE_DIRECTORY) == 0)
    throw systemfehler("anlegen", pfad, ERROR_PATH_NOT_FOUND);
}

void Win32Plattform::loeschen_pruefen(const std::string& pfad, Schreibweise) {
  const DWORD attribute = ::GetFileAttributesW(breit(pfad).c_str());
  if (attribute == INVALID_FILE_ATTRIBUTES) {
    const DWORD fehler = ::GetLastError();
    throw systemfehler(fehler == ERROR_FILE_NOT_FOUND ? code::nicht_gefunden : fehlercode(fehler),
                       "loeschen", pfad, fehler);
  }
  if ((attribute & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
    throw fehler_mit_verzeichnis("loeschen", pfad, ERROR_ACCESS_DENIED);
}

std::unique_ptr<Datei> Win32Plattform::zwischendatei() {
  wchar_t verzeichnis[MAX_PATH + 1] = {};
  wchar_t name[MAX_PATH + 1] = {};
  if (::GetTempPathW(MAX_PATH + 1, verzeichnis) == 0 ||
      ::GetTempFileNameW(verzeichnis, L"fae", 0, name) == 0)
    throw systemfehler("anlegen", "Zwischendatei", ::GetLastError());
  const HANDLE h = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw systemfehler("anlegen", schmal(name), ::GetLastError());
  return std::make_unique<Win32Datei>(h, Zugriff::lesen_schreiben, schmal(name));
}

bool Win32Plattform::text_ausgeben(bool fehlerausgabe, std::string_view utf8) {
  std::FILE* strom = fehlerausgabe ? stderr : stdout;
  std::fflush(strom);
  const HANDLE h = ::GetStdHandle(fehlerausgabe ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD modus = 0;
  if (h != INVALID_HANDLE_VALUE && h != nullptr && ::GetFileType(h) == FILE_TYPE_CHAR &&
      ::GetConsoleMode(h, &modus)) {
    // The console's line end is CR LF; a CR LF that the text has already stays one.
    std::wstring text;
    for (const wchar_t c : breit(utf8)) {
      if (c == L'\n' && (text.empty() || text.back() != L'\r')) text += L'\r';
      text += c;
    }
    DWORD geschrieben = 0;
    return ::WriteConsoleW(h, text.data(), static_cast<DWORD>(text.size()), &geschrieben,
                           nullptr) &&
           geschrieben == text.size();
  }
  return Plattform::text_ausgeben(fehlerausgabe, utf8);
}

bool Win32Plattform::am_terminal(bool fehlerausgabe) {
  const HANDLE h = ::GetStdHandle(fehlerausgabe ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD modus = 0;
  return h != INVALID_HANDLE_VALUE && h != nullptr && ::GetFileType(h) == FILE_TYPE_CHAR &&
         ::GetConsoleMode(h, &modus);
}

Bildschirm& Win32Plattform::bildschirm() {
  if (!bildschirm_) {
    if (const HANDLE aus = konsole()) {
      // no-color.org: any non-empty NO_COLOR turns colours off.
      const char* ohne_farbe = std::getenv("NO_COLOR");
      auto k = std::make_unique<KonsoleBildschirm>(aus, !(ohne_farbe && *ohne_farbe));
      abbruch_konsole = k.get();
      abbruch_einrichten();
      bildschirm_ = std::move(k);
    } else {
      bildschirm_ = std::make_unique<ZeilenBildschirm>(stdout);
    }
  }
  return *bildschirm_;
}

void Win32Plattform::beenden(int status) {
  std::fflush(nullptr);
  std::exit(status);
}

}  // namespace fael::win32
