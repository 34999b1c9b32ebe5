#pragma once
// The preview: the whole run carried out on a copy of the data files in memory, so that
// what it reports is exactly what the run would do; the directory itself is not touched.
#include <ostream>

#include "platform/plattform.h"

namespace fael {

enum class Vorschauformat { tabelle, csv };

// Writes the preview and returns 0, or the failure code that the run would end with.
int vorschau(Plattform& plattform, std::ostream& aus, Vorschauformat format);

}  // namespace fael
