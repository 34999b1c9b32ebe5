#pragma once
// One run of the reorganisation, from the banner to the hand-over or the error screen.
#include "platform/plattform.h"

namespace fael {

inline constexpr char hauptmenue[] = "qtamain.pbc";

// Returns the exit status: 0 when the hand-over returned (only on platforms that record it
// instead of replacing the process), otherwise the failure code shown on the error screen.
int lauf(Plattform& plattform);

}  // namespace fael
