#pragma once

#include <QObject>
#include <QStringList>

class InstanceLock;
class QLocalServer;
class QLocalSocket;
class SettingsStore;

// Tessmark runs once per user. The first start holds the instance lock and listens on a local
// socket beside it. A second start sends its argument over that socket (a path, or nothing to
// ask for the window), waits until the first confirms that it has it, and ends. Only when the
// socket cannot be reached at all does the second start leave its argument in the settings store
// (a path under "New/", or "SHOW"), where the first finds it at its next hand-off or start. So
// each argument reaches the first instance once, by one way or the other.
//
// Neither side needs a display: the check and the hand-off come before any window exists.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // lock is the instance lock, already tried: held by this process for the first instance.
    SingleInstance(InstanceLock &lock, SettingsStore &settings, QObject *parent = nullptr);

    // The first instance listens for second starts. A failure to listen changes nothing else:
    // the program runs on, and second starts then use the store.
    void listen();
    // The second start's hand-off; false when the first instance did not confirm it.
    bool handOff(const QString &argument);

    // The arguments handed over since the last call, as they came, then those left in the store.
    // An empty argument asks for the window.
    QStringList takeArguments();

signals:
    // A second start has handed something over.
    void signalled();

private:
    void receive(QLocalSocket *connection);
    bool leaveInStore(const QString &argument);

    InstanceLock &m_lock;
    SettingsStore &m_settings;
    QLocalServer *m_server = nullptr;
    QStringList m_arrived;
};
