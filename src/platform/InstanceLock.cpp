/*
 * Builds the per-user lock file's path, holds the lock through a QLockFile, and derives the
 * hand-off socket's path from the same name, so lock and socket always lie in one folder.
 */
#include "platform/InstanceLock.h"

#include "platform/Folders.h"

#include <QDir>
#include <unistd.h>

namespace {

const QString LockSuffix = QStringLiteral(".lock");

// XDG_RUNTIME_DIR is used only when it is set and names an existing folder; the user id in the
// name gives, for uid 1000, "tessmark-1000.lock".
QString defaultLockFile() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = Folders::tempFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("tessmark-%1").arg(getuid()) + LockSuffix;
}

} // namespace

InstanceLock::InstanceLock()
    : InstanceLock(defaultLockFile()) {}

InstanceLock::InstanceLock(const QString &lockFile)
    : m_file(lockFile)
    , m_lock(lockFile) {
    // Only a lock whose process is gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
}

bool InstanceLock::tryLock() {
    // Once held, further calls return true without locking again; tryLock(0) never waits for
    // another holder.
    return m_lock.isLocked() || m_lock.tryLock(0);
}

QString InstanceLock::socketPath() const {
    // For example "/run/user/1000/tessmark-1000.lock" gives "/run/user/1000/tessmark-1000.socket";
    // a path without ".lock" just gets ".socket" added.
    const QString stem = m_file.endsWith(LockSuffix) ? m_file.chopped(LockSuffix.size()) : m_file;
    return stem + QStringLiteral(".socket");
}
