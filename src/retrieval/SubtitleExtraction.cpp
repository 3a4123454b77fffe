#include "retrieval/SubtitleExtraction.h"

#include "platform/StagedFile.h"
#include "retrieval/PlacedSubtitles.h"
#include "retrieval/RetrievalLog.h"
#include "retrieval/SubtitleEncoding.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>
#include <zip.h>

using namespace Qt::StringLiterals;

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
// A subtitle read in full into a staged file beside its target, not yet put in place.
struct Staged {
    std::unique_ptr<StagedFile> file;
    QString target;
    QByteArray md5; // of what the file holds, lower-case hex
};

// The numbered names tried when the player's name is taken: Movie.pl.1.srt to Movie.pl.99.srt.
constexpr int MaxNumberedName = 99;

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

// The entry's data, read in full. The size in the entry's headers can lie, and libzip does not
// hold the data to it (it checks only the CRC, after the last byte): count what actually comes
// out.
std::optional<QByteArray> readData(zip_file_t *entry, Budget &budget) {
    QByteArray data;
    QByteArray buffer(readChunk, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t read =
            zip_fread(entry, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
        if (read < 0)
            return std::nullopt; // inflate or CRC error
        if (read == 0)
            return data;
        budget.bytes -= read;
        if (budget.bytes < 0) {
            budget.spent = true;
            return std::nullopt;
        }
        if (data.size() + read > PackageLimits::MaxSubtitleSize)
            return std::nullopt;
        data.append(buffer.constData(), static_cast<qsizetype>(read));
    }
}

// Reads one entry into a staged file in folder; nothing when the entry is damaged, oversized or
// cannot be written.
std::optional<Staged> stageEntry(zip_t *archive, zip_uint64_t index, const zip_stat_t &stat,
                                 const QString &folder, bool convertToUtf8, Budget &budget) {
    if ((stat.valid & ZIP_STAT_SIZE) &&
        stat.size > static_cast<zip_uint64_t>(PackageLimits::MaxSubtitleSize))
        return std::nullopt;
    const Entry entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        return std::nullopt; // encrypted, or a compression method libzip cannot read
    std::optional<QByteArray> data = readData(entry.get(), budget);
    if (!data)
        return std::nullopt;
    if (convertToUtf8)
        if (std::optional<QByteArray> utf8 = subtitleInUtf8(*data))
            data = std::move(utf8);

    Staged staged{std::make_unique<StagedFile>(folder),
                  {},
                  QCryptographicHash::hash(*data, QCryptographicHash::Md5).toHex()};
    QFile &file = staged.file->file();
    // Flush before the time is set, so that no later write moves it again; the rename keeps it.
    if (!staged.file->isOpen() || file.write(*data) != data->size() || !file.flush())
        return std::nullopt;
    if (stat.valid & ZIP_STAT_MTIME)
        file.setFileTime(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(stat.mtime)),
                         QFileDevice::FileModificationTime);
    return staged;
}

// The extension of a subtitle as players know it, lower-case; empty for one they do not.
QString playerExtension(const QString &name) {
    static const QStringList known{u".srt"_s, u".sub"_s, u".txt"_s,
                                   u".ssa"_s, u".ass"_s, u".smi"_s};
    const QString extension = asciiLower(name.mid(name.lastIndexOf(u'.')));
    return known.contains(extension) ? extension : QString();
}

// The name a player looks for beside the movie, in the movie's folder: the first of
// "<base>[.<code>].<ext>", "<base>[.<code>].1.<ext>", ... that is free or holds a subtitle we
// placed and nobody changed; empty when none is free. Nothing when the package's name is kept:
// for an extension no player knows, or a movie file without a base name.
std::optional<QString> playerTarget(const QString &movieFileName, const QString &entryName,
                                    const Placement &placement, const PlacedSubtitles &record) {
    const QString extension = playerExtension(entryName);
    const QFileInfo movie(movieFileName);
    const QString movieName = movie.fileName();
    const qsizetype dot = movieName.lastIndexOf(u'.');
    const QString base = dot > 0 ? movieName.left(dot) : movieName;
    if (extension.isEmpty() || base.isEmpty() || base.startsWith(u'.'))
        return std::nullopt;
    QString stem = movie.absolutePath() + u'/' + base;
    if (!placement.languageCode.isEmpty())
        stem += u'.' + placement.languageCode;
    for (int number = 0; number <= MaxNumberedName; ++number) {
        const QString target =
            stem + (number == 0 ? QString() : u'.' + QString::number(number)) + extension;
        const QFileInfo existing(target);
        if ((!existing.exists() && !existing.isSymLink()) || record.isOurs(target))
            return target;
    }
    qCWarning(lcRetrieval) << "no free name for a subtitle beside" << movieFileName;
    return QString();
}

// Syncs the staged files while the events run, then puts them in place in the package's
// order, so that a later entry of the same name wins. True when at least one arrived.
bool commitAll(const std::vector<Staged> &staged, StagedFile *record, const QString &recordFile) {
    std::vector<StagedFile *> files;
    for (const Staged &entry : staged)
        files.push_back(entry.file.get());
    if (record)
        files.push_back(record);
    if (!syncStagedFiles(files))
        return false;
    bool placed = false;
    for (const Staged &entry : staged)
        placed = entry.file->putInPlace(entry.target) || placed;
    if (record && placed)
        record->putInPlace(recordFile);
    return placed;
}

} // namespace

bool extractSubtitles(const QString &packageFile, const QString &movieFileName,
                      const Placement &placement) {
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
    std::vector<Staged> staged;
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
        std::optional<Staged> entry =
            stageEntry(archive.get(), index, stat, folder, placement.convertToUtf8, budget);
        if (entry) {
            entry->target = folder + name;
            staged.push_back(std::move(*entry));
        }
        if (budget.spent) {
            qCWarning(lcRetrieval) << "package refused: its subtitles exceed the size limits";
            return false;
        }
    }

    // A package of several subtitles (the parts of a two-disc movie, a subtitle and a readme)
    // keeps their names: only the player's name for the only one is ours to choose.
    const int subtitleEntries = PackageLimits::MaxSubtitleFiles - budget.files;
    std::unique_ptr<StagedFile> record;
    if (placement.nameForPlayer && subtitleEntries == 1 && staged.size() == 1) {
        Staged &only = staged.front();
        const PlacedSubtitles placed(placement.recordFile);
        if (const std::optional<QString> target =
                playerTarget(movieFileName, only.target, placement, placed)) {
            if (target->isEmpty())
                return false;
            only.target = *target;
            record = placed.stageWith(only.target, only.md5);
        }
    }
    return commitAll(staged, record.get(), placement.recordFile);
}
