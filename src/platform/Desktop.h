#pragma once

#include <QString>
#include <QStringList>

// Every effect that reaches the person or the desktop goes through this interface, so that the
// program's behaviour can be driven and checked without a display. The Qt implementation shows
// real dialogs and tray balloons; tests use RecordingDesktop, which records each call and answers
// questions from a script.
class Desktop {
public:
    enum class BalloonIcon { None, Information, Warning, Error };

    // Every balloon of the program carries this title and shows for this long.
    static QString balloonTitle() { return QStringLiteral("Tessmark"); }
    static constexpr int BalloonMilliseconds = 5000;

    virtual ~Desktop() = default;

    // A modal message box with an OK button.
    virtual void showMessage(const QString &text) = 0;
    // A modal yes/no question; true for yes.
    virtual bool askYesNo(const QString &question) = 0;
    // A balloon on the notification-area icon (a desktop notification when there is no tray).
    virtual void showBalloon(const QString &title, const QString &text, BalloonIcon icon,
                             int timeoutMs) = 0;
    // One notification of the desktop itself, whether or not there is a notification area: a
    // title and plain text, lines broken by "\n".
    virtual void showNotification(const QString &title, const QString &text) = 0;
    // The hint of the notification-area icon.
    virtual void setTrayHint(const QString &hint) = 0;
    // Opens a web address in the person's browser; false when nothing could open it.
    virtual bool openUrl(const QString &address) = 0;
    // Opens a file with the application the desktop associates with it.
    virtual bool openFile(const QString &path) = 0;
    // Starts a program with parameters, detached from this process.
    virtual bool startProgram(const QString &program, const QStringList &arguments) = 0;
    // A folder the person picks, starting at start; empty when none was picked.
    virtual QString chooseFolder(const QString &title, const QString &start) = 0;
    // Shows or clears the busy cursor over the program's windows.
    virtual void setBusyCursor(bool busy) = 0;
};
