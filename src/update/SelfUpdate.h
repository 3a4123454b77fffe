#pragma once

#include "update/UpdateAnswer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class Desktop;
class HttpClient;
class MessageTable;

// The installer that an update answer orders is fetched ten seconds later, checked by its
// announced size, its MD5 and its release signature, kept in a folder that only the user can
// enter, and started silently while the program quits, once the person agrees. Every failed
// check gives the update up for this run and leaves nothing to run.
class SelfUpdate final : public QObject {
    Q_OBJECT
public:
    static constexpr int DelayMilliseconds = 10000;

    struct Places {
        QString folder;     // private, with its trailing "/"; made (mode 0700) when needed
        QString executable; // the program's own file; not writable means a package install
        QByteArray publicKeyPem;
    };
    // $XDG_CACHE_HOME/Tessmark/update/, the running executable and the built-in release key.
    static Places defaultPlaces();
    static QString installerName() { return QStringLiteral("Tessmark-installer"); }
    static QString signatureName() { return installerName() + QStringLiteral(".sig"); }

    // client is the installer's client (HCUpgrade).
    SelfUpdate(HttpClient &client, Desktop &desktop, const MessageTable &messages, Places places,
               QObject *parent = nullptr);

    // The update answer named an installer: arms the one-shot timer, unless the package
    // manager, not the program, owns the executable.
    void order(const UpdateAnswer &answer);
    bool isArmed() const { return m_timer.isActive(); }

    // The timer's work: offer an installer already verified, else fetch and verify one.
    void run();

signals:
    // The installer runs and the quit flag is set: the main window closes for good.
    void installerStarted();

private:
    bool isKeptInstallerValid(qint64 expectedSize) const;
    // False when the installer is not to be offered (every reason but a transport error silent).
    bool download(qint64 expectedSize);
    bool isGenuine(const QByteArray &installer, const QByteArray &signature,
                   qint64 expectedSize) const;
    bool keep(const QByteArray &installer, const QByteArray &signature);
    void offer();

    HttpClient &m_client;
    Desktop &m_desktop;
    const MessageTable &m_messages;
    const Places m_places;
    UpdateAnswer m_answer;
    QTimer m_timer;
};
