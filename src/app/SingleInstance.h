#pragma once

#include "platform/InstanceLock.h"

#include <QObject>
#include <QString>

class QLocalServer;
class SettingsStore;

// Tessmark runs once per user. The first start holds the instance lock and listens on a local
// socket; a second start leaves its argument in the settings store (a path under "New/", or
// "SHOW" when it has none), signals the first one through the socket, and ends. The first one
// then picks the paths up (signalled()).
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(SettingsStore &settings, QObject *parent = nullptr);
    // For tests: another lock file and socket name.
    SingleInstance(SettingsStore &settings, const QString &lockFile, const QString &socketName,
                   QObject *parent = nullptr);

    // True for the first instance, which then listens for the signal.
    bool startFirst();
    // The second instance's hand-off: stores the argument and signals the first instance.
    // False when no first instance could be reached.
    bool handOff(const QString &argument);

signals:
    // A second start has left something in the store.
    void signalled();

private:
    SettingsStore &settings;
    InstanceLock lock;
    QString socketName;
    QLocalServer *server = nullptr;
};
