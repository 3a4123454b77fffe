#pragma once

#include <QString>

// Packages come from the network: what one may make us download and write is bounded. A real
// package is some kilobytes and holds a few subtitle files of a few hundred kilobytes each.
struct PackageLimits {
    static constexpr qint64 MaxDownload = 8 * 1024 * 1024;
    static constexpr int MaxSubtitleFiles = 40;
    static constexpr qint64 MaxSubtitleSize = 32 * 1024 * 1024;
    static constexpr qint64 MaxWritten = 64 * 1024 * 1024;
};

// Writes every subtitle file of a downloaded ZIP package into the folder of the movie, under
// the file name it has in the package (the package's folders are not recreated), replacing a
// file of that name. Each file takes the time recorded for its entry in the package. A subtitle
// entry over MaxSubtitleSize is skipped.
//
// True when at least one subtitle was written in full. A package that cannot be read as a ZIP
// archive (an error page, a cut-off download, an empty or missing file) gives false and writes
// nothing; so does one with more subtitle entries than MaxSubtitleFiles or whose subtitles
// together come to more than MaxWritten bytes. The package is only read, never deleted.
bool extractSubtitles(const QString &packageFile, const QString &movieFileName);
