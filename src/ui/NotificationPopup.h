#pragma once

#include <QPoint>
#include <QTimer>
#include <QWidget>

class Downloader;
class ImageButton;
class QLabel;
class TrayController;
class WebPanel;

// The uploader's name as the popup shows it: while the text holds both a "{" and a "}", what
// follows its first "}" ("{Trusted}{Gold}anna" becomes "anna").
QString withoutBraceGroups(QString user);

// The small window at the bottom right of the screen that announces a downloaded subtitle: the
// rows of the catalogue's PopupQueue are shown one at a time, each until the person closes it.
// Its own 50 ms timer shows the next row while the queue holds one and the popup is hidden.
//
// The popup never takes the keyboard focus: the person may be typing into another program when
// it comes up. It fades in (alpha 0, 5, ... 250, a step each 50 ms) and, on the first close,
// fades out (255, 245, ... 5, a step each 20 ms) before it goes; when further rows wait, it goes
// at once and the next one follows. Steps run on timers, so the program goes on meanwhile. Where
// the window manager cannot make windows translucent the steps run all the same and the popup is
// opaque.
class NotificationPopup final : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 470;
    static constexpr int FadeInLast = 250;
    static constexpr int FadeInStep = 5;
    static constexpr int FadeInMilliseconds = 50;
    static constexpr int FadeOutFirst = 255;
    static constexpr int FadeOutStep = 10;
    static constexpr int FadeOutMilliseconds = 20;
    static constexpr int TriggerMilliseconds = 50;

    NotificationPopup(Downloader &road, QWidget &mainWindow, TrayController &tray);

    // The top left corner of a window of outer size at the bottom right of available (the
    // screen without its panels).
    static QPoint placement(const QRect &available, const QSize &outer);

    // The main window was closed while the popup is visible: its next close goes without fading.
    void closeWithoutFading() { m_closing = true; }
    // The list row shown, -1 before the first.
    int row() const { return m_row; }

signals:
    // Every alpha value set, 0 (transparent) to 255.
    void alphaSet(int alpha);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void showNext();
    void fill(int row);
    void showCover(int row);
    void showPage();
    void place();
    void setAlpha(int alpha);
    void fadeInStep();
    void fadeOut();
    void fadeOutStep();
    void onBtnIMDbClicked();
    void onBtnPlayClicked();
    void onBtnShowListClicked();

    Downloader &m_road;
    QWidget &m_mainWindow;
    TrayController &m_tray;
    QTimer m_timerDownloaded;
    QTimer m_timerShow;
    QTimer m_timerHide;
    int m_row = -1;
    int m_alpha = 0;
    // Set by the first close request: the next close lets the popup go.
    bool m_closing = false;

    QLabel *m_imageCover = nullptr;
    QLabel *m_lTitle = nullptr;
    QLabel *m_lYear = nullptr;
    QLabel *m_lTime = nullptr;
    QLabel *m_lRes = nullptr;
    QLabel *m_lGenres = nullptr;
    QLabel *m_lRatings = nullptr;
    QLabel *m_lVotes = nullptr;
    QLabel *m_lUser = nullptr;
    ImageButton *m_btnIMDb = nullptr;
    ImageButton *m_btnPlay = nullptr;
    ImageButton *m_btnShowList = nullptr;
    WebPanel *m_panelWWW = nullptr;
};
