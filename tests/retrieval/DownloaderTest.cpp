#include "retrieval/Downloader.h"
#include "catalogue/CatalogueFile.h"
#include "support/QtPrinters.h"
#include "support/RecordingDesktop.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Three movies as the program writes them.
const QByteArray ThreeMovies = "[movie0]\r\nfilename=/films/Ostrowy Brzeg.avi\r\nsize=734003200\r\n"
                               "state=2\r\nimdb=4417702\r\n=\r\n\r\n"
                               "[movie1]\r\nfilename=/films/Kanał Zachodni.mkv\r\nsize=15728640\r\n"
                               "state=0\r\n=\r\n\r\n"
                               "[movie2]\r\nfilename=/films/Piąta zima.mp4\r\nsize=10485760\r\n"
                               "state=1\r\n=\r\n\r\n";

const QStringList ThreeFileNames{QStringLiteral("/films/Ostrowy Brzeg.avi"),
                                 QStringLiteral("/films/Kanał Zachodni.mkv"),
                                 QStringLiteral("/films/Piąta zima.mp4")};

// The road's catalogue in a folder of its own; the service address leads nowhere.
class DownloaderTest : public testing::Test {
protected:
    QString catalogue() const { return folder.path(QStringLiteral("data/movies.dat")); }

    std::unique_ptr<Downloader> makeRoad(const QString &catalogueFile) {
        auto road = std::make_unique<Downloader>(
            desktop, Downloader::Places{catalogueFile,
                                        folder.makeFolder(QStringLiteral("tmp")) + QLatin1Char('/'),
                                        QStringLiteral("127.0.0.1:9/xml-rpc")});
        road->schedule.stop();
        return road;
    }

    static QStringList fileNames(const CatalogueModel &list) {
        QStringList names;
        for (int row = 0; row < list.rowCount(); ++row)
            names.append(list.entry(row).fileName);
        return names;
    }

    TestFolder folder;
    RecordingDesktop desktop;
};

// A damaged "count" once made the whole catalogue load empty, and the next save wrote the empty
// catalogue over the file; a huge one made the load walk a billion absent sections.
TEST_F(DownloaderTest, ADamagedCountLosesNothing) {
    const QByteArray movieFar = "[movie1000000000]\r\nfilename=/films/Daleko.avi\r\nsize=1\r\n";
    const struct {
        const char *name;
        QByteArray movies;
        QStringList loaded;
    } cases[] = {
        {"letters after the number", "[movies]\r\ncount=4x\r\n=\r\n\r\n" + ThreeMovies,
         ThreeFileNames},
        {"empty", "[movies]\r\ncount=\r\n=\r\n\r\n" + ThreeMovies, ThreeFileNames},
        // An editor that adds its own byte-order mark to a file that has one.
        {"byte-order mark",
         "\xEF\xBB\xBF\xEF\xBB\xBF[movies]\r\ncount=2\r\n=\r\n\r\n" + ThreeMovies, ThreeFileNames},
        // The first bytes zeroed, as a crash in the middle of a write can leave them.
        {"NUL", QByteArray(4, '\0') + "[movies]\r\ncount=2\r\n=\r\n\r\n" + ThreeMovies,
         ThreeFileNames},
        {"misspelt key", "[movies]\r\ncuont=2\r\n=\r\n\r\n" + ThreeMovies, ThreeFileNames},
        {"a billion", "[movies]\r\ncount=1000000000\r\n=\r\n\r\n" + ThreeMovies + movieFar,
         ThreeFileNames + QStringList{QStringLiteral("/films/Daleko.avi")}},
    };
    for (const auto &damaged : cases) {
        SCOPED_TRACE(damaged.name);
        desktop.clear();
        QFile::remove(catalogueBackupPath(catalogue()));
        folder.makeFolder(QStringLiteral("data"));
        folder.writeFile(QStringLiteral("data/movies.dat"), damaged.movies);

        const auto road = makeRoad(catalogue());
        road->loadCatalogue();
        EXPECT_EQ(fileNames(road->list), damaged.loaded);
        EXPECT_EQ(desktop.messages().size(), 1);

        // Two saves: the first keeps the damaged file, the second leaves that copy alone.
        ASSERT_TRUE(road->saveCatalogue());
        ASSERT_TRUE(road->saveCatalogue());
        EXPECT_EQ(folder.readFile(QStringLiteral("data/movies.dat.bak")), damaged.movies);
        CatalogueModel saved;
        EXPECT_EQ(readCatalogueFile(saved, catalogue()), QString());
        EXPECT_EQ(fileNames(saved), damaged.loaded);
        EXPECT_EQ(saved.entry(0).imdb, QStringLiteral("4417702"));
        EXPECT_EQ(desktop.messages().size(), 1);
    }
}

TEST_F(DownloaderTest, AWholeLoadKeepsNoCopy) {
    folder.makeFolder(QStringLiteral("data"));
    folder.writeFile(QStringLiteral("data/movies.dat"),
                     "[movies]\r\ncount=2\r\n=\r\n\r\n" + ThreeMovies);
    const auto road = makeRoad(catalogue());
    road->loadCatalogue();
    ASSERT_TRUE(road->saveCatalogue());
    EXPECT_FALSE(QFileInfo::exists(catalogueBackupPath(catalogue())));
    EXPECT_TRUE(desktop.calls().isEmpty());
}

// The window listens to the catalogue while it loads: one reset for the whole file, not one
// insertion (and one refresh of the window) for every movie.
TEST_F(DownloaderTest, TheLoadReachesListenersAsOneReset) {
    folder.makeFolder(QStringLiteral("data"));
    folder.writeFile(QStringLiteral("data/movies.dat"),
                     "[movies]\r\ncount=2\r\n=\r\n\r\n" + ThreeMovies);
    const auto road = makeRoad(catalogue());
    int resets = 0;
    int insertions = 0;
    QObject::connect(&road->list, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&road->list, &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    road->loadCatalogue();
    EXPECT_EQ(fileNames(road->list), ThreeFileNames);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(insertions, 0);
}

// Saves come after every intake batch and every search run now: a catalogue that cannot be
// written would otherwise say so again and again.
TEST_F(DownloaderTest, AFailedSaveIsReportedOnceUntilASaveSucceeds) {
    folder.writeFile(QStringLiteral("data"), "a file where the data folder should be");
    const auto road = makeRoad(catalogue());
    road->loadCatalogue();
    EXPECT_FALSE(road->saveCatalogue());
    EXPECT_FALSE(road->saveCatalogue());
    const QStringList once{QStringLiteral("Unable to write to ") + catalogue()};
    EXPECT_EQ(desktop.messages(), once);

    QFile::remove(folder.path(QStringLiteral("data")));
    EXPECT_TRUE(road->saveCatalogue());
    QDir(folder.path(QStringLiteral("data"))).removeRecursively();
    folder.writeFile(QStringLiteral("data"), "blocked again");
    EXPECT_FALSE(road->saveCatalogue());
    EXPECT_EQ(desktop.messages(), once + once);
}

TEST_F(DownloaderTest, IntakeAndSearchRunsSave) {
    const auto road = makeRoad(catalogue());
    road->loadCatalogue();
    const QString movie = folder.sparseFile(QStringLiteral("Szron.avi"), MinimumMovieSize);
    road->intake.addDropped({movie});
    CatalogueModel saved;
    (void)readCatalogueFile(saved, catalogue());
    EXPECT_EQ(fileNames(saved), QStringList{movie});

    // No subtitle language is chosen: the run only says so, and ends, and saves.
    QFile::remove(catalogue());
    road->schedule.runNow(SearchTrigger::Button);
    EXPECT_TRUE(QFileInfo::exists(catalogue()));
}

// A catalogue never loaded is never saved: it would write an empty catalogue over the file.
TEST_F(DownloaderTest, NothingIsSavedBeforeTheLoad) {
    folder.makeFolder(QStringLiteral("data"));
    folder.writeFile(QStringLiteral("data/movies.dat"), "[movies]\r\ncount=2\r\n" + ThreeMovies);
    const auto road = makeRoad(catalogue());
    EXPECT_TRUE(road->saveCatalogue());
    EXPECT_EQ(folder.readFile(QStringLiteral("data/movies.dat")),
              "[movies]\r\ncount=2\r\n" + ThreeMovies);
}

} // namespace
