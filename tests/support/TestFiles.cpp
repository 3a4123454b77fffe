/*
 * Makes test fixtures on disk. Each TestFolder owns a temporary directory, and every helper
 * resolves names inside it and aborts the process through require when a file cannot be made,
 * written or read. patternBytes gives reproducible byte streams. NamedPipe pairs a FIFO with a
 * watcher thread that unblocks a reader still waiting after five seconds.
 */
#include "support/TestFiles.h"

#include "catalogue/MovieIdentification.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The fixtures serve both test frameworks; a fixture that cannot be made leaves nothing to test.
void require(bool done, const char *what, const QString &path) {
    // qFatal ends the process, so no helper returns with a fixture half made.
    if (!done)
        qFatal("cannot %s %s", what, qPrintable(path));
}

} // namespace

QString makeSparseFile(const QString &path, qint64 size) {
    QFile file(path);
    // Resizing past the end extends the file with zeros without writing them.
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size), "size",
            path);
    return path;
}

TestFolder::TestFolder() {
    require(directory.isValid(), "make", directory.path());
}

QString TestFolder::path(const QString &name) const {
    return directory.filePath(name);
}

QString TestFolder::sparseFile(const QString &name, qint64 size) const {
    return makeSparseFile(path(name), size);
}

QString TestFolder::movieFile(const QString &name) const {
    sparseFile(name, MinimumMovieSize);
    // Overwrites the first bytes with the UTF-8 name, so two movie files of the same size differ
    // in content.
    return writeAt(name, 0, name.toUtf8());
}

QString TestFolder::writeAt(const QString &name, qint64 offset, const QByteArray &bytes) const {
    QFile file(path(name));
    // ReadWrite does not truncate, so bytes outside the written range keep their values.
    require(file.open(QIODevice::ReadWrite) && file.seek(offset) &&
                file.write(bytes) == bytes.size(),
            "write", file.fileName());
    return file.fileName();
}

QString TestFolder::writeFile(const QString &name, const QByteArray &bytes) const {
    QFile file(path(name));
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                file.write(bytes) == bytes.size(),
            "write", file.fileName());
    return file.fileName();
}

QByteArray TestFolder::readFile(const QString &name) const {
    QFile file(path(name));
    require(file.open(QIODevice::ReadOnly), "read", file.fileName());
    return file.readAll();
}

QString TestFolder::makeFolder(const QString &name) const {
    require(QDir().mkpath(path(name)), "make", path(name));
    return path(name);
}

QByteArray patternBytes(qint64 length, quint32 seed) {
    // A 32-bit linear congruential generator; the tests' expected values were computed from
    // the same stream by an independent script.
    QByteArray bytes(length, Qt::Uninitialized);
    quint32 state = seed;
    for (qint64 i = 0; i < length; ++i) {
        // The multiply-add wraps modulo 2^32, and the top byte is kept: with seed 0 the first
        // state is 1013904223 and its byte is 60.
        state = state * 1664525U + 1013904223U;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

NamedPipe::NamedPipe(const TestFolder &folder, const QString &name)
    : pipePath(folder.path(name)) {
    require(::mkfifo(QFile::encodeName(pipePath).constData(), 0600) == 0, "make", pipePath);
    rescuer = std::thread([this] { rescueStuckReaders(); });
}

NamedPipe::~NamedPipe() {
    {
        const std::lock_guard lock(mutex);
        // Set under the mutex, so the rescuer cannot test the predicate between the change and the
        // notify and then sleep through it.
        ending = true;
    }
    ended.notify_all();
    rescuer.join();
}

void NamedPipe::rescueStuckReaders() {
    using namespace std::chrono_literals;
    std::unique_lock lock(mutex);
    // A reader that opens within five seconds is left alone, and destroying the pipe in that time
    // ends the wait at once.
    if (ended.wait_for(lock, 5s, [this] { return ending; }))
        return;
    // A writer's open without waiting succeeds only while some reader has the pipe open, which
    // after this long means one that is stuck.
    while (!ended.wait_for(lock, 50ms, [this] { return ending; })) {
        // A successful open wakes the reader blocked in its own open, and closing right after
        // gives that reader end of file.
        const int writer = ::open(QFile::encodeName(pipePath).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            rescued = true;
            ::close(writer);
        }
    }
}
