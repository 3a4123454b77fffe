#include "platform/StagedFile.h"

#include "platform/PlatformLog.h"
#include "platform/Waiting.h"

#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QPromise>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// How long a quitting program waits for a sync still under way.
constexpr int QuitWaitMs = 5000;
constexpr int NameAttempts = 16;

std::function<int(int)> &replacedSync() {
    static std::function<int(int)> sync;
    return sync;
}

} // namespace

StagedFile::StagedFile(const QString &folder) {
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        m_file.setFileName(
            folder + QStringLiteral(".tessmark-%1.part")
                         .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
        // NewOnly is O_EXCL: nothing that already lies there, a link included, is opened.
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_created = true;
            return;
        }
    }
    qCWarning(lcPlatform) << "cannot make a file in" << folder << ":" << m_file.errorString();
}

StagedFile::~StagedFile() {
    // Only a file this object made is removed: a failed attempt's name may be another's file.
    if (m_created && !m_placed)
        m_file.remove();
}

bool StagedFile::putInPlace(const QString &target) {
    if (!m_file.isOpen() || !m_file.flush())
        return false;
    m_file.close();
    if (::rename(QFile::encodeName(m_file.fileName()).constData(),
                 QFile::encodeName(target).constData()) != 0) {
        qCWarning(lcPlatform) << "cannot put" << target << "in place:" << qt_error_string(errno);
        return false;
    }
    m_placed = true;
    return true;
}

bool syncStagedFiles(const std::vector<StagedFile *> &files) {
    // The worker gets descriptors of its own, so that a file given up on (a quit that did not
    // wait long enough) can close without the worker syncing a reused number.
    std::vector<int> descriptors;
    bool ok = true;
    for (StagedFile *file : files) {
        const int copy = file->isOpen() && file->file().flush()
                             ? ::fcntl(file->file().handle(), F_DUPFD_CLOEXEC, 0)
                             : -1;
        ok = ok && copy >= 0;
        if (copy >= 0)
            descriptors.push_back(copy);
    }
    QPromise<bool> promise;
    const QFuture<bool> synced = promise.future();
    // The watcher's notice of the end is an event, which wakes the wait below.
    QFutureWatcher<bool> watcher;
    watcher.setFuture(synced);
    promise.start();
    std::function<int(int)> sync = replacedSync();
    if (!sync)
        sync = ::fdatasync;
    std::thread([promise = std::move(promise), descriptors, ok, sync]() mutable {
        bool all = ok;
        for (const int descriptor : descriptors) {
            all = sync(descriptor) == 0 && all;
            ::close(descriptor);
        }
        promise.addResult(all);
        promise.finish();
    }).detach();

    Waiting::waitUntil([&synced] { return synced.isFinished(); });
    const QDeadlineTimer deadline(QuitWaitMs);
    while (!synced.isFinished() && !deadline.hasExpired())
        QThread::msleep(10);
    if (!synced.isFinished()) {
        qCWarning(lcPlatform, "a file sync did not end in time; its files are not put in place");
        return false;
    }
    if (!synced.result())
        qCWarning(lcPlatform, "a file could not be synced to the disk; it is not put in place");
    return synced.result();
}

void setStagedFileSyncForTests(std::function<int(int)> sync) {
    replacedSync() = std::move(sync);
}
