#include "platform/posix/signale.h"

#include <signal.h>
#include <unistd.h>

namespace fael::posix {

namespace {

constexpr char ruecksetzen[] = "\x1b[0m\x1b[?25h\n";

// Only async-signal-safe calls: one write, then _exit.
void abbrechen(int signal) {
  if (::write(STDOUT_FILENO, ruecksetzen, sizeof ruecksetzen - 1) < 0) {
    // Nothing to be done about it; the program ends either way.
  }
  ::_exit(128 + signal);
}

void einrichten(int signal) {
  struct sigaction alt {};
  if (::sigaction(signal, nullptr, &alt) == 0 && alt.sa_handler == SIG_IGN) return;
  struct sigaction neu {};
  neu.sa_handler = abbrechen;
  ::sigemptyset(&neu.sa_mask);
  ::sigaction(signal, &neu, nullptr);
}

}  // namespace

void abbruch_signale_einrichten() {
  einrichten(SIGINT);
  einrichten(SIGTERM);
}

}  // namespace fael::posix
