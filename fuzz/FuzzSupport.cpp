#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void dropMessage(QtMsgType type, const QMessageLogContext &, const QString &message) {
    // A fatal message still ends the process (Qt aborts after the handler returns): say why.
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

// libFuzzer calls this once before the first input.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication application(*argc, *argv);
    qInstallMessageHandler(dropMessage);
    return 0;
}

namespace {

// Saves end in a sync to the disk, which would make the targets that save (the catalogue, the
// settings) several times slower: scratch files live in memory where the system offers that.
QString scratchParent() {
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    return memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
}

} // namespace

QString scratchFolder() {
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        auto made = std::make_unique<QTemporaryDir>(scratchParent() +
                                                    QStringLiteral("/tessmark-fuzz-XXXXXX"));
        if (!made->isValid())
            propertyFailed("no temporary folder");
        return made;
    }();
    return folder->path();
}

void writeScratchFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        propertyFailed("cannot write a scratch file");
}

void propertyFailed(const char *what) {
    std::fprintf(stderr, "fuzz property failed: %s\n", what);
    std::abort();
}
