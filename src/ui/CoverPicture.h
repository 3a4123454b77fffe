#pragma once

#include <QPixmap>
#include <QString>

class QLabel;
struct MovieEntry;
struct ServiceClients;

// A movie's cover picture for the main window's detail panel and the popup. Covers are kept in
// the temporary folder as Imdb + ".jpg", holding the bytes exactly as downloaded: once a cover
// is there it is shown without any network access, even if the entry's Cover address changes.
// An entry without an IMDb number keeps no cover file; its cover is fetched at every showing.
//
// The fetch waits for its answer while the program's events keep running, so the entry may be
// gone and the selection changed when fetchCover returns: it copies what it needs first, and the
// caller decides whether the picture still belongs to what is shown.
namespace CoverPicture {

struct Cover {
    enum Kind {
        None,    // the entry has no cover address: the picture is hidden
        Picture, // picture holds the cover
        Failed,  // fetch, save or load failed (error says why): the picture stays as it was
    };
    Kind kind = None;
    QPixmap picture;
    QString error;
};

// The cover of entry, from the cache file in tempFolder (with its trailing separator) or fetched
// once with a fresh cover client of clients (https addresses over TLS) and saved there first. A
// failed fetch leaves no cache file, so the next call tries again; a body that was saved but is no
// readable picture stays in the cache. With Refresh the fetch happens even when the cache holds
// the cover, and replaces it.
enum class CacheUse { Reuse, Refresh };
Cover fetchCover(ServiceClients &clients, const MovieEntry &entry, const QString &tempFolder,
                 CacheUse cache = CacheUse::Reuse);

// Puts cover into target, stretched to its box: hidden for None, shown for Picture, untouched
// for Failed.
void showCover(QLabel &target, const Cover &cover);

} // namespace CoverPicture
