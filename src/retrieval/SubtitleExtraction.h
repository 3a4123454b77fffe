#pragma once

#include <QString>

// Writes every subtitle file of a downloaded ZIP package into the folder of the movie, under
// the file name it has in the package (the package's folders are not recreated), replacing a
// file of that name. Each file takes the time recorded for its entry in the package.
//
// True when at least one subtitle was written in full. A package that cannot be read as a ZIP
// archive (an error page, a cut-off download, an empty or missing file) gives false and writes
// nothing. The package is only read, never deleted.
bool ExtractSubtitles(const QString &packageFile, const QString &movieFileName);
