#include "platform/InstanceLock.h"

#include "platform/Folders.h"

#include <QDir>
#include <unistd.h>

namespace {

const QString LockSuffix = QStringLiteral(".lock");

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
    : file(lockFile)
    , lock(lockFile) {
    // Only a lock whose process is gone is stale, however old it is.
    lock.setStaleLockTime(0);
}

bool InstanceLock::tryLock() {
    return lock.isLocked() || lock.tryLock(0);
}

QString InstanceLock::socketPath() const {
    const QString stem = file.endsWith(LockSuffix) ? file.chopped(LockSuffix.size()) : file;
    return stem + QStringLiteral(".socket");
}
