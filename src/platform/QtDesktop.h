#pragma once

#include "platform/Desktop.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

// The desktop as the person sees it: Qt message boxes over the main window, the tray icon's
// balloons and hint (desktop notifications when there is no notification area), and the
// desktop's default applications for addresses and files.
class QtDesktop final : public Desktop {
public:
    QtDesktop() = default;

    // Dialogs are centred on this window; balloons and hints go to this icon.
    void setMainWindow(QWidget *window) { m_mainWindow = window; }
    void setTrayIcon(QSystemTrayIcon *icon) { m_trayIcon = icon; }

    void showMessage(const QString &text) override;
    bool askYesNo(const QString &question) override;
    void showBalloon(const QString &title, const QString &text, BalloonIcon icon,
                     int timeoutMs) override;
    void showNotification(const QString &title, const QString &text) override;
    void setTrayHint(const QString &hint) override;
    bool openUrl(const QString &address) override;
    bool openFile(const QString &path) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
    QString chooseFolder(const QString &title, const QString &start) override;
    void setBusyCursor(bool busy) override;

private:
    // Message boxes carry the main window's caption, the program's title.
    QString dialogTitle() const;

    QPointer<QWidget> m_mainWindow;
    QPointer<QSystemTrayIcon> m_trayIcon;
};
