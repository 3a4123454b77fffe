/*
 * Builds a notification-area icon and its one-item menu over a window, and turns clicks, hides and
 * the quit into changes of that window. The menu, the icon and the controller are all children of
 * the window, so they go when it goes. A left click toggles the window through onTrayIconClicked,
 * which picks hideApplication or showApplication. hideApplication and startHidden check each time
 * for a notification area and minimise the window where there is none. The hint and the balloon
 * take their counts and messages from the road and are shown through road.desktop.
 */
#include "ui/TrayController.h"

#include "platform/Desktop.h"
#include "platform/Waiting.h"
#include "retrieval/Downloader.h"
#include "ui/Artwork.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

TrayController::TrayController(QWidget &window, Downloader &road)
    : QObject(&window)
    , m_window(window)
    , m_road(road) {
    m_popupMenuTray = new QMenu(&window);
    m_popupMenuTray->setObjectName(QStringLiteral("PopupMenuTray"));
    m_closeAction = m_popupMenuTray->addAction(QStringLiteral("Close"));
    m_closeAction->setObjectName(QStringLiteral("MClose"));
    connect(m_closeAction, &QAction::triggered, this, &TrayController::quit);

    m_icon = new QSystemTrayIcon(Artwork::trayIcon(), &window);
    m_icon->setObjectName(QStringLiteral("TrayIcon"));
    m_icon->setContextMenu(m_popupMenuTray);
    // Only Trigger, a plain click, toggles the window; every other activation reason is ignored
    // here, and the context request is left to the menu set above.
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    onTrayIconClicked();
            });
    m_icon->show();
}

void TrayController::updateHint() {
    const int inLine = m_road.list.searchingCount();
    const int downloaded = m_road.list.downloadedCount();
    // With 3 movies in line and 5 downloaded, the hint is the title line, then the InLine message
    // and 3, then the Downloaded message and 5, one per line.
    m_road.desktop.setTrayHint(QStringLiteral("Tessmark:\n") +
                               m_road.messages.message(MessageKey::InLine) + QLatin1Char(' ') +
                               QString::number(inLine) + QLatin1Char('\n') +
                               m_road.messages.message(MessageKey::Downloaded) + QLatin1Char(' ') +
                               QString::number(downloaded));
}

void TrayController::showApplication() {
    // Clearing only the minimised bit keeps a maximised state, so the window comes back at the
    // size it had.
    if (m_window.isMinimized())
        m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
}

void TrayController::hideApplication() {
    // Without a notification area a hidden window could not be reached again, so it is minimised
    // instead; a window that is not shown is left as it is.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_window.hide();
    else if (m_window.isVisible())
        m_window.showMinimized();
}

void TrayController::startHidden() {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        m_window.showMinimized();
}

void TrayController::hideStillWorking() {
    hideApplication();
    // The counter rises on every call and never resets, so only the call that makes it 1 shows the
    // balloon.
    if (++m_hidesStillWorking == 1)
        m_road.desktop.showBalloon(Desktop::balloonTitle(),
                                   m_road.messages.message(MessageKey::StillWorking),
                                   Desktop::BalloonIcon::Information, Desktop::BalloonMilliseconds);
}

void TrayController::onTrayIconClicked() {
    // A minimised window counts as hidden, so a click restores it rather than hiding it.
    if (m_window.isVisible() && !m_window.isMinimized()) {
        hideApplication();
        return;
    }
    // The signal goes out before the window is shown, so its handlers run while the window is
    // still hidden.
    emit showingFromTray();
    showApplication();
}

void TrayController::quit() {
    // The flag is set before the window closes, so whatever the close sets off already sees it.
    Waiting::setQuitting(true);
    m_window.close();
}
