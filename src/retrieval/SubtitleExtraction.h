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

// How subtitles are placed beyond the classic rules; the defaults are the classic rules.
struct Placement {
    // A package's only subtitle takes the movie's name: "<movie base name>.<ext>", or with
    // languageCode "<movie base name>.<code>.<ext>". A file of that name that Tessmark did not
    // place (or that changed since) is kept, and the subtitle gets the first free name
    // "<movie base name>[.<code>].<n>.<ext>" beside it.
    bool nameForPlayer = false;
    QString languageCode; // two lower-case letters, or empty
    // A subtitle whose text is not UTF-8 is converted when its encoding is detected with
    // confidence (subtitleInUtf8).
    bool convertToUtf8 = false;
    // Where the subtitles placed under a movie's name are recorded (PlacedSubtitles).
    QString recordFile;
};

// Writes every subtitle file of a downloaded ZIP package into the folder of the movie, under
// the file name it has in the package (the package's folders are not recreated), replacing a
// file of that name, unless placement names it for the player. Each file takes the time recorded
// for its entry in the package. A subtitle entry over MaxSubtitleSize is skipped. Each file is
// written beside its target and synced to the disk while the events keep running, then renamed into
// place: a subtitle is either whole or not there.
//
// True when at least one subtitle was written in full. A package that cannot be read as a ZIP
// archive (an error page, a cut-off download, an empty or missing file) gives false and writes
// nothing; so does one with more subtitle entries than MaxSubtitleFiles or whose subtitles
// together come to more than MaxWritten bytes, and a subtitle for the player that finds no free
// name. The package is only read, never deleted.
bool extractSubtitles(const QString &packageFile, const QString &movieFileName,
                      const Placement &placement = {});
