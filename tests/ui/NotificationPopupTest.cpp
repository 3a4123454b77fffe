// The popup driven offscreen over a real main window: the walk through the queue with its fades
// and close rules, what it shows of a movie, where it stands, that it leaves the keyboard where it
// was, and a cover that cannot be fetched. Fades are checked by the alpha values they set, never
// by how long they take.

#include "ui/NotificationPopup.h"
#include "catalogue/CatalogueModel.h"
#include "retrieval/Downloader.h"
#include "settings/Settings.h"
#include "support/OfflineRoad.h"
#include "support/RecordingDesktop.h"
#include "ui/InterfaceLanguage.h"
#include "ui/MainWindow.h"
#include "widgets/ImageButton.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

struct Stage : OfflineRoad {
    MainWindow window{road, language};
    NotificationPopup &popup = window.popup();
    QList<int> alphas;

    Stage() {
        road.schedule.stop();
        road.loadCatalogue();
        QObject::connect(&popup, &NotificationPopup::alphaSet,
                         [this](int alpha) { alphas.append(alpha); });
    }
    ~Stage() { popup.hide(); }

    int add(MovieEntry entry) {
        if (entry.fileName.isEmpty())
            entry.fileName =
                folder.path() + QStringLiteral("/movie%1.avi").arg(road.list.rowCount());
        return road.list.append(entry, QStringLiteral("700 MB"), QString());
    }
    void addMovies(int count) {
        for (int i = 0; i < count; ++i)
            add(MovieEntry());
    }
    QString text(const char *name) const {
        return popup.findChild<QLabel *>(QLatin1String(name))->text();
    }
    // Waits for the popup to come up and finish its fade-in.
    bool announced() {
        return QTest::qWaitFor([this] {
            return popup.isVisible() && !alphas.isEmpty() &&
                   alphas.last() == NotificationPopup::FadeInLast;
        });
    }
};

QList<int> steps(int first, int last, int step) {
    QList<int> values;
    for (int alpha = first; step > 0 ? alpha <= last : alpha >= last; alpha += step)
        values.append(alpha);
    return values;
}

} // namespace

class NotificationPopupTest final : public QObject {
    Q_OBJECT
private slots:
    void queueWalk();
    void showsTheMovie_data();
    void showsTheMovie();
    void braceGroups_data();
    void braceGroups();
    void placement_data();
    void placement();
    void leavesTheFocusAlone();
    void failedCoverStillAnnounces();
    void mainWindowCloseEndsThePopup();
    void badQueueFront();
};

// "3,7,": the first close goes at once because 7 waits, 7 follows, and its close fades out.
void NotificationPopupTest::queueWalk() {
    Stage stage;
    stage.addMovies(8);
    stage.road.list.popupQueue().append(3);
    stage.road.list.popupQueue().append(7);

    QVERIFY(stage.announced());
    QCOMPARE(stage.popup.row(), 3);
    QCOMPARE(stage.road.list.popupQueue().toString(), QStringLiteral("7,"));
    QCOMPARE(stage.alphas, steps(0, 250, 5));
    QCOMPARE(stage.alphas.size(), 51);

    stage.alphas.clear();
    stage.popup.close();
    // The close is refused at first; the queue then makes the popup go without fading.
    QVERIFY(QTest::qWaitFor([&] { return stage.popup.row() == 7; }));
    QVERIFY(!stage.alphas.contains(255));
    QVERIFY(stage.announced());
    QVERIFY(stage.road.list.popupQueue().isEmpty());

    stage.alphas.clear();
    stage.popup.close();
    QVERIFY(QTest::qWaitFor([&] { return !stage.popup.isVisible(); }));
    QCOMPARE(stage.alphas, steps(255, 5, -10));
    QCOMPARE(stage.alphas.size(), 26);
    // Nothing left to announce: it stays away.
    QTest::qWait(3 * NotificationPopup::TriggerMilliseconds);
    QVERIFY(!stage.popup.isVisible());
}

void NotificationPopupTest::showsTheMovie_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("imdb");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<bool>("imdbEnabled");
    QTest::newRow("title and number") << "Harbour Lights"
                                      << "4417003"
                                      << "Harbour Lights" << true;
    QTest::newRow("no title: the file name") << ""
                                             << "4417003"
                                             << "movie0.avi" << true;
    QTest::newRow("no number: no IMDb button") << "Harbour Lights"
                                               << ""
                                               << "Harbour Lights" << false;
}

void NotificationPopupTest::showsTheMovie() {
    QFETCH(QString, title);
    QFETCH(QString, imdb);
    QFETCH(QString, shownTitle);
    QFETCH(bool, imdbEnabled);
    Stage stage;
    MovieEntry entry;
    entry.title = title;
    entry.imdb = imdb;
    entry.year = QStringLiteral("1987");
    entry.genres = QStringLiteral("Drama");
    entry.user = QStringLiteral("{VIP}jan");
    stage.road.list.popupQueue().append(stage.add(entry));

    QVERIFY(stage.announced());
    QCOMPARE(stage.text("lTitle"), shownTitle);
    QCOMPARE(stage.popup.findChild<QLabel *>(QStringLiteral("lTitle"))->toolTip(), shownTitle);
    QCOMPARE(stage.text("lYear"), QStringLiteral("1987"));
    QCOMPARE(stage.text("lGenres"), QStringLiteral("Drama"));
    QCOMPARE(stage.text("lUser"), QStringLiteral("jan"));
    // The main list keeps the uploader as it came.
    QCOMPARE(stage.road.list.entry(0).user, QStringLiteral("{VIP}jan"));
    auto *imdbButton = stage.popup.findChild<ImageButton *>(QStringLiteral("btnIMDb"));
    QCOMPARE(imdbButton->isEnabled(), imdbEnabled);

    imdbButton->click();
    stage.popup.findChild<ImageButton *>(QStringLiteral("btnPlay"))->click();
    QStringList expected;
    if (imdbEnabled)
        expected << QStringLiteral("url");
    expected << QStringLiteral("file");
    QStringList kinds;
    for (const RecordingDesktop::Call &call : stage.desktop.calls())
        if (call.kind == QLatin1String("url") || call.kind == QLatin1String("file"))
            kinds << call.kind;
    QCOMPARE(kinds, expected);
    if (imdbEnabled)
        QVERIFY(stage.desktop.callsOf(QStringLiteral("url"))
                    .first()
                    .texts.first()
                    .endsWith(QStringLiteral("/title/tt4417003")));
    QCOMPARE(stage.desktop.callsOf(QStringLiteral("file")).first().texts.first(),
             stage.road.list.entry(0).fileName);
}

void NotificationPopupTest::braceGroups_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("shown");
    QTest::newRow("two groups") << "{Trusted}{Gold}anna"
                                << "anna";
    QTest::newRow("text before a group goes too") << "x{a}y"
                                                  << "y";
    QTest::newRow("a lone closing brace stays") << "{a}b}"
                                                << "b}";
    QTest::newRow("no braces") << "marek"
                               << "marek";
    QTest::newRow("only an opening brace") << "{marek"
                                           << "{marek";
    QTest::newRow("closing before opening") << "a}b{c"
                                            << "b{c";
    QTest::newRow("empty") << ""
                           << "";
}

void NotificationPopupTest::braceGroups() {
    QFETCH(QString, user);
    QFETCH(QString, shown);
    QCOMPARE(withoutBraceGroups(user), shown);
}

void NotificationPopupTest::placement_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("corner");
    QTest::newRow("panel at the bottom")
        << QRect(0, 0, 1920, 1040) << QSize(470, 272) << QPoint(1450, 768);
    QTest::newRow("panel at the top")
        << QRect(0, 32, 1366, 736) << QSize(470, 210) << QPoint(896, 558);
    QTest::newRow("second screen left of the primary")
        << QRect(-1280, 0, 1280, 1024) << QSize(470, 272) << QPoint(-470, 752);
}

void NotificationPopupTest::placement() {
    QFETCH(QRect, available);
    QFETCH(QSize, outer);
    QFETCH(QPoint, corner);
    QCOMPARE(NotificationPopup::placement(available, outer), corner);
    // The lower right corner of the window is the available area's.
    QCOMPARE(QRect(corner, outer).bottomRight(), available.bottomRight());
}

// The person types into another window while a subtitle arrives: the keys must stay there. The
// offscreen platform activates every window it shows, whatever the window asks, so what is
// checked is what the popup asks of the window system: to be shown without activation, to refuse
// the focus, and to hold nothing that takes the keyboard.
void NotificationPopupTest::leavesTheFocusAlone() {
    Stage stage;
    stage.addMovies(1);
    stage.road.list.popupQueue().append(0);
    QVERIFY(stage.announced());

    QVERIFY(stage.popup.testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(stage.popup.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(stage.popup.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    for (const QWidget *control : stage.popup.findChildren<QWidget *>())
        QVERIFY2(control->focusPolicy() == Qt::NoFocus, qPrintable(control->objectName()));
}

// The cover address leads nowhere: the popup still fades in, without a cover and without a
// message box, and the queue is empty.
void NotificationPopupTest::failedCoverStillAnnounces() {
    Stage stage;
    MovieEntry entry;
    entry.title = QStringLiteral("Harbour Lights");
    entry.cover = QStringLiteral("http://127.0.0.1:9/cover.jpg");
    stage.road.list.popupQueue().append(stage.add(entry));

    QVERIFY(stage.announced());
    QVERIFY(stage.road.list.popupQueue().isEmpty());
    QVERIFY(stage.popup.findChild<QLabel *>(QStringLiteral("ImageCover"))->isHidden());
    QVERIFY(stage.desktop.messages().isEmpty());
    QCOMPARE(stage.text("lTitle"), QStringLiteral("Harbour Lights"));
}

// Closing the shown main window drops what waits and lets the popup go without fading.
void NotificationPopupTest::mainWindowCloseEndsThePopup() {
    Stage stage;
    // New movies are still searched: the close only hides the window.
    stage.addMovies(3);
    stage.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
    stage.road.list.popupQueue().append(1);
    stage.road.list.popupQueue().append(2);
    QVERIFY(stage.announced());

    stage.window.close();
    QVERIFY(stage.road.list.popupQueue().isEmpty());
    stage.alphas.clear();
    stage.popup.close();
    QVERIFY(!stage.popup.isVisible());
    QVERIFY(stage.alphas.isEmpty());
}

// A queue front that is no row of the list is dropped; the row after it is announced.
void NotificationPopupTest::badQueueFront() {
    Stage stage;
    stage.addMovies(2);
    stage.road.list.popupQueue().append(9);
    stage.road.list.popupQueue().append(1);
    QVERIFY(stage.announced());
    QCOMPARE(stage.popup.row(), 1);
}

QTEST_MAIN(NotificationPopupTest)
#include "NotificationPopupTest.moc"
