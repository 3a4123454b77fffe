#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <utility>

class Downloader;
class ImageButton;
class InterfaceLanguage;
class MovieListView;
class QAction;
class QCheckBox;
class QFileDialog;
class QLabel;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QtDesktop;
struct MovieEntry;

// Qt's name filters from a filter in the "Name|patterns|Name|patterns" form, patterns separated
// by ";": "Movies|*.avi;*.mkv|All files|*.*" gives "Movies (*.avi *.mkv)" and "All files (*)".
QStringList qtNameFilters(const QString &filter);

// The main window: the catalogue list with its buttons, the detail panel of the selected movie,
// the notification-area icon, and the rules that decide whether closing the window ends the
// program or only hides it. It coordinates; the work is the road's (Downloader).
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
    // The detail panel shows this much of a title.
    static constexpr int TitleLength = 35;

    MainWindow(Downloader &road, QtDesktop &desktop, InterfaceLanguage &language,
               QWidget *parent = nullptr);
    MainWindow(Downloader &road, InterfaceLanguage &language, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Recomputes which per-movie buttons are enabled and resets the detail panel when no row is
    // selected.
    void refreshPanels();
    // The tray hint from the counts of movies searched and downloaded.
    void updateTrayHint();
    // Opens a web address in the person's browser.
    void browseUrl(const QString &address);

    // Shows, restores and brings the window forward.
    void showApplication();
    // Hides the window to the notification area; without a notification area the window is
    // minimised instead, so the person can always get back to it.
    void hideApplication();
    // A left click on the tray icon: hides a shown window, shows a hidden one with no row
    // selected.
    void onTrayIconClicked();

    // The settings window that btnSetup shows and hides.
    void setSettingsWindow(QWidget *window) { settingsWindow = window; }
    // The tray menu's "Close" item, whose caption is message 08 of the interface language.
    QAction *closeAction() const { return MClose; }
    QSystemTrayIcon *trayIcon() const { return TrayIcon; }
    // The selected row of the list, or -1.
    int selectedRow() const;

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
    void buildTray();
    void connectRoad();
    void placeLowerArea();

    void onListViewRowSelected(int row);
    // The detail panel's texts for entry.
    void showDetails(const MovieEntry &entry);
    // After a language is applied: the panel's value labels hold the file's captions again.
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
    void onBtnReloadStyleClicked();
    void onMCloseClicked();
    void refreshAfterRemoval();
    void afterRun();
    void endProgram(QCloseEvent *event);
    bool imageBgnMouse(QEvent *event);

    Downloader &road;
    InterfaceLanguage &language;

    QLabel *ImageBgn = nullptr;
    QLabel *Image3 = nullptr;
    ImageButton *btnLoadMovie = nullptr;
    ImageButton *btnLoadDir = nullptr;
    ImageButton *BtnRemoveSelected = nullptr;
    ImageButton *btnRemoveDownloaded = nullptr;
    ImageButton *btnCheckAll = nullptr;
    QCheckBox *cSelectAll = nullptr;
    MovieListView *ListView = nullptr;

    ImageButton *btnIMDB = nullptr;
    ImageButton *btnPlay = nullptr;
    ImageButton *BtnAddComment = nullptr;
    ImageButton *btnSubSend = nullptr;
    ImageButton *btnSetup = nullptr;
    QLabel *ImageCover = nullptr;
    QLabel *lTitle = nullptr;
    QList<QLabel *> detailCaptions;
    QLabel *lYear = nullptr;
    QLabel *lTime = nullptr;
    QLabel *lRes = nullptr;
    QLabel *lGenre = nullptr;
    QLabel *lRating = nullptr;
    QLabel *lVotes = nullptr;
    QLabel *lWstawil = nullptr;
    QWidget *PanelWWW = nullptr;
    QPushButton *btnReloadStyle = nullptr;
    // The controls that keep their distance to the bottom edge, at their place in a window of
    // the layout's height.
    QList<std::pair<QWidget *, QRect>> lowerControls;

    QSystemTrayIcon *TrayIcon = nullptr;
    QMenu *PopupMenuTray = nullptr;
    QAction *MClose = nullptr;
    QMenu *PopupMenuRatings = nullptr;
    QFileDialog *OpenMovie = nullptr;
    QFileDialog *SubtitleFileDialog = nullptr;

    QPointer<QWidget> settingsWindow;
    // Hides to the notification area since start; the first one shows the closing balloon.
    int hidesToTray = 0;
    bool shownOnce = false;
    // Moving the window by its background.
    bool dragging = false;
    QPoint dragStart;
    // Counts detail-panel fills, so that a cover arriving after the selection moved on is not
    // shown.
    quint64 panelFill = 0;
};
