#pragma once

#include <QObject>

class Downloader;
class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// The notification-area icon of a window: its menu with "Close", its hint, the balloon on the
// first hide, and the rule for a desktop without a notification area, where the window is
// minimised instead of hidden so the person can always get back to it. Effects go through
// road.desktop.
class TrayController final : public QObject {
    Q_OBJECT
public:
    // The icon and its menu are children of window, so that the window's language and hint
    // settings reach them.
    TrayController(QWidget &window, Downloader &road);

    QSystemTrayIcon *icon() const { return m_icon; }
    // The menu's "Close" item, whose caption is message 08 of the interface language.
    QAction *closeAction() const { return m_closeAction; }

    // The hint from the counts of movies searched and downloaded.
    void updateHint();
    // Shows, restores and brings the window forward.
    void showApplication();
    // Hides the window to the notification area (minimises it where there is none).
    void hideApplication();
    // A start that works in the background: nothing to show where there is a notification area,
    // the window minimised where there is none, so that the running program can be reached.
    void startHidden();
    // Hides the window while movies are still searched; the first time since start a balloon
    // says that the program goes on working.
    void hideStillWorking();
    // A left click on the icon: hides a shown window, shows a hidden one (after
    // showingFromTray).
    void onTrayIconClicked();

    // Ends the program, whatever is still searched: the menu's "Close" and the window's Quit.
    void quit();

signals:
    // The window is about to come back through the icon.
    void showingFromTray();

private:
    QWidget &m_window;
    Downloader &m_road;
    QMenu *m_popupMenuTray = nullptr;
    QAction *m_closeAction = nullptr;
    QSystemTrayIcon *m_icon = nullptr;
    // Hides since start that announced themselves; only the first shows the balloon.
    int m_hidesStillWorking = 0;
};
