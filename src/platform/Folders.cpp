#include "platform/Folders.h"

#include "platform/PlatformLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString withSlash(const QString &folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The folders tried for the temporary folder, best first, without their trailing "/".
QStringList privateFolderCandidates() {
    QStringList candidates;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime))
        candidates.append(withSlash(runtime) + QStringLiteral("tessmark"));
    const QString cacheHome =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (QDir::isAbsolutePath(cacheHome)) {
        // The runtime folder is the session's and never made here; the cache home may be new.
        QDir().mkpath(cacheHome);
        candidates.append(withSlash(cacheHome) + QStringLiteral("Tessmark"));
    }
    return candidates;
}

// Closes the file descriptor it was given when it goes.
class Descriptor {
public:
    explicit Descriptor(int opened)
        : m_fd(opened) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

private:
    const int m_fd;
};

} // namespace

namespace Folders {

QString dataFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return withSlash(base) + QStringLiteral("Tessmark/");
}

QString tempFolder() {
    for (const QString &candidate : privateFolderCandidates()) {
        QString problem;
        if (ensurePrivateFolder(candidate, problem))
            return candidate + QLatin1Char('/');
        qCWarning(lcPlatform) << candidate << "is not used as the temporary folder:" << problem;
    }
    qCWarning(lcPlatform) << "no private temporary folder; packages cannot be downloaded";
    return {};
}

bool ensurePrivateFolder(const QString &folder, QString &problem) {
    // A trailing "/" would make the kernel follow a link of that name.
    QString path = folder;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        problem = systemError();
        return false;
    }
    // Opened without following a link, the checks and the mode change concern the very folder
    // that was opened.
    const Descriptor opened(
        ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (opened.fd() < 0) {
        problem = errno == ELOOP     ? QStringLiteral("it is a symbolic link")
                  : errno == ENOTDIR ? QStringLiteral("it is not a folder")
                                     : systemError();
        return false;
    }
    struct stat status {};
    if (::fstat(opened.fd(), &status) != 0) {
        problem = systemError();
        return false;
    }
    if (status.st_uid != ::geteuid()) {
        problem = QStringLiteral("it belongs to another user");
        return false;
    }
    if ((status.st_mode & 07777) != 0700 && ::fchmod(opened.fd(), 0700) != 0) {
        problem = systemError();
        return false;
    }
    return true;
}

QString languageFolder() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString besideProgram = programFolder + QStringLiteral("/Langs/");
    if (QFileInfo(besideProgram).isDir())
        return besideProgram;
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/tessmark/Langs")) +
           QLatin1Char('/');
}

} // namespace Folders
