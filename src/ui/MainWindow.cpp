#include "ui/MainWindow.h"

#include "platform/LegacyText.h"
#include "platform/QtDesktop.h"
#include "platform/Waiting.h"
#include "retrieval/Downloader.h"
#include "service/Endpoints.h"
#include "ui/Artwork.h"
#include "ui/CoverPicture.h"
#include "ui/InterfaceLanguage.h"
#include "ui/MovieListView.h"
#include "widgets/ImageButton.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QWindow>

namespace {

constexpr int HintMilliseconds = 9000;

// The two background pictures: the upper one over the list's top, the lower one under the
// detail panel.
constexpr QRect UpperArea(0, 0, 750, 170);
constexpr QRect LowerArea(0, 170, 750, 250);

// Tops of the detail panel's rows, for captions (left 205) and values (left 300).
constexpr int DetailTops[] = {235, 260, 285, 311, 336, 361, 386};
constexpr int DetailRowHeight = 21;

QFont arial(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

ImageButton *imageButton(QWidget *parent, const QString &name, const QRect &place,
                         const QString &caption, const QString &hint) {
    auto *button = new ImageButton(parent);
    button->setObjectName(name);
    button->setGeometry(place);
    button->setButtonStyle(ImageButton::btNormal);
    button->setBorder(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setText(caption);
    button->setToolTip(hint);
    button->setGlyphUp(Artwork::glyph(name, QStringLiteral("up"), place.size()));
    button->setGlyphOver(Artwork::glyph(name, QStringLiteral("over"), place.size()));
    button->setGlyphDown(Artwork::glyph(name, QStringLiteral("down"), place.size()));
    button->setGlyphDisable(Artwork::glyph(name, QStringLiteral("disabled"), place.size()));
    return button;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QFont &font) {
    auto *result = new QLabel(text, parent);
    result->setObjectName(name);
    result->setFont(font);
    result->setTextFormat(Qt::PlainText);
    return result;
}

QLabel *picture(QWidget *parent, const QString &name, const QRect &place) {
    auto *result = new QLabel(parent);
    result->setObjectName(name);
    result->setGeometry(place);
    result->setPixmap(Artwork::picture(name, place.size()));
    return result;
}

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
    , road(downloader)
    , language(interfaceLanguage) {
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
    buildTray();
    for (QWidget *control : findChildren<QWidget *>())
        control->setToolTipDuration(HintMilliseconds);
    placeLowerArea();
    connectRoad();
    language.setAppliedAction([window = QPointer<MainWindow>(this)] {
        if (window)
            window->refillDetails();
    });

    if (desktop) {
        desktop->setMainWindow(this);
        desktop->setTrayIcon(TrayIcon);
    }
    refreshPanels();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildUpperArea() {
    // The background picture is also the handle that moves the window.
    ImageBgn = picture(this, QStringLiteral("ImageBgn"), UpperArea);
    ImageBgn->installEventFilter(this);

    btnLoadMovie = imageButton(this, QStringLiteral("btnLoadMovie"), {0, 0, 50, 34},
                               QStringLiteral("ADD MOVIE"),
                               QStringLiteral("Wyszukaj napisy do wybranego filmu"));
    btnLoadDir = imageButton(this, QStringLiteral("btnLoadDir"), {0, 34, 50, 34},
                             QStringLiteral("ADD FOLDER"),
                             QStringLiteral("Wyszukaj napisy do wszystkich\nfilmów w podanym "
                                            "katalogu."));
    BtnRemoveSelected = imageButton(this, QStringLiteral("BtnRemoveSelected"), {0, 68, 50, 34},
                                    QStringLiteral("Remove Selected"), QString());
    btnRemoveDownloaded = imageButton(this, QStringLiteral("btnRemoveDownloaded"), {0, 102, 50, 34},
                                      QStringLiteral("Remove Downloaded"), QString());
    btnCheckAll = imageButton(this, QStringLiteral("btnCheckAll"), {0, 136, 50, 34},
                              QStringLiteral("Search Subtitles"),
                              QStringLiteral("Sprawdź ponownie wszystkie napisy"));
    connect(btnLoadMovie, &QAbstractButton::clicked, this, &MainWindow::onBtnLoadMovieClicked);
    connect(btnLoadDir, &QAbstractButton::clicked, this, &MainWindow::onBtnLoadDirClicked);
    connect(BtnRemoveSelected, &QAbstractButton::clicked, this,
            &MainWindow::onBtnRemoveSelectedClicked);
    connect(btnRemoveDownloaded, &QAbstractButton::clicked, this,
            &MainWindow::onBtnRemoveDownloadedClicked);
    connect(btnCheckAll, &QAbstractButton::clicked, this, &MainWindow::onBtnCheckAllClicked);

    cSelectAll = new QCheckBox(this);
    cSelectAll->setObjectName(QStringLiteral("cSelectAll"));
    cSelectAll->setGeometry(53, 6, 16, 17);
    connect(cSelectAll, &QCheckBox::toggled, this, &MainWindow::onCSelectAllClicked);

    // Column titles over the list, whose own header is hidden.
    const QFont titleFont = arial(13);
    const struct {
        const char *name;
        const char *text;
        int left;
    } titles[] = {{"llfilename", "Filename", 84}, {"llsize", "Size", 575}, {"lldate", "Date", 637}};
    for (const auto &title : titles) {
        QLabel *column =
            label(this, QLatin1String(title.name), QLatin1String(title.text), titleFont);
        column->move(title.left, 6);
        column->adjustSize();
    }

    ListView = new MovieListView(road.list, this);
    ListView->setObjectName(QStringLiteral("ListView"));
    connect(ListView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        refreshPanels();
        const int row = selectedRow();
        if (row >= 0)
            onListViewRowSelected(row);
    });
}

void MainWindow::buildLowerArea() {
    Image3 = picture(this, QStringLiteral("Image3"), LowerArea);
    lowerControls.append({Image3, LowerArea});
    const auto lower = [this](QWidget *control, const QRect &place) {
        control->setGeometry(place);
        lowerControls.append({control, place});
    };

    btnIMDB = imageButton(this, QStringLiteral("btnIMDB"), {0, 170, 50, 50}, QStringLiteral("IMDB"),
                          QStringLiteral("Pokaż film na stronie IMDb\nPrawy przycisk: popraw "
                                         "dane filmu"));
    btnPlay = imageButton(this, QStringLiteral("btnPlay"), {0, 220, 50, 50}, QStringLiteral("PLAY"),
                          QStringLiteral("Odtwórz Film"));
    BtnAddComment = imageButton(this, QStringLiteral("BtnAddComment"), {0, 270, 50, 50}, QString(),
                                QStringLiteral("Podziekowanie lub komentarz"));
    btnSubSend = imageButton(this, QStringLiteral("btnSubSend"), {0, 320, 50, 50},
                             QStringLiteral("Upload Subtitles"),
                             QStringLiteral("Wyślij napisy na serwer Vintrella"));
    btnSetup = imageButton(this, QStringLiteral("btnSetup"), {0, 370, 50, 50},
                           QStringLiteral("Ustawienia"), QStringLiteral("Ustawienia programu"));
    for (ImageButton *button : {btnIMDB, btnPlay, BtnAddComment, btnSubSend, btnSetup})
        lowerControls.append({button, button->geometry()});
    btnIMDB->setEnabled(false);
    btnPlay->setEnabled(false);
    BtnAddComment->setEnabled(false);
    btnSubSend->setEnabled(false);
    connect(btnIMDB, &QAbstractButton::clicked, this, &MainWindow::onBtnIMDBClicked);
    connect(btnPlay, &QAbstractButton::clicked, this, &MainWindow::onBtnPlayClicked);
    connect(btnSetup, &QAbstractButton::clicked, this, &MainWindow::onBtnSetupClicked);

    // The scores 1 to 10 of the rating menu (N11 .. N101), opened by a press on BtnAddComment.
    PopupMenuRatings = new QMenu(this);
    PopupMenuRatings->setObjectName(QStringLiteral("PopupMenuRatings"));
    for (int score = 1; score <= 10; ++score) {
        QAction *item = PopupMenuRatings->addAction(QString::number(score));
        item->setObjectName(QStringLiteral("N%1").arg(score * 10 + 1));
        item->setData(score);
    }
    BtnAddComment->setDropDownMenu(PopupMenuRatings);

    ImageCover = new QLabel(this);
    ImageCover->setObjectName(QStringLiteral("ImageCover"));
    ImageCover->setScaledContents(true);
    ImageCover->hide();
    lower(ImageCover, {50, 220, 137, 200});

    QFont titleFont = arial(19);
    titleFont.setItalic(true);
    lTitle = label(this, QStringLiteral("lTitle"), QStringLiteral("Title:"), titleFont);
    lTitle->setAlignment(Qt::AlignCenter);
    lower(lTitle, {54, 185, 390, 23});

    const QFont detailFont = arial(15);
    const char *captions[][2] = {
        {"llyear", "year:"},   {"llruntime", "runtime:"}, {"llresolution", "resolution:"},
        {"llgenre", "genre:"}, {"llrating", "rating:"},   {"llvotes", "votes:"},
        {"lluser", "user:"}};
    QLabel **values[] = {&lYear, &lTime, &lRes, &lGenre, &lRating, &lVotes, &lWstawil};
    const char *valueNames[] = {"lYear",   "lTime",  "lRes",    "lGenre",
                                "lRating", "lVotes", "lWstawil"};
    for (size_t i = 0; i < std::size(DetailTops); ++i) {
        QLabel *caption =
            label(this, QLatin1String(captions[i][0]), QLatin1String(captions[i][1]), detailFont);
        lower(caption, {205, DetailTops[i], 95, DetailRowHeight});
        QLabel *value =
            label(this, QLatin1String(valueNames[i]), QStringLiteral("---"), detailFont);
        // Values end where the web panel begins.
        lower(value, {300, DetailTops[i], 145, DetailRowHeight});
        *values[i] = value;
    }
    QFont yearFont = detailFont;
    yearFont.setBold(true);
    lYear->setFont(yearFont);

    // The web panel comes with its page and adverts; until then the panel stays empty and shows
    // the lower background's panel.
    PanelWWW = new QWidget(this);
    PanelWWW->setObjectName(QStringLiteral("PanelWWW"));
    lower(PanelWWW, {450, 170, 300, 250});

    btnReloadStyle = new QPushButton(QStringLiteral("Reload style"), this);
    btnReloadStyle->setObjectName(QStringLiteral("btnReloadStyle"));
    btnReloadStyle->setGeometry(789, 258, 94, 21);
    btnReloadStyle->hide();
    connect(btnReloadStyle, &QAbstractButton::clicked, this, &MainWindow::onBtnReloadStyleClicked);

    OpenMovie = new QFileDialog(this, QStringLiteral("Wybierz Film"));
    OpenMovie->setObjectName(QStringLiteral("OpenMovie"));
    OpenMovie->setFileMode(QFileDialog::ExistingFiles);
    SubtitleFileDialog = new QFileDialog(this, QStringLiteral("Select Subtitle"));
    SubtitleFileDialog->setObjectName(QStringLiteral("SubtitleFileDialog"));
    SubtitleFileDialog->setFileMode(QFileDialog::ExistingFile);
    SubtitleFileDialog->setNameFilters(qtNameFilters(language.subtitleFilter()));
}

void MainWindow::buildTray() {
    PopupMenuTray = new QMenu(this);
    PopupMenuTray->setObjectName(QStringLiteral("PopupMenuTray"));
    MClose = PopupMenuTray->addAction(QStringLiteral("Close"));
    MClose->setObjectName(QStringLiteral("MClose"));
    connect(MClose, &QAction::triggered, this, &MainWindow::onMCloseClicked);

    TrayIcon = new QSystemTrayIcon(Artwork::trayIcon(), this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setContextMenu(PopupMenuTray);
    connect(TrayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    onTrayIconClicked();
            });
    TrayIcon->show();
}

void MainWindow::connectRoad() {
    CatalogueModel &list = road.list;
    // Adding and removing movies changes the hint's counts; any change of the rows can change
    // which buttons apply.
    const auto rowsChanged = [this] {
        updateTrayHint();
        refreshPanels();
    };
    connect(&list, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(&list, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(&list, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(&list, &QAbstractItemModel::dataChanged, this, &MainWindow::refreshPanels);

    connect(&road.search, &SearchRun::runStarted, this, [this] { btnCheckAll->setEnabled(false); });
    connect(&road.search, &SearchRun::movieSearched, this, &MainWindow::updateTrayHint);
    // Queued: removals that waited for the run take place right after runFinished; the refresh
    // comes after them.
    connect(
        &road.search, &SearchRun::runFinished, this, [this] { afterRun(); }, Qt::QueuedConnection);
}

void MainWindow::placeLowerArea() {
    const int below = height() - DesignHeight;
    for (const auto &[control, place] : lowerControls)
        control->setGeometry(place.translated(0, below));
    ListView->setGeometry(50, 28, 700, 141 + below);
}

int MainWindow::selectedRow() const {
    return ListView->selectedRow();
}

void MainWindow::refreshPanels() {
    const CatalogueModel &list = road.list;
    bool anyTicked = false;
    bool anyDownloaded = false;
    for (int row = 0; row < list.rowCount(); ++row) {
        anyTicked = anyTicked || list.isChecked(row);
        anyDownloaded = anyDownloaded || list.entry(row).state > Searching;
    }
    BtnRemoveSelected->setEnabled(anyTicked);
    btnRemoveDownloaded->setEnabled(anyDownloaded);

    const int row = selectedRow();
    if (row < 0) {
        ImageCover->hide();
        lTitle->setText(withPlainLineBreaks(road.messages.message(MessageKey::Title)));
        for (QLabel *value : {lYear, lTime, lRes, lGenre, lRating, lVotes, lWstawil})
            value->setText(QStringLiteral("-"));
    }
    const MovieEntry *selected = row >= 0 ? &list.entry(row) : nullptr;
    btnIMDB->setEnabled(selected && !selected->imdb.isEmpty());
    // Rating (a downloaded movie selected) and upload (any movie selected) follow the same
    // refresh once the window offers them; until then their buttons stay disabled.
    BtnAddComment->setEnabled(false);
    btnSubSend->setEnabled(false);
    // The button is also the mark of a search run in progress: runs never overlap.
    btnCheckAll->setEnabled(list.rowCount() > 0 && !road.search.isRunning());
    btnPlay->setEnabled(selected && selected->state != Missing);
    // The web panel's turn to load comes with the web panel.
}

void MainWindow::updateTrayHint() {
    int inLine = 0;
    int downloaded = 0;
    for (int row = 0; row < road.list.rowCount(); ++row) {
        const int state = road.list.entry(row).state;
        if (state == Searching)
            ++inLine;
        else if (state > Searching)
            ++downloaded;
    }
    road.desktop.setTrayHint(QStringLiteral("Tessmark:\n") +
                             road.messages.message(MessageKey::InLine) + QLatin1Char(' ') +
                             QString::number(inLine) + QLatin1Char('\n') +
                             road.messages.message(MessageKey::Downloaded) + QLatin1Char(' ') +
                             QString::number(downloaded));
}

void MainWindow::browseUrl(const QString &address) {
    // Nothing is said when no browser opens it.
    road.desktop.openUrl(address);
}

void MainWindow::showApplication() {
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::hideApplication() {
    if (QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else if (isVisible())
        showMinimized();
}

void MainWindow::onTrayIconClicked() {
    if (isVisible() && !isMinimized()) {
        hideApplication();
        return;
    }
    ListView->clearSelection();
    showApplication();
}

void MainWindow::onListViewRowSelected(int row) {
    const MovieEntry &entry = road.list.entry(row);
    showDetails(entry);

    // The fetch lets events run: the selection may move on (and fill the panel again) meanwhile.
    const quint64 fill = ++panelFill;
    const CoverPicture::Cover cover =
        CoverPicture::fetchCover(road.clients, entry, road.places.tempFolder);
    if (fill != panelFill)
        return;
    if (cover.kind == CoverPicture::Cover::Failed && !Waiting::isQuitting())
        road.desktop.showMessage(cover.error);
    CoverPicture::showCover(*ImageCover, cover);
}

void MainWindow::refillDetails() {
    const int row = selectedRow();
    if (row >= 0)
        showDetails(road.list.entry(row));
    else
        refreshPanels();
}

void MainWindow::showDetails(const MovieEntry &entry) {
    const QString title = entry.title.left(TitleLength);
    lTitle->setText(title);
    lTitle->setToolTip(title);
    lTime->setText(entry.length);
    lYear->setText(entry.year);
    lRes->setText(entry.resolution);
    lGenre->setText(entry.genres);
    lRating->setText(entry.imdbRating);
    lVotes->setText(entry.imdbVotes);
    lWstawil->setText(entry.user);
}

void MainWindow::onBtnLoadMovieClicked() {
    OpenMovie->setNameFilters(qtNameFilters(language.movieFilter()));
    if (OpenMovie->exec() != QDialog::Accepted)
        return;
    road.intake.addChosenFiles(OpenMovie->selectedFiles());
}

void MainWindow::onBtnLoadDirClicked() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Select Directory"), road.intake.lastDirectory());
    if (folder.isEmpty())
        return;
    road.intake.setLastDirectory(folder);
    road.intake.addChosenFolder();
}

void MainWindow::onBtnRemoveSelectedClicked() {
    ListView->clearSelection();
    road.removeSelected();
    refreshAfterRemoval();
}

void MainWindow::onBtnRemoveDownloadedClicked() {
    ListView->clearSelection();
    road.removeDownloaded();
    refreshAfterRemoval();
}

void MainWindow::refreshAfterRemoval() {
    updateTrayHint();
    refreshPanels();
}

void MainWindow::onBtnCheckAllClicked() {
    road.search.onBtnCheckAllClicked();
}

void MainWindow::afterRun() {
    refreshAfterRemoval();
    // The run may have changed the details of the selected movie.
    const int row = selectedRow();
    if (row >= 0)
        onListViewRowSelected(row);
}

void MainWindow::onCSelectAllClicked(bool checked) {
    road.list.setAllChecked(checked);
}

void MainWindow::onBtnPlayClicked() {
    const int row = selectedRow();
    if (row >= 0)
        road.desktop.openFile(road.list.entry(row).fileName);
}

void MainWindow::onBtnIMDBClicked() {
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString imdb = road.list.entry(row).imdb;
    if (imdb.isEmpty() || imdb == QLatin1String("0"))
        return;
    browseUrl(QStringLiteral("http://") + Endpoints::imdbHost() + QStringLiteral("/title/tt") +
              imdb);
}

void MainWindow::onBtnSetupClicked() {
    QWidget *const window = settingsWindow.data();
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
    road.desktop.showMessage(QStringLiteral("the Style is not valid"));
}

void MainWindow::onMCloseClicked() {
    Waiting::setQuitting(true);
    close();
}

void MainWindow::closeEvent(QCloseEvent *event) {
    // Every close saves the catalogue, also one that only hides the window.
    road.saveCatalogue();
    // The popup's part of a close (its immediate close, the emptied queue) comes with the popup.
    if (Waiting::isQuitting()) {
        endProgram(event);
        return;
    }
    bool pending = false;
    for (int row = 0; row < road.list.rowCount() && !pending; ++row)
        pending = isPending(road.list.entry(row).state);
    if (!pending) {
        Waiting::setQuitting(true);
        endProgram(event);
        return;
    }
    // Movies are still searched: the program keeps running in the notification area.
    event->ignore();
    if (!road.list.popupQueue().isEmpty()) {
        // The popup is about to announce a subtitle; only the window goes.
        hideApplication();
        return;
    }
    hideApplication();
    if (++hidesToTray == 1)
        road.desktop.showBalloon(Desktop::balloonTitle(),
                                 road.messages.message(MessageKey::StillWorking),
                                 Desktop::BalloonIcon::Information, Desktop::BalloonMilliseconds);
}

void MainWindow::endProgram(QCloseEvent *event) {
    road.clients.HCUpgrade.abort();
    road.saveCatalogue();
    event->accept();
    // Closing this window ends the program, whatever other windows are open.
    QCoreApplication::exit(0);
}

void MainWindow::showEvent(QShowEvent *event) {
    if (!shownOnce) {
        shownOnce = true;
        if (const QScreen *display = screen())
            move(display->availableGeometry().center() - rect().center());
    }
    // Drops are taken once the window has been shown.
    setAcceptDrops(true);
    // Marking the web panel for loading comes with the web panel.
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
    road.intake.addDropped(paths);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == ImageBgn && imageBgnMouse(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::imageBgnMouse(QEvent *event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        dragging = true;
        dragStart = press->position().toPoint();
        return true;
    }
    if (event->type() != QEvent::MouseMove)
        return false;
    const auto *movement = static_cast<QMouseEvent *>(event);
    const bool leftAlone =
        movement->buttons() == Qt::LeftButton &&
        !(movement->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (!dragging || !leftAlone) {
        dragging = false;
        return false;
    }
    // Where the window system moves windows itself (Wayland does nothing else), it takes over.
    if (windowHandle() && windowHandle()->startSystemMove()) {
        dragging = false;
        return true;
    }
    move(pos() + movement->position().toPoint() - dragStart);
    return true;
}
