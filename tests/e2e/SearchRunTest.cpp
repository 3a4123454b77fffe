/*
 * Runs whole searches of the Downloader against the local service and checks what the runs leave
 * behind. service.control makes the service misbehave with malformed answers, error statuses,
 * delays or hostile packages. The tests check movie states, the files beside the movie, the order
 * of RPC methods, the number of downloads and the desktop's balloons. runNow returns only when its
 * run is over, yet timers set before it fire during the run because the event loop keeps turning.
 * Several tests change process-wide hooks (the staged-file sync, the quitting flag) and set them
 * back.
 */
#include "e2e/RoadFixture.h"
#include "platform/StagedFile.h"
#include "platform/Waiting.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using SearchRunTest = RoadFixture;

// The first package holds only an .nfo file, so the run must download it, find no subtitle, and go
// on to the second package: two downloads in all.
TEST_F(SearchRunTest, TriesPackagesInOrderUntilOneHoldsASubtitle) {
    const QString path = folder.movieFile(QStringLiteral("Tarn.mkv"));
    knowMovie(path, QStringLiteral("0529316"),
              {{QStringLiteral("a-first.nfo"), "no subtitle in this package"},
               {QStringLiteral("b-Tarn.srt"), subtitleText}});
    startRoad();
    ASSERT_EQ(add(path), 0);

    EXPECT_EQ(runFromButton(), RunOutcome::Placed);

    const MovieEntry &movie = road->list.entry(0);
    EXPECT_EQ(movie.state, MovieState::Downloaded);
    // "2" is the state text for Downloaded, as "-1" is for Missing further down.
    EXPECT_EQ(road->list.stateText(0), QStringLiteral("2"));
    EXPECT_EQ(folder.readFile(QStringLiteral("b-Tarn.srt")), subtitleText);
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("a-first.nfo"))));
    // tm.zip is where packages are staged, and it is removed once the run is over.
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("tmp/tm.zip"))));
    EXPECT_EQ(downloads(), 2);
    // Row 0 is queued for a popup after its subtitle was placed.
    EXPECT_EQ(road->list.popupQueue().toString(), QStringLiteral("0,"));
    EXPECT_EQ(movie.imdb, QStringLiteral("0529316"));
    EXPECT_EQ(movie.title, QStringLiteral("Movie 0529316"));
    EXPECT_EQ(movie.genres, QStringLiteral("Drama"));
    EXPECT_EQ(movie.user, QStringLiteral("someone"));
    EXPECT_NE(movie.lastCheck, neverDateTime());
    EXPECT_EQ(road->clients.HCService.url(), service.serviceUrl());
    // A successful run ends with LogOut, unlike a run that found nothing below.
    EXPECT_EQ(service.rpcMethods(),
              QStringList({QStringLiteral("LogIn"), QStringLiteral("SearchSubtitles"),
                           QStringLiteral("GetIMDBMovieDetails"), QStringLiteral("LogOut")}));

    // Done movies are not searched again.
    EXPECT_EQ(runFromButton(), RunOutcome::NothingDone);
    EXPECT_EQ(downloads(), 2);
}

// A placed subtitle reaches the disk beside the event loop: timers keep firing meanwhile, and
// the movie becomes Downloaded only once its subtitle is on the disk and in place.
TEST_F(SearchRunTest, TheEventLoopRunsWhileASubtitleReachesTheDisk) {
    const QString path = folder.movieFile(QStringLiteral("Tarn.mkv"));
    knowMovie(path, QStringLiteral("0529316"), {{QStringLiteral("Tarn.srt"), subtitleText}});
    startRoad();
    add(path);
    // Shared with the worker, which may outlive a failing test.
    const auto syncing = std::make_shared<std::atomic<bool>>(false);
    const auto released = std::make_shared<std::atomic<bool>>(false);
    // The hook blocks the sync for up to 60000 waits of 1 ms each, about a minute, until the main
    // thread releases it.
    setStagedFileSyncForTests([syncing, released](int) {
        *syncing = true;
        for (int i = 0; i < 60000 && !*released; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    });
    // Releases the worker and restores the normal sync even when an assertion leaves the test
    // early.
    const auto restore = qScopeGuard([released] {
        *released = true;
        setStagedFileSyncForTests({});
    });
    bool sawTheSync = false;
    MovieState stateMeanwhile = MovieState::Missing;
    bool subtitleMeanwhile = true;
    QTimer watcher;
    // This timer runs on the main thread, so it fires only if the event loop runs during the sync.
    // It records the state once and then releases the worker.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!*syncing || *released)
            return;
        sawTheSync = true;
        stateMeanwhile = road->list.entry(0).state;
        subtitleMeanwhile = QFile::exists(folder.path(QStringLiteral("Tarn.srt")));
        *released = true;
    });
    watcher.start(1);

    EXPECT_EQ(runFromButton(), RunOutcome::Placed);
    EXPECT_TRUE(sawTheSync);
    // While the sync is held, the movie is still New and the subtitle is not yet at its final
    // name.
    EXPECT_EQ(stateMeanwhile, MovieState::New);
    EXPECT_FALSE(subtitleMeanwhile);
    EXPECT_EQ(road->list.entry(0).state, MovieState::Downloaded);
    EXPECT_EQ(folder.readFile(QStringLiteral("Tarn.srt")), subtitleText);
}

TEST_F(SearchRunTest, NoResultMakesTheMovieSearchingWithoutLogOut) {
    const QString path = folder.movieFile(QStringLiteral("Unknown.avi"));
    knowMovie(path, QStringLiteral("0000042"), {});
    startRoad();
    add(path);

    // A hand-off run that finds nothing reports NotFound, leaves the movie Searching and shows one
    // balloon.
    EXPECT_EQ(runAfterHandOff(), RunOutcome::NotFound);
    EXPECT_EQ(road->list.entry(0).state, MovieState::Searching);
    EXPECT_EQ(road->list.entry(0).imdb, QStringLiteral("0000042")); // the lookups ran
    // CheckMovieHash and GetIMDBMovieDetails still run to fill in the movie's details. No LogOut
    // follows a run that found nothing.
    EXPECT_EQ(
        service.rpcMethods(),
        QStringList({QStringLiteral("LogIn"), QStringLiteral("SearchSubtitles"),
                     QStringLiteral("CheckMovieHash"), QStringLiteral("GetIMDBMovieDetails")}));
    ASSERT_EQ(balloons().size(), 1);
    EXPECT_EQ(balloons().first().texts.mid(0, 2),
              QStringList({QStringLiteral("Tessmark"),
                           QStringLiteral(
                               "Subtites not found. You`ll be notified when they`ll be found")}));
    // A later run finds nothing again.
    EXPECT_EQ(runFromButton(), RunOutcome::NotFound);
}

TEST_F(SearchRunTest, AnAnswerOfAHundredCharactersConcludesNothing) {
    const QString path = folder.movieFile(QStringLiteral("Short.avi"));
    startRoad();
    add(path);
    // Every call is answered with this text: it carries a token, so the log-in succeeds.
    const QString token = QStringLiteral("<name>token</name><value><string>t</string></value>");
    // The body is the token padded with spaces to exactly length characters. At 100 characters the
    // run concludes nothing and the movie stays New. At 101 characters the answer counts as having
    // no result, so the movie becomes Searching and the run reports NotFound.
    for (const int length : {100, 101}) {
        service.control(
            {{QStringLiteral("malformed"),
              QJsonObject{{QStringLiteral("prefix"), QStringLiteral("/xml-rpc")},
                          {QStringLiteral("body"),
                           QString(token + QString(length - token.size(), QLatin1Char(' ')))}}}});
        // Resets row 0 so that each length starts from a New movie.
        road->list.setState(0, MovieState::New);
        const RunOutcome result = runFromButton();
        EXPECT_EQ(road->list.entry(0).state,
                  length == 100 ? MovieState::New : MovieState::Searching)
            << length;
        EXPECT_EQ(result, length == 100 ? RunOutcome::NothingDone : RunOutcome::NotFound) << length;
    }
}

TEST_F(SearchRunTest, ADeletedMovieBecomesMissing) {
    const QString path = folder.movieFile(QStringLiteral("Gone.avi"));
    startRoad();
    add(path);
    // Only an entry whose file has gone becomes Missing, even one that was already Downloaded.
    road->list.setState(0, MovieState::Downloaded);
    QFile::remove(path);
    EXPECT_EQ(runFromButton(), RunOutcome::NothingDone);
    EXPECT_EQ(road->list.entry(0).state, MovieState::Missing);
    EXPECT_EQ(road->list.stateText(0), QStringLiteral("-1"));
}

TEST_F(SearchRunTest, NoConnectionIsReportedOnlyAfterAHandOff) {
    const QString path = folder.movieFile(QStringLiteral("Offline.avi"));
    startRoad();
    add(path);
    // A 503 on /update/ fails the connection check before any log-in.
    service.control({{QStringLiteral("status"),
                      QJsonObject{{QStringLiteral("code"), 503},
                                  {QStringLiteral("prefix"), QStringLiteral("/update/")}}}});
    EXPECT_EQ(runFromButton(), RunOutcome::NoConnection);
    // A button run reports NoConnection silently; only a hand-off run shows a balloon.
    EXPECT_TRUE(balloons().isEmpty());
    EXPECT_EQ(runAfterHandOff(), RunOutcome::NoConnection);
    ASSERT_EQ(balloons().size(), 1);
    // The balloon's texts are its title, its message, the error icon's number and "5000".
    EXPECT_EQ(
        balloons().first().texts,
        QStringList({QStringLiteral("Tessmark"), QStringLiteral("Vintrella: Connection error"),
                     QString::number(static_cast<int>(Desktop::BalloonIcon::Error)),
                     QStringLiteral("5000")}));
    // No RPC method was called, so the movie keeps its New state.
    EXPECT_EQ(service.rpcMethods(), QStringList());
    EXPECT_EQ(road->list.entry(0).state, MovieState::New);
}

TEST_F(SearchRunTest, AHandOffRunOverAnEmptyCatalogueReportsNoConnection) {
    startRoad();
    // With nothing to search, a hand-off run still reports NoConnection and shows a balloon,
    // without sending any request.
    EXPECT_EQ(runAfterHandOff(), RunOutcome::NoConnection);
    EXPECT_EQ(balloons().size(), 1);
    EXPECT_EQ(service.requests().size(), 0);
}

TEST_F(SearchRunTest, AResultWithoutUploaderTakesTheNextOnesAndAFailedDownloadEndsTheMovie) {
    const QString path = folder.movieFile(QStringLiteral("Odd.avi"));
    startRoad();
    add(path);
    const QString link = service.address() + QStringLiteral("/files/missing.zip");
    // Two results. The first has no UserNickName; the second has one. Both link to a package the
    // service does not have.
    const QString answer =
        QStringLiteral("<name>token</name><value><string>t</string></value><array>"
                       "<name>IDSubMovieFile</name><value><string>1</string></value>"
                       "<name>IDSubtitle</name><value><string>11</string></value>"
                       "<name>IDMovieImdb</name><value><string>111</string></value>"
                       "<name>MovieYear</name><value><string>2001</string></value>"
                       "<name>ZipDownloadLink</name><value><string>%1</string></value>"
                       "<name>IDSubMovieFile</name><value><string>2</string></value>"
                       "<name>IDSubtitle</name><value><string>22</string></value>"
                       "<name>UserNickName</name><value><string>second</string></value>"
                       "<name>ZipDownloadLink</name><value><string>%1</string></value></array>")
            .arg(link);
    service.control({{QStringLiteral("malformed"),
                      QJsonObject{{QStringLiteral("prefix"), QStringLiteral("/xml-rpc")},
                                  {QStringLiteral("body"), answer}}}});
    EXPECT_EQ(runFromButton(), RunOutcome::NothingDone);
    const MovieEntry &movie = road->list.entry(0);
    // The uploader comes from the second result, while the subtitle id comes from the first.
    EXPECT_EQ(movie.user, QStringLiteral("second"));
    EXPECT_EQ(movie.subId, QStringLiteral("11"));
    EXPECT_EQ(movie.state, MovieState::New);
    // The link is under /files/, so downloads() counts nothing even though a fetch was made.
    EXPECT_EQ(downloads(), 0);
    // The failed download (404) ended the movie: the second result was not tried, no log-out.
    EXPECT_EQ(service.requestCount(QStringLiteral("/files/missing.zip")), 1);
    EXPECT_FALSE(service.rpcMethods().contains(QStringLiteral("LogOut")));
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("tmp/tm.zip"))));
}

// The first result's package asks too much of the movie's folder: it is refused whole and the
// next result is tried.
class HostilePackage : public RoadFixture, public testing::WithParamInterface<const char *> {};

// The package mode is the test's parameter.
TEST_P(HostilePackage, IsRefusedAndTheNextResultTried) {
    const QString path = folder.movieFile(QStringLiteral("Quill.mkv"));
    knowMovie(path, QStringLiteral("0603412"),
              {{QStringLiteral("a-First.srt"), subtitleText},
               {QStringLiteral("b-Second.srt"), subtitleText}});
    startRoad();
    add(path);
    // times 1: only the first package served is hostile, so the second result's package arrives
    // intact.
    service.control({{QStringLiteral("package"),
                      QJsonObject{{QStringLiteral("mode"), QLatin1String(GetParam())},
                                  {QStringLiteral("times"), 1}}}});

    EXPECT_EQ(runFromButton(), RunOutcome::Placed);
    EXPECT_EQ(downloads(), 2);
    // Nothing from the refused package is left, not even hidden files. Only the second subtitle
    // sits beside the movie.
    EXPECT_EQ(QDir(folder.path(QString())).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("b-Second.srt"), QStringLiteral("Quill.mkv")}));
}

INSTANTIATE_TEST_SUITE_P(
    SearchRunTest, HostilePackage, testing::Values("overlapping", "many-entries"),
    [](const testing::TestParamInfo<const char *> &param) {
        // gtest accepts only letters, digits and underscores in parameter names, so the dashes are
        // removed, as in "manyentries".
        return QString::fromLatin1(param.param).remove(QLatin1Char('-')).toStdString();
    });

// A package larger than allowed is a failed download: the movie's search ends and the run goes
// on with the next movie.
TEST_F(SearchRunTest, AnOversizedPackageEndsOnlyItsMovie) {
    const QString first = folder.movieFile(QStringLiteral("First.avi"));
    const QString second = folder.movieFile(QStringLiteral("Second.avi"));
    knowMovie(first, QStringLiteral("0000001"), {{QStringLiteral("First.srt"), subtitleText}});
    knowMovie(second, QStringLiteral("0000002"), {{QStringLiteral("Second.srt"), subtitleText}});
    startRoad();
    add(first);
    add(second);
    // Only the first package, First.avi's, is served oversized.
    service.control({{QStringLiteral("package"),
                      QJsonObject{{QStringLiteral("mode"), QStringLiteral("oversized")},
                                  {QStringLiteral("times"), 1}}}});

    // The run reports Placed because the second movie's subtitle was placed, while the first movie
    // stays New.
    EXPECT_EQ(runFromButton(), RunOutcome::Placed);
    EXPECT_EQ(road->list.entry(0).state, MovieState::New);
    EXPECT_EQ(road->list.entry(1).state, MovieState::Downloaded);
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("First.srt"))));
    EXPECT_EQ(folder.readFile(QStringLiteral("Second.srt")), subtitleText);
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("tmp/tm.zip"))));
}

TEST_F(SearchRunTest, QuittingEndsThePackageWaitAndTheRun) {
    const QString first = folder.movieFile(QStringLiteral("First.avi"));
    const QString second = folder.movieFile(QStringLiteral("Second.avi"));
    knowMovie(first, QStringLiteral("0000001"), {{QStringLiteral("First.srt"), subtitleText}});
    knowMovie(second, QStringLiteral("0000002"), {{QStringLiteral("Second.srt"), subtitleText}});
    startRoad();
    add(first);
    add(second);
    // Each download answer is held back 3 seconds, which leaves the polling timer time to quit
    // during the first package.
    service.control({{QStringLiteral("delay"),
                      QJsonObject{{QStringLiteral("seconds"), 3},
                                  {QStringLiteral("prefix"), QStringLiteral("/download/")}}}});
    // Quit as soon as the first package is downloading (the client then holds its link).
    QTimer quitDuringDownload;
    // Polls every 20 ms. While a package is being fetched, the client's URL contains /download/.
    QObject::connect(&quitDuringDownload, &QTimer::timeout, [&] {
        if (road->clients.HCService.url().contains(QStringLiteral("/download/")))
            Waiting::setQuitting(true);
    });
    quitDuringDownload.start(20);
    runFromButton();
    // The quitting flag is process-wide and must be cleared before the next test.
    Waiting::setQuitting(false);

    EXPECT_FALSE(road->clients.HCService.isBusy());
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("tmp/tm.zip"))));
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("First.srt"))));
    EXPECT_EQ(road->list.entry(0).state, MovieState::New);
    // The second movie was never searched.
    EXPECT_EQ(service.rpcMethods().count(QStringLiteral("SearchSubtitles")), 1); // not the second
    EXPECT_FALSE(road->search.isRunning());
}

TEST_F(SearchRunTest, RemovalsWaitForTheEndOfTheRun) {
    const QString first = folder.movieFile(QStringLiteral("First.avi"));
    knowMovie(first, QStringLiteral("0000001"), {{QStringLiteral("First.srt"), subtitleText}});
    startRoad();
    add(first);
    add(folder.movieFile(QStringLiteral("Other.avi")));
    // Marks row 0, the first movie, for removal.
    road->list.setChecked(0, true);
    // Holds each download back 1 second so that the run is still going at 300 ms.
    service.control({{QStringLiteral("delay"),
                      QJsonObject{{QStringLiteral("seconds"), 1},
                                  {QStringLiteral("prefix"), QStringLiteral("/download/")}}}});
    int rowsDuringRun = -1;
    QTimer::singleShot(300, [&] {
        // Asked for during the run, the removal is held back: two rows remain until the run ends.
        road->removeSelected();
        rowsDuringRun = road->list.rowCount();
    });
    runFromButton();
    EXPECT_EQ(rowsDuringRun, 2);
    EXPECT_EQ(road->list.rowCount(), 1);
    EXPECT_EQ(road->list.entry(0).fileName, folder.path(QStringLiteral("Other.avi")));
    // Row 0 was queued for a popup after its placement. Its removal also drops that row number
    // from the queue.
    EXPECT_TRUE(road->list.popupQueue().isEmpty()); // its row numbers no longer held
}

TEST_F(SearchRunTest, WithoutASubtitleLanguageNothingIsSearched) {
    startRoad();
    add(folder.movieFile(QStringLiteral("Any.avi")));
    // -1 means no subtitle language is chosen.
    road->setSubtitleLanguage(-1);
    EXPECT_EQ(road->messages.message(MessageKey::ChooseSubtitleLanguage),
              QStringLiteral("Choose the language of your subtitles in the settings first."));
    // The notice speaks the interface language.
    road->messages.setMessage(MessageKey::ChooseSubtitleLanguage,
                              QStringLiteral("Najpierw wybierz język napisów."));
    EXPECT_EQ(runFromButton(), RunOutcome::NothingDone);
    EXPECT_EQ(runFromButton(), RunOutcome::NothingDone);
    // Two runs show the notice once, and no request reaches the service.
    EXPECT_EQ(desktop.messages(), QStringList{QStringLiteral("Najpierw wybierz język napisów.")});
    EXPECT_EQ(service.requests().size(), 0);
}

// A run asked for by an addition follows on the timer; only a hand-off's run reports its outcome
// (here: an empty catalogue, no connection) in a balloon. Then the timer waits fifteen minutes.
TEST_F(SearchRunTest, ARunAskedForSoonFollowsOnTheTimerAndReportsOnlyForAHandOff) {
    startRoad();
    // The desktop is not cleared between the passes, so balloonCount is a running total: 0 after
    // the Button pass and 1 after the HandOff pass.
    for (const auto &[trigger, balloonCount] :
         {std::pair{SearchTrigger::Button, 0}, {SearchTrigger::HandOff, 1}}) {
        road->schedule.runSoon(trigger);
        EXPECT_EQ(road->schedule.interval(), SearchSchedule::SoonInterval);
        // The soon run fires from the timer inside waitUntil. Afterwards the schedule goes back to
        // the periodic interval and stays armed.
        ASSERT_TRUE(Waiting::waitUntil(
            [this] { return road->schedule.interval() == SearchSchedule::PeriodicInterval; }));
        EXPECT_TRUE(road->schedule.isArmed());
        EXPECT_EQ(balloons().size(), balloonCount);
    }
}

} // namespace
