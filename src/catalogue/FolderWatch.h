#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>

class Intake;

// Watched folders: a movie file that appears in one of them, or in any folder below, joins the
// catalogue by itself once it has stopped growing, and intake asks for the usual search.
//
// The folders are watched through inotify (QFileSystemWatcher), one watch per folder: nothing is
// read while nothing changes. A folder is listed again only when inotify reports a change in it,
// and only the files waiting to settle are looked at on a timer. What the folders hold when
// watching begins counts as known, so that movies the person removed from the catalogue do not
// come back at every start; everything that appears later is new, including the contents of a
// folder moved in whole and of a watched folder that vanished and came back.
//
// A named folder that does not exist (yet, or any more) is waited for by watching its nearest
// existing ancestor. Symbolic links to folders are followed, but every folder is watched once by
// its canonical path, so a link loop ends where it comes back.
class FolderWatch final : public QObject {
    Q_OBJECT
public:
    // How long a new file must keep its size and modification time before it is added. Torrent
    // clients and slow copies pause; a file hashed half-written would never find its subtitle.
    static constexpr int SettleInterval = 15000;
    // The most folders watched at once, the named ones and all below them together.
    static constexpr int MaxFolders = 4096;
    // The most new files waiting to settle; later ones are ignored until a place is free.
    static constexpr int MaxPending = 256;

    explicit FolderWatch(Intake &intake, int settleInterval = SettleInterval,
                         QObject *parent = nullptr);

    // Watches these folders (absolute paths) from now on, in place of the ones before.
    void setFolders(const QStringList &folders);

    // The folders watched now, named or found below one (not the ancestors waited on).
    QStringList watchedFolders() const { return m_folders.keys(); }
    // The new files that wait to settle.
    QStringList pendingFiles() const { return m_pending.keys(); }

private:
    struct Folder {
        QString canonical;
        // The names of the movie files the folder held when last listed.
        QSet<QString> movies;
    };
    // A new file as last seen; settled once it was seen unchanged a whole interval long.
    struct Sighting {
        qint64 size = -1;
        QDateTime modified;
        bool unchangedOnce = false;
    };

    void onDirectoryChanged(const QString &path);
    void processChanges();
    void addTree(const QString &top, bool contentIsNew);
    void relist(const QString &path);
    void dropTree(const QString &top);
    void forgetFolders(const std::function<bool(const QString &)> &drop);
    void restoreNamedFolders();
    void watchAncestorsOfMissing();
    void notice(const QString &file);
    void onSettleTimer();

    Intake &m_intake;
    QFileSystemWatcher m_watcher;
    QStringList m_named;
    QHash<QString, Folder> m_folders;
    QSet<QString> m_canonical;
    // Existing ancestors watched for named folders that are missing.
    QSet<QString> m_ancestors;
    // Folders inotify reported, listed together once the burst of events is over.
    QSet<QString> m_changed;
    QTimer m_changeTimer;
    QHash<QString, Sighting> m_pending;
    QTimer m_settleTimer;
    bool m_capReported = false;
};
