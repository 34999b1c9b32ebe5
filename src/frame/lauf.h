#pragma once
// One run of the reorganisation, from the banner to the hand-over or the error screen.
#include <functional>

#include "frame/laufkontext.h"
#include "platform/plattform.h"
#include "reorg/bericht.h"

namespace fael {

inline constexpr char hauptmenue[] = "qtamain.pbc";

// The reorganisation of the directory: the journal of a stopped run first, then planning,
// survey and carry-over, each step told to bericht as it happens. The run and the preview
// both do exactly this. wartet is called when another run holds the directory.
void reorganisieren(Plattform& plattform, const Laufkontext& k, Bericht& bericht,
                    const std::function<void()>& wartet = {});

// Returns the exit status: 0 when the hand-over returned (only on platforms that record it
// instead of replacing the process), otherwise the failure code shown on the error screen.
int lauf(Plattform& plattform);

}  // namespace fael
