#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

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
