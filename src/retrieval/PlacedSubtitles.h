#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class StagedFile;

// The subtitles Tessmark placed under a movie's name, each as its path and the MD5 of what was
// written: a later download may replace such a file while it still holds exactly that, never a
// file someone else put there or has changed since. Kept in a small file in the program's data
// folder, the newest last; the oldest are forgotten beyond MaxRecords.
class PlacedSubtitles {
public:
    static constexpr size_t MaxRecords = 2000;
    // A record file past this size is read only this far.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

    // Reads the record file; a missing or damaged one is an empty record.
    explicit PlacedSubtitles(QString recordFile);

    // Whether path is a plain file (no link) that holds what was recorded for it.
    bool isOurs(const QString &path) const;

    // The record with path now holding what has md5 (lower-case hex), written into a staged file
    // beside the record file for the caller to sync and put in place together with the subtitle.
    // Null when the data folder cannot take it.
    std::unique_ptr<StagedFile> stageWith(const QString &path, const QByteArray &md5) const;
    const QString &recordFile() const { return m_recordFile; }

private:
    using Record = std::pair<QString, QByteArray>; // path, MD5

    QString m_recordFile;
    std::vector<Record> m_records; // oldest first
};
