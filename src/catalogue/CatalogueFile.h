#pragma once

#include <QString>

class CatalogueModel;
class Desktop;

// movies.dat: the catalogue between runs, an INI file with a "movies" section holding "count"
// (the highest movie index) and one section "movie<i>" per row, in row order.

inline constexpr const char *CatalogueFileName = "movies.dat";

// Appends the stored movies to the list. A missing file is an empty catalogue. A movie whose
// file no longer exists is loaded as Missing. A movie without a whole-number "size" (or a section
// that "count" promises but the file lacks) cannot be used: it is skipped, the others are still
// loaded, and the first such value is reported as "'%s' is not a valid integer value".
void LoadCatalogue(CatalogueModel &list, const QString &path, Desktop &desktop);

// Writes the whole list. The new file is written beside the old one and replaces it only when
// complete, so a failed save leaves the previous catalogue whole; it is reported as
// "Unable to write to %s" and returns false. Creates the folder when needed.
bool SaveCatalogue(const CatalogueModel &list, const QString &path, Desktop &desktop);
