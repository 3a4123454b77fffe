#pragma once

#include "support/QtPrinters.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh folder per test, removed with the fixture.
class TestFolder {
public:
    TestFolder();
    // The path of name inside the folder.
    QString path(const QString &name) const;

    // A file of exactly size bytes, zero-filled and sparse, so that large sizes cost nothing.
    QString sparseFile(const QString &name, qint64 size) const;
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
