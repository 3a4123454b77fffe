#include "e2e/RoadFixture.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <csignal>
#include <functional>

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
        QProcess second;
        second.setProcessEnvironment(environment());
        second.start(QStringLiteral(TESSMARK_PROGRAM), arguments);
        EXPECT_TRUE(second.waitForFinished(30000));
        return second.exitCode();
    }

    QString catalogueText() const {
        QFile file(folder.path(QStringLiteral("data/Tessmark/movies.dat")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static void waitFor(const std::function<bool()> &done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }

    QProcess first;
};

TEST_F(ProgramTest, ASecondStartHandsItsMovieToTheFirst) {
    const QString path = movieFile(QStringLiteral("Handed.avi"));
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

TEST_F(ProgramTest, ASecondStartWithoutArgumentAsksTheFirstToShowItself) {
    service.start();
    chooseSubtitleLanguage();
    startFirst({folder.path(QStringLiteral("nothing-here.avi"))}); // starts hidden
    EXPECT_EQ(startSecond({}), 0);
    waitFor([&] {
        const QSettings store(folder.path(QStringLiteral("config/Tessmark/Tessmark.conf")),
                              QSettings::IniFormat);
        return !store.contains(QStringLiteral("NewFile"));
    });
    const QSettings store(folder.path(QStringLiteral("config/Tessmark/Tessmark.conf")),
                          QSettings::IniFormat);
    EXPECT_FALSE(store.contains(QStringLiteral("NewFile"))); // "SHOW" was taken
    EXPECT_TRUE(first.state() == QProcess::Running);
}

// A program started hidden at log-in is never closed: the end of the session (its SIGTERM), a
// service manager or a closed terminal (SIGHUP) ends it. Nothing added may be lost then.
TEST_F(ProgramTest, MoviesAreSavedWhenAddedAndWhenASignalEndsTheProgram) {
    service.start();
    chooseSubtitleLanguage();
    for (const int signalNumber : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        const QString path = movieFile(QStringLiteral("Signal%1.avi").arg(signalNumber));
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
