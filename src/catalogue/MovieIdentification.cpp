#include "catalogue/MovieIdentification.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <openssl/evp.h>

namespace {

constexpr qint64 readChunk = 1 << 20;
constexpr qint64 TrailerLength = 12;

class Md5 {
public:
    Md5()
        : context(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
        EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr);
    }
    void add(const char *data, qint64 length) {
        EVP_DigestUpdate(context.get(), data, static_cast<size_t>(length));
    }
    QString hex() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int length = 0;
        EVP_DigestFinal_ex(context.get(), digest.data(), &length);
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(digest.data()), length).toHex());
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context;
};

// Adds the block's 8-byte little-endian words to sum, wrapping. A short last word is read as if
// padded with zeros.
quint64 addWords(quint64 sum, const char *block, qint64 length) {
    for (qint64 at = 0; at < length; at += 8) {
        std::array<unsigned char, 8> word{};
        std::memcpy(word.data(), block + at, static_cast<size_t>(std::min<qint64>(8, length - at)));
        quint64 value = 0;
        for (size_t i = 0; i < word.size(); ++i)
            value |= quint64{word[i]} << (8 * i);
        sum += value;
    }
    return sum;
}

// Reads exactly length bytes at offset; false on a short read.
bool readAt(QFile &file, qint64 offset, char *into, qint64 length) {
    return file.seek(offset) && file.read(into, length) == length;
}

// The number of bytes a trailer asks to ignore: 0 without a trailer, nullopt when the trailer's
// length text is unreadable.
std::optional<qint64> trailerLength(const char *lastTwelveBytes) {
    const QByteArray marker(lastTwelveBytes + 6, 6);
    if (marker != "ALLCon" && marker != "ALLCoX")
        return 0;
    QByteArray digits(lastTwelveBytes, 6);
    digits.truncate(digits.indexOf('\0') < 0 ? 6 : digits.indexOf('\0'));
    if (digits.isEmpty())
        return std::nullopt;
    for (const char c : digits)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    return digits.toLongLong(nullptr, 16);
}

} // namespace

QString md5Hex(const QByteArray &bytes) {
    Md5 md5;
    md5.add(bytes.constData(), bytes.size());
    return md5.hex();
}

QString computeMovieHash(const QString &path, bool withMd5, IntakeValues &intake) {
    QFile file;
    if (!openRegularFile(file, path))
        return {};
    const qint64 size = file.size();
    if (size < MinimumMovieSize)
        return {};

    // The first block lies inside the MD5 prefix, so one pass over the prefix gives both.
    QByteArray head(HashBlockSize, Qt::Uninitialized);
    if (withMd5) {
        Md5 md5;
        QByteArray chunk(readChunk, Qt::Uninitialized);
        for (qint64 at = 0; at < MinimumMovieSize; at += readChunk) {
            const qint64 length = std::min(readChunk, MinimumMovieSize - at);
            if (file.read(chunk.data(), length) != length)
                return {};
            md5.add(chunk.constData(), length);
            if (at == 0)
                std::memcpy(head.data(), chunk.constData(), HashBlockSize);
        }
        intake.md5 = md5.hex();
    } else if (!readAt(file, 0, head.data(), HashBlockSize)) {
        return {};
    }

    // The last block without a trailer; its last 12 bytes are where a trailer would be.
    QByteArray tail(HashBlockSize, Qt::Uninitialized);
    if (!readAt(file, size - HashBlockSize, tail.data(), HashBlockSize))
        return {};
    const std::optional<qint64> trailer =
        trailerLength(tail.constData() + HashBlockSize - TrailerLength);
    if (!trailer)
        return {};
    // A trailer longer than the file is not a trailer.
    const qint64 ignored = *trailer < size ? *trailer : 0;
    const qint64 effectiveSize = size - ignored;
    intake.sizeText = QString::number(effectiveSize);

    qint64 tailLength = HashBlockSize;
    if (ignored > 0) {
        // The block that ends at the effective end. When the trailer leaves less than a block
        // of data, the block is the data from the start of the file to the effective end.
        tailLength = std::min(HashBlockSize, effectiveSize);
        if (!readAt(file, effectiveSize - tailLength, tail.data(), tailLength))
            return {};
    }

    quint64 hash = static_cast<quint64>(effectiveSize);
    hash = addWords(hash, head.constData(), HashBlockSize);
    hash = addWords(hash, tail.constData(), tailLength);
    return QStringLiteral("%1").arg(hash, 16, 16, QLatin1Char('0')).toUpper();
}

QString sizeText(qint64 size, const QLocale &locale) {
    const double gigabytes = static_cast<double>(size) / 1073741824.0;
    std::array<char, 64> text{};
    if (gigabytes > 0.8)
        std::snprintf(text.data(), text.size(), "%.2f GB", gigabytes);
    else
        std::snprintf(text.data(), text.size(), "%.0f MB", static_cast<double>(size) / 1048576.0);
    return QString::fromLatin1(text.data()).replace(QLatin1Char('.'), locale.decimalPoint());
}

qint64 fileSizeOf(const QString &path) {
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

std::optional<QString> fileMd5(const QString &path) {
    QFile file;
    if (!openRegularFile(file, path))
        return std::nullopt;
    Md5 md5;
    QByteArray chunk(readChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 length = file.read(chunk.data(), readChunk);
        if (length < 0)
            return std::nullopt;
        if (length == 0)
            return md5.hex();
        md5.add(chunk.constData(), length);
    }
}
