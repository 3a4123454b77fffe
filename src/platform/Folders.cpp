#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString withSlash(const QString &folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

namespace Folders {

QString dataFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return withSlash(base) + QStringLiteral("Tessmark/");
}

QString tempFolder() {
    // Qt answers an empty path when TMPDIR names a folder that does not exist.
    const QString temp = QDir::tempPath();
    return temp.isEmpty() ? QStringLiteral("/tmp/") : withSlash(temp);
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
