#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Makes path a file of exactly size bytes, zero-filled and sparse, so that large sizes cost
// nothing; returns path.
QString makeSparseFile(const QString &path, qint64 size);

// A fresh folder per test, removed with the fixture.
class TestFolder {
public:
    TestFolder();
    // The path of name inside the folder.
    QString path(const QString &name) const;

    // A file of exactly size bytes, zero-filled and sparse, so that large sizes cost nothing.
    QString sparseFile(const QString &name, qint64 size) const;
    // A movie file of the smallest size that gets a hash, told apart by its first bytes (its
    // name).
    QString movieFile(const QString &name) const;
    // Writes bytes at offset into name, creating the file as needed.
    QString writeAt(const QString &name, qint64 offset, const QByteArray &bytes) const;
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;
    QString makeFolder(const QString &name) const;

private:
    QTemporaryDir directory;
};

// Deterministic, non-repeating bytes: byte i of the stream seeded with seed.
QByteArray patternBytes(qint64 length, quint32 seed);

// A named pipe that nothing writes to. Opening it for reading would wait for a writer for ever;
// so that such a fault fails its test instead of hanging it, a rescuer opens the pipe for writing
// should a reader still be waiting on it a few seconds on, and records that it had to.
class NamedPipe {
public:
    NamedPipe(const TestFolder &folder, const QString &name);
    ~NamedPipe();
    NamedPipe(const NamedPipe &) = delete;
    NamedPipe &operator=(const NamedPipe &) = delete;

    const QString &path() const { return pipePath; }
    // Whether a reader got stuck on the pipe.
    bool readerWasStuck() const { return rescued; }

private:
    void rescueStuckReaders();

    QString pipePath;
    std::atomic<bool> rescued{false};
    std::mutex mutex;
    std::condition_variable ended;
    bool ending = false;
    std::thread rescuer;
};
