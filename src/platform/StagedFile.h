#pragma once

#include <QFile>
#include <QString>
#include <functional>
#include <vector>

// A file written under a fresh hidden name in its target's folder and then put in place by a
// rename, so that the target is at every moment either what it was or the whole new file. The
// data reaches the disk before the rename (syncStagedFiles). What is never put in place is
// removed with the object.
class StagedFile {
public:
    // Makes a new empty file in folder (with its trailing "/"), never through a link, with the
    // permissions any new file of this user gets. isOpen() tells whether that worked.
    explicit StagedFile(const QString &folder);
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    bool isOpen() const { return m_file.isOpen(); }
    QFile &file() { return m_file; }

    // Renames the file over target: an existing file or link of that name is replaced (a link
    // itself, never what it points at). Flushes and closes first.
    bool putInPlace(const QString &target);

private:
    QFile m_file;
    bool m_created = false;
    bool m_placed = false;
};

// Brings the data of the staged files to the disk on a worker thread while this thread's events
// keep running, so that a slow disk never freezes the windows. True when every file was
// synced. When the program quits meanwhile, the sync is waited for a few seconds more; false if
// it has not ended by then.
bool syncStagedFiles(const std::vector<StagedFile *> &files);

// Tests replace the disk sync (fdatasync) to make it slow or fail; an empty function restores it.
void setStagedFileSyncForTests(std::function<int(int descriptor)> sync);
