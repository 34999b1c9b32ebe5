#pragma once
// What the frame asks of the system beside the files: the screen, standard output and error,
// and the process (the hand-over to the main menu, the end). Part of the Plattform
// (platform/plattform.h).
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/bildschirm.h"

namespace fael {

class Sitzung {
 public:
  virtual ~Sitzung() = default;

  // Replaces the running program by the program file, found in the current directory
  // without regard to letter case. Returns only on platforms that cannot replace the
  // process (tests), after recording the hand-over. 53 when it is missing, 75 when it exists
  // but cannot be started.
  virtual void ausfuehren(const std::string& programm) = 0;

  virtual Bildschirm& bildschirm() = 0;
  // Writes UTF-8 text (help, usage, the preview) to standard output or standard error so that
  // it reads right there, also on a console with another code page. False when the text could
  // not be written whole (a full disk, a closed pipe).
  virtual bool text_ausgeben(bool fehlerausgabe, std::string_view utf8) {
    std::FILE* strom = fehlerausgabe ? stderr : stdout;
    const bool ganz = std::fwrite(utf8.data(), 1, utf8.size(), strom) == utf8.size();
    return std::fflush(strom) == 0 && ganz && !std::ferror(strom);
  }
  // Whether standard output (or standard error) is a terminal, where a person reads it as it
  // comes; not a pipe or a file (a cron mail, a log).
  virtual bool am_terminal(bool /*fehlerausgabe*/) { return false; }
  // After a write to standard output failed: when its reader had gone away (a closed pipe, as
  // in `faelreorg --dry-run | head`), ends the program without a word, as other tools end then
  // (on POSIX by SIGPIPE: status 141 in the shell). Returns when the failure was another.
  virtual void bei_leser_weg_enden() {}
  [[noreturn]] virtual void beenden(int status) = 0;
};

}  // namespace fael
