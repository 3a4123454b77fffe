#include "app/SingleInstance.h"

#include "settings/Settings.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace {

constexpr int ConnectMilliseconds = 3000;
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
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(ConnectMilliseconds))
        return false;
    socket.write(Signal);
    socket.waitForBytesWritten(ConnectMilliseconds);
    socket.disconnectFromServer();
    return true;
}
