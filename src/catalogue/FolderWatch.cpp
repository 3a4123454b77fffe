#include "catalogue/FolderWatch.h"

#include "catalogue/CatalogueLog.h"
#include "catalogue/Intake.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace {

// A folder is changed by bursts of events (a copy creates, writes and renames); it is listed
// once the burst is over.
constexpr int ChangeDelay = 100;

bool isMovieName(const QString &name) {
    static const QSet<QString> extensions(Intake::movieExtensions().cbegin(),
                                          Intake::movieExtensions().cend());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && extensions.contains(name.mid(dot + 1).toLower());
}

QString childPath(const QString &folder, const QString &name) {
    return folder.endsWith(QLatin1Char('/')) ? QString(folder + name)
                                             : QString(folder + QLatin1Char('/') + name);
}

bool isAtOrBelow(const QString &path, const QString &folder) {
    return path == folder || path.startsWith(childPath(folder, QString()));
}

// What a folder holds: the names of its movie files and the paths of its subfolders. Hidden
// entries are passed over: a file manager's trash on a removable disk (.Trash-1000) would
// otherwise give back every movie deleted there, and tools write hidden files before they
// rename them into place.
struct Listing {
    QSet<QString> movies;
    QStringList subfolders;
};

Listing list(const QString &path) {
    Listing found;
    QDir directory(path);
    directory.setFilter(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    directory.setSorting(QDir::Unsorted);
    for (const QFileInfo &entry : directory.entryInfoList()) {
        if (entry.isDir())
            found.subfolders.append(childPath(path, entry.fileName()));
        else if (isMovieName(entry.fileName()))
            found.movies.insert(entry.fileName());
    }
    return found;
}

// The nearest folder at or above path that exists.
QString nearestExisting(QString path) {
    while (!QFileInfo(path).isDir() && path != QLatin1String("/"))
        path = QFileInfo(path).path();
    return path;
}

} // namespace

FolderWatch::FolderWatch(Intake &intake, int settleInterval, QObject *parent)
    : QObject(parent)
    , m_intake(intake) {
    m_changeTimer.setSingleShot(true);
    m_changeTimer.setInterval(ChangeDelay);
    m_settleTimer.setInterval(settleInterval);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &FolderWatch::onDirectoryChanged);
    connect(&m_changeTimer, &QTimer::timeout, this, &FolderWatch::processChanges);
    connect(&m_settleTimer, &QTimer::timeout, this, &FolderWatch::onSettleTimer);
}

void FolderWatch::setFolders(const QStringList &folders) {
    QStringList named;
    for (const QString &folder : folders) {
        const QString clean = QDir::cleanPath(folder);
        if (QDir::isAbsolutePath(clean) && !named.contains(clean))
            named.append(clean);
    }
    m_named = named;
    m_capReported = false;
    const auto isNamed = [this](const QString &path) {
        return std::any_of(m_named.cbegin(), m_named.cend(),
                           [&path](const QString &folder) { return isAtOrBelow(path, folder); });
    };
    forgetFolders([&isNamed](const QString &path) { return !isNamed(path); });
    for (auto it = m_pending.begin(); it != m_pending.end();)
        it = isNamed(it.key()) ? std::next(it) : m_pending.erase(it);
    // What a newly named folder holds already is known; only what appears from now on is new.
    for (const QString &folder : std::as_const(m_named))
        if (QFileInfo(folder).isDir())
            addTree(folder, false);
    watchAncestorsOfMissing();
}

void FolderWatch::onDirectoryChanged(const QString &path) {
    m_changed.insert(path);
    m_changeTimer.start();
}

void FolderWatch::processChanges() {
    const QSet<QString> changed = std::exchange(m_changed, {});
    // A folder that vanished, or was replaced by another of the same path (whose watch inotify
    // has dropped), goes first: its parent's listing below then finds the new one.
    const QStringList watched = m_watcher.directories();
    for (const QString &path : changed)
        if (m_folders.contains(path) && (!watched.contains(path) || !QFileInfo(path).isDir()))
            dropTree(path);
    for (const QString &path : changed)
        if (m_folders.contains(path))
            relist(path);
    restoreNamedFolders();
}

// Watches top and every folder below it, up to MaxFolders in all. With contentIsNew the movie
// files found are new, else known.
void FolderWatch::addTree(const QString &top, bool contentIsNew) {
    QStringList waiting{top};
    while (!waiting.isEmpty()) {
        const QString path = waiting.takeLast();
        if (m_folders.contains(path))
            continue;
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (canonical.isEmpty() || m_canonical.contains(canonical))
            continue; // gone meanwhile, or watched already by another path (a link)
        if (m_folders.size() >= MaxFolders) {
            if (!std::exchange(m_capReported, true))
                qCWarning(lcCatalogue) << "Watching no more than" << MaxFolders
                                       << "folders; not watching" << path << "and others";
            return;
        }
        if (!m_watcher.addPath(path) && !m_watcher.directories().contains(path)) {
            qCWarning(lcCatalogue) << "Cannot watch folder" << path;
            continue;
        }
        m_ancestors.remove(path);
        Listing found = list(path);
        if (contentIsNew)
            for (const QString &name : std::as_const(found.movies))
                notice(childPath(path, name));
        m_folders.insert(path, {canonical, std::move(found.movies)});
        m_canonical.insert(canonical);
        waiting.append(found.subfolders);
    }
}

// Lists a watched folder that inotify reported: new movie files wait to settle, new subfolders
// are watched with all they hold, subfolders gone (or renamed) are no longer watched.
void FolderWatch::relist(const QString &path) {
    Listing found = list(path);
    Folder &folder = m_folders[path];
    for (const QString &name : std::as_const(found.movies))
        if (!folder.movies.contains(name))
            notice(childPath(path, name));
    folder.movies = std::move(found.movies);

    const QString below = childPath(path, QString());
    for (const QString &watched : m_folders.keys())
        if (watched.startsWith(below) && !watched.mid(below.size()).contains(QLatin1Char('/')) &&
            !found.subfolders.contains(watched))
            dropTree(watched);
    for (const QString &subfolder : std::as_const(found.subfolders))
        addTree(subfolder, true);
}

void FolderWatch::dropTree(const QString &top) {
    forgetFolders([&top](const QString &path) { return isAtOrBelow(path, top); });
}

void FolderWatch::forgetFolders(const std::function<bool(const QString &)> &drop) {
    QStringList dropped;
    for (auto it = m_folders.begin(); it != m_folders.end();) {
        if (!drop(it.key())) {
            ++it;
            continue;
        }
        dropped.append(it.key());
        m_canonical.remove(it->canonical);
        it = m_folders.erase(it);
    }
    if (!dropped.isEmpty())
        m_watcher.removePaths(dropped);
}

// A named folder that came back is watched again, with everything in it new.
void FolderWatch::restoreNamedFolders() {
    watchAncestorsOfMissing();
    for (const QString &folder : std::as_const(m_named))
        if (!m_folders.contains(folder) && QFileInfo(folder).isDir())
            addTree(folder, true);
    watchAncestorsOfMissing();
}

// Watches the nearest existing ancestor of each missing named folder, so that its return is
// seen; ancestors no longer needed are let go.
void FolderWatch::watchAncestorsOfMissing() {
    QSet<QString> wanted;
    for (const QString &folder : std::as_const(m_named)) {
        if (m_folders.contains(folder))
            continue;
        const QString ancestor = nearestExisting(folder);
        if (!m_folders.contains(ancestor))
            wanted.insert(ancestor);
    }
    for (const QString &ancestor : std::as_const(m_ancestors))
        if (!wanted.contains(ancestor) && !m_folders.contains(ancestor))
            m_watcher.removePath(ancestor);
    const QStringList watched = m_watcher.directories();
    for (const QString &ancestor : std::as_const(wanted))
        if (!watched.contains(ancestor) && !m_watcher.addPath(ancestor))
            qCWarning(lcCatalogue) << "Cannot watch folder" << ancestor;
    m_ancestors = wanted;
}

void FolderWatch::notice(const QString &file) {
    if (m_pending.contains(file))
        return;
    if (m_pending.size() >= MaxPending) {
        qCWarning(lcCatalogue) << "Too many new files waiting to settle; not adding" << file;
        return;
    }
    const QFileInfo info(file);
    m_pending.insert(file, {info.size(), info.lastModified(), false});
    if (!m_settleTimer.isActive())
        m_settleTimer.start();
}

void FolderWatch::onSettleTimer() {
    // Another addition has a message open: its batch must end before this one starts.
    if (m_intake.isAdding())
        return;
    QStringList settled;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        const QFileInfo file(it.key());
        if (!file.isFile()) {
            it = m_pending.erase(it);
            continue;
        }
        const Sighting now{file.size(), file.lastModified(), true};
        if (now.size != it->size || now.modified != it->modified) {
            *it = {now.size, now.modified, false};
        } else if (it->unchangedOnce) {
            settled.append(it.key());
            it = m_pending.erase(it);
            continue;
        } else {
            it->unchangedOnce = true;
        }
        ++it;
    }
    if (m_pending.isEmpty())
        m_settleTimer.stop();
    if (!settled.isEmpty())
        m_intake.addSettledFiles(settled);
}
