#include "app/SingleInstance.h"

#include "app/AppLog.h"
#include "platform/InstanceLock.h"
#include "settings/Settings.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>
#include <utility>

namespace {

// A message is the argument's length in UTF-8 bytes (4 bytes, big-endian), then the argument.
// The first instance answers with one byte once it has taken the argument.
constexpr qint64 HeaderBytes = 4;
constexpr quint32 MaxArgumentBytes = 64 * 1024; // far above any path the system can open
constexpr char Confirmation = '+';

// The first instance may be starting this very moment: it takes the lock a moment before it
// listens. Give it a few seconds.
constexpr int ConnectAttempts = 50;
constexpr int ConnectMilliseconds = 1000;
constexpr unsigned long RetryMilliseconds = 200;
constexpr int WriteMilliseconds = 5000;
// The first instance answers from its event loop, which a long step of its own may hold up.
constexpr int ConfirmMilliseconds = 30000;

bool connectToFirst(QLocalSocket &socket, const QString &socketPath) {
    for (int attempt = 0; attempt < ConnectAttempts; ++attempt) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(ConnectMilliseconds))
            return true;
        socket.abort();
        QThread::msleep(RetryMilliseconds);
    }
    return false;
}

QByteArray message(const QString &argument) {
    const QByteArray text = argument.toUtf8();
    QByteArray bytes(HeaderBytes, Qt::Uninitialized);
    qToBigEndian(static_cast<quint32>(text.size()), bytes.data());
    return bytes + text;
}

} // namespace

SingleInstance::SingleInstance(InstanceLock &instanceLock, SettingsStore &store, QObject *parent)
    : QObject(parent)
    , m_lock(instanceLock)
    , m_settings(store) {}

void SingleInstance::listen() {
    // A socket left by a first instance that died is ours to replace: we hold the lock.
    QLocalServer::removeServer(m_lock.socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *connection = m_server->nextPendingConnection()) {
            connection->setReadBufferSize(HeaderBytes + MaxArgumentBytes);
            connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
            connect(connection, &QLocalSocket::readyRead, this,
                    [this, connection] { receive(connection); });
            receive(connection); // what came with the connection
        }
    });
    if (!m_server->listen(m_lock.socketPath()))
        qCWarning(lcApp) << "Second starts cannot reach this instance, they use the store:"
                         << m_server->errorString();
}

void SingleInstance::receive(QLocalSocket *connection) {
    if (connection->bytesAvailable() < HeaderBytes)
        return;
    const quint32 length = qFromBigEndian<quint32>(connection->peek(HeaderBytes).constData());
    if (length > MaxArgumentBytes) {
        qCWarning(lcApp) << "A hand-off of" << length << "bytes was refused";
        connection->abort();
        return;
    }
    if (connection->bytesAvailable() < HeaderBytes + length)
        return;
    connection->skip(HeaderBytes);
    m_arrived.append(QString::fromUtf8(connection->read(length)));
    // One message per connection; anything after it is not read.
    disconnect(connection, &QLocalSocket::readyRead, this, nullptr);
    connection->write(&Confirmation, 1);
    connection->disconnectFromServer();
    emit signalled();
}

bool SingleInstance::handOff(const QString &argument) {
    QLocalSocket socket;
    if (!connectToFirst(socket, m_lock.socketPath())) {
        qCWarning(lcApp) << "The first instance cannot be reached:" << socket.errorString();
        return leaveInStore(argument);
    }
    socket.write(message(argument));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(WriteMilliseconds)) {
            qCWarning(lcApp) << "The hand-off could not be written:" << socket.errorString();
            return leaveInStore(argument); // the first instance drops an incomplete message
        }
    // Written whole: the first instance has it, or is gone. Either way the store must not get it
    // too, or it would be added twice.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(ConfirmMilliseconds)) {
            qCWarning(lcApp) << "The first instance did not confirm the hand-off:"
                             << socket.errorString();
            return false;
        }
    char answer = 0;
    if (socket.read(&answer, 1) == 1 && answer == Confirmation)
        return true;
    qCWarning(lcApp) << "The first instance answered the hand-off with something else";
    return false;
}

// For a first instance that cannot be reached: it takes the argument from the store later.
bool SingleInstance::leaveInStore(const QString &argument) {
    qCDebug(lcApp) << "The hand-off waits in the store";
    if (argument.isEmpty())
        m_settings.handOffShow();
    else
        m_settings.handOffPath(argument);
    return false;
}

QStringList SingleInstance::takeArguments() {
    QStringList arguments = std::exchange(m_arrived, {});
    if (m_settings.takeShowRequest())
        arguments.append(QString());
    arguments += m_settings.takeHandedOffPaths();
    return arguments;
}
