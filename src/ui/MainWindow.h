#pragma once

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <utility>

class DetailPanel;
class Downloader;
class ImageButton;
class ImdbDialog;
class InterfaceLanguage;
class MovieListView;
class NotificationPopup;
class QAction;
class QCheckBox;
class QFileDialog;
class QLabel;
class QMenu;
class QPushButton;
class QtDesktop;
class SelfUpdate;
class TrayController;
class WebPanel;

// Qt's name filters from a filter in the "Name|patterns|Name|patterns" form, patterns separated
// by ";": "Movies|*.avi;*.mkv|All files|*.*" gives "Movies (*.avi *.mkv)" and "All files (*)".
QStringList qtNameFilters(const QString &filter);

// The main window: the catalogue list with its buttons, and the rules that decide whether
// closing the window ends the program or only hides it. It coordinates the parts that have a
// class of their own (the notification-area icon, the detail panel) with the catalogue and the
// search schedule; the work is the road's (Downloader).
//
// Every effect on the person goes through road.desktop. The program passes its QtDesktop as
// well (the same object road.desktop refers to), and the window hands it its tray icon and
// itself; a window made without one (tests) keeps its tray icon to itself.
//
// Buttons follow the catalogue and the selection: the window refreshes them (refreshPanels) on
// every change of the list's rows, their data or the selection, rather than on every repaint.
class MainWindow final : public QWidget {
    Q_OBJECT
public:
    // The client area is 750 pixels wide, always, and laid out for a height of 420: the upper
    // controls keep their distance to the top edge, the lower ones and the list's bottom keep
    // theirs to the bottom edge. The window cannot be made lower than 450 pixels.
    static constexpr int ClientWidth = 750;
    static constexpr int DesignHeight = 420;
    static constexpr int MinimumHeight = 450;

    MainWindow(Downloader &road, QtDesktop &desktop, InterfaceLanguage &language,
               QWidget *parent = nullptr);
    MainWindow(Downloader &road, InterfaceLanguage &language, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Recomputes which per-movie buttons are enabled and resets the detail panel when no row is
    // selected.
    void refreshPanels();
    // The notification-area icon: hint, showing and hiding the window, the "Close" item.
    TrayController &tray() const { return *m_tray; }
    // The popup that announces downloaded subtitles, a window of its own.
    NotificationPopup &popup() const { return *m_popup; }

    // The settings window that btnSetup shows and hides.
    void setSettingsWindow(QWidget *window) { m_settingsWindow = window; }
    // The log-in dialog that the contributions show when the settings hold no working account.
    void setLoginDialog(QDialog *dialog) { m_loginDialog = dialog; }
    // The dialog that asks for a movie's IMDb number when the upload finds none.
    ImdbDialog &imdbDialog() const { return *m_imdbDialog; }
    // The selected row of the list, or -1.
    int selectedRow() const;
    // Whether folders are watched: like movies still searched, they keep the program running
    // in the notification area when the window closes.
    void setWatchingFolders(bool watching) { m_watchingFolders = watching; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainWindow(Downloader &road, QtDesktop *desktop, InterfaceLanguage &language, QWidget *parent);
    void buildUpperArea();
    void buildLowerArea();
    void buildActions();
    void fitCaptions();
    void connectRoad();
    void placeLowerArea();
    void keepToBottom(QWidget *control);

    void onListViewRowSelected(int row);
    // After a language is applied: the detail panel's value labels hold the file's captions, and
    // captions and column titles take the room their new texts need.
    void refillDetails();
    void onBtnLoadMovieClicked();
    void onBtnLoadDirClicked();
    void onBtnRemoveSelectedClicked();
    void onBtnRemoveDownloadedClicked();
    void onBtnCheckAllClicked();
    void onCSelectAllClicked(bool checked);
    void onBtnPlayClicked();
    void onBtnIMDBClicked();
    void onBtnSetupClicked();
    void onPopupMenuRatingsTriggered(QAction *item);
    bool askAccount();
    void onBtnSubSendClicked();
    void onSubtitleFileChosen();
    void onBtnReloadStyleClicked();
    void refreshAfterRemoval();
    void afterRun();
    void endProgram(QCloseEvent *event);
    bool imageBgnMouse(QEvent *event);

    Downloader &m_road;
    InterfaceLanguage &m_language;
    TrayController *m_tray = nullptr;
    SelfUpdate *m_selfUpdate = nullptr;
    DetailPanel *m_details = nullptr;
    std::unique_ptr<NotificationPopup> m_popup;

    QLabel *m_imageBgn = nullptr;
    QLabel *m_image3 = nullptr;
    ImageButton *m_btnLoadMovie = nullptr;
    ImageButton *m_btnLoadDir = nullptr;
    ImageButton *m_btnRemoveSelected = nullptr;
    ImageButton *m_btnRemoveDownloaded = nullptr;
    ImageButton *m_btnCheckAll = nullptr;
    QCheckBox *m_cSelectAll = nullptr;
    QLabel *m_llfilename = nullptr;
    QLabel *m_llsize = nullptr;
    QLabel *m_lldate = nullptr;
    MovieListView *m_listView = nullptr;

    ImageButton *m_btnIMDB = nullptr;
    ImageButton *m_btnPlay = nullptr;
    ImageButton *m_btnAddComment = nullptr;
    ImageButton *m_btnSubSend = nullptr;
    ImageButton *m_btnSetup = nullptr;
    WebPanel *m_panelWWW = nullptr;
    QPushButton *m_btnReloadStyle = nullptr;
    // The controls that keep their distance to the bottom edge, at their place in a window of
    // the layout's height.
    QList<std::pair<QWidget *, QRect>> m_lowerControls;

    QMenu *m_popupMenuRatings = nullptr;
    QFileDialog *m_openMovie = nullptr;
    QFileDialog *m_subtitleFileDialog = nullptr;

    QPointer<QWidget> m_settingsWindow;
    QPointer<QDialog> m_loginDialog;
    // A window of its own, translated under its own prefix.
    std::unique_ptr<ImdbDialog> m_imdbDialog;
    bool m_shownOnce = false;
    bool m_watchingFolders = false;
    // Moving the window by its background.
    bool m_dragging = false;
    QPoint m_dragStart;
};
