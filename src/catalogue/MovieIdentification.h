#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// The service recognises a movie by its byte size and a 64-bit hash of the size and the first
// and last 64 KiB of the file. The catalogue also keeps the MD5 of the first 10 MiB.

inline constexpr qint64 MinimumMovieSize = 10'485'760; // also the length of the MD5 prefix
inline constexpr qint64 HashBlockSize = 65'536;

// The results of the last identification, read by addFile. hash is only ever written by
// the torrent hand-off, which brings a ready hash with it.
struct IntakeValues {
    QString sizeText; // effective size in decimal
    QString md5;      // lower-case MD5 of the first 10 MiB
    QString hash;
};

// The movie hash as 16 upper-case hex digits, or the empty text when none can be made (missing,
// not a regular file, unreadable or shorter than 10 MiB, or a trailer whose length is
// unreadable). Sets sizeText
// whenever it returns a hash, and md5 when withMd5 is set and the file is long enough.
//
// A file may end in a trailer: the 6 bytes "ALLCon" or "ALLCoX", preceded by 6 bytes of hex text
// giving the number of bytes c to ignore at the end. The size and the last block then refer to
// the file as if it ended c bytes earlier. The file is read once: a pass over the first 10 MiB
// (which holds the first block) and the last 64 KiB, plus one more block when a trailer moves
// the end.
QString computeMovieHash(const QString &path, bool withMd5, IntakeValues &intake);

// "819 MB" up to 0.8 GiB, "0.80 GB" above, with the region's decimal separator.
QString sizeText(qint64 size, const QLocale &locale = QLocale::system());

// The size of a file; 0 when there is no such file.
qint64 fileSizeOf(const QString &path);

// Lower-case hex MD5 of bytes.
QString md5Hex(const QByteArray &bytes);

// Lower-case hex MD5 of the whole file; nullopt when it cannot be read or is not a regular file.
std::optional<QString> fileMd5(const QString &path);
