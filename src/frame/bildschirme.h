#pragma once
// The screens of a run: the banner, the end-of-run screen, the end without the main menu, the
// waiting line and the error row.
#include <string_view>

#include "platform/bildschirm.h"

namespace fael {

// On a terminal the banner; as plain lines (a log, cron) one line naming the directory.
void banner(Bildschirm& b, std::string_view verzeichnis = {});
// Cleared light grey for the main menu; the cursor shown again and the attributes reset.
void endbild(Bildschirm& b);
// The banner stays, a line says the work is done, and the terminal is left for the shell
// with the cursor below it. Nothing as plain lines, where the record says it.
void schlussbild(Bildschirm& b);
// On the banner, while another workstation's run holds the directory.
void wartemeldung(Bildschirm& b);
// Beep, then the error row with the code at row 10, column 10, over what the screen shows;
// below the banner the detail (UTF-8), wrapped; then the cursor on the row after the last one
// used, so that a prompt does not land inside the banner.
void fehlerbild(Bildschirm& b, int code, std::string_view detail = {});

}  // namespace fael
