#include "platform/InstanceLock.h"

#include <QDir>
#include <unistd.h>

namespace {

QString defaultLockFile() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/tessmark-%1.lock").arg(getuid());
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
