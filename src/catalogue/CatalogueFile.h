#pragma once

#include <QString>

class CatalogueModel;

// movies.dat: the catalogue between runs, an INI file with a "movies" section holding "count"
// (the highest movie index) and one section "movie<i>" per row, in row order.

inline constexpr const char *CatalogueFileName = "movies.dat";

// Appends the stored movies to the list, walking the "movie<i>" sections the file holds in the
// order of i; sections beyond "count" are read too, so that a save loses none of them. A missing
// file is an empty catalogue. A movie whose file no longer exists is loaded as Missing. A movie
// without a whole-number "size" cannot be used and is skipped. The movies arrive as one reset of
// the list (CatalogueModel::appendInOneGo), not row by row.
// Returns what kept the file from being read in full, as the person reads it, or an empty text
// when it was read in full. Not in full: a "count" that is not a number, a section that "count"
// promises but the file lacks, or a skipped movie; the first such value is named, as
// "'%s' is not a valid integer value". A file that cannot be opened, or of over 256 MiB, is
// not read at all and reports its missing "count" ('').
[[nodiscard]] QString readCatalogueFile(CatalogueModel &list, const QString &path);

// What a save does with the file it replaces.
enum class PreviousCatalogue {
    Replace,
    // The file was not read in full: a copy of it is kept beside it (catalogueBackupPath), one
    // generation, before it is replaced.
    KeepCopy,
};

QString catalogueBackupPath(const QString &path);

// Writes the whole list. The new file is written beside the old one and replaces it only when
// complete, so a failed save leaves the previous catalogue whole. Creates the folder when
// needed. Returns the path that could not be written (the catalogue or its copy), or an empty
// text when the catalogue was saved.
[[nodiscard]] QString writeCatalogueFile(const CatalogueModel &list, const QString &path,
                                         PreviousCatalogue previous);
