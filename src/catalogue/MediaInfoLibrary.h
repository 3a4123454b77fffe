#pragma once

#include "catalogue/MovieEntry.h"

#include <QString>
#include <memory>

class Desktop;

// The MediaInfo runtime library, opened on first use and kept for the rest of the run. Its C
// entry points are declared here and resolved at run time, because the library's development
// package cannot be installed beside libcurl's OpenSSL flavour on Debian 12.
class MediaInfoLibrary {
public:
    explicit MediaInfoLibrary(QString libraryFile = QStringLiteral("libmediainfo.so.0"));
    ~MediaInfoLibrary();
    MediaInfoLibrary(const MediaInfoLibrary &) = delete;
    MediaInfoLibrary &operator=(const MediaInfoLibrary &) = delete;

    // Fills the entry's Length (hh:mm:ss) and Resolution ("1920x1080"). A file without a video
    // stream gets "x", so that it is not read again. When the library cannot be loaded, says
    // "ERROR -> MediaInfo" and leaves the entry unchanged.
    void readMediaInfo(MovieEntry &entry, Desktop &desktop);

private:
    struct Api;
    bool load();

    QString m_libraryFile;
    void *library = nullptr;
    std::unique_ptr<Api> m_api;
};
