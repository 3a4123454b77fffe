#include "app/SingleInstance.h"

#include "settings/Settings.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <unistd.h>

namespace {

constexpr int ConnectMilliseconds = 3000;
constexpr int ConnectAttempts = 10;
constexpr unsigned long RetryMilliseconds = 200;
const QByteArray Signal = "AppTessmark";

QString defaultSocketName() {
    return QStringLiteral("tessmark-%1").arg(getuid());
}

} // namespace

SingleInstance::SingleInstance(SettingsStore &store, QObject *parent)
    : QObject(parent)
    , settings(store)
    , socketName(defaultSocketName()) {}

SingleInstance::SingleInstance(SettingsStore &store, const QString &lockFile, const QString &name,
                               QObject *parent)
    : QObject(parent)
    , settings(store)
    , lock(lockFile)
    , socketName(name) {}

bool SingleInstance::startFirst() {
    if (!lock.tryLock())
        return false;
    // A socket left by a first instance that died is ours to replace: we hold the lock.
    QLocalServer::removeServer(socketName);
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *connection = server->nextPendingConnection()) {
            connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
            connect(connection, &QLocalSocket::readyRead, this, [this, connection] {
                if (connection->readAll().contains(Signal))
                    emit signalled();
            });
        }
    });
    // Failing to listen changes nothing else: the program runs on as the first instance.
    server->listen(socketName);
    return true;
}

bool SingleInstance::handOff(const QString &argument) {
    if (argument.isEmpty())
        settings.handOffShow();
    else
        settings.handOffPath(argument);
    // The first instance may be starting this very moment: it takes the lock just before it
    // listens. Give it a few tries.
    QLocalSocket socket;
    for (int attempt = 0; attempt < ConnectAttempts; ++attempt) {
        socket.connectToServer(socketName);
        if (socket.waitForConnected(ConnectMilliseconds))
            break;
        QThread::msleep(RetryMilliseconds);
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        return false;
    socket.write(Signal);
    socket.waitForBytesWritten(ConnectMilliseconds);
    socket.disconnectFromServer();
    return true;
}
