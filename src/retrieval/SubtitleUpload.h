#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class Downloader;

// A registered user's subtitle for a movie of the catalogue, sent to the service: the dialogue
// itself, and the pieces that depend on nothing but files (reading the subtitle, its encoding
// for the service, telling the parts of a movie split into two files apart).
namespace SubtitleUpload {

// Sends the subtitle file chosen for the movie in row, with the second part's subtitle when the
// movie has two parts, and says how it went. The session is the settings' account; askImdb
// shows the IMDb dialog for the row when neither the entry nor the service names the movie's
// number, and is true when it was closed with OK.
void upload(Downloader &road, int row, const QString &subtitlePath,
            const std::function<bool()> &askImdb);

// Subtitles are small; a larger file is not a subtitle and is never sent.
inline constexpr qint64 MaxSubtitleBytes = 10 * 1024 * 1024;

// The subtitle file's bytes, unchanged; nullopt with error set (a sentence naming the file)
// when it cannot be read or is larger than MaxSubtitleBytes.
std::optional<QByteArray> readSubtitleFile(const QString &path, QString &error);

// The content as the service takes it: the zlib form of bytes (level 9, 15-bit window, memory
// level 8), in MIME base64 (lines of 76 characters, CRLF between them, none after the last).
QString encodeContent(const QByteArray &bytes);
// "subhash": the MD5 of the subtitle file's bytes in upper-case hex.
QString subtitleHash(const QByteArray &bytes);

// The outcome of the search for a second part. A movie "…cd1.avi" beside "…cd2.avi" (or in a
// folder "…1" beside a folder "…2" holding a movie of the same name) has two parts; the second
// subtitle is the second movie's name with the chosen subtitle's extension.
struct SecondPart {
    enum Kind {
        None,            // the movie has one part
        Found,           // movie and subtitle name the second part
        SubtitleMissing, // a second movie exists, but no subtitle of its name
    };
    Kind kind = None;
    QString movie;
    QString subtitle;
};
SecondPart findSecondPart(const QString &moviePath, const QString &subtitlePath);
// True when the movie is itself the second part of one ("…cd2.avi" beside "…cd1.avi"), which is
// sent only together with its first part.
bool isSecondPart(const QString &moviePath);

} // namespace SubtitleUpload
