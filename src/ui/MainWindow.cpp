#include "ui/MainWindow.h"

#include "platform/QtDesktop.h"
#include "platform/Waiting.h"
#include "retrieval/Downloader.h"
#include "retrieval/Rating.h"
#include "retrieval/SubtitleUpload.h"
#include "service/Endpoints.h"
#include "ui/Artwork.h"
#include "ui/DetailPanel.h"
#include "ui/ImdbDialog.h"
#include "ui/InterfaceLanguage.h"
#include "ui/MovieListView.h"
#include "ui/NotificationPopup.h"
#include "ui/PanelControls.h"
#include "ui/TrayController.h"
#include "ui/UiLog.h"
#include "ui/WebPanel.h"
#include "update/SelfUpdate.h"
#include "widgets/ImageButton.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QWindow>

using PanelControls::arial;
using PanelControls::fitCaption;
using PanelControls::label;
using PanelControls::picture;

namespace {

constexpr int HintMilliseconds = 9000;

// The two background pictures: the upper one over the list's top, the lower one under the
// detail panel.
constexpr QRect UpperArea(0, 0, 750, 170);
constexpr QRect LowerArea(0, 170, 750, 250);

// The local files and folders of a drop, in the order the drop lists them.
QStringList droppedPaths(const QMimeData *data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return paths;
}

} // namespace

QStringList qtNameFilters(const QString &filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" means every file on Windows, extension or not.
        for (QString &pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        filters.append(parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filters;
}

MainWindow::MainWindow(Downloader &downloader, QtDesktop &desktop,
                       InterfaceLanguage &interfaceLanguage, QWidget *parent)
    : MainWindow(downloader, &desktop, interfaceLanguage, parent) {}

MainWindow::MainWindow(Downloader &downloader, InterfaceLanguage &interfaceLanguage,
                       QWidget *parent)
    : MainWindow(downloader, nullptr, interfaceLanguage, parent) {}

MainWindow::MainWindow(Downloader &downloader, QtDesktop *desktop,
                       InterfaceLanguage &interfaceLanguage, QWidget *parent)
    : QWidget(parent)
    , m_road(downloader)
    , m_language(interfaceLanguage) {
    setObjectName(QStringLiteral("FormSubtitleList"));
    // Positions are pixels, laid out for 750 x 420. A window manager cannot be asked to refuse a
    // resize, so the rule that no resize may make the window lower than 450 pixels becomes the
    // window's minimum height; it starts at that height.
    setFixedWidth(ClientWidth);
    setMinimumHeight(MinimumHeight);
    resize(ClientWidth, MinimumHeight);
    setWindowIcon(Artwork::applicationIcon());

    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(ListColours::Background));
    colours.setColor(QPalette::WindowText, Qt::white);
    colours.setColor(QPalette::Text, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(arial(12));

    buildUpperArea();
    buildLowerArea();
    m_tray = new TrayController(*this, m_road);
    buildActions();
    connect(m_tray, &TrayController::showingFromTray, m_listView,
            &QAbstractItemView::clearSelection);
    for (QWidget *control : findChildren<QWidget *>())
        control->setToolTipDuration(HintMilliseconds);
    placeLowerArea();
    connectRoad();
    // Announces found subtitles one at a time; it takes its part of a close (closeEvent).
    m_popup = std::make_unique<NotificationPopup>(m_road, *this, *m_tray);
    m_language.setPopupWindow(m_popup.get());
    m_language.setAppliedAction([window = QPointer<MainWindow>(this)] {
        if (window)
            window->refillDetails();
    });

    if (desktop) {
        desktop->setMainWindow(this);
        desktop->setTrayIcon(m_tray->icon());
    }
    fitCaptions();
    refreshPanels();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildUpperArea() {
    // The background picture is also the handle that moves the window.
    m_imageBgn = picture(this, QStringLiteral("ImageBgn"), UpperArea);
    m_imageBgn->installEventFilter(this);

    using PanelControls::imageButton;
    m_btnLoadMovie = imageButton(this, QStringLiteral("btnLoadMovie"), {0, 0, 50, 34},
                                 QStringLiteral("ADD MOVIE"),
                                 QStringLiteral("Wyszukaj napisy do wybranego filmu"));
    m_btnLoadDir = imageButton(this, QStringLiteral("btnLoadDir"), {0, 34, 50, 34},
                               QStringLiteral("ADD FOLDER"),
                               QStringLiteral("Wyszukaj napisy do wszystkich\nfilmów w podanym "
                                              "katalogu."));
    m_btnRemoveSelected = imageButton(this, QStringLiteral("BtnRemoveSelected"), {0, 68, 50, 34},
                                      QStringLiteral("REMOVE"), QString());
    m_btnRemoveDownloaded = imageButton(this, QStringLiteral("btnRemoveDownloaded"),
                                        {0, 102, 50, 34}, QStringLiteral("CLEAR DONE"), QString());
    m_btnCheckAll =
        imageButton(this, QStringLiteral("btnCheckAll"), {0, 136, 50, 34}, QStringLiteral("SEARCH"),
                    QStringLiteral("Sprawdź ponownie wszystkie napisy"));
    connect(m_btnLoadMovie, &QAbstractButton::clicked, this, &MainWindow::onBtnLoadMovieClicked);
    connect(m_btnLoadDir, &QAbstractButton::clicked, this, &MainWindow::onBtnLoadDirClicked);
    connect(m_btnRemoveSelected, &QAbstractButton::clicked, this,
            &MainWindow::onBtnRemoveSelectedClicked);
    connect(m_btnRemoveDownloaded, &QAbstractButton::clicked, this,
            &MainWindow::onBtnRemoveDownloadedClicked);
    connect(m_btnCheckAll, &QAbstractButton::clicked, this, &MainWindow::onBtnCheckAllClicked);

    m_cSelectAll = new QCheckBox(this);
    m_cSelectAll->setObjectName(QStringLiteral("cSelectAll"));
    m_cSelectAll->setGeometry(53, 6, 16, 17);
    connect(m_cSelectAll, &QCheckBox::toggled, this, &MainWindow::onCSelectAllClicked);

    // Column titles over the list, whose own header is hidden.
    const QFont titleFont = arial(13);
    const struct {
        const char *name;
        const char *text;
        int left;
    } titles[] = {{"llfilename", "Filename", 84}, {"llsize", "Size", 575}, {"lldate", "Date", 637}};
    QLabel **const columns[] = {&m_llfilename, &m_llsize, &m_lldate};
    for (size_t i = 0; i < std::size(titles); ++i) {
        QLabel *column =
            label(this, QLatin1String(titles[i].name), QLatin1String(titles[i].text), titleFont);
        column->move(titles[i].left, 6);
        *columns[i] = column;
    }

    m_listView = new MovieListView(m_road.list, this);
    m_listView->setObjectName(QStringLiteral("ListView"));
    connect(m_listView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        refreshPanels();
        const int row = selectedRow();
        if (row >= 0)
            onListViewRowSelected(row);
    });
}

void MainWindow::buildLowerArea() {
    using PanelControls::imageButton;
    m_image3 = picture(this, QStringLiteral("Image3"), LowerArea);
    keepToBottom(m_image3);

    m_btnIMDB =
        imageButton(this, QStringLiteral("btnIMDB"), {0, 170, 50, 50}, QStringLiteral("IMDB"),
                    QStringLiteral("Pokaż film na stronie IMDb\nPrawy przycisk: popraw "
                                   "dane filmu"));
    m_btnPlay = imageButton(this, QStringLiteral("btnPlay"), {0, 220, 50, 50},
                            QStringLiteral("PLAY"), QStringLiteral("Odtwórz Film"));
    m_btnAddComment =
        imageButton(this, QStringLiteral("BtnAddComment"), {0, 270, 50, 50}, QStringLiteral("RATE"),
                    QStringLiteral("Podziekowanie lub komentarz"));
    m_btnSubSend =
        imageButton(this, QStringLiteral("btnSubSend"), {0, 320, 50, 50}, QStringLiteral("UPLOAD"),
                    QStringLiteral("Wyślij napisy na serwer Vintrella"));
    m_btnSetup = imageButton(this, QStringLiteral("btnSetup"), {0, 370, 50, 50},
                             QStringLiteral("SETTINGS"), QStringLiteral("Ustawienia programu"));
    for (ImageButton *button : {m_btnIMDB, m_btnPlay, m_btnAddComment, m_btnSubSend, m_btnSetup})
        keepToBottom(button);
    m_btnIMDB->setEnabled(false);
    m_btnPlay->setEnabled(false);
    m_btnAddComment->setEnabled(false);
    m_btnSubSend->setEnabled(false);
    connect(m_btnIMDB, &QAbstractButton::clicked, this, &MainWindow::onBtnIMDBClicked);
    connect(m_btnPlay, &QAbstractButton::clicked, this, &MainWindow::onBtnPlayClicked);
    connect(m_btnSetup, &QAbstractButton::clicked, this, &MainWindow::onBtnSetupClicked);
    connect(m_btnSubSend, &QAbstractButton::clicked, this, &MainWindow::onBtnSubSendClicked);

    // The scores 1 to 10 of the rating menu (N11 .. N101), opened by a press on BtnAddComment.
    m_popupMenuRatings = new QMenu(this);
    m_popupMenuRatings->setObjectName(QStringLiteral("PopupMenuRatings"));
    for (int score = 1; score <= 10; ++score) {
        QAction *item = m_popupMenuRatings->addAction(QString::number(score));
        item->setObjectName(QStringLiteral("N%1").arg(score * 10 + 1));
        item->setData(score);
    }
    m_btnAddComment->setDropDownMenu(m_popupMenuRatings);
    connect(m_popupMenuRatings, &QMenu::triggered, this, &MainWindow::onPopupMenuRatingsTriggered);

    m_details = new DetailPanel(*this, m_road);
    for (QWidget *control : m_details->controls())
        keepToBottom(control);

    // The web panel in the lower right keeps to the bottom edge.
    m_panelWWW = new WebPanel(m_road.desktop, WebPanel::Reload::EveryMinute, this);
    m_panelWWW->setObjectName(QStringLiteral("PanelWWW"));
    m_panelWWW->setGeometry(450, 170, 300, 250);
    keepToBottom(m_panelWWW);

    m_btnReloadStyle = new QPushButton(QStringLiteral("Reload style"), this);
    m_btnReloadStyle->setObjectName(QStringLiteral("btnReloadStyle"));
    m_btnReloadStyle->setGeometry(789, 258, 94, 21);
    m_btnReloadStyle->hide();
    connect(m_btnReloadStyle, &QAbstractButton::clicked, this,
            &MainWindow::onBtnReloadStyleClicked);

    m_openMovie = new QFileDialog(this, QStringLiteral("Wybierz Film"));
    m_openMovie->setObjectName(QStringLiteral("OpenMovie"));
    m_openMovie->setFileMode(QFileDialog::ExistingFiles);
    m_subtitleFileDialog = new QFileDialog(this, QStringLiteral("Select Subtitle"));
    m_subtitleFileDialog->setObjectName(QStringLiteral("SubtitleFileDialog"));
    m_subtitleFileDialog->setFileMode(QFileDialog::ExistingFile);
    m_subtitleFileDialog->setNameFilters(qtNameFilters(m_language.subtitleFilter()));
    connect(m_subtitleFileDialog, &QDialog::accepted, this, &MainWindow::onSubtitleFileChosen);
    m_imdbDialog = std::make_unique<ImdbDialog>(m_road);
}

// The window's commands for the keyboard. They press the buttons, so that a disabled button's
// command does nothing, and they make up the window's context menu, where Quit ends the program
// on a desktop without a notification area.
void MainWindow::buildActions() {
    const auto command = [this](const char *name, const QString &text,
                                const QList<QKeySequence> &keys, auto slot) {
        auto *action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    const auto press = [](QAbstractButton *button) {
        return [button] {
            button->click();
        };
    };
    command("actAddMovie", QStringLiteral("Add movie..."), {QKeySequence(Qt::CTRL | Qt::Key_O)},
            press(m_btnLoadMovie));
    command("actAddFolder", QStringLiteral("Add folder..."),
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)}, press(m_btnLoadDir));
    command("actRemoveTicked", QStringLiteral("Remove ticked"), {QKeySequence(Qt::Key_Delete)},
            press(m_btnRemoveSelected));
    command("actClearDownloaded", QStringLiteral("Remove downloaded"),
            {QKeySequence(Qt::SHIFT | Qt::Key_Delete)}, press(m_btnRemoveDownloaded));
    command("actSearchNow", QStringLiteral("Search now"), {QKeySequence(Qt::Key_F5)},
            press(m_btnCheckAll));
    command("actPlay", QStringLiteral("Play"),
            {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, press(m_btnPlay));
    command("actTitlePage", QStringLiteral("Title page on IMDb"),
            {QKeySequence(Qt::CTRL | Qt::Key_I)}, press(m_btnIMDB));
    command("actSettings", QStringLiteral("Settings"), {QKeySequence(Qt::CTRL | Qt::Key_Comma)},
            press(m_btnSetup));
    command("actQuit", QStringLiteral("Quit"), {QKeySequence(Qt::CTRL | Qt::Key_Q)},
            [this] { m_tray->quit(); });
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void MainWindow::fitCaptions() {
    for (ImageButton *button : findChildren<ImageButton *>())
        fitCaption(button);
    for (QLabel *title : {m_llfilename, m_llsize, m_lldate})
        title->adjustSize();
    // The check box stands alone over the list's check column: its caption names it for screen
    // readers and is not shown.
    m_cSelectAll->setText(QString());
}

void MainWindow::connectRoad() {
    CatalogueModel &list = m_road.list;
    // Adding and removing movies changes the hint's counts; any change of the rows can change
    // which buttons apply.
    const auto rowsChanged = [this] {
        m_tray->updateHint();
        refreshPanels();
    };
    connect(&list, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(&list, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(&list, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(&list, &QAbstractItemModel::dataChanged, this, &MainWindow::refreshPanels);

    connect(&m_road.search, &SearchRun::runStarted, this,
            [this] { m_btnCheckAll->setEnabled(false); });
    connect(&m_road.search, &SearchRun::movieSearched, m_tray, &TrayController::updateHint);
    // Queued: removals that waited for the run take place right after runFinished; the refresh
    // comes after them.
    connect(
        &m_road.search, &SearchRun::runFinished, this, [this] { afterRun(); },
        Qt::QueuedConnection);

    m_selfUpdate = new SelfUpdate(m_road.clients.HCUpgrade, m_road.desktop, m_road.messages,
                                  SelfUpdate::defaultPlaces(), this);
    connect(&m_road.probe, &UpdateProbe::updateOrdered, m_selfUpdate,
            [this] { m_selfUpdate->order(m_road.probe.answer()); });
    // The installer runs and the quit flag is set: this close ends the program.
    connect(m_selfUpdate, &SelfUpdate::installerStarted, this, &QWidget::close);
}

// Called with the control at its place in a window of the layout's height.
void MainWindow::keepToBottom(QWidget *control) {
    m_lowerControls.append({control, control->geometry()});
}

void MainWindow::placeLowerArea() {
    const int below = height() - DesignHeight;
    for (const auto &[control, place] : m_lowerControls)
        control->setGeometry(place.translated(0, below));
    m_listView->setGeometry(50, 28, 700, 141 + below);
}

int MainWindow::selectedRow() const {
    return m_listView->selectedRow();
}

void MainWindow::refreshPanels() {
    const CatalogueModel &list = m_road.list;
    m_btnRemoveSelected->setEnabled(list.checkedCount() > 0);
    m_btnRemoveDownloaded->setEnabled(list.downloadedCount() > 0);

    const int row = selectedRow();
    if (row < 0)
        m_details->clear();
    const MovieEntry *selected = row >= 0 ? &list.entry(row) : nullptr;
    m_btnIMDB->setEnabled(selected && !selected->imdb.isEmpty());
    m_btnAddComment->setEnabled(selected && selected->state == MovieState::Downloaded);
    m_btnSubSend->setEnabled(selected);
    // The button is also the mark of a search run in progress: runs never overlap.
    m_btnCheckAll->setEnabled(list.rowCount() > 0 && !m_road.search.isRunning());
    m_btnPlay->setEnabled(selected && selected->state != MovieState::Missing);
    m_panelWWW->loadIfDue(m_road.probe.answer().panelAddress);
}

void MainWindow::onListViewRowSelected(int row) {
    m_details->showMovie(m_road.list.entry(row));
}

void MainWindow::refillDetails() {
    fitCaptions();
    const int row = selectedRow();
    if (row >= 0)
        m_details->showTexts(m_road.list.entry(row));
    else
        m_details->clear();
}

void MainWindow::onBtnLoadMovieClicked() {
    m_openMovie->setNameFilters(qtNameFilters(m_language.movieFilter()));
    if (m_openMovie->exec() != QDialog::Accepted)
        return;
    m_road.intake.addChosenFiles(m_openMovie->selectedFiles());
}

void MainWindow::onBtnLoadDirClicked() {
    const QString folder = m_road.desktop.chooseFolder(QStringLiteral("Select Directory"),
                                                       m_road.intake.lastDirectory());
    if (folder.isEmpty())
        return;
    m_road.intake.setLastDirectory(folder);
    m_road.intake.addChosenFolder();
}

void MainWindow::onBtnRemoveSelectedClicked() {
    m_listView->clearSelection();
    m_road.removeSelected();
    refreshAfterRemoval();
}

void MainWindow::onBtnRemoveDownloadedClicked() {
    m_listView->clearSelection();
    m_road.removeDownloaded();
    refreshAfterRemoval();
}

void MainWindow::refreshAfterRemoval() {
    m_tray->updateHint();
    refreshPanels();
}

void MainWindow::onBtnCheckAllClicked() {
    m_road.schedule.runNow(SearchTrigger::Button);
}

void MainWindow::afterRun() {
    refreshAfterRemoval();
    // The run may have changed the details of the selected movie.
    const int row = selectedRow();
    if (row >= 0)
        onListViewRowSelected(row);
}

void MainWindow::onCSelectAllClicked(bool checked) {
    m_road.list.setAllChecked(checked);
}

void MainWindow::onBtnPlayClicked() {
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString movie = m_road.list.entry(row).fileName;
    // Nothing is said when no player opens it.
    if (!m_road.desktop.openFile(movie))
        qCWarning(lcUi) << "No application opened" << movie;
}

void MainWindow::onPopupMenuRatingsTriggered(QAction *item) {
    const int row = selectedRow();
    if (row < 0)
        return;
    voteForSubtitle(m_road, m_road.list.entry(row).subId, item->data().toInt(),
                    [this] { return askAccount(); });
}

bool MainWindow::askAccount() {
    QDialog *const dialog = m_loginDialog.data();
    return dialog && dialog->exec() == QDialog::Accepted;
}

// Only a registered user uploads; anyone else is offered the registration page.
void MainWindow::onBtnSubSendClicked() {
    Session &session = m_road.session;
    if (!session.account().user.isEmpty() && !session.account().password.isEmpty() &&
        session.checkLogin(true)) {
        // Opened without an event loop of its own: the upload goes on from its acceptance.
        if (selectedRow() >= 0)
            m_subtitleFileDialog->open();
        return;
    }
    if (m_road.desktop.askYesNo(m_road.messages.message(MessageKey::RegisterQuestion)))
        m_road.desktop.openUrl(m_road.probe.answer().siteAddress);
}

// The dialog is window modal, so the selection is still the one the upload was asked for.
void MainWindow::onSubtitleFileChosen() {
    const int row = selectedRow();
    const QString subtitle = m_subtitleFileDialog->selectedFiles().value(0);
    if (row < 0 || subtitle.isEmpty())
        return;
    SubtitleUpload::upload(m_road, row, subtitle,
                           [this, row] { return m_imdbDialog->askFor(row) == QDialog::Accepted; });
}

void MainWindow::onBtnIMDBClicked() {
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString imdb = m_road.list.entry(row).imdb;
    if (imdb.isEmpty() || imdb == QLatin1String("0"))
        return;
    const QString address =
        QStringLiteral("http://") + Endpoints::imdbHost() + QStringLiteral("/title/tt") + imdb;
    // Nothing is said when no browser opens it.
    if (!m_road.desktop.openUrl(address))
        qCWarning(lcUi) << "No browser opened" << address;
}

void MainWindow::onBtnSetupClicked() {
    QWidget *const window = m_settingsWindow.data();
    if (!window)
        return;
    if (window->isVisible()) {
        window->hide();
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void MainWindow::onBtnReloadStyleClicked() {
    // The button is never shown. Window style files of that kind have no loader on this
    // platform, so every one of them is reported as not valid.
    m_road.desktop.showMessage(QStringLiteral("the Style is not valid"));
}

void MainWindow::closeEvent(QCloseEvent *event) {
    // Every close saves the catalogue, also one that only hides the window.
    m_road.saveCatalogue();
    // A popup on screen goes at its next close without fading; while the window was shown, the
    // announcements still waiting are dropped.
    if (m_popup->isVisible()) {
        m_popup->closeWithoutFading();
        if (isVisible())
            m_popup->dropWaiting();
    }
    if (Waiting::isQuitting()) {
        endProgram(event);
        return;
    }
    if (m_road.list.pendingCount() == 0 && !m_watchingFolders) {
        Waiting::setQuitting(true);
        endProgram(event);
        return;
    }
    // Movies are still searched, or folders watched: the program keeps running in the
    // notification area.
    event->ignore();
    if (!m_road.list.popupQueue().isEmpty()) {
        // The popup is about to announce a subtitle; only the window goes.
        m_tray->hideApplication();
        return;
    }
    m_tray->hideStillWorking();
}

void MainWindow::endProgram(QCloseEvent *event) {
    m_road.clients.HCUpgrade.abort();
    m_road.saveCatalogue();
    event->accept();
    // Closing this window ends the program, whatever other windows are open.
    QCoreApplication::exit(0);
}

void MainWindow::showEvent(QShowEvent *event) {
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (const QScreen *display = screen())
            move(display->availableGeometry().center() - rect().center());
    }
    // Drops are taken once the window has been shown.
    setAcceptDrops(true);
    // Every show brings the panel's page anew, once the update answer has been read.
    if (m_road.probe.ping() && m_road.probe.answer().panelAddress != QLatin1String("http://"))
        m_panelWWW->markDue();
    refreshPanels();
    QWidget::showEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeLowerArea();
}

void MainWindow::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    // A window taller than the layout leaves a gap between the two backgrounds: the button
    // column goes on through it.
    const int gap = height() - DesignHeight;
    if (gap > 0) {
        QPainter painter(this);
        painter.fillRect(QRect(0, UpperArea.bottom() + 1, 50, gap), Artwork::railColour());
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
    if (!droppedPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event) {
    if (!droppedPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event) {
    const QStringList paths = droppedPaths(event->mimeData());
    if (!acceptDrops() || paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_road.intake.addDropped(paths);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_imageBgn && imageBgnMouse(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::imageBgnMouse(QEvent *event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        m_dragging = true;
        m_dragStart = press->position().toPoint();
        return true;
    }
    if (event->type() != QEvent::MouseMove)
        return false;
    const auto *movement = static_cast<QMouseEvent *>(event);
    const bool leftAlone =
        movement->buttons() == Qt::LeftButton &&
        !(movement->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (!m_dragging || !leftAlone) {
        m_dragging = false;
        return false;
    }
    // Where the window system moves windows itself (Wayland does nothing else), it takes over.
    if (windowHandle() && windowHandle()->startSystemMove()) {
        m_dragging = false;
        return true;
    }
    move(pos() + movement->position().toPoint() - m_dragStart);
    return true;
}
