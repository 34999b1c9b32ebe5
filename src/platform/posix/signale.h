#pragma once
// Ctrl-C and SIGTERM while the terminal screen is in use.

namespace fael::posix {

// From now on SIGINT and SIGTERM reset the terminal's colours, show the cursor again and end
// the program with status 128 + signal number. Nothing else needs tidying: the data files stay
// consistent however a run is cut off. A signal that is ignored (a run started with nohup)
// stays ignored.
void abbruch_signale_einrichten();

}  // namespace fael::posix
