#include "platform/QtDesktop.h"

#include "platform/LegacyText.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QUrl>

namespace {

QSystemTrayIcon::MessageIcon trayIconKind(Desktop::BalloonIcon icon) {
    switch (icon) {
    case Desktop::BalloonIcon::Information:
        return QSystemTrayIcon::Information;
    case Desktop::BalloonIcon::Warning:
        return QSystemTrayIcon::Warning;
    case Desktop::BalloonIcon::Error:
        return QSystemTrayIcon::Critical;
    case Desktop::BalloonIcon::None:
        break;
    }
    return QSystemTrayIcon::NoIcon;
}

// A notification of the desktop's notification service; a timeout of -1 leaves its length to the
// service. Without a notification area a balloon becomes one.
void notify(const QString &title, const QString &text, int timeoutMs) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QApplication::applicationName() << 0U << QStringLiteral("tessmark") << title << text
         << QStringList() << QVariantMap() << timeoutMs;
    QDBusConnection::sessionBus().asyncCall(call);
}

} // namespace

QString QtDesktop::dialogTitle() const {
    return m_mainWindow ? m_mainWindow->windowTitle() : QApplication::applicationName();
}

void QtDesktop::showMessage(const QString &text) {
    QMessageBox::information(m_mainWindow, dialogTitle(), withPlainLineBreaks(text));
}

bool QtDesktop::askYesNo(const QString &question) {
    return QMessageBox::question(m_mainWindow, dialogTitle(), withPlainLineBreaks(question),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtDesktop::showBalloon(const QString &title, const QString &text, BalloonIcon icon,
                            int timeoutMs) {
    if (m_trayIcon && QSystemTrayIcon::isSystemTrayAvailable())
        m_trayIcon->showMessage(title, withPlainLineBreaks(text), trayIconKind(icon), timeoutMs);
    else
        notify(title, withPlainLineBreaks(text), timeoutMs);
}

// Straight to the desktop's notification service rather than through the tray icon: it needs no
// notification area, and the notification stays in the desktop's list of notifications. The
// service may read the body as markup, so what it holds (a movie title with "<" or "&" from the
// subtitle service) is escaped to be shown as it is; the title is plain text to the service.
void QtDesktop::showNotification(const QString &title, const QString &text) {
    notify(title, text.toHtmlEscaped(), -1);
}

void QtDesktop::setTrayHint(const QString &hint) {
    if (m_trayIcon)
        m_trayIcon->setToolTip(withPlainLineBreaks(hint));
}

bool QtDesktop::openUrl(const QString &address) {
    return QDesktopServices::openUrl(QUrl(address));
}

bool QtDesktop::openFile(const QString &path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtDesktop::startProgram(const QString &program, const QStringList &arguments) {
    return QProcess::startDetached(program, arguments);
}

QString QtDesktop::chooseFolder(const QString &title, const QString &start) {
    return QFileDialog::getExistingDirectory(m_mainWindow, title, start);
}

void QtDesktop::setBusyCursor(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
