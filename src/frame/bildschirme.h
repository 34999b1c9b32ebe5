#pragma once
// The three screens of a run: the banner, the end-of-run screen and the error row.
#include "platform/bildschirm.h"

namespace fael {

void banner(Bildschirm& b);
void endbild(Bildschirm& b);
// Beep, then the error row with the code at row 10, column 10, over what the screen shows.
void fehlerbild(Bildschirm& b, int code);

}  // namespace fael
