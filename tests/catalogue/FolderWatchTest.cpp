#include "catalogue/FolderWatch.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/Intake.h"
#include "settings/MessageTable.h"
#include "support/QtPrinters.h"
#include "support/RecordingDesktop.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Short, so that the tests do not wait long; the waits below are bounded by far longer limits
// and never measured.
constexpr int ShortSettle = 50;
constexpr int Patience = 30000;

class FolderWatchTest : public testing::Test {
protected:
    QStringList fileNames() const {
        QStringList names;
        for (int row = 0; row < list.rowCount(); ++row)
            names.append(list.entry(row).fileName);
        return names;
    }

    // Waits until path is in the catalogue and nothing else waits to settle.
    bool waitForAdded(const QString &path) {
        return QTest::qWaitFor(
            [&] { return fileNames().contains(path) && watch.pendingFiles().isEmpty(); }, Patience);
    }

    bool waitForWatched(const QString &path, bool expected) {
        return QTest::qWaitFor([&] { return watch.watchedFolders().contains(path) == expected; },
                               Patience);
    }

    TestFolder folder;
    CatalogueModel list;
    RecordingDesktop desktop;
    MessageTable messages;
    std::vector<Intake::AddedBy> searchesAsked;
    Intake intake{list, desktop, messages, [this](Intake::AddedBy who) {
                      searchesAsked.push_back(who);
                  }};
    FolderWatch watch{intake, ShortSettle};
    const QString watched = folder.makeFolder(QStringLiteral("in"));
};

TEST_F(FolderWatchTest, AGrowingFileIsAddedOnceWithItsFinalIdentity) {
    watch.setFolders({watched});
    // Half a movie: hashed now it would get no hash at all, and never be added.
    const QString path = folder.sparseFile(QStringLiteral("in/Tarn.mkv"), MinimumMovieSize / 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.pendingFiles().contains(path); }, Patience));
    // No event runs between noticing and growing, so no settle check can come between them.
    folder.sparseFile(QStringLiteral("in/Tarn.mkv"), MinimumMovieSize + 4096);
    folder.writeAt(QStringLiteral("in/Tarn.mkv"), 0, "Tarn");

    ASSERT_TRUE(waitForAdded(path));
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.entry(0).size, MinimumMovieSize + 4096);
    EXPECT_EQ(list.entry(0).state, MovieState::New);
    // Nobody was looking: the search that follows reports by balloon, like a hand-off.
    EXPECT_EQ(searchesAsked, std::vector{Intake::AddedBy::HandOff});
    EXPECT_EQ(desktop.messages(), QStringList());
}

TEST_F(FolderWatchTest, KnownListedHiddenAndOtherFilesAreLeftAlone) {
    const QString before = folder.movieFile(QStringLiteral("in/Before.avi"));
    watch.setFolders({watched});
    // Listed already (added by hand before the file arrived here): no second entry, no note.
    MovieEntry listed;
    listed.fileName = folder.path(QStringLiteral("in/Listed.avi"));
    list.append(listed, QString(), QString());
    folder.movieFile(QStringLiteral("in/Listed.avi"));
    folder.writeFile(QStringLiteral("in/Tarn.srt"), "1\n00:00:01,000 --> 00:00:02,000\nTak\n");
    folder.movieFile(QStringLiteral("in/Tarn.mkv.part"));
    folder.movieFile(QStringLiteral("in/.Tarn.mkv"));
    // A movie deleted by a file manager on a removable disk lands in its hidden trash.
    folder.makeFolder(QStringLiteral("in/.Trash-1000/files"));
    folder.movieFile(QStringLiteral("in/.Trash-1000/files/Deleted.avi"));
    const QString upperCase = folder.movieFile(QStringLiteral("in/LOUD.MKV"));

    ASSERT_TRUE(waitForAdded(upperCase));
    EXPECT_EQ(fileNames(), (QStringList{listed.fileName, upperCase}));
    EXPECT_FALSE(fileNames().contains(before));
    EXPECT_EQ(desktop.messages(), QStringList());
}

TEST_F(FolderWatchTest, FoldersMadeOrMovedInLaterAreWatchedWithAllTheyHold) {
    watch.setFolders({watched});
    folder.makeFolder(QStringLiteral("in/a/b"));
    ASSERT_TRUE(waitForWatched(folder.path(QStringLiteral("in/a/b")), true));
    const QString deep = folder.movieFile(QStringLiteral("in/a/b/Deep.avi"));
    ASSERT_TRUE(waitForAdded(deep));

    // A finished download moved in whole: its folder and movie appear in one step.
    folder.makeFolder(QStringLiteral("done/Fjord"));
    folder.movieFile(QStringLiteral("done/Fjord/Fjord.mp4"));
    ASSERT_TRUE(QDir().rename(folder.path(QStringLiteral("done/Fjord")),
                              folder.path(QStringLiteral("in/a/Fjord"))));
    const QString moved = folder.path(QStringLiteral("in/a/Fjord/Fjord.mp4"));
    ASSERT_TRUE(waitForAdded(moved));
    EXPECT_EQ(fileNames(), (QStringList{deep, moved}));
}

TEST_F(FolderWatchTest, AWatchedFolderThatVanishesIsWatchedAgainWhenItComesBack) {
    // One named folder exists, the other is still to be made, two levels down.
    const QString later = folder.path(QStringLiteral("later/deeper"));
    watch.setFolders({watched, later});
    ASSERT_TRUE(waitForWatched(watched, true));

    ASSERT_TRUE(QDir(watched).removeRecursively());
    ASSERT_TRUE(waitForWatched(watched, false));
    folder.makeFolder(QStringLiteral("in"));
    ASSERT_TRUE(waitForWatched(watched, true));
    const QString back = folder.movieFile(QStringLiteral("in/Back.avi"));
    ASSERT_TRUE(waitForAdded(back));

    folder.makeFolder(QStringLiteral("later/deeper"));
    ASSERT_TRUE(waitForWatched(later, true));
    const QString arrived = folder.movieFile(QStringLiteral("later/deeper/Arrived.mkv"));
    ASSERT_TRUE(waitForAdded(arrived));
    EXPECT_EQ(fileNames(), (QStringList{back, arrived}));
}

TEST_F(FolderWatchTest, ALinkLoopIsWatchedOnceAndItsMoviesAddedOnce) {
    folder.makeFolder(QStringLiteral("in/sub"));
    ASSERT_TRUE(QFile::link(watched, folder.path(QStringLiteral("in/sub/loop"))));
    watch.setFolders({watched});
    EXPECT_EQ(watch.watchedFolders().size(), 2);

    const QString path = folder.movieFile(QStringLiteral("in/Once.avi"));
    ASSERT_TRUE(waitForAdded(path));
    EXPECT_EQ(fileNames(), QStringList{path});
}

// A flood of new files takes no more than its share of the files waiting to settle.
TEST_F(FolderWatchTest, WaitingFilesAreBounded) {
    watch.setFolders({watched});
    // Moved in as one folder, the files are all noticed at once.
    folder.makeFolder(QStringLiteral("flood"));
    for (int i = 0; i <= FolderWatch::MaxPending; ++i)
        folder.writeFile(QStringLiteral("flood/%1.avi").arg(i), "not yet a movie");
    ASSERT_TRUE(QDir().rename(folder.path(QStringLiteral("flood")),
                              folder.path(QStringLiteral("in/flood"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watch.pendingFiles().isEmpty(); }, Patience));
    EXPECT_EQ(watch.pendingFiles().size(), FolderWatch::MaxPending);
    watch.setFolders({});
    EXPECT_EQ(watch.pendingFiles(), QStringList());
    EXPECT_EQ(watch.watchedFolders(), QStringList());
}

TEST_F(FolderWatchTest, ChangedFoldersReplaceTheOldOnesAndKeepWhatWaits) {
    const QString other = folder.makeFolder(QStringLiteral("other"));
    watch.setFolders({watched});
    const QString waiting = folder.movieFile(QStringLiteral("in/Waiting.avi"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.pendingFiles().contains(waiting); }, Patience));
    // The same folder named again (the settings closed unchanged) keeps the file waiting.
    watch.setFolders({watched + QLatin1Char('/'), other});
    EXPECT_EQ(watch.pendingFiles(), QStringList{waiting});
    ASSERT_TRUE(waitForAdded(waiting));

    watch.setFolders({other});
    EXPECT_EQ(watch.watchedFolders(), QStringList{other});
    folder.movieFile(QStringLiteral("in/Unwatched.avi"));
    const QString watchedNow = folder.movieFile(QStringLiteral("other/Watched.avi"));
    ASSERT_TRUE(waitForAdded(watchedNow));
    EXPECT_EQ(fileNames(), (QStringList{waiting, watchedNow}));
}

} // namespace
