#include "retrieval/SubtitleExtraction.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <memory>
#include <zip.h>

namespace {

// An entry is a subtitle when its extension occurs anywhere in this text, so short extensions
// such as ".s" or ".ss" are taken too.
const QLatin1String SubtitleExtensions(".txt.sub.srt.ssa.smi.ass");

// Packages come from the network: bound what a hostile one can make us do. Real subtitle
// packages hold a handful of entries of a few hundred kilobytes.
constexpr zip_int64_t MaxEntries = 10'000;
constexpr qint64 MaxSubtitleSize = 32 * 1024 * 1024;
constexpr qsizetype ReadChunk = 64 * 1024;

struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// Extensions are compared with ASCII letters lower-cased, and nothing else.
QString asciiLower(QString text) {
    for (QChar &c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(static_cast<char16_t>(c.unicode() + (u'a' - u'A')));
    }
    return text;
}

// The extension runs from the last "." of the whole entry name to its end, so a folder entry
// ("CD1/" or "a.srt/") never matches.
bool isSubtitle(const QString &entryName) {
    const qsizetype dot = entryName.lastIndexOf(u'.');
    return dot >= 0 && SubtitleExtensions.contains(asciiLower(entryName.mid(dot)));
}

// The part of the entry name after its last "/" or "\", or an empty text when that part could
// name anything but a plain file directly in the movie's folder.
QString targetName(const QString &entryName) {
    const qsizetype separator = std::max(entryName.lastIndexOf(u'/'), entryName.lastIndexOf(u'\\'));
    const QString name = entryName.mid(separator + 1);
    if (name == u"." || name == u"..")
        return {};
    const bool hasControl = std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7F;
    });
    return hasControl ? QString() : name;
}

// Writes one entry to target through a temporary file in the same folder, renamed over target
// only once the whole entry has been read and checked: a damaged or oversized entry leaves
// whatever was at target before.
bool writeEntry(zip_t *archive, zip_uint64_t index, const zip_stat_t &stat, const QString &target) {
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > static_cast<zip_uint64_t>(MaxSubtitleSize))
        return false;
    const Entry entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        return false; // encrypted, or a compression method libzip cannot read

    // A symbolic link of that name (say, one that came with a torrent) would have QSaveFile
    // write wherever it points: replace the link itself, as any other file of that name.
    if (QFileInfo(target).isSymLink() && !QFile::remove(target))
        return false;

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray buffer(ReadChunk, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        // The size in the entry's headers can lie, and libzip does not hold the data to it
        // (it checks only the CRC, after the last byte): count what actually comes out.
        const zip_int64_t read =
            zip_fread(entry.get(), buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
        if (read < 0)
            return false; // inflate or CRC error; the temporary file goes with `file`
        if (read == 0)
            break;
        total += read;
        if (total > MaxSubtitleSize || file.write(buffer.constData(), read) != read)
            return false;
    }
    // Flush first, so that no later write moves the time again; the rename keeps it.
    if (!file.flush())
        return false;
    if (stat.valid & ZIP_STAT_MTIME)
        file.setFileTime(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(stat.mtime)),
                         QFileDevice::FileModificationTime);
    return file.commit();
}

} // namespace

bool ExtractSubtitles(const QString &packageFile, const QString &movieFileName) {
    int error = 0;
    const Archive archive(zip_open(QFile::encodeName(packageFile).constData(), ZIP_RDONLY, &error));
    if (!archive)
        return false; // not a ZIP archive, cut short, or missing

    const QString folder = movieFileName.left(movieFileName.lastIndexOf(u'/') + 1);
    const zip_int64_t entries = std::min(zip_get_num_entries(archive.get(), 0), MaxEntries);
    bool placed = false;
    for (zip_int64_t i = 0; i < entries; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        // ZIP_FL_ENC_GUESS: libzip takes a name that is valid UTF-8 as it is and reads any
        // other as CP437; either way it answers UTF-8.
        if (zip_stat_index(archive.get(), index, ZIP_FL_ENC_GUESS, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME))
            continue;
        const QString entryName = QString::fromUtf8(stat.name);
        if (!isSubtitle(entryName))
            continue;
        const QString name = targetName(entryName);
        if (name.isEmpty())
            continue;
        if (writeEntry(archive.get(), index, stat, folder + name))
            placed = true;
    }
    return placed;
}
