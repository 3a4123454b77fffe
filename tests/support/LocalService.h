#pragma once

#include "support/ServiceProcess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

// The local subtitle service (tools/service/server.py) on a free port of 127.0.0.1, with a
// library folder that the test may fill before start(), and its request log.
class LocalService {
public:
    LocalService();

    // The library folder, filled by the test before start().
    QString libraryPath(const QString &relative = {}) const;
    void writeLibraryFile(const QString &relative, const QByteArray &bytes) const;

    void start(const QStringList &extraArguments = {});
    // "127.0.0.1:port"
    QString address() const;
    QString serviceUrl() const { return address() + QStringLiteral("/xml-rpc"); }

    // Changes the misbehaviour at run time (the /control object); fails the test on error.
    void control(const QJsonObject &changes) const;

    // Every request so far, oldest first.
    QJsonArray requests() const;
    // The XML-RPC method names called so far.
    QStringList rpcMethods() const;
    qsizetype requestCount(const QString &path) const;

private:
    QTemporaryDir folder;
    ServiceProcess server;
};
