#pragma once

#include <QTimer>
#include <QWidget>

class Desktop;
class QUrl;
class QWebEngineView;

// What the navigation filter does with an address the web view is about to open. Each rule acts
// on its own, so one address may go to the shell and to the browser both.
struct NavigationVerdict {
    bool toShell = false;   // a program: handed to the desktop
    bool toBrowser = false; // an advert the person clicked: the person's browser opens it
    bool cancel() const { return toShell || toBrowser; }
};

// The filter, on the address in upper case: ".EXE" goes to the shell; "GOOGLEADS" and "ZURARE"
// go to the browser when the person clicked into a view since its last load.
NavigationVerdict navigationVerdict(const QString &address, bool userClicked);

// Whether a view may go to url: what the filter takes is handed to desktop instead (only an
// http or https address; any other scheme is refused) and goes no further.
bool passesFilter(Desktop &desktop, const QUrl &url, bool userClicked);

// The page address with the program's version: "&ver=" when it already has a query, "?ver="
// otherwise.
QString withVersion(const QString &address);

// A small embedded web page: the main window's panel and the popup's strip. The page proves it is
// the expected one by the marker "TessmarkOK"; a page without it (an error page too) hides the
// panel for the rest of the run. Pages are loaded only when due and only while the panel is on
// screen; a page that never finishes holds
// nothing, the next load simply replaces it. The view shows no context menu and no scroll bars.
//
// Navigations pass the filter. Whether the person clicked into a view is one flag for all the
// views: a left press inside a view sets it, any right press or any load clears it.
class WebPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int ReloadMilliseconds = 60000;
    static constexpr const char *Marker = "TessmarkOK";

    // The main window's panel brings its page anew every minute while it is on screen (a panel
    // off screen waits for the next loadIfDue); the popup's loads only when asked.
    enum class Reload { EveryMinute, WhenAsked };

    WebPanel(Desktop &desktop, Reload reload, QWidget *parent);

    // Marks a load due; the next loadIfDue performs it.
    void markDue() { m_due = true; }
    // Loads address (with the version) when a load is due and the panel is on screen; the
    // minute's reloads go to the address last given.
    void loadIfDue(const QString &address);
    // Set once a page lacked the marker: the panel stays hidden.
    bool refused() const { return m_refused; }

    // The flag shared by every view: the last left press went into one.
    static bool userClicked();

signals:
    // A loaded page was checked: whether it carried the marker.
    void pageChecked(bool expected);

private:
    void makeView();
    void checkPage(bool loaded);
    void refuse();

    Desktop &m_desktop;
    QWebEngineView *m_view = nullptr;
    QTimer m_reloadTimer;
    QString m_address;
    bool m_due = false;
    bool m_refused = false;
};
