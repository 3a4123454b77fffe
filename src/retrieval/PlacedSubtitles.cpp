/*
 * Reads, checks and rewrites the record file of placed subtitles, one record a line as a
 * lower-case MD5, a space and a percent-encoded path. The constructor loads the valid records,
 * oldest first, and keeps at most MaxRecords. isOurs compares a file's current MD5 with the newest
 * record for its path. stageWith writes a whole new record file into a staged file, leaving the
 * loaded records unchanged; the caller puts it in place.
 */
#include "retrieval/PlacedSubtitles.h"

#include "catalogue/MovieIdentification.h"
#include "platform/RegularFile.h"
#include "platform/StagedFile.h"
#include "retrieval/RetrievalLog.h"
#include "retrieval/SubtitleExtraction.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

constexpr qsizetype Md5Length = 32;

// Only lower-case hex passes, so a record written with upper-case digits is dropped on load.
bool isMd5(const QByteArray &text) {
    return text.size() == Md5Length && std::all_of(text.cbegin(), text.cend(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

QByteArray recordLine(const QString &path, const QByteArray &md5) {
    // Everything but "/" is encoded, so "/a b/x.srt" becomes "/a%20b/x.srt"; a space or line break
    // in a name cannot split or end the record early.
    return md5 + ' ' + QUrl::toPercentEncoding(path, "/") + '\n';
}

} // namespace

PlacedSubtitles::PlacedSubtitles(QString recordFile)
    : m_recordFile(std::move(recordFile)) {
    QFile file;
    if (!openRegularFile(file, m_recordFile))
        return;
    // One record a line: the MD5, a space and the percent-encoded path (a file name may hold a
    // line break).
    const QList<QByteArray> lines = file.read(MaxFileSize).split('\n');
    for (const QByteArray &line : lines) {
        // A line without a space gives -1 here; together with a leading space, it fails the space
        // > 0 test below, as does the empty text after the final line break.
        const qsizetype space = line.indexOf(' ');
        const QByteArray md5 = line.left(space);
        const QString path = QUrl::fromPercentEncoding(line.mid(space + 1));
        if (space > 0 && isMd5(md5) && QFileInfo(path).isAbsolute())
            m_records.emplace_back(path, md5);
    }
    // The newest records sit at the end, so trimming from the front forgets the oldest.
    if (m_records.size() > MaxRecords)
        m_records.erase(m_records.begin(), m_records.end() - MaxRecords);
}

bool PlacedSubtitles::isOurs(const QString &path) const {
    // Searching from the newest end means that a path recorded twice is judged by its latest MD5.
    const auto record = std::find_if(m_records.crbegin(), m_records.crend(),
                                     [&path](const Record &entry) { return entry.first == path; });
    if (record == m_records.crend())
        return false;
    const QFileInfo file(path);
    // Links and oversized files are refused before any hashing, so no link is followed and no more
    // than MaxSubtitleSize is read.
    if (file.isSymLink() || !file.isFile() || file.size() > PackageLimits::MaxSubtitleSize)
        return false;
    const std::optional<QString> md5 = fileMd5(path);
    return md5 && md5->toLatin1() == record->second;
}

std::unique_ptr<StagedFile> PlacedSubtitles::stageWith(const QString &path,
                                                       const QByteArray &md5) const {
    // The data folder appears with the first catalogue save, which may come after the first
    // subtitle.
    const QString folder = QFileInfo(m_recordFile).absolutePath();
    QDir().mkpath(folder);
    auto staged = std::make_unique<StagedFile>(folder + QLatin1Char('/'));
    if (!staged->isOpen())
        return nullptr;
    std::vector<const Record *> kept;
    for (const Record &entry : m_records)
        if (entry.first != path)
            kept.push_back(&entry);
    // One place is left for the new record: with 2000 kept records first is 1, giving 1999 old
    // lines plus the new one; with 1500 kept, first is 0.
    const size_t first = kept.size() >= MaxRecords ? kept.size() - MaxRecords + 1 : 0;
    QByteArray text;
    for (size_t i = first; i < kept.size(); ++i)
        text += recordLine(kept[i]->first, kept[i]->second);
    text += recordLine(path, md5);
    // A short write yields null, so no partial record file is ever handed back to be put in place.
    if (staged->file().write(text) != text.size()) {
        qCWarning(lcRetrieval) << "cannot write the record of placed subtitles";
        return nullptr;
    }
    return staged;
}
