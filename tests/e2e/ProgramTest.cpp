#include "app/SingleInstance.h"
#include "e2e/RoadFixture.h"
#include "platform/InstanceLock.h"
#include "settings/Settings.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program as two real processes meet: the first start holds the lock, a second start hands
// its argument over and ends.
class ProgramTest : public RoadFixture {
protected:
    void TearDown() override {
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished();
        }
        RoadFixture::TearDown();
    }

    QProcessEnvironment environment() {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        variables.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        variables.insert(QStringLiteral("XDG_DATA_HOME"),
                         folder.makeFolder(QStringLiteral("data")));
        variables.insert(QStringLiteral("XDG_CONFIG_HOME"),
                         folder.makeFolder(QStringLiteral("config")));
        variables.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                         folder.makeFolder(QStringLiteral("runtime")));
        variables.insert(QStringLiteral("TMPDIR"), folder.makeFolder(QStringLiteral("tmp")));
        variables.insert(QStringLiteral("TESSMARK_SERVICE_URL"), service.serviceUrl());
        variables.insert(QStringLiteral("TESSMARK_UPDATE_HOST"), service.address());
        variables.insert(QStringLiteral("TESSMARK_WATCH_SETTLE_MS"), QStringLiteral("100"));
        // The program shows its web panel. Under the sanitizers, Debian's WebEngine frees some
        // of its objects with a mismatched sized delete and keeps others until the end: that
        // check is off and those leaks are suppressed (builds without sanitizers ignore both).
        variables.insert(
            QStringLiteral("ASAN_OPTIONS"),
            QStringLiteral("detect_leaks=1:abort_on_error=1:new_delete_type_mismatch=0"));
        variables.insert(QStringLiteral("LSAN_OPTIONS"),
                         QStringLiteral("suppressions=") +
                             QStringLiteral(TESSMARK_WEBENGINE_LEAKS));
        return variables;
    }

    void chooseSubtitleLanguage() {
        QSettings settings(folder.path(QStringLiteral("config/Tessmark/Tessmark.conf")),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("LangSubtitle"), QStringLiteral("pl"));
        settings.setValue(QStringLiteral("winstart"), 0);
    }

    void startFirst(const QStringList &arguments) {
        first.setProcessEnvironment(environment());
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start(QStringLiteral(TESSMARK_PROGRAM), arguments);
        ASSERT_TRUE(first.waitForStarted());
        // The first instance is ready once it listens for a second start.
        waitFor([&] {
            return QFileInfo::exists(folder.path(QStringLiteral("runtime"))) &&
                   !QDir(folder.path(QStringLiteral("runtime")))
                        .entryList(QDir::Files | QDir::System | QDir::Hidden)
                        .isEmpty();
        });
    }

    int startSecond(const QStringList &arguments) {
        return startSecond(arguments, environment(), QString());
    }
    int startSecond(const QStringList &arguments, const QProcessEnvironment &variables,
                    const QString &workingFolder) {
        QProcess second;
        second.setProcessEnvironment(variables);
        second.setWorkingDirectory(workingFolder);
        second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        second.start(QStringLiteral(TESSMARK_PROGRAM), arguments);
        EXPECT_TRUE(second.waitForFinished(60000));
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

    // A second start as ssh, cron or a download client's hook makes it: no display at all.
    QProcessEnvironment withoutDisplay() {
        QProcessEnvironment variables = environment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            variables.remove(QLatin1String(name));
        return variables;
    }

    // This test plays the first instance: it holds the lock the program looks for and answers on
    // the socket beside it, in this process.
    void holdTheLock() {
        lock = std::make_unique<InstanceLock>(folder.makeFolder(QStringLiteral("runtime")) +
                                              QStringLiteral("/tessmark-%1.lock").arg(getuid()));
        ASSERT_TRUE(lock->tryLock());
        folder.makeFolder(QStringLiteral("config/Tessmark"));
        settingsStore = std::make_unique<SettingsStore>(
            folder.path(QStringLiteral("config/Tessmark/Tessmark.conf")));
        instance = std::make_unique<SingleInstance>(*lock, *settingsStore);
    }

    QString catalogueText() const {
        QFile file(folder.path(QStringLiteral("data/Tessmark/movies.dat")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Whether process pid watches folder through inotify: the kernel lists each watch, with the
    // folder's inode number in hex, in the fdinfo of the inotify descriptor.
    static bool hasInotifyWatchOn(qint64 pid, const QString &folder) {
        struct stat status {};
        if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
            return false;
        const QString inode = QStringLiteral(" ino:%1 ").arg(status.st_ino, 0, 16);
        const QString fdinfo = QStringLiteral("/proc/%1/fdinfo").arg(pid);
        for (const QString &descriptor : QDir(fdinfo).entryList(QDir::Files)) {
            QFile file(fdinfo + QLatin1Char('/') + descriptor);
            if (file.open(QIODevice::ReadOnly) &&
                QString::fromLatin1(file.readAll()).contains(inode))
                return true;
        }
        return false;
    }

    static void waitFor(const std::function<bool()> &done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }

    QProcess first;
    std::unique_ptr<InstanceLock> lock;
    std::unique_ptr<SettingsStore> settingsStore;
    std::unique_ptr<SingleInstance> instance;
};

TEST_F(ProgramTest, ASecondStartHandsItsMovieToTheFirst) {
    const QString path = folder.movieFile(QStringLiteral("Handed.avi"));
    knowMovie(path, QStringLiteral("0000077"), {{QStringLiteral("Handed.srt"), subtitleText}});
    service.start();
    chooseSubtitleLanguage();
    startFirst({});

    EXPECT_EQ(startSecond({path}), 0);
    // The first instance takes the path, adds the movie and searches at once.
    waitFor([&] { return QFileInfo::exists(folder.path(QStringLiteral("Handed.srt"))); });
    EXPECT_EQ(folder.readFile(QStringLiteral("Handed.srt")), subtitleText);
    EXPECT_TRUE(first.state() == QProcess::Running);
    const QSettings store(folder.path(QStringLiteral("config/Tessmark/Tessmark.conf")),
                          QSettings::IniFormat);
    EXPECT_TRUE(store.childGroups().isEmpty()); // the hand-off keys were taken
}

// The second start has no display, runs in the movie's folder with a relative path, and has a
// TMPDIR of its own: it still reaches the first, which adds the right file.
TEST_F(ProgramTest, ASecondStartWithoutDisplayHandsARelativePathOver) {
    const QString path = folder.movieFile(QStringLiteral("Relative.avi"));
    knowMovie(path, QStringLiteral("0000078"), {{QStringLiteral("Relative.srt"), subtitleText}});
    service.start();
    chooseSubtitleLanguage();
    startFirst({});

    QProcessEnvironment variables = withoutDisplay();
    variables.insert(QStringLiteral("TMPDIR"), folder.makeFolder(QStringLiteral("other-tmp")));
    EXPECT_EQ(startSecond({QStringLiteral("Relative.avi")}, variables, folder.path(QString())), 0);
    waitFor([&] { return QFileInfo::exists(folder.path(QStringLiteral("Relative.srt"))); });
    EXPECT_EQ(folder.readFile(QStringLiteral("Relative.srt")), subtitleText);
}

// Many second starts at once, each with its own path: every path arrives, and only once.
TEST_F(ProgramTest, ConcurrentSecondStartsHandEachPathOverOnce) {
    holdTheLock();
    QStringList received;
    QObject::connect(instance.get(), &SingleInstance::signalled,
                     [&] { received += instance->takeArguments(); });
    instance->listen();

    constexpr int Starts = 60;
    constexpr int AtATime = 20;
    QStringList sent;
    QList<int> statuses;
    std::vector<std::unique_ptr<QProcess>> running;
    QEventLoop allEnded;
    std::function<void()> startNext = [&] {
        if (sent.size() == Starts)
            return;
        sent.append(QStringLiteral("/films/Concurrent %1.mkv").arg(sent.size()));
        auto &second = running.emplace_back(std::make_unique<QProcess>());
        second->setProcessEnvironment(withoutDisplay());
        QObject::connect(second.get(), &QProcess::finished, [&](int status) {
            statuses.append(status);
            if (statuses.size() == Starts)
                allEnded.quit();
            startNext();
        });
        second->start(QStringLiteral(TESSMARK_PROGRAM), {sent.last()});
    };
    for (int i = 0; i < AtATime; ++i)
        startNext();
    QTimer::singleShot(240000, &allEnded, &QEventLoop::quit); // fails the test, never hangs it
    allEnded.exec();

    EXPECT_EQ(statuses, QList<int>(Starts, 0));
    received += instance->takeArguments(); // nothing may have been left in the store either
    received.sort();
    sent.sort();
    EXPECT_EQ(received, sent);
}

// With the lock held and nobody listening, the path waits in the store, and only there.
TEST_F(ProgramTest, APathThatFindsNobodyListeningWaitsInTheStore) {
    holdTheLock();
    const QString path = QStringLiteral("/films/Unheard.mkv");
    EXPECT_EQ(startSecond({path}, withoutDisplay(), QString()), 1);
    instance->listen();
    EXPECT_EQ(instance->takeArguments(), QStringList{path});
    EXPECT_EQ(instance->takeArguments(), QStringList());
}

// Help and version need no display, and a running program is not handed them as paths.
TEST_F(ProgramTest, HelpAndVersionAnswerWithoutDisplayOrHandOff) {
    const auto ask = [&](const QString &option) {
        QProcess asked;
        asked.setProcessEnvironment(withoutDisplay());
        asked.start(QStringLiteral(TESSMARK_PROGRAM), {option});
        EXPECT_TRUE(asked.waitForFinished(60000));
        EXPECT_EQ(asked.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(asked.exitCode(), 0) << option.toStdString();
        EXPECT_EQ(asked.readAllStandardError(), QByteArray()) << option.toStdString();
        return QString::fromUtf8(asked.readAllStandardOutput());
    };
    EXPECT_TRUE(ask(QStringLiteral("--help")).startsWith(QStringLiteral("usage: tessmark ")));
    EXPECT_TRUE(ask(QStringLiteral("--version")).startsWith(QStringLiteral("Tessmark v")));

    // A hand-off would leave the argument waiting in the store: nobody answers here meanwhile.
    holdTheLock();
    EXPECT_TRUE(ask(QStringLiteral("-h")).startsWith(QStringLiteral("usage: tessmark ")));
    instance->listen();
    EXPECT_EQ(instance->takeArguments(), QStringList());
}

TEST_F(ProgramTest, ASecondStartWithoutArgumentAsksTheFirstToShowItself) {
    service.start();
    chooseSubtitleLanguage();
    startFirst({folder.path(QStringLiteral("nothing-here.avi"))}); // starts hidden
    EXPECT_EQ(startSecond({}), 0);                                 // the first confirmed it
    const QSettings store(folder.path(QStringLiteral("config/Tessmark/Tessmark.conf")),
                          QSettings::IniFormat);
    EXPECT_FALSE(store.contains(QStringLiteral("NewFile"))); // nothing had to wait in the store
    EXPECT_TRUE(first.state() == QProcess::Running);
}

// A program started hidden at log-in is never closed: the end of the session (its SIGTERM), a
// service manager or a closed terminal (SIGHUP) ends it. Nothing added may be lost then.
TEST_F(ProgramTest, MoviesAreSavedWhenAddedAndWhenASignalEndsTheProgram) {
    service.start();
    chooseSubtitleLanguage();
    for (const int signalNumber : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        const QString path = folder.movieFile(QStringLiteral("Signal%1.avi").arg(signalNumber));
        startFirst({});
        EXPECT_EQ(startSecond({path}), 0);
        // The intake batch saved at once.
        waitFor([&] { return catalogueText().contains(path); });
        ASSERT_TRUE(catalogueText().contains(path));

        // From here on, what is on disk comes from the signal's save.
        QFile::remove(folder.path(QStringLiteral("data/Tessmark/movies.dat")));
        ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), signalNumber), 0);
        ASSERT_TRUE(first.waitForFinished(30000));
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first.exitCode(), 0);
        EXPECT_TRUE(catalogueText().contains(path));
    }
    EXPECT_TRUE(catalogueText().contains(QStringLiteral("Signal%1.avi").arg(SIGTERM)));
}

// With every subtitle option on, a movie copied into a watched folder gets its Windows-1250
// subtitle named for the player, with the language code, in UTF-8.
TEST_F(ProgramTest, AMovieCopiedIntoAWatchedFolderGetsItsSubtitle) {
    const QString source = folder.movieFile(QStringLiteral("Skerry.mkv"));
    knowMovie(
        source, QStringLiteral("0000079"),
        {{QStringLiteral("Skerry.2027.DVDRip.srt"), subtitleFixture("polish-windows-1250.srt")}});
    service.start();
    chooseSubtitleLanguage();
    ExtraOptions extras;
    extras.watchFolders = {folder.makeFolder(QStringLiteral("watched"))};
    extras.nameForPlayer = true;
    extras.nameWithLanguage = true;
    extras.convertToUtf8 = true;
    SettingsStore(folder.path(QStringLiteral("config/Tessmark/Tessmark.conf"))).saveExtras(extras);
    // Started at log-in with an empty catalogue, it stays for the watched folder.
    startFirst({QStringLiteral("AutoStart")});
    // What the folder holds when the watch begins is known to it; only what is copied after
    // that is new.
    waitFor([&] { return hasInotifyWatchOn(first.processId(), extras.watchFolders.first()); });
    ASSERT_TRUE(hasInotifyWatchOn(first.processId(), extras.watchFolders.first()));

    folder.makeFolder(QStringLiteral("watched/Skerry (2027)"));
    const QString copy = folder.path(QStringLiteral("watched/Skerry (2027)/Skerry.mkv"));
    ASSERT_TRUE(QFile::copy(source, copy));
    const QString subtitle = folder.path(QStringLiteral("watched/Skerry (2027)/Skerry.pl.srt"));
    waitFor([&] { return QFileInfo::exists(subtitle); });
    QFile placed(subtitle);
    ASSERT_TRUE(placed.open(QIODevice::ReadOnly));
    EXPECT_EQ(placed.readAll(), subtitleFixture("polish-utf-8.srt"));
    EXPECT_EQ(catalogueText().count(QStringLiteral("Skerry.mkv")), 1);
    EXPECT_FALSE(QFileInfo::exists(
        folder.path(QStringLiteral("watched/Skerry (2027)/Skerry.2027.DVDRip.srt"))));
}

TEST_F(ProgramTest, AutoStartWithAnEmptyCatalogueEndsAtOnce) {
    service.start();
    QProcess program;
    program.setProcessEnvironment(environment());
    program.start(QStringLiteral(TESSMARK_PROGRAM), {QStringLiteral("AutoStart")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("data/Tessmark/movies.dat"))));
}

} // namespace
