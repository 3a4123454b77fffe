#include "retrieval/SubtitleExtraction.h"

#include "retrieval/RetrievalLog.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <memory>
#include <vector>
#include <zip.h>

namespace {

// An entry is a subtitle when its extension occurs anywhere in this text, so short extensions
// such as ".s" or ".ss" are taken too.
const QLatin1String SubtitleExtensions(".txt.sub.srt.ssa.smi.ass");

// Bounds the entries looked at; the limits on what is written are in PackageLimits.
constexpr zip_int64_t MaxEntries = 10'000;
constexpr qsizetype readChunk = 64 * 1024;

struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;
// A subtitle read in full into a temporary file beside its target, not yet put in place.
using Pending = std::unique_ptr<QSaveFile>;

// What the subtitles of one package may still take, counted as they come out of the package,
// not as its headers say. Once a limit is passed the whole package is refused.
struct Budget {
    int files = PackageLimits::MaxSubtitleFiles;
    qint64 bytes = PackageLimits::MaxWritten;
    bool spent = false;
};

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

// Copies the entry's data into file. The size in the entry's headers can lie, and libzip does
// not hold the data to it (it checks only the CRC, after the last byte): count what actually
// comes out.
bool copyEntry(zip_file_t *entry, QSaveFile &file, Budget &budget) {
    QByteArray buffer(readChunk, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t read =
            zip_fread(entry, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
        if (read < 0)
            return false; // inflate or CRC error; the temporary file goes with `file`
        if (read == 0)
            return true;
        total += read;
        budget.bytes -= read;
        if (budget.bytes < 0) {
            budget.spent = true;
            return false;
        }
        if (total > PackageLimits::MaxSubtitleSize || file.write(buffer.constData(), read) != read)
            return false;
    }
}

// Reads one entry into a temporary file in target's folder; nothing when the entry is damaged,
// oversized or cannot be written.
Pending readEntry(zip_t *archive, zip_uint64_t index, const zip_stat_t &stat, const QString &target,
                  Budget &budget) {
    if ((stat.valid & ZIP_STAT_SIZE) &&
        stat.size > static_cast<zip_uint64_t>(PackageLimits::MaxSubtitleSize))
        return {};
    const Entry entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        return {}; // encrypted, or a compression method libzip cannot read

    // A symbolic link of that name (say, one that came with a torrent) would have QSaveFile
    // write wherever it points: replace the link itself, as any other file of that name.
    if (QFileInfo(target).isSymLink() && !QFile::remove(target))
        return {};

    auto file = std::make_unique<QSaveFile>(target);
    if (!file->open(QIODevice::WriteOnly) || !copyEntry(entry.get(), *file, budget))
        return {};
    // Flush first, so that no later write moves the time again; the rename keeps it.
    if (!file->flush())
        return {};
    if (stat.valid & ZIP_STAT_MTIME)
        file->setFileTime(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(stat.mtime)),
                          QFileDevice::FileModificationTime);
    return file;
}

// Puts the read subtitles in place, in the package's order, so that a later entry of the same
// name wins. True when at least one arrived.
bool commitAll(const std::vector<Pending> &pending) {
    bool placed = false;
    for (const Pending &file : pending)
        placed = file->commit() || placed;
    return placed;
}

} // namespace

bool extractSubtitles(const QString &packageFile, const QString &movieFileName) {
    int error = 0;
    const Archive archive(zip_open(QFile::encodeName(packageFile).constData(), ZIP_RDONLY, &error));
    if (!archive) {
        // Not a ZIP archive, cut short, or missing.
        qCWarning(lcRetrieval) << "package refused: not a readable ZIP archive, error" << error;
        return false;
    }

    const QString folder = movieFileName.left(movieFileName.lastIndexOf(u'/') + 1);
    const zip_int64_t entries = std::min(zip_get_num_entries(archive.get(), 0), MaxEntries);
    // Every subtitle is read in full before any is put in place: a package refused halfway
    // leaves the movie's folder as it was.
    std::vector<Pending> pending;
    Budget budget;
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
        if (--budget.files < 0) {
            qCWarning(lcRetrieval) << "package refused: more than"
                                   << PackageLimits::MaxSubtitleFiles << "subtitle files";
            return false;
        }
        if (Pending file = readEntry(archive.get(), index, stat, folder + name, budget))
            pending.push_back(std::move(file));
        if (budget.spent) {
            qCWarning(lcRetrieval) << "package refused: its subtitles exceed the size limits";
            return false;
        }
    }
    return commitAll(pending);
}
