/*
 * Tests Intake, which turns paths from the window's buttons, drops, folder scans, a torrent
 * hand-off file and a timer-drained queue into new catalogue entries. Each test builds a real
 * CatalogueModel, a RecordingDesktop that records messages instead of showing them, a
 * MessageTable, and a callback that records which way in asked for a title search. The tests cover
 * hashing and sizes, duplicates and short files, ordering, one moviesAdded signal per batch, and
 * skipping of pipes. They also cover paths with line breaks and how TorrentHandOff splits its
 * items.
 */
#include "catalogue/Intake.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/TorrentHandOff.h"
#include "settings/MessageTable.h"
#include "support/QtPrinters.h"
#include "support/RecordingDesktop.h"
#include "support/TestFiles.h"

#include <QEventLoop>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Members are built in declaration order, so list, desktop and messages exist before intake takes
// references to them.
class IntakeTest : public testing::Test {
protected:
    // Only the last part of each path, so expectations can name files without the temporary
    // folder.
    QStringList fileNames() const {
        QStringList names;
        for (int row = 0; row < list.rowCount(); ++row)
            names.append(QFileInfo(list.entry(row).fileName).fileName());
        return names;
    }

    // The last search intake asked for came from who.
    void expectSearchAsked(Intake::AddedBy who) const {
        // Inside a void helper a failed ASSERT returns only from the helper; the back() below is
        // still never reached on an empty vector.
        ASSERT_FALSE(searchesAsked.empty());
        EXPECT_EQ(searchesAsked.back(), who);
    }

    TestFolder folder;
    CatalogueModel list;
    RecordingDesktop desktop;
    MessageTable messages;
    std::vector<Intake::AddedBy> searchesAsked;
    // Intake asks for a search through this callback; recording who asked lets tests tell window
    // actions from hand-offs.
    Intake intake{list, desktop, messages, [this](Intake::AddedBy who) {
                      searchesAsked.push_back(who);
                  }};
};

TEST_F(IntakeTest, AddFileMakesANewEntryFromTheMovie) {
    // A pattern file just over the minimum movie size, so it is large enough to be hashed and
    // added.
    const QString path =
        folder.writeFile(QStringLiteral("Tarn.mkv"), patternBytes(MinimumMovieSize + 1000, 1));
    // addFile returns 0 when it adds the movie.
    EXPECT_EQ(intake.addFile(path, false), 0);
    ASSERT_EQ(list.rowCount(), 1);
    const MovieEntry &entry = list.entry(0);
    EXPECT_EQ(entry.fileName, path);
    EXPECT_EQ(entry.state, MovieState::New);
    // The hash and MD5 are fixed results for this file's content, so any change to the hashing
    // shows here.
    EXPECT_EQ(entry.hash, QStringLiteral("B0176E74E0AD6D34"));
    EXPECT_EQ(entry.md5, QStringLiteral("d174d873f17afd3d4d3b26281d5778f6"));
    EXPECT_EQ(entry.size, MinimumMovieSize + 1000);
    EXPECT_LE(entry.added.secsTo(QDateTime::currentDateTime()), 5);
    // A new entry has never been checked.
    EXPECT_EQ(entry.lastCheck, neverDateTime());
    EXPECT_EQ(list.sizeText(0), QStringLiteral("10 MB"));
    // A new entry has no state text.
    EXPECT_EQ(list.stateText(0), QString());
    EXPECT_FALSE(intake.isAdding());
}

TEST_F(IntakeTest, DuplicatesAndShortFilesAreRefused) {
    const QString path = folder.movieFile(QStringLiteral("movie.avi"));
    const QString otherCase = folder.movieFile(QStringLiteral("MOVIE.avi"));
    // One byte under the minimum size.
    const QString tooShort = folder.sparseFile(QStringLiteral("short.avi"), MinimumMovieSize - 1);

    EXPECT_EQ(intake.addFile(path, false), 0);
    // The same path again returns -1 and leaves one message.
    EXPECT_EQ(intake.addFile(path, false), -1);
    // A name that differs only in letter case is still added, with the return value 1.
    EXPECT_EQ(intake.addFile(otherCase, false), 1);
    // The short file is refused without any message: only the duplicate speaks.
    EXPECT_EQ(intake.addFile(tooShort, false), -1);

    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(desktop.messages(),
              QStringList{QStringLiteral("File movie.avi It is on the list already")});
}

TEST_F(IntakeTest, NothingIsAddedWhileTheDuplicateMessageIsOpen) {
    RecordingDesktop modal;
    Intake guarded(list, modal, messages, [](Intake::AddedBy) {});
    const QString first = folder.movieFile(QStringLiteral("first.avi"));
    const QString second = folder.movieFile(QStringLiteral("second.avi"));
    ASSERT_EQ(guarded.addFile(first, false), 0);

    int addedMeanwhile = 0;
    // The block runs while the duplicate message opened by the add below is showing. Adds inside
    // are refused, the hand-off is queued, and a timer tick leaves the queue alone.
    modal.whileMessageIsOpen([&] {
        addedMeanwhile = guarded.addFile(second, false);
        guarded.queueHandOff(second);
        guarded.onNewFilesTimer();
    });
    // This duplicate add opens the message that runs the block above.
    EXPECT_EQ(guarded.addFile(first, false), -1);
    EXPECT_EQ(addedMeanwhile, -1);
    EXPECT_EQ(guarded.handOffQueue(), QStringList{second});

    // The next tick, with no message open, takes the queued path.
    guarded.onNewFilesTimer();
    EXPECT_EQ(fileNames(),
              QStringList({QStringLiteral("first.avi"), QStringLiteral("second.avi")}));
    EXPECT_TRUE(guarded.handOffQueue().isEmpty());
}

TEST_F(IntakeTest, HandOffQueueIsDrainedInOrderByItsTimer) {
    intake.queueHandOff(folder.movieFile(QStringLiteral("b.avi")));
    intake.queueHandOff(folder.movieFile(QStringLiteral("a.avi")));
    QEventLoop loop;
    // Three poll intervals give the queue timer time to take both paths.
    QTimer::singleShot(3 * Intake::HandOffPollInterval, &loop, &QEventLoop::quit);
    loop.exec();
    // Paths leave the queue in the order they entered, not by name.
    EXPECT_EQ(fileNames(), QStringList({QStringLiteral("b.avi"), QStringLiteral("a.avi")}));
    expectSearchAsked(Intake::AddedBy::HandOff);
}

TEST_F(IntakeTest, FolderScanFollowsTheExtensionOrderAndSkipsSubfolders) {
    const QString films = folder.makeFolder(QStringLiteral("films"));
    folder.movieFile(QStringLiteral("films/b.mkv"));
    folder.movieFile(QStringLiteral("films/a.avi"));
    folder.movieFile(QStringLiteral("films/Loud.AVI"));
    folder.movieFile(QStringLiteral("films/notes.txt"));
    folder.makeFolder(QStringLiteral("films/folder.avi"));
    folder.makeFolder(QStringLiteral("films/sub"));
    folder.movieFile(QStringLiteral("films/sub/c.avi"));

    // films holds a.avi, Loud.AVI and b.mkv as movies. notes.txt, the folder named folder.avi and
    // anything inside sub are not taken, so three rows result.
    intake.addPath(films);

    ASSERT_EQ(list.rowCount(), 3);
    // Upper-case .AVI counts as avi.
    EXPECT_EQ(fileNames().last(), QStringLiteral("b.mkv")); // every avi comes before any mkv
    EXPECT_EQ(intake.lastDirectory(), films);
    expectSearchAsked(Intake::AddedBy::HandOff);

    // Scanning again finds only duplicates: one message per movie.
    intake.scanFolder(films + QLatin1Char('/'));
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(desktop.messages().size(), 3);
}

TEST_F(IntakeTest, TheButtonsAndHandOffsAskForASearchEachInTheirName) {
    // At 5,000,000 bytes the file is refused, yet the dialog still asks for a search.
    intake.addChosenFiles({folder.sparseFile(QStringLiteral("small.avi"), 5'000'000)});
    EXPECT_EQ(list.rowCount(), 0);
    expectSearchAsked(Intake::AddedBy::Window);

    // A missing path adds nothing but still asks for a search as a hand-off.
    intake.addPath(folder.path(QStringLiteral("does-not-exist.avi")));
    EXPECT_EQ(list.rowCount(), 0);
    expectSearchAsked(Intake::AddedBy::HandOff);

    intake.setLastDirectory(folder.makeFolder(QStringLiteral("empty")));
    intake.addChosenFolder();
    expectSearchAsked(Intake::AddedBy::Window);
    // None of these refusals shows a message.
    EXPECT_TRUE(desktop.calls().isEmpty());
}

TEST_F(IntakeTest, DroppedPathsAreTakenLastFirst) {
    // The three paths are handed over in the order 1, 2, 3.
    intake.addDropped({folder.movieFile(QStringLiteral("1.avi")),
                       folder.movieFile(QStringLiteral("2.avi")),
                       folder.movieFile(QStringLiteral("3.avi"))});
    EXPECT_EQ(fileNames(), QStringList({QStringLiteral("3.avi"), QStringLiteral("2.avi"),
                                        QStringLiteral("1.avi")}));
}

TEST_F(IntakeTest, EachBatchThatAddsAnnouncesItselfOnce) {
    int announced = 0;
    QObject::connect(&intake, &Intake::moviesAdded, [&] { ++announced; });
    const QString first = folder.movieFile(QStringLiteral("a.avi"));
    const QString second = folder.movieFile(QStringLiteral("b.avi"));
    folder.makeFolder(QStringLiteral("films"));
    folder.movieFile(QStringLiteral("films/c.mkv"));
    folder.movieFile(QStringLiteral("films/d.avi"));

    // A drop, a folder, the files of a dialog, the hand-off queue, a single add: one each.
    const std::vector<std::pair<const char *, std::function<void()>>> batches{
        {"drop",
         [&] {
             intake.addDropped({first, second});
         }},
        {"folder",
         [&] {
             intake.addPath(folder.path(QStringLiteral("films")));
         }},
        {"dialog",
         [&] {
             intake.addChosenFiles({folder.movieFile(QStringLiteral("e.avi")),
                                    folder.movieFile(QStringLiteral("f.avi"))});
         }},
        {"queue",
         [&] {
             intake.queueHandOff(folder.movieFile(QStringLiteral("g.avi")));
             intake.queueHandOff(folder.movieFile(QStringLiteral("h.avi")));
             // One timer tick drains both queued paths as a single batch.
             intake.onNewFilesTimer();
         }},
        {"one",
         [&] {
             intake.addFile(folder.movieFile(QStringLiteral("i.avi")), false);
         }},
    };
    for (const auto &[name, batch] : batches) {
        announced = 0;
        batch();
        EXPECT_EQ(announced, 1) << name;
    }
    EXPECT_EQ(list.rowCount(), 9);

    // A batch that adds nothing is no news.
    announced = 0;
    // first is a duplicate by now and absent.avi does not exist, so nothing is added and no signal
    // is sent.
    intake.addDropped({first, folder.path(QStringLiteral("absent.avi"))});
    EXPECT_EQ(announced, 0);
}

TEST_F(IntakeTest, SubtitleTextOnlyLooksForItsMovie) {
    folder.movieFile(QStringLiteral("film.mkv"));
    // A subtitle text file makes intake look for a movie of the same base name. film.mkv exists,
    // so nothing is reported, and the movie is not added.
    intake.addPath(folder.writeFile(QStringLiteral("film.txt"), "subtitle"));
    EXPECT_TRUE(desktop.calls().isEmpty());

    // The upper-case TXT extension is treated as a subtitle too; without a matching movie, it
    // gives one message.
    intake.addPath(folder.writeFile(QStringLiteral("alone.TXT"), "subtitle"));
    EXPECT_EQ(desktop.messages(),
              QStringList{QStringLiteral("Movie matching the selected subtitles not found")});
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_TRUE(searchesAsked.empty());
}

TEST_F(IntakeTest, TorrentHandOffAddsThePreparedMovie) {
    // A torrent whose name ends in .at.torrent makes intake read at2.tmp from the same folder.
    const QString torrent = folder.writeFile(QStringLiteral("movie.at.torrent"), "d8:announce");
    // The items are h (hash), m (MD5), s (size) and p (path), split at bars and line breaks.
    folder.writeFile(QStringLiteral("at2.tmp"),
                     "h: 0123456789ABCDEF|m: d174d873f17afd3d4d3b26281d5778f6\r\n"
                     "s: 734003200\r\n\r\np: C:\\Torrents\\Tarn (2031).avi\r\n");
    intake.addPath(torrent);

    ASSERT_EQ(list.rowCount(), 1);
    const MovieEntry &entry = list.entry(0);
    // Only the file part of the Windows path is kept.
    EXPECT_EQ(entry.fileName, QStringLiteral("Tarn (2031).avi"));
    EXPECT_EQ(entry.hash, QStringLiteral("0123456789ABCDEF"));
    EXPECT_EQ(entry.md5, QStringLiteral("d174d873f17afd3d4d3b26281d5778f6"));
    EXPECT_EQ(entry.size, 734003200);
    // 734003200 bytes divided by 1048576 is exactly 700, shown as 700 MB.
    EXPECT_EQ(list.sizeText(0), QStringLiteral("700 MB"));
    expectSearchAsked(Intake::AddedBy::HandOff);
    EXPECT_TRUE(desktop.calls().isEmpty());
}

TEST_F(IntakeTest, TorrentHandOffFailures) {
    const QString torrent = folder.writeFile(QStringLiteral("x.at.torrent"), "d8:announce");

    // No at2.tmp: nothing at all happens.
    intake.addPath(torrent);
    EXPECT_TRUE(searchesAsked.empty());

    // Too few items: reported, and the torrent path itself is left alone.
    folder.writeFile(QStringLiteral("at2.tmp"), "h: 0123|m: abc|s: 1");
    intake.addPath(torrent);
    EXPECT_TRUE(searchesAsked.empty());

    // A size that is no number: reported, nothing added; the torrent path goes on to intake.
    folder.writeFile(QStringLiteral("at2.tmp"), "h: 0123|m: abc|s: 12x|p: /films/a.avi");
    intake.addPath(torrent);
    expectSearchAsked(Intake::AddedBy::HandOff);

    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(desktop.messages(),
              QStringList({QStringLiteral("List index out of bounds (3)"),
                           QStringLiteral("'12x' is not a valid integer value")}));
    EXPECT_FALSE(intake.isAdding());
}

// Nothing waits on a named pipe that looks like a movie: it is skipped like a file without a
// hash, whichever door it comes through.
TEST_F(IntakeTest, OnlyRegularFilesAreRead) {
    folder.makeFolder(QStringLiteral("films"));
    // A named pipe with a movie extension, which would block a reader waiting for a writer.
    const NamedPipe pipe(folder, QStringLiteral("films/pipe.avi"));
    folder.movieFile(QStringLiteral("films/real.avi"));
    folder.makeFolder(QStringLiteral("torrent"));
    const NamedPipe handOffFile(folder, QStringLiteral("torrent/at2.tmp"));

    IntakeValues values;
    // Hashing and MD5 both give nothing for a pipe.
    EXPECT_EQ(computeMovieHash(pipe.path(), true, values), QString());
    EXPECT_EQ(fileMd5(pipe.path()), std::nullopt);

    intake.addPath(pipe.path());
    EXPECT_EQ(list.rowCount(), 0);
    expectSearchAsked(Intake::AddedBy::HandOff);

    intake.addPath(folder.path(QStringLiteral("films")));
    EXPECT_EQ(fileNames(), QStringList{QStringLiteral("real.avi")});

    // A hand-off file that is a pipe counts as no hand-off file.
    intake.addPath(folder.path(QStringLiteral("torrent/x.at.torrent")));
    EXPECT_EQ(list.rowCount(), 1);

    // No reader stayed blocked on either pipe.
    EXPECT_FALSE(pipe.readerWasStuck());
    EXPECT_FALSE(handOffFile.readerWasStuck());
    EXPECT_TRUE(desktop.calls().isEmpty());
}

// movies.dat keeps one value a line: a path with a line break would be stored as another path.
TEST_F(IntakeTest, APathWithALineBreakIsRefusedWithANote) {
    // A line feed, a carriage return, and both together.
    for (const QString &name : {QStringLiteral("two\nlines.avi"), QStringLiteral("carriage\r.avi"),
                                QStringLiteral("both\r\n.avi")}) {
        desktop.clear();
        const QString path = folder.movieFile(name);
        EXPECT_EQ(intake.addFile(path, false), -1);
        ASSERT_EQ(desktop.messages().size(), 1);
        // The note begins with the refused path and mentions the line break.
        EXPECT_TRUE(desktop.messages().first().startsWith(path));
        EXPECT_TRUE(desktop.messages().first().contains(QStringLiteral("line break")));
    }

    // A folder with a line break in its name gets one note, not one for each movie.
    const QString films = folder.makeFolder(QStringLiteral("new\nfilms"));
    folder.movieFile(QStringLiteral("new\nfilms/a.avi"));
    folder.movieFile(QStringLiteral("new\nfilms/b.avi"));
    desktop.clear();
    intake.addPath(films);
    EXPECT_EQ(desktop.messages().size(), 1);
    EXPECT_EQ(list.rowCount(), 0);
    // canKeepPath is static, so callers can check a path before any intake.
    EXPECT_FALSE(Intake::canKeepPath(films));
    EXPECT_TRUE(Intake::canKeepPath(QStringLiteral("/films/Ordinary name.avi")));
}

TEST(TorrentHandOff, SplitsItemsAtBarsAndLineBreaksOutsideQuotes) {
    const struct {
        const char *text;
        QStringList items;
    } cases[] = {
        {"a|b|c", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"||a\r\n\r\nb\n|", {QStringLiteral("a"), QStringLiteral("b")}},
        {"p: \"x|y\r\nz\"|q", {QStringLiteral("p: \"x|y\r\nz\""), QStringLiteral("q")}},
        {"p: 'it\"s|x'|q", {QStringLiteral("p: 'it\"s|x'"), QStringLiteral("q")}},
        {"a b c", {QStringLiteral("a b c")}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TorrentHandOff::splitItems(QLatin1String(c.text)), c.items) << c.text;
}

} // namespace
