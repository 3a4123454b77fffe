#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TestFolder::TestFolder() {
    EXPECT_TRUE(directory.isValid());
}

QString TestFolder::path(const QString &name) const {
    return directory.filePath(name);
}

QString TestFolder::sparseFile(const QString &name, qint64 size) const {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_TRUE(file.resize(size));
    return file.fileName();
}

QString TestFolder::writeAt(const QString &name, qint64 offset, const QByteArray &bytes) const {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    EXPECT_TRUE(file.seek(offset));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return file.fileName();
}

QString TestFolder::writeFile(const QString &name, const QByteArray &bytes) const {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return file.fileName();
}

QByteArray TestFolder::readFile(const QString &name) const {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QString TestFolder::makeFolder(const QString &name) const {
    EXPECT_TRUE(QDir().mkpath(path(name)));
    return path(name);
}

QByteArray patternBytes(qint64 length, quint32 seed) {
    // A 32-bit linear congruential generator; the tests' expected values were computed from
    // the same stream by an independent script.
    QByteArray bytes(length, Qt::Uninitialized);
    quint32 state = seed;
    for (qint64 i = 0; i < length; ++i) {
        state = state * 1664525U + 1013904223U;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

NamedPipe::NamedPipe(const TestFolder &folder, const QString &name)
    : pipePath(folder.path(name)) {
    EXPECT_EQ(::mkfifo(QFile::encodeName(pipePath).constData(), 0600), 0);
    rescuer = std::thread([this] { rescueStuckReaders(); });
}

NamedPipe::~NamedPipe() {
    {
        const std::lock_guard lock(mutex);
        ending = true;
    }
    ended.notify_all();
    rescuer.join();
}

void NamedPipe::rescueStuckReaders() {
    using namespace std::chrono_literals;
    std::unique_lock lock(mutex);
    if (ended.wait_for(lock, 5s, [this] { return ending; }))
        return;
    // A writer's open without waiting succeeds only while some reader has the pipe open, which
    // after this long means one that is stuck.
    while (!ended.wait_for(lock, 50ms, [this] { return ending; })) {
        const int writer = ::open(QFile::encodeName(pipePath).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            rescued = true;
            ::close(writer);
        }
    }
}
