// The main window driven offscreen: which buttons apply, what the detail panel and the tray
// hint say, what a close does, drops, the cover cache, the list's drawing and the window's
// geometry. Effects are read from a recording desktop.

#include "ui/MainWindow.h"
#include "catalogue/CatalogueModel.h"
#include "platform/Waiting.h"
#include "retrieval/Downloader.h"
#include "settings/Settings.h"
#include "support/OfflineRoad.h"
#include "support/RecordingDesktop.h"
#include "support/TestFiles.h"
#include "ui/Artwork.h"
#include "ui/InterfaceLanguage.h"
#include "ui/MovieListView.h"
#include "ui/TrayController.h"
#include "update/SelfUpdate.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QSet>
#include <QSystemTrayIcon>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <functional>
#include <memory>

namespace {

// One catalogue row as a test describes it for Stage::add. The defaults give a New, unticked row
// with no Imdb number and no cover address, which is what `stage.add({})` produces.
struct Movie {
    MovieState state = MovieState::New;
    QString imdb;
    bool ticked = false;
    // Cover address copied into the entry. Cover tests put a CoverServer address here; an empty
    // value means the panel has no picture to fetch.
    QString cover;
};

// A window over a catalogue in a fresh folder; the service address leads nowhere.
struct Stage : OfflineRoad {
    // Built from the road and language members that OfflineRoad provides. Rows the tests add
    // through road.list are therefore the rows this window shows.
    MainWindow window{road, language};

    Stage() {
        // Counting runStarted lets the F5 shortcut case check that exactly one search run began
        // after the key press.
        QObject::connect(&road.search, &SearchRun::runStarted, [this] { ++runsStarted; });
        // Stopping the schedule keeps timed runs from starting on their own. Catalogue rows and
        // runsStarted then change only through what a test does.
        road.schedule.stop();
        road.loadCatalogue();
    }

    // Appends one row and returns its index. The file name uses the row count before the append,
    // so successive calls give movie0.avi, movie1.avi and so on in the stage folder. The title
    // stays empty unless one is passed, and the size text is always "700 MB".
    int add(const Movie &movie, const QString &title = QString()) {
        MovieEntry entry;
        entry.fileName = folder.path() + QStringLiteral("/movie%1.avi").arg(road.list.rowCount());
        entry.state = movie.state;
        entry.imdb = movie.imdb;
        entry.title = title;
        entry.cover = movie.cover;
        const int row = road.list.append(entry, QStringLiteral("700 MB"), QString());
        // The tick is set after the append, because append takes no tick state. An unticked Movie
        // still goes through setChecked with false.
        road.list.setChecked(row, movie.ticked);
        return row;
    }

    // qFatal stops the whole run when a control is missing, so a renamed object fails at once
    // rather than as a null pointer later. The default type covers button lookups; text() and
    // list() narrow the same lookup to QLabel and MovieListView.
    template <typename T = QAbstractButton> T *find(const char *name) const {
        T *control = window.findChild<T *>(QLatin1String(name));
        if (!control)
            qFatal("no control %s", name);
        return control;
    }
    QLabel *text(const char *name) const { return find<QLabel>(name); }
    MovieListView *list() const { return find<MovieListView>("ListView"); }
    // A negative row clears the selection, matching the -1 that the data tables use for "none
    // selected".
    void select(int row) const {
        if (row < 0)
            list()->clearSelection();
        else
            list()->selectRow(row);
    }
    // Returns whether the window got exposed. Tests wrap it in QVERIFY because drops, drawing,
    // focus and keys are checked only on an exposed window.
    bool show() {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // Search runs started since the stage was made.
    int runsStarted = 0;
    // Shown to the person: visible and not minimised.
    bool onScreen() const { return window.isVisible() && !window.isMinimized(); }
};

// Builds a 20 by 30 red PNG in memory. Cover tests serve these bytes and compare the cache file
// with them byte for byte.
QByteArray pngBytes() {
    QImage image(20, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Serves one answer to every request and counts the requests.
class CoverServer final : public QObject {
public:
    // Each connection's bytes are gathered until a blank line ends the headers. Then one HTTP/1.0
    // response with the fixed status and body is written and the socket is closed. The request
    // buffer is shared by all sockets and cleared after each complete header block.
    CoverServer(int status, QByteArray body)
        : m_answerStatus(status)
        , m_answerBody(std::move(body)) {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    m_request += socket->readAll();
                    // Headers may arrive split over several readyRead chunks. Answering only once
                    // "\r\n\r\n" is present counts one request per full header block, not per
                    // chunk.
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    m_request.clear();
                    ++requests;
                    // Only the number in the status line varies. Content-Type is always image/png,
                    // so the "not a picture" body also arrives labelled as a PNG.
                    socket->write("HTTP/1.0 " + QByteArray::number(m_answerStatus) +
                                  " Answer\r\nContent-Type: image/png\r\nContent-Length: " +
                                  QByteArray::number(m_answerBody.size()) + "\r\n\r\n" +
                                  m_answerBody);
                    // The connection closes once the pending reply has been written. The
                    // disconnected connection below then deletes the socket.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Listens on a free port on the local host. address() reads back the port that was chosen.
        m_server.listen(QHostAddress::LocalHost);
    }
    QString address() const {
        // The path is fixed, but the server gives the same answer whatever path is asked for.
        return QStringLiteral("http://127.0.0.1:%1/cover.jpg").arg(m_server.serverPort());
    }

    // Counts complete requests. Cover tests compare it with the number of fetches they expect.
    int requests = 0;

private:
    QTcpServer m_server;
    int m_answerStatus;
    QByteArray m_answerBody;
    QByteArray m_request;
};

// Buttons expected to be enabled in every enablingRules case, whatever the list holds or selects.
const QStringList AlwaysEnabled = {QStringLiteral("btnLoadMovie"), QStringLiteral("btnLoadDir"),
                                   QStringLiteral("btnSetup")};
// Every button whose enabled state enablingRules compares. Their order does not matter, because
// both name lists are sorted before comparing.
const char *const ImageButtons[] = {
    "btnLoadMovie", "btnLoadDir", "BtnRemoveSelected", "btnRemoveDownloaded", "btnCheckAll",
    "btnIMDB",      "btnPlay",    "BtnAddComment",     "btnSubSend",          "btnSetup"};
// Value labels of the detail panel, in the order detailPanel checks them. Each one shows "-" when
// nothing is selected.
const char *const DetailValues[] = {"lYear",   "lTime",  "lRes",    "lGenre",
                                    "lRating", "lVotes", "lWstawil"};

} // namespace

// Lets Movie serve as a QTest data column type, here inside QList<Movie> for enablingRules.
Q_DECLARE_METATYPE(Movie)

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void nameFilters_data();
    void nameFilters();
    void enablingRules_data();
    void enablingRules();
    void detailPanel();
    void detailPanelKeptAcrossALanguageSwitch();
    void hint_data();
    void hint();
    void closeRules_data();
    void closeRules();
    void balloonOnlyOnFirstHide();
    void selfUpdateEndsTheProgram();
    void trayClick();
    void drops();
    void addFolderPickedOnTheDesktop();
    void removeButtons();
    void removalDuringRunWaits();
    void searchButtonDuringRun();
    void playAndImdb_data();
    void playAndImdb();
    void cover_data();
    void cover();
    void coverNames_data();
    void coverNames();
    void listDrawing_data();
    void listDrawing();
    void geometry_data();
    void geometry();
    void backgroundDrag_data();
    void backgroundDrag();
    void shortcuts_data();
    void shortcuts();
    void shortcutsOfDisabledButtonsDoNothing();
    void spaceTicksTheCurrentRow();
    void tabReachesButtonsAndList();
    void backgroundStartWithoutNotificationArea();
};

void MainWindowTest::initTestCase() {
    qputenv("TESSMARK_IMDB_HOST", "imdb.test");
    qputenv("TESSMARK_UPDATE_HOST", "127.0.0.1:9");
    qputenv("TESSMARK_SERVICE_URL", "127.0.0.1:9/xml-rpc");
}

// The quitting flag is global, and closes, Ctrl+Q and the self-update set it. Resetting it before
// each test keeps one test's quit from leaking into the next.
void MainWindowTest::init() {
    Waiting::setQuitting(false);
}

// Each row maps a "name|patterns|name|patterns" string to Qt name filters. For example,
// "Movies|*.avi;*.mkv" becomes "Movies (*.avi *.mkv)": semicolons turn into spaces and "*.*"
// becomes "*". A trailing name with no patterns yields no entry.
void MainWindowTest::nameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("two entries") << QStringLiteral("Movies|*.avi;*.mkv|All files|*.*")
                                 << QStringList{QStringLiteral("Movies (*.avi *.mkv)"),
                                                QStringLiteral("All files (*)")};
    QTest::newRow("translated names, wildcard inside")
        << QStringLiteral("Filmy|*.rm*;*.mp4|Wszystkie pliki|*.*")
        << QStringList{QStringLiteral("Filmy (*.rm* *.mp4)"),
                       QStringLiteral("Wszystkie pliki (*)")};
    QTest::newRow("name without patterns is dropped")
        << QStringLiteral("Subtitle|*.srt|Orphan")
        << QStringList{QStringLiteral("Subtitle (*.srt)")};
}

void MainWindowTest::nameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(qtNameFilters(filter), expected);
}

// Each row gives the movies, the selected row (-1 for none) and the buttons expected enabled
// besides AlwaysEnabled. When a row is selected, btnSubSend is added as well.
void MainWindowTest::enablingRules_data() {
    QTest::addColumn<QList<Movie>>("movies");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("alsoEnabled");

    // Helper for building rows; by default they have no Imdb number, are unticked and have no
    // cover.
    const auto movie = [](MovieState state, const char *imdb = "", bool ticked = false) {
        return Movie{state, QLatin1String(imdb), ticked, QString()};
    };
    QTest::newRow("empty list") << QList<Movie>{} << -1 << QStringList{};
    QTest::newRow("one movie, none selected")
        << QList<Movie>{movie(MovieState::New)} << -1 << QStringList{QStringLiteral("btnCheckAll")};
    QTest::newRow("a ticked row") << QList<Movie>{movie(MovieState::New),
                                                  movie(MovieState::Searching, "", true)}
                                  << -1
                                  << QStringList{QStringLiteral("btnCheckAll"),
                                                 QStringLiteral("BtnRemoveSelected")};
    QTest::newRow("a downloaded movie")
        << QList<Movie>{movie(MovieState::New), movie(MovieState::Downloaded)} << -1
        << QStringList{QStringLiteral("btnCheckAll"), QStringLiteral("btnRemoveDownloaded")};
    // A Missing row is not downloaded, so btnRemoveDownloaded stays off.
    QTest::newRow("missing counts as not downloaded")
        << QList<Movie>{movie(MovieState::Missing)} << -1
        << QStringList{QStringLiteral("btnCheckAll")};
    // A selected Missing movie enables btnIMDB but not btnPlay.
    QTest::newRow("selected missing movie with Imdb")
        << QList<Movie>{movie(MovieState::Missing, "471825")} << 0
        << QStringList{QStringLiteral("btnCheckAll"), QStringLiteral("btnIMDB")};
    // Without an Imdb number btnIMDB stays off, while btnPlay is on for a New movie.
    QTest::newRow("selected movie without Imdb")
        << QList<Movie>{movie(MovieState::New)} << 0
        << QStringList{QStringLiteral("btnCheckAll"), QStringLiteral("btnPlay")};
    // "0" is a non-empty number, so the button is enabled; playAndImdb shows that clicking it
    // opens no address.
    QTest::newRow("Imdb 0 enables the button")
        << QList<Movie>{movie(MovieState::Searching, "0")} << 0
        << QStringList{QStringLiteral("btnCheckAll"), QStringLiteral("btnPlay"),
                       QStringLiteral("btnIMDB")};
    // Only a selected Downloaded movie also enables BtnAddComment.
    QTest::newRow("selected downloaded movie")
        << QList<Movie>{movie(MovieState::New), movie(MovieState::Downloaded, "471825")} << 1
        << QStringList{QStringLiteral("btnCheckAll"), QStringLiteral("btnRemoveDownloaded"),
                       QStringLiteral("btnPlay"), QStringLiteral("btnIMDB"),
                       QStringLiteral("BtnAddComment")};
    // Only a downloaded subtitle can be rated.
    QTest::newRow("selected movie beside a downloaded one")
        << QList<Movie>{movie(MovieState::New), movie(MovieState::Downloaded, "471825")} << 0
        << QStringList{QStringLiteral("btnCheckAll"), QStringLiteral("btnRemoveDownloaded"),
                       QStringLiteral("btnPlay")};
}

void MainWindowTest::enablingRules() {
    QFETCH(QList<Movie>, movies);
    QFETCH(int, selected);
    QFETCH(QStringList, alsoEnabled);

    Stage stage;
    for (const Movie &movie : movies)
        stage.add(movie);
    stage.select(selected);

    // Collects the names of enabled buttons among ImageButtons. Sorting both lists turns the
    // comparison into a check of sets.
    QStringList enabled;
    for (const char *name : ImageButtons)
        if (stage.find(name)->isEnabled())
            enabled.append(QLatin1String(name));
    QStringList expected = AlwaysEnabled + alsoEnabled;
    // Any selected movie can have a subtitle uploaded.
    if (selected >= 0)
        expected.append(QStringLiteral("btnSubSend"));
    enabled.sort();
    expected.sort();
    QCOMPARE(enabled, expected);

    // With no selection, the panel must be in its reset state: a "Title:" label, "-" in every
    // value and a hidden cover.
    if (selected < 0) {
        // Nothing selected: the panel is reset.
        QCOMPARE(stage.text("lTitle")->text(), QStringLiteral("Title:"));
        for (const char *value : DetailValues)
            QCOMPARE(stage.text(value)->text(), QStringLiteral("-"));
        QVERIFY(stage.text("ImageCover")->isHidden());
    }
}

void MainWindowTest::detailPanel() {
    Stage stage;
    // A blank first row puts the movie under test at row 1, so selecting it is a real change of
    // row.
    stage.add({});
    const QString title = QStringLiteral("A Title Of Exactly Fifty Characters, Give Or Take!");
    QCOMPARE(title.size(), 50);
    const int row =
        stage.add({MovieState::Downloaded, QStringLiteral("471825"), false, QString()}, title);
    // A reference into the model, so the fields set here are what the panel reads when the row is
    // selected.
    MovieEntry &entry = stage.road.list.entry(row);
    entry.year = QStringLiteral("2027");
    entry.length = QStringLiteral("01:58:00");
    entry.resolution = QStringLiteral("1920x1080");
    entry.genres = QStringLiteral("Drama, Mystery");
    entry.imdbRating = QStringLiteral("7.4");
    entry.imdbVotes = QStringLiteral("1,234,567");
    entry.user = QStringLiteral(" uploader ");

    stage.select(row);
    // The 50-character title is cut to its first 35 characters, both in the label text and in its
    // tooltip.
    const QString shown = title.left(35);
    QCOMPARE(stage.text("lTitle")->text(), shown);
    QCOMPARE(stage.text("lTitle")->toolTip(), shown);
    const QStringList values = {QStringLiteral("2027"),      QStringLiteral("01:58:00"),
                                QStringLiteral("1920x1080"), QStringLiteral("Drama, Mystery"),
                                QStringLiteral("7.4"),       QStringLiteral("1,234,567"),
                                QStringLiteral(" uploader ")};
    // Each value appears as stored, including the uploader's surrounding spaces.
    for (size_t i = 0; i < std::size(DetailValues); ++i)
        QCOMPARE(stage.text(DetailValues[i])->text(), values[static_cast<qsizetype>(i)]);
    // No cover address: no picture.
    QVERIFY(stage.text("ImageCover")->isHidden());

    // The message table's current text stands for the empty title.
    stage.road.messages.setMessage(5, QStringLiteral("Titel:"));
    // Clearing the selection shows the message table's current text. The empty title is therefore
    // read at reset time and is not a fixed string.
    stage.select(-1);
    QCOMPARE(stage.text("lTitle")->text(), QStringLiteral("Titel:"));
    QCOMPARE(stage.text("lYear")->text(), QStringLiteral("-"));
}

// The language file gives placeholders for three value labels and a caption for llyear. After
// applying it, the caption changes, but the value labels keep the selected movie's data; lRating
// is empty because this entry has no rating. With no selection, applying again leaves "-" rather
// than "---".
void MainWindowTest::detailPanelKeptAcrossALanguageSwitch() {
    Stage stage;
    QFile file(stage.folder.filePath(QStringLiteral("Deutsch.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Panel_Label]\nlTitle=---\nlYear=---\nlRating=---\nllyear=Jahr:\n");
    file.close();
    // Registered under "Panel", so the [Panel_Label] keys are matched to the window's child names.
    stage.language.addWindow(QStringLiteral("Panel"), &stage.window);
    const int row =
        stage.add({MovieState::Downloaded, {}, false, {}}, QStringLiteral("Quiet Harbour Lights"));
    stage.road.list.entry(row).year = QStringLiteral("2031");

    stage.select(row);
    stage.language.applyLanguage(QStringLiteral("Deutsch"));
    QCOMPARE(stage.text("llyear")->text(), QStringLiteral("Jahr:"));
    QCOMPARE(stage.text("lTitle")->text(), QStringLiteral("Quiet Harbour Lights"));
    QCOMPARE(stage.text("lYear")->text(), QStringLiteral("2031"));
    QCOMPARE(stage.text("lRating")->text(), QString());

    stage.select(-1);
    stage.language.applyLanguage(QStringLiteral("Deutsch"));
    QCOMPARE(stage.text("lYear")->text(), QStringLiteral("-"));
}

void MainWindowTest::hint_data() {
    QTest::addColumn<QList<MovieState>>("states");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QList<MovieState>{}
                           << QStringLiteral("Tessmark:\nIn line: 0\nDownloaded: 0");
    QTest::newRow("mixed") << QList<MovieState>{MovieState::New,        MovieState::Searching,
                                                MovieState::Missing,    MovieState::Searching,
                                                MovieState::Downloaded, static_cast<MovieState>(3)}
                           << QStringLiteral("Tessmark:\nIn line: 2\nDownloaded: 2");
}

// updateHint is called directly, and the recording desktop keeps the last hint it was given.
void MainWindowTest::hint() {
    QFETCH(QList<MovieState>, states);
    QFETCH(QString, expected);
    Stage stage;
    for (const MovieState state : states)
        stage.add({state, {}, false, {}});
    stage.window.tray().updateHint();
    QCOMPARE(stage.desktop.lastHint(), expected);
}

void MainWindowTest::closeRules_data() {
    QTest::addColumn<QList<MovieState>>("states");
    QTest::addColumn<bool>("popupWaiting");
    QTest::addColumn<bool>("trayClose");
    QTest::addColumn<bool>("watching");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("balloon");

    // ends means close() returns true and quitting is set; balloon means exactly one balloon call.
    // Any New or Missing row counts as pending and keeps the program running. Watching folders
    // does the same even when everything is downloaded. A waiting popup hides the window silently,
    // and the tray's Close ends the program regardless.
    QTest::newRow("empty catalogue ends")
        << QList<MovieState>{} << false << false << false << true << false;
    QTest::newRow("all downloaded ends")
        << QList<MovieState>{MovieState::Downloaded} << false << false << false << true << false;
    QTest::newRow("a missing movie is pending")
        << QList<MovieState>{MovieState::Downloaded, MovieState::Missing} << false << false << false
        << false << true;
    QTest::newRow("a new movie is pending")
        << QList<MovieState>{MovieState::New} << false << false << false << false << true;
    QTest::newRow("watched folders keep it running")
        << QList<MovieState>{MovieState::Downloaded} << false << false << true << false << true;
    QTest::newRow("popup waiting: hidden without balloon")
        << QList<MovieState>{MovieState::Searching} << true << false << false << false << false;
    QTest::newRow("tray Close ends whatever is pending or watched")
        << QList<MovieState>{MovieState::Searching} << false << true << true << true << false;
}

void MainWindowTest::closeRules() {
    QFETCH(QList<MovieState>, states);
    QFETCH(bool, popupWaiting);
    QFETCH(bool, trayClose);
    QFETCH(bool, watching);
    QFETCH(bool, ends);
    QFETCH(bool, balloon);

    Stage stage;
    stage.window.setWatchingFolders(watching);
    for (const MovieState state : states)
        stage.add({state, {}, false, {}});
    // Queues row 0 as a waiting popup. That row alone turns the "hidden with a balloon" outcome
    // into "hidden without one".
    if (popupWaiting)
        stage.road.list.popupQueue().append(0);
    // Checked in every case: both ending and hiding leave movies.dat in the stage folder.
    const QString catalogueFile = stage.folder.path() + QStringLiteral("/movies.dat");
    QVERIFY(stage.show());

    // The tray's Close action returns nothing to compare. Its effect is read from the quitting
    // flag and visibility instead.
    if (trayClose)
        stage.window.tray().closeAction()->trigger();
    else
        QCOMPARE(stage.window.close(), ends);

    QCOMPARE(Waiting::isQuitting(), ends);
    // The window leaves the screen in every row, whether the program ends or only hides.
    QVERIFY(!stage.onScreen());
    QVERIFY(QFile::exists(catalogueFile));
    const auto balloons = stage.desktop.callsOf(QStringLiteral("balloon"));
    QCOMPARE(balloons.size(), balloon ? 1 : 0);
    if (balloon)
        QCOMPARE(balloons.first().texts,
                 (QStringList{QStringLiteral("Tessmark"),
                              QStringLiteral("Still working\r\nYou`ll be notified about subtitles"),
                              QString::number(static_cast<int>(Desktop::BalloonIcon::Information)),
                              QStringLiteral("5000")}));
}

void MainWindowTest::balloonOnlyOnFirstHide() {
    Stage stage;
    stage.add({MovieState::Searching, {}, false, {}});
    // Each round shows the window from the tray and closes it again. The pending Searching row
    // makes each close a hide, yet only the first hide shows a balloon.
    for (int close = 0; close < 3; ++close) {
        stage.window.tray().showApplication();
        QVERIFY(stage.onScreen());
        QVERIFY(!stage.window.close());
        QVERIFY(!stage.onScreen());
    }
    QCOMPARE(stage.desktop.callsOf(QStringLiteral("balloon")).size(), 1);
    QVERIFY(!Waiting::isQuitting());
}

void MainWindowTest::selfUpdateEndsTheProgram() {
    // An ordered update arms the self-update; a started installer closes the window for good,
    // though movies are still searched.
    Stage stage;
    stage.add({MovieState::Searching, {}, false, {}});
    QVERIFY(stage.show());
    // Looked up by type alone; the window owns exactly the self-update object this test drives.
    auto *update = stage.window.findChild<SelfUpdate *>();
    QVERIFY(update);
    QVERIFY(!update->isArmed());
    emit stage.road.probe.updateOrdered();
    QVERIFY(update->isArmed());
    // Quitting is set before the installer signal. The window then leaves the screen without the
    // balloon that a pending Searching row would otherwise bring.
    Waiting::setQuitting(true);
    emit update->installerStarted();
    QVERIFY(!stage.onScreen());
    QVERIFY(stage.desktop.callsOf(QStringLiteral("balloon")).isEmpty());
}

void MainWindowTest::trayClick() {
    Stage stage;
    stage.add({});
    QVERIFY(stage.show());
    stage.select(0);

    // The first click hides the shown window and the second shows it again. Showing clears the
    // selection, so the panel is back to its reset title.
    stage.window.tray().onTrayIconClicked();
    QVERIFY(!stage.onScreen());
    stage.window.tray().onTrayIconClicked();
    QVERIFY(stage.onScreen());
    QCOMPARE(stage.window.selectedRow(), -1);
    QCOMPARE(stage.text("lTitle")->text(), QStringLiteral("Title:"));
}

void MainWindowTest::drops() {
    Stage stage;
    QStringList files;
    // Three sparse files of 10485760 bytes each (10 × 1024 × 1024) in the stage folder.
    for (const char *name : {"first.avi", "second.mkv", "third.mp4"})
        files.append(
            makeSparseFile(stage.folder.path() + QLatin1Char('/') + QLatin1String(name), 10485760));
    // Builds fresh mime data for each call and sends enter, then drop, straight to the window. It
    // returns true only when both events are accepted.
    const auto drop = [&] {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &file : files)
            urls.append(QUrl::fromLocalFile(file));
        data.setUrls(urls);
        // Qt delivers a drop to the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(300, 100), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&stage.window, &enter);
        QDropEvent event(QPointF(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&stage.window, &event);
        return enter.isAccepted() && event.isAccepted();
    };

    // Not yet shown: drops are not taken.
    QVERIFY(!drop());
    QCOMPARE(stage.road.list.rowCount(), 0);

    QVERIFY(stage.show());
    QVERIFY(drop());
    // Stopped again, as in the constructor, so no timed run changes rows while they are checked.
    stage.road.schedule.stop();
    QCOMPARE(stage.road.list.rowCount(), 3);
    // Rows come out in reverse order of the dropped addresses: the last file becomes row 0.
    QCOMPARE(stage.road.list.entry(0).fileName, files[2]);
    QCOMPARE(stage.road.list.entry(1).fileName, files[1]);
    QCOMPARE(stage.road.list.entry(2).fileName, files[0]);
    // Adding refreshes the hint and the buttons.
    QCOMPARE(stage.desktop.lastHint(), QStringLiteral("Tessmark:\nIn line: 0\nDownloaded: 0"));
    QVERIFY(stage.find("btnCheckAll")->isEnabled());
}

// ADD FOLDER asks the desktop for a folder, starting at the last one; a cancelled pick changes
// nothing.
void MainWindowTest::addFolderPickedOnTheDesktop() {
    Stage stage;
    const QString earlier = stage.folder.filePath(QStringLiteral("starsze"));
    const QString picked = stage.folder.filePath(QStringLiteral("nowe"));
    QDir().mkpath(earlier);
    QDir().mkpath(picked);
    makeSparseFile(picked + QStringLiteral("/Wyspa.avi"), 10485760);
    // The remembered folder is where the desktop's folder pick is asked to start.
    stage.road.intake.setLastDirectory(earlier);
    QVERIFY(stage.show());

    // No folder is scripted yet, so the pick is cancelled: no row is added and the remembered
    // folder stays.
    stage.find("btnLoadDir")->click();
    QCOMPARE(stage.road.list.rowCount(), 0);
    QCOMPARE(stage.road.intake.lastDirectory(), earlier);

    stage.desktop.scriptFolders({picked});
    stage.find("btnLoadDir")->click();
    QCOMPARE(stage.road.list.rowCount(), 1);
    QCOMPARE(stage.road.intake.lastDirectory(), picked);
    // Two folder picks were made. The second also started at the earlier folder, because the
    // cancelled pick left it unchanged.
    const QList<RecordingDesktop::Call> picks = stage.desktop.callsOf(QStringLiteral("folder"));
    QCOMPARE(picks.size(), 2);
    QCOMPARE(picks.last().texts.last(), earlier);
}

void MainWindowTest::removeButtons() {
    Stage stage;
    stage.add({MovieState::Downloaded, {}, false, {}});
    stage.add({MovieState::New, {}, true, {}});
    stage.add({MovieState::Searching, {}, false, {}});
    stage.add({MovieState::Missing, {}, false, {}});
    QAbstractButton *removeSelected = stage.find("BtnRemoveSelected");
    QAbstractButton *removeDownloaded = stage.find("btnRemoveDownloaded");

    // Unticking every row disables the button; ticking one enables it again.
    stage.road.list.setChecked(1, false);
    QVERIFY(!removeSelected->isEnabled());
    stage.road.list.setChecked(1, true);
    QVERIFY(removeSelected->isEnabled());

    // Selecting row 2 shows that removing ticked rows clears the selection even though the
    // selected row itself stays.
    stage.select(2);
    removeSelected->click();
    QCOMPARE(stage.road.list.rowCount(), 3);
    QCOMPARE(stage.window.selectedRow(), -1);
    QVERIFY(!removeSelected->isEnabled());
    QCOMPARE(stage.text("lTitle")->text(), QStringLiteral("Title:"));
    // Left are Downloaded, Searching and Missing rows: only Searching counts as in line.
    QCOMPARE(stage.desktop.lastHint(), QStringLiteral("Tessmark:\nIn line: 1\nDownloaded: 1"));

    // Clearing downloaded rows also takes the Missing row here, leaving only the Searching one.
    removeDownloaded->click();
    QCOMPARE(stage.road.list.rowCount(), 1);
    QCOMPARE(stage.road.list.entry(0).state, MovieState::Searching);
    QVERIFY(!removeDownloaded->isEnabled());
    QCOMPARE(stage.desktop.lastHint(), QStringLiteral("Tessmark:\nIn line: 1\nDownloaded: 0"));
}

void MainWindowTest::removalDuringRunWaits() {
    Stage stage;
    stage.add({MovieState::New, {}, true, {}});
    stage.add({MovieState::Searching, {}, false, {}});
    QAbstractButton *removeSelected = stage.find("BtnRemoveSelected");

    // Without a subtitle language the run tells the person so, in the middle of the run.
    int rowsDuringRun = -1;
    // Runs while the run's message is open. Removing ticked rows at that point must wait, so the
    // row count read inside is still 2.
    stage.desktop.whileMessageIsOpen([&] {
        removeSelected->click();
        rowsDuringRun = stage.road.list.rowCount();
    });
    stage.find("btnCheckAll")->click();
    QCOMPARE(rowsDuringRun, 2);
    QCOMPARE(stage.road.list.rowCount(), 1);
    // The removal happens once the run has finished, so the test polls until the button goes off.
    QTRY_VERIFY(!removeSelected->isEnabled());
    QCOMPARE(stage.desktop.lastHint(), QStringLiteral("Tessmark:\nIn line: 1\nDownloaded: 0"));
}

void MainWindowTest::searchButtonDuringRun() {
    Stage stage;
    const int row = stage.add({MovieState::New, {}, false, {}}, QStringLiteral("Before"));
    stage.select(row);
    QAbstractButton *search = stage.find("btnCheckAll");
    QVERIFY(search->isEnabled());

    // Starts true, so the check below also fails if the message callback never runs.
    bool enabledDuringRun = true;
    stage.desktop.whileMessageIsOpen([&] {
        enabledDuringRun = search->isEnabled();
        // A refresh during the run leaves it disabled.
        stage.window.refreshPanels();
        // The OR keeps any moment the button was seen enabled, including just after refreshPanels.
        enabledDuringRun = enabledDuringRun || search->isEnabled();
        // Changing the title during the run shows whether the panel re-reads the entry once the
        // run ends.
        stage.road.list.entry(row).title = QStringLiteral("After");
    });
    search->click();
    QVERIFY(!enabledDuringRun);
    // After the run the button comes back and the panel shows the selected movie anew.
    QTRY_VERIFY(search->isEnabled());
    QCOMPARE(stage.text("lTitle")->text(), QStringLiteral("After"));
}

void MainWindowTest::playAndImdb_data() {
    QTest::addColumn<MovieState>("state");
    QTest::addColumn<QString>("imdb");
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<bool>("plays");
    // The Imdb number goes into the address unchanged, leading zeros included. "42" in the last
    // row gives tt42 with no padding.
    QTest::newRow("title page") << MovieState::Downloaded << QStringLiteral("0471825")
                                << QStringList{QStringLiteral("http://imdb.test/title/tt0471825")}
                                << true;
    QTest::newRow("Imdb 0 opens nothing")
        << MovieState::New << QStringLiteral("0") << QStringList{} << true;
    QTest::newRow("missing movie does not play")
        << MovieState::Missing << QStringLiteral("42")
        << QStringList{QStringLiteral("http://imdb.test/title/tt42")} << false;
}

// Both buttons are clicked in every row. A click on a disabled button does nothing, so the
// recorded calls show which ones were enabled.
void MainWindowTest::playAndImdb() {
    QFETCH(MovieState, state);
    QFETCH(QString, imdb);
    QFETCH(QStringList, urls);
    QFETCH(bool, plays);

    Stage stage;
    stage.add({});
    const int row = stage.add({state, imdb, false, {}});
    stage.select(row);
    stage.find("btnIMDB")->click();
    stage.find("btnPlay")->click();

    QStringList opened;
    // Gathers the texts of all "url" calls, so any extra opened address would show up as a
    // difference.
    for (const auto &call : stage.desktop.callsOf(QStringLiteral("url")))
        opened += call.texts;
    QCOMPARE(opened, urls);
    const auto files = stage.desktop.callsOf(QStringLiteral("file"));
    QCOMPARE(files.size(), plays ? 1 : 0);
    if (plays)
        QCOMPARE(files.first().texts.value(0), stage.road.list.entry(row).fileName);
}

void MainWindowTest::cover_data() {
    QTest::addColumn<bool>("hasAddress");
    QTest::addColumn<bool>("cachedBefore");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("servesPicture");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("cachedAfter");
    QTest::addColumn<int>("messages");

    // "no address" hides even a cached picture. With a cache file and an address, nothing is
    // fetched even though the server would answer 404. A 404 leaves no file, so each of the two
    // showings fetches again and reports once. A 200 body that is no picture is cached after one
    // fetch, but each showing reports it.
    QTest::newRow("no address hides a cached cover")
        << false << true << 200 << true << false << 0 << true << 0;
    QTest::newRow("cached cover needs no network")
        << true << true << 404 << false << true << 0 << true << 0;
    QTest::newRow("fetched once, then from the cache")
        << true << false << 200 << true << true << 1 << true << 0;
    QTest::newRow("failed fetch leaves no cache and tries again")
        << true << false << 404 << true << false << 2 << false << 2;
    QTest::newRow("a body that is no picture stays cached")
        << true << false << 200 << false << false << 1 << true << 2;
}

void MainWindowTest::cover() {
    QFETCH(bool, hasAddress);
    QFETCH(bool, cachedBefore);
    QFETCH(int, status);
    QFETCH(bool, servesPicture);
    QFETCH(bool, shown);
    QFETCH(int, requests);
    QFETCH(bool, cachedAfter);
    QFETCH(int, messages);

    const QByteArray picture = pngBytes();
    // One server per row, answering with the row's status and either the PNG or plain text.
    CoverServer server(status, servesPicture ? picture : QByteArray("not a picture"));
    Stage stage;
    stage.add({});
    const int row = stage.add({MovieState::Downloaded, QStringLiteral("471825"), false,
                               hasAddress ? server.address() : QString()});
    // The cache file is named after the Imdb number with ".jpg", in the stage folder.
    const QString cacheFile = stage.folder.path() + QStringLiteral("/471825.jpg");
    if (cachedBefore) {
        QFile file(cacheFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(picture);
    }

    // Selecting the row and then row 0 twice makes every showing a fresh change of selection, so
    // the cache is consulted on the second pass.
    for (int selection = 0; selection < 2; ++selection) {
        stage.select(row);
        QCOMPARE(!stage.text("ImageCover")->isHidden(), shown);
        stage.select(0);
    }
    QCOMPARE(server.requests, requests);
    QCOMPARE(QFile::exists(cacheFile), cachedAfter);
    QCOMPARE(stage.desktop.callsOf(QStringLiteral("message")).size(), messages);
    // The cache contents are compared only when the file came from the server.
    if (requests > 0 && cachedAfter) {
        QFile file(cacheFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), servesPicture ? picture : QByteArray("not a picture"));
    }
}

// Whatever stands in an entry's Imdb, the window writes a cover only as digits + ".jpg" in the
// temporary folder, and never through a link of that name.
void MainWindowTest::coverNames_data() {
    QTest::addColumn<QString>("imdb");
    QTest::addColumn<bool>("danglingLink"); // a link named imdb + ".jpg" leads to "elsewhere.jpg"
    QTest::addColumn<int>("requests");      // two showings: one fetch when cached, else two
    QTest::addColumn<QStringList>("files"); // the temporary folder's files afterwards

    // The traversing value keeps the cover on screen but writes nothing, so it is fetched on both
    // showings. No .jpg remains in the folder.
    QTest::newRow("a traversing number names no file")
        << QStringLiteral("../%1/victim") << false << 2 << QStringList();
    QTest::newRow("no number names no file, not even \".jpg\"")
        << QString() << false << 2 << QStringList();
    QTest::newRow("other characters name no file")
        << QStringLiteral("0529316.png") << false << 2 << QStringList();
    // A dangling link takes the cache name; the fetch replaces it with a real file, and the second
    // showing reads from that file.
    QTest::newRow("a link under the cache name is replaced, not written through")
        << QStringLiteral("471825") << true << 1 << QStringList{QStringLiteral("471825.jpg")};
}

void MainWindowTest::coverNames() {
    QFETCH(QString, imdb);
    QFETCH(bool, danglingLink);
    QFETCH(int, requests);
    QFETCH(QStringList, files);

    const QByteArray picture = pngBytes();
    CoverServer server(200, picture);
    Stage stage;
    stage.add({});
    // "%1" is the temporary folder's own name: the number leads out of it and back in.
    imdb.replace(QStringLiteral("%1"), QFileInfo(stage.folder.path()).fileName());
    const int row = stage.add({MovieState::Downloaded, imdb, false, server.address()});
    const QString elsewhere = stage.folder.path() + QStringLiteral("/elsewhere.jpg");
    // Creates a link at "<imdb>.jpg" that points to elsewhere.jpg, which does not exist yet.
    if (danglingLink)
        QVERIFY(QFile::link(elsewhere, stage.folder.path() + u'/' + imdb + u".jpg"));

    for (int selection = 0; selection < 2; ++selection) {
        stage.select(row);
        QVERIFY(!stage.text("ImageCover")->isHidden());
        stage.select(0);
    }
    QCOMPARE(server.requests, requests);
    // elsewhere.jpg never appears, so nothing was written through the link.
    QVERIFY(!QFileInfo::exists(elsewhere));
    // Hidden files are listed too, so a file named just ".jpg", hidden on Unix-like systems, would
    // still be caught.
    QCOMPARE(
        QDir(stage.folder.path()).entryList({QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden),
        files);
    // Each remaining file is a plain file, not a link, and holds exactly the served PNG.
    for (const QString &file : files) {
        const QFileInfo info(stage.folder.path() + u'/' + file);
        QVERIFY(!info.isSymLink());
        QFile cached(info.filePath());
        QVERIFY(cached.open(QIODevice::ReadOnly));
        QCOMPARE(cached.readAll(), picture);
    }
}

void MainWindowTest::listDrawing_data() {
    QTest::addColumn<MovieState>("state");
    QTest::addColumn<QString>("icon");
    // Icon names by state. The cast value in the last row expects no icon, so its cell is left as
    // bare background.
    QTest::newRow("missing") << MovieState::Missing << QStringLiteral("ImageSBrak");
    QTest::newRow("new") << MovieState::New << QStringLiteral("ImageSNew");
    QTest::newRow("searching") << MovieState::Searching << QStringLiteral("ImageSSearch");
    QTest::newRow("downloaded") << MovieState::Downloaded << QStringLiteral("ImageSOK2");
    QTest::newRow("unknown state") << static_cast<MovieState>(7) << QString();
}

void MainWindowTest::listDrawing() {
    QFETCH(MovieState, state);
    QFETCH(QString, icon);

    Stage stage;
    stage.add({state, {}, false, {}});
    stage.add({state, {}, false, {}});
    QVERIFY(stage.show());
    stage.select(0);
    // The viewport is grabbed after selecting row 0, so row 0 uses the selected colour and row 1
    // the plain background.
    const QImage list = stage.list()->viewport()->grab().toImage();
    const int rowHeight = MovieListView::RowHeight;

    // The grid: a line under each row and at the end of every column; the hidden columns take
    // no room, so the state column follows the date column.
    const QColor grid(ListColours::Grid);
    // Vertical grid lines are sampled halfway down the second row.
    for (const int x : {21, 518, 579, 656, 681})
        QCOMPARE(list.pixelColor(x, rowHeight + rowHeight / 2), grid);
    // The bottom pixel of the first row is the horizontal line under it.
    QCOMPARE(list.pixelColor(300, rowHeight - 1), grid);

    // Cell backgrounds: a corner of the size cell, away from its centred text.
    QCOMPARE(list.pixelColor(520, 2), QColor(ListColours::SelectedRow));
    QCOMPARE(list.pixelColor(520, rowHeight + 2), QColor(ListColours::Background));

    // The state icon, 5 pixels into the state cell and 4 below the row's top, in both rows.
    for (const int row : {0, 1}) {
        const QColor background(row == 0 ? ListColours::SelectedRow : ListColours::Background);
        // The expected cell is the row's background with the icon drawn over it, at the same 16 by
        // 16 size and scale 1.
        QImage expected(16, 16, list.format());
        expected.fill(background);
        if (!icon.isEmpty()) {
            QPainter painter(&expected);
            painter.drawPixmap(0, 0, Artwork::picture(icon, QSize(16, 16), 1.0));
        }
        // The cell is cut out at 5 pixels right of the state column's left edge and 4 below the
        // row top.
        QCOMPARE(list.copy(656 + 5, row * rowHeight + 4, 16, 16), expected);
    }
}

void MainWindowTest::geometry_data() {
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("height");
    // A request below MinimumHeight is raised to it, and a taller one is kept. The width is always
    // ClientWidth, whatever was asked for.
    QTest::newRow("lower than allowed") << 400 << MainWindow::MinimumHeight;
    QTest::newRow("taller") << 600 << 600;
}

void MainWindowTest::geometry() {
    QFETCH(int, requested);
    QFETCH(int, height);
    Stage stage;
    QVERIFY(stage.show());
    stage.window.resize(900, requested);
    // Polled, because the window system may apply the resize later.
    QTRY_COMPARE(stage.window.size(), QSize(MainWindow::ClientWidth, height));

    // The upper controls stay; the lower ones and the list's bottom follow the bottom edge.
    const int below = height - MainWindow::DesignHeight;
    QCOMPARE(stage.find("btnCheckAll")->geometry(), QRect(0, 136, 50, 34));
    QCOMPARE(stage.list()->geometry(), QRect(50, 28, 700, 141 + below));
    QCOMPARE(stage.find("btnSetup")->geometry(), QRect(0, 370 + below, 50, 50));
    QCOMPARE(stage.text("lTitle")->geometry(), QRect(54, 185 + below, 390, 23));
    QCOMPARE(stage.find<QWidget>("PanelWWW")->geometry(), QRect(450, 170 + below, 300, 250));
}

void MainWindowTest::backgroundDrag_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("moves");
    QTest::newRow("left button alone") << Qt::KeyboardModifiers() << true;
    QTest::newRow("with Ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("with Shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
}

void MainWindowTest::backgroundDrag() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, moves);

    Stage stage;
    QVERIFY(stage.show());
    QLabel *background = stage.text("ImageBgn");
    // Sends a mouse event to the background label, with the global position taken from the label's
    // own mapping.
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button,
                          Qt::MouseButtons held, Qt::KeyboardModifiers keys) {
        QMouseEvent event(type, QPointF(at), QPointF(background->mapToGlobal(at)), button, held,
                          keys);
        QApplication::sendEvent(background, &event);
    };
    const QPoint start = stage.window.pos();
    // Pressing at (300, 10) and moving to (330, 30) moves the window by (30, 20) when no keys are
    // held.
    send(QEvent::MouseButtonPress, {300, 10}, Qt::LeftButton, Qt::LeftButton, {});
    send(QEvent::MouseMove, {330, 30}, Qt::NoButton, Qt::LeftButton, modifiers);
    QCOMPARE(stage.window.pos(), moves ? start + QPoint(30, 20) : start);
    // A movement with other keys ends the drag: the next plain one does not move the window.
    const QPoint before = stage.window.pos();
    // Moving to (310, 15) is (10, 5) from the press point. A drag still in progress therefore
    // moves the window by (10, 5); a drag ended by Ctrl or Shift leaves it in place.
    send(QEvent::MouseMove, {310, 15}, Qt::NoButton, Qt::LeftButton, {});
    QCOMPARE(stage.window.pos(), moves ? before + QPoint(10, 5) : before);
}

// What a key does in the shown window, with a downloaded movie (ticked, with an IMDb number)
// selected and a new one beside it. The dialogs of Ctrl+O and Ctrl+Shift+O wait for the person,
// so for those two only the window's binding is checked.
using Effect = std::function<bool(Stage &)>;
// Lets a std::function serve as a QTest data column, so each row carries its own check.
Q_DECLARE_METATYPE(Effect)

void MainWindowTest::shortcuts_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("action");
    QTest::addColumn<Effect>("effect");
    // Returns a check that the desktop recorded exactly that many calls of one kind.
    const auto calls = [](const char *kind, int count) {
        return [kind, count](Stage &stage) {
            return stage.desktop.callsOf(QLatin1String(kind)).size() == count;
        };
    };
    const auto rows = [](int count) {
        return [count](Stage &stage) {
            return stage.road.list.rowCount() == count;
        };
    };
    // Used for the two "add" rows, where only the binding is checked and the key is never pressed.
    const auto bound = [](Stage &) {
        return true;
    };
    QTest::newRow("add movie") << QKeySequence(QStringLiteral("Ctrl+O"))
                               << QStringLiteral("actAddMovie") << Effect(bound);
    QTest::newRow("add folder") << QKeySequence(QStringLiteral("Ctrl+Shift+O"))
                                << QStringLiteral("actAddFolder") << Effect(bound);
    // With the ticked Downloaded row and a Searching row, both Del and Shift+Del leave one row.
    QTest::newRow("remove ticked") << QKeySequence(QStringLiteral("Del"))
                                   << QStringLiteral("actRemoveTicked") << Effect(rows(1));
    QTest::newRow("clear downloaded") << QKeySequence(QStringLiteral("Shift+Del"))
                                      << QStringLiteral("actClearDownloaded") << Effect(rows(1));
    QTest::newRow("search now") << QKeySequence(QStringLiteral("F5"))
                                << QStringLiteral("actSearchNow")
                                << Effect([](Stage &stage) { return stage.runsStarted == 1; });
    // Return and the keypad's Enter both trigger the same play action.
    QTest::newRow("play") << QKeySequence(Qt::Key_Return) << QStringLiteral("actPlay")
                          << Effect(calls("file", 1));
    QTest::newRow("play, keypad") << QKeySequence(Qt::Key_Enter) << QStringLiteral("actPlay")
                                  << Effect(calls("file", 1));
    QTest::newRow("title page") << QKeySequence(QStringLiteral("Ctrl+I"))
                                << QStringLiteral("actTitlePage") << Effect(calls("url", 1));
    QTest::newRow("settings")
        << QKeySequence(QStringLiteral("Ctrl+,")) << QStringLiteral("actSettings")
        << Effect([](Stage &stage) {
               return stage.window.findChild<QWidget *>(QStringLiteral("settings"))->isVisible();
           });
    // Ctrl+Q ends the program even with a Searching movie pending, which a plain close would only
    // hide.
    QTest::newRow("quit while movies are searched")
        << QKeySequence(QStringLiteral("Ctrl+Q")) << QStringLiteral("actQuit")
        << Effect([](Stage &stage) { return Waiting::isQuitting() && !stage.onScreen(); });
}

void MainWindowTest::shortcuts() {
    QFETCH(QKeySequence, keys);
    QFETCH(QString, action);
    QFETCH(Effect, effect);

    Stage stage;
    stage.add({MovieState::Downloaded, QStringLiteral("0471825"), true, {}});
    stage.add({MovieState::Searching, {}, false, {}});
    // A child of the window with its own window flag, so findChild in the settings row can find it
    // by name.
    auto *settings = new QWidget(&stage.window, Qt::Window);
    settings->setObjectName(QStringLiteral("settings"));
    stage.window.setSettingsWindow(settings);
    QVERIFY(stage.show());
    stage.select(0);
    // Focus is on the list, so the keys go through the same path as when the person is working in
    // the list.
    stage.list()->setFocus();

    // The command is in the window's menu, under its key.
    const auto *command = stage.window.findChild<QAction *>(action);
    QVERIFY(command);
    // The action must belong to the window, and the window shows its actions as a right-click
    // menu.
    QVERIFY(stage.window.actions().contains(command));
    QVERIFY(command->shortcuts().contains(keys));
    QCOMPARE(stage.window.contextMenuPolicy(), Qt::ActionsContextMenu);
    // The add actions open dialogs that wait for the person, so only their binding is checked.
    if (action.startsWith(QLatin1String("actAdd")))
        return;

    QTest::keySequence(&stage.window, keys);
    QVERIFY(effect(stage));
}

void MainWindowTest::shortcutsOfDisabledButtonsDoNothing() {
    Stage stage;
    // A Missing, unticked row with no Imdb number leaves remove, clear, play and title page
    // disabled.
    stage.add({MovieState::Missing, {}, false, {}});
    QVERIFY(stage.show());
    stage.select(0);
    // Each key maps to a disabled button. Nothing is removed and nothing is opened, which the
    // checks below confirm through the desktop's call record.
    for (const char *keys : {"Del", "Shift+Del", "Return", "Ctrl+I"})
        QTest::keySequence(&stage.window, QKeySequence(QLatin1String(keys)));
    QCOMPARE(stage.road.list.rowCount(), 1);
    QVERIFY(stage.desktop.callsOf(QStringLiteral("file")).isEmpty());
    QVERIFY(stage.desktop.callsOf(QStringLiteral("url")).isEmpty());
}

void MainWindowTest::spaceTicksTheCurrentRow() {
    Stage stage;
    stage.add({});
    stage.add({});
    QVERIFY(stage.show());
    stage.list()->setFocus();
    // The current cell is in the file name column, not the check column.
    stage.list()->setCurrentIndex(stage.road.list.index(1, CatalogueModel::FileNameColumn));
    QTest::keyClick(stage.list(), Qt::Key_Space);
    QVERIFY(stage.road.list.isChecked(1));
    QVERIFY(!stage.road.list.isChecked(0));
    QVERIFY(stage.find("BtnRemoveSelected")->isEnabled());
    // A second Space on the same row unticks it again.
    QTest::keyClick(stage.list(), Qt::Key_Space);
    QVERIFY(!stage.road.list.isChecked(1));
}

void MainWindowTest::tabReachesButtonsAndList() {
    Stage stage;
    stage.add({MovieState::Downloaded, QStringLiteral("0471825"), false, {}});
    QVERIFY(stage.show());
    stage.select(0);
    QSet<QString> reached;
    // Walks the focus chain once around, from the window's successor back to the window. It keeps
    // widgets that take Tab focus, are visible and enabled, and belong to this top-level window.
    QWidget *start = stage.window.nextInFocusChain();
    for (QWidget *at = start; at && at != &stage.window; at = at->nextInFocusChain())
        if ((at->focusPolicy() & Qt::TabFocus) && at->isVisibleTo(&stage.window) &&
            at->isEnabled() && at->window() == &stage.window)
            reached.insert(at->objectName());
    // Each named control must be reachable by Tab, the list and the select-all box included.
    for (const char *name : {"ListView", "cSelectAll", "btnLoadMovie", "btnLoadDir", "btnCheckAll",
                             "btnIMDB", "btnPlay", "btnSetup"})
        QVERIFY2(reached.contains(QLatin1String(name)), name);
}

// A start with a movie or at log-in shows nothing where the icon can be reached, and a
// minimised window where it cannot.
void MainWindowTest::backgroundStartWithoutNotificationArea() {
    Stage stage;
    stage.window.tray().startHidden();
    // The result depends on whether the machine running the tests has a notification area, so only
    // one branch is checked per run.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        QVERIFY(!stage.window.isVisible());
        return;
    }
    QVERIFY(stage.window.isVisible());
    QVERIFY(stage.window.isMinimized());
}

// Creates the application object and runs each private slot as a test, with init called before
// every one.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
