/*
 * Tells whether a recorded process still runs, and runs another program to its end.
 * dieser_prozess() makes the record and zustand() compares it with whatever process has that
 * number now; both take the creation time from erschaffen(), so the texts can be compared as they
 * are. zustand() does not look at rechner: the answer holds only for a record made on this
 * computer. programm_starten() shares no state with these two and blocks its caller until the
 * program has ended.
 */
#include "platform/win32/prozess.h"

#include <windows.h>

#include <vector>

#include "platform/fehler.h"
#include "platform/win32/fehlercode.h"
#include "platform/win32/griff.h"
#include "platform/win32/zeichen.h"

namespace fael::win32 {

namespace {

// The full path of a name, as the system resolves it from the current directory.
std::wstring vollstaendig(const std::wstring& name) {
  std::vector<wchar_t> puffer(MAX_PATH);
  for (;;) {
    const DWORD n =
        ::GetFullPathNameW(name.c_str(), static_cast<DWORD>(puffer.size()), puffer.data(), nullptr);
    if (n == 0) return name;  // the system finds nothing to resolve: CreateProcess reports it
    // On success n leaves out the terminating zero, in a buffer too small it counts it: a path of
    // 300 characters gives 301 first, then 300 in a buffer of 301.
    if (n < puffer.size()) return std::wstring(puffer.data(), n);
    puffer.resize(n);
  }
}

// A process's creation time in 100-ns units since 1601, as a word of the lock file; "" when
// it cannot be asked.
std::wstring erschaffen(HANDLE prozess) {
  FILETIME beginn{}, ende{}, kern{}, benutzer{};
  if (!::GetProcessTimes(prozess, &beginn, &ende, &kern, &benutzer)) return {};
  const unsigned long long zeit =
      (static_cast<unsigned long long>(beginn.dwHighDateTime) << 32) | beginn.dwLowDateTime;
  return std::to_wstring(zeit);
}

}  // namespace

Prozess dieser_prozess() {
  Prozess p;
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD laenge = MAX_COMPUTERNAME_LENGTH + 1;
  p.rechner = ::GetComputerNameW(name, &laenge) ? schmal(std::wstring(name, laenge)) : "?";
  // Blanks would split the word. A byte such as 0xC3 is caught whether char is signed (-61, below
  // the blank) or not (195, above '~').
  for (char& c : p.rechner)
    if (c <= ' ' || c > '~') c = '?';
  p.nummer = ::GetCurrentProcessId();
  p.kennung = schmal(erschaffen(::GetCurrentProcess()));
  return p;
}

Prozesszustand zustand(const Prozess& p) {
  const Griff prozess(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(p.nummer)));
  // OpenProcess gives ERROR_INVALID_PARAMETER for a number no process has; a refusal of access,
  // say, proves no end.
  if (!prozess.gueltig())
    return ::GetLastError() == ERROR_INVALID_PARAMETER ? Prozesszustand::beendet
                                                       : Prozesszustand::unbekannt;
  DWORD status = 0;
  // An ended process can still be opened while somebody holds a handle to it.
  if (::GetExitCodeProcess(prozess.h, &status) && status != STILL_ACTIVE)
    return Prozesszustand::beendet;
  const std::wstring kennung = erschaffen(prozess.h);
  if (kennung.empty() || p.kennung.empty()) return Prozesszustand::unbekannt;
  return schmal(kennung) == p.kennung ? Prozesszustand::laeuft : Prozesszustand::beendet;
}

unsigned long programm_starten(const std::string& programm) {
  const std::wstring datei = vollstaendig(breit(programm));
  const DWORD attribute = ::GetFileAttributesW(datei.c_str());
  if (attribute == INVALID_FILE_ATTRIBUTES) {
    const DWORD fehler = ::GetLastError();
    throw systemfehler(fehler == ERROR_FILE_NOT_FOUND ? code::nicht_gefunden : fehlercode(fehler),
                       "starten", programm, fehler);
  }

  STARTUPINFOW start{};
  start.cb = sizeof start;

  // The command line is the program's name in quotes; CreateProcessW may write into it.
  std::wstring befehl = L"\"" + breit(programm) + L"\"";
  std::vector<wchar_t> befehlszeile(befehl.begin(), befehl.end());
  befehlszeile.push_back(L'\0');

  PROCESS_INFORMATION prozess{};
  if (!::CreateProcessW(datei.c_str(), befehlszeile.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &start, &prozess))
    throw systemfehler("starten", programm, ::GetLastError());
  // Both handles are closed on every way out, the throw below included.
  const Griff kind(prozess.hProcess);
  const Griff faden(prozess.hThread);

  DWORD status = 0;
  // The wait comes first: a program still running would give STILL_ACTIVE as its exit code.
  if (::WaitForSingleObject(prozess.hProcess, INFINITE) == WAIT_FAILED ||
      !::GetExitCodeProcess(prozess.hProcess, &status))
    throw systemfehler("warten auf", programm, ::GetLastError());
  return status;
}

}  // namespace fael::win32
