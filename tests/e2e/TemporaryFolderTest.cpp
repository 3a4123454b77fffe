// What the service and the temporary folder may hold cannot make the search run write or delete
// anything outside the folder, nor stop it.
#include "e2e/RoadFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class TemporaryFolderTest : public RoadFixture {
protected:
    // A movie the library knows under imdb, with one Polish subtitle for it.
    QString knownMovie(const QString &imdb) {
        const QString path = folder.movieFile(QStringLiteral("Tarn.mkv"));
        IntakeValues identity;
        const QString hash = computeMovieHash(path, false, identity);
        service.writeLibraryFile(
            QStringLiteral("movies/tarn/movie.json"),
            QStringLiteral(R"({"hash": "%1", "size": %2})").arg(hash, identity.sizeText).toUtf8());
        service.writeLibraryFile(
            QStringLiteral("movies/tarn/details.json"),
            QStringLiteral(R"({"imdb": "%1", "title": "Tarn"})").arg(imdb).toUtf8());
        service.writeLibraryFile(QStringLiteral("movies/tarn/subtitles/pol/Tarn.srt"),
                                 subtitleText);
        return path;
    }

    QStringList temporaryFiles() const {
        return QDir(folder.path(QStringLiteral("tmp")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    static constexpr char VictimBytes[] = "someone else's file";
};

TEST_F(TemporaryFolderTest, ATraversingImdbNumberIsNoNumber) {
    // From tmp/, "../victim.jpg" is a file of the test folder.
    const QString victim = folder.writeFile(QStringLiteral("victim.jpg"), VictimBytes);
    const QString path = knownMovie(QStringLiteral("../victim"));
    startRoad();
    add(path);

    EXPECT_EQ(runFromButton(), RunOutcome::Placed);
    const MovieEntry &movie = road->list.entry(0);
    EXPECT_EQ(movie.imdb, QString());
    EXPECT_EQ(coverCachePath(folder.path(QStringLiteral("tmp/")), movie), QString());
    // Neither the search result nor the hash lookup gave a number, so no details were asked.
    EXPECT_EQ(service.rpcMethods(),
              QStringList({QStringLiteral("LogIn"), QStringLiteral("SearchSubtitles"),
                           QStringLiteral("CheckMovieHash"), QStringLiteral("LogOut")}));

    road->removeDownloaded();
    EXPECT_EQ(road->list.rowCount(), 0);
    EXPECT_EQ(folder.readFile(QStringLiteral("victim.jpg")), VictimBytes);
    EXPECT_EQ(temporaryFiles(), QStringList());
}

// What someone may have left under the package's old fixed name.
enum class Planted { File, LinkToAFile, LinkToNothing, Folder };

class PlantedPackage : public TemporaryFolderTest, public testing::WithParamInterface<Planted> {};

TEST_P(PlantedPackage, NeitherStopsTheDownloadNorIsWrittenThrough) {
    const QString victim = folder.writeFile(QStringLiteral("victim"), VictimBytes);
    const QString path = knownMovie(QStringLiteral("0385906"));
    startRoad();
    const QString planted = folder.path(QStringLiteral("tmp/tm.zip"));
    switch (GetParam()) {
    case Planted::File:
        folder.writeFile(QStringLiteral("tmp/tm.zip"), VictimBytes);
        break;
    case Planted::LinkToAFile:
        ASSERT_TRUE(QFile::link(victim, planted));
        break;
    case Planted::LinkToNothing:
        ASSERT_TRUE(QFile::link(folder.path(QStringLiteral("nothing")), planted));
        break;
    case Planted::Folder:
        folder.makeFolder(QStringLiteral("tmp/tm.zip"));
        break;
    }
    add(path);

    EXPECT_EQ(runFromButton(), RunOutcome::Placed);
    EXPECT_EQ(folder.readFile(QStringLiteral("Tarn.srt")), subtitleText);
    EXPECT_EQ(folder.readFile(QStringLiteral("victim")), VictimBytes);
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("nothing"))));
    // The planted thing is left as it was, and the package is gone.
    EXPECT_EQ(temporaryFiles(), QStringList{QStringLiteral("tm.zip")});
    if (GetParam() == Planted::File) {
        EXPECT_EQ(folder.readFile(QStringLiteral("tmp/tm.zip")), VictimBytes);
    }
}

std::string plantedName(const testing::TestParamInfo<Planted> &planted) {
    const char *const names[] = {"File", "LinkToAFile", "LinkToNothing", "Folder"};
    return names[static_cast<int>(planted.param)];
}

INSTANTIATE_TEST_SUITE_P(TemporaryFolder, PlantedPackage,
                         testing::Values(Planted::File, Planted::LinkToAFile,
                                         Planted::LinkToNothing, Planted::Folder),
                         plantedName);

QStringList warnings;

void collectWarning(QtMsgType type, const QMessageLogContext &, const QString &text) {
    if (type == QtWarningMsg)
        warnings.append(text);
}

TEST_F(TemporaryFolderTest, WithoutAPrivateFolderNothingIsDownloaded) {
    const QString path = knownMovie(QStringLiteral("0385906"));
    startRoad();
    // What Folders::tempFolder() answers when no private folder can be made.
    road = std::make_unique<Downloader>(
        desktop, Downloader::Places{folder.path(QStringLiteral("movies.dat")), QString(),
                                    service.serviceUrl()});
    road->schedule.stop();
    road->setSubtitleLanguage(SubtitleLanguages::positionOfTwoLetterCode(QStringLiteral("pl")));
    add(path);
    // Relative names would land in the working folder.
    const QString working = QDir::currentPath();
    QDir::setCurrent(folder.path(QStringLiteral("tmp")));

    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarning);
    EXPECT_EQ(runFromButton(), RunOutcome::NothingDone);
    qInstallMessageHandler(previous);
    QDir::setCurrent(working);

    EXPECT_EQ(road->list.entry(0).state, MovieState::New);
    EXPECT_EQ(downloads(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("Tarn.srt"))));
    EXPECT_EQ(temporaryFiles(), QStringList());
    EXPECT_EQ(warnings, QStringList{QStringLiteral(
                            "no temporary folder for packages; nothing is downloaded")});
}

} // namespace
