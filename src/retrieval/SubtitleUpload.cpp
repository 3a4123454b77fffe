#include "retrieval/SubtitleUpload.h"

#include "catalogue/MovieIdentification.h"
#include "platform/RegularFile.h"

#include <QFileInfo>
#include <QStringList>
#include <zlib.h>

namespace SubtitleUpload {
namespace {

constexpr int CompressionLevel = 9;
constexpr qsizetype Base64LineLength = 76;

// The path with the file name's extension (from its last dot) replaced by extension, which
// holds its dot or is empty; a name without a dot gets it appended.
QString withExtension(const QString &path, const QString &extension) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= path.lastIndexOf(QLatin1Char('/')))
        return path + extension;
    return path.left(dot) + extension;
}

QString fileExtension(const QString &path) {
    const QString suffix = QFileInfo(path).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

// The movie's path and, when its folder's name ends in from and the folder of the same name
// with to in its place exists, the movie's file name in that folder.
QStringList basePaths(const QString &moviePath, QChar from, QChar to) {
    QStringList bases{moviePath};
    const qsizetype slash = moviePath.lastIndexOf(QLatin1Char('/'));
    if (slash > 0 && moviePath[slash - 1] == from) {
        QString sibling = moviePath.left(slash);
        sibling[slash - 1] = to;
        if (QFileInfo(sibling).isDir())
            bases.append(sibling + moviePath.mid(slash));
    }
    return bases;
}

// The other part's candidates of a base path, from its last character to its first.
template <typename Replacement> QStringList candidates(const QString &base, Replacement replace) {
    QStringList found;
    for (qsizetype at = base.size() - 1; at >= 0; --at) {
        const QChar other = replace(base[at]);
        if (other.isNull())
            continue;
        QString candidate = base;
        candidate[at] = other;
        found.append(candidate);
    }
    return found;
}

QChar secondOf(QChar c) {
    if (c == QLatin1Char('1'))
        return QLatin1Char('2');
    if (c == QLatin1Char('a') || c == QLatin1Char('A'))
        return QLatin1Char('b');
    return {};
}

QChar firstOf(QChar c) {
    if (c == QLatin1Char('2'))
        return QLatin1Char('1');
    if (c == QLatin1Char('b') || c == QLatin1Char('B'))
        return QLatin1Char('a');
    return {};
}

bool isFile(const QString &path) {
    return QFileInfo(path).isFile();
}

} // namespace

std::optional<QByteArray> readSubtitleFile(const QString &path, QString &error) {
    QFile file;
    if (!openRegularFile(file, path)) {
        error = QStringLiteral("The subtitle file %1 cannot be read.").arg(path);
        return std::nullopt;
    }
    if (file.size() > MaxSubtitleBytes) {
        error = QStringLiteral("The subtitle file %1 is larger than %2 MiB and is not sent.")
                    .arg(path)
                    .arg(MaxSubtitleBytes >> 20);
        return std::nullopt;
    }
    // One byte more than allowed tells a file that grew since its size was read.
    QByteArray bytes = file.read(MaxSubtitleBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxSubtitleBytes) {
        error = QStringLiteral("The subtitle file %1 cannot be read.").arg(path);
        return std::nullopt;
    }
    return bytes;
}

QString encodeContent(const QByteArray &bytes) {
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    QByteArray packed(static_cast<qsizetype>(length), Qt::Uninitialized);
    // compress2 writes the zlib format with a 15-bit window and memory level 8.
    const int result = compress2(reinterpret_cast<Bytef *>(packed.data()), &length,
                                 reinterpret_cast<const Bytef *>(bytes.constData()),
                                 static_cast<uLong>(bytes.size()), CompressionLevel);
    Q_ASSERT(result == Z_OK); // the buffer holds compressBound bytes
    packed.truncate(static_cast<qsizetype>(length));
    const QByteArray base64 = packed.toBase64();
    QByteArray lines;
    lines.reserve(base64.size() + base64.size() / Base64LineLength * 2);
    for (qsizetype at = 0; at < base64.size(); at += Base64LineLength) {
        if (at > 0)
            lines.append("\r\n");
        lines.append(base64.mid(at, Base64LineLength));
    }
    return QString::fromLatin1(lines);
}

QString subtitleHash(const QByteArray &bytes) {
    return md5Hex(bytes).toUpper();
}

SecondPart findSecondPart(const QString &moviePath, const QString &subtitlePath) {
    const QString extension = fileExtension(subtitlePath);
    for (const QString &base : basePaths(moviePath, QLatin1Char('1'), QLatin1Char('2')))
        for (const QString &movie : candidates(base, secondOf)) {
            if (!isFile(movie))
                continue;
            const QString subtitle = withExtension(movie, extension);
            if (!isFile(subtitle))
                return {SecondPart::SubtitleMissing, movie, subtitle};
            return {SecondPart::Found, movie, subtitle};
        }
    return {};
}

bool isSecondPart(const QString &moviePath) {
    for (const QString &base : basePaths(moviePath, QLatin1Char('2'), QLatin1Char('1')))
        for (const QString &movie : candidates(base, firstOf))
            if (isFile(movie))
                return true;
    return false;
}

} // namespace SubtitleUpload
