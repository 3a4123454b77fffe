#pragma once

#include "catalogue/MovieEntry.h"

// A downloaded movie at fileName with every field of the catalogue filled (a title with Polish
// letters among them), for tests and benchmarks that need a whole entry and change a field or two.
MovieEntry sampleEntry(const QString &fileName);
