#include "platform/StagedFile.h"
#include "platform/Waiting.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// A disk whose sync waits until the test lets it go. A fault that never lets it go fails the
// test instead of hanging it: the sync gives up after a generous while.
class HeldSync {
public:
    HeldSync() {
        // The worker may outlive this object (a quit that stopped waiting): it shares the flag.
        setStagedFileSyncForTests([released = released](int) {
            for (int i = 0; i < 6000 && !*released; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return *released ? 0 : -1;
        });
    }
    ~HeldSync() {
        release();
        setStagedFileSyncForTests({});
        Waiting::setQuitting(false);
    }
    void release() { *released = true; }

private:
    std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);
};

QStringList entries(const TestFolder &folder) {
    return QDir(folder.path(QString()))
        .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// While the data goes to the disk the event loop keeps running, and the target shows nothing
// new until the data is there.
TEST(StagedFile, EventsRunWhileTheSyncIsPending) {
    TestFolder folder;
    const QString target = folder.writeFile(QStringLiteral("Movie.srt"), "old");
    StagedFile staged(folder.path(QString()) + u'/');
    ASSERT_TRUE(staged.isOpen());
    ASSERT_EQ(staged.file().write("new"), 3);

    HeldSync disk;
    bool timerRan = false;
    QByteArray seenMeanwhile;
    QTimer::singleShot(0, [&] {
        timerRan = true;
        seenMeanwhile = folder.readFile(QStringLiteral("Movie.srt"));
        disk.release();
    });
    EXPECT_TRUE(syncStagedFiles({&staged}));
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(seenMeanwhile, QByteArray("old"));

    ASSERT_TRUE(staged.putInPlace(target));
    EXPECT_EQ(folder.readFile(QStringLiteral("Movie.srt")), QByteArray("new"));
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("Movie.srt")});
}

// A sync that fails, or one still pending when a quitting program stops waiting, puts nothing in
// place and leaves no part of the new file behind.
TEST(StagedFile, SyncNotDoneLeavesTheOldFileWhole) {
    const struct {
        const char *what;
        bool quit;
    } cases[] = {{"the disk reports an error", false}, {"the program quits", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder;
        folder.writeFile(QStringLiteral("Movie.srt"), "old");
        {
            auto staged = std::make_unique<StagedFile>(folder.path(QString()) + u'/');
            ASSERT_EQ(staged->file().write("half"), 4);
            HeldSync disk;
            if (c.quit)
                QTimer::singleShot(0, [] { Waiting::setQuitting(true); });
            else
                setStagedFileSyncForTests([](int) { return -1; });
            EXPECT_FALSE(syncStagedFiles({staged.get()}));
        }
        EXPECT_EQ(entries(folder), QStringList{QStringLiteral("Movie.srt")});
        EXPECT_EQ(folder.readFile(QStringLiteral("Movie.srt")), QByteArray("old"));
    }
}

// A quit while the sync is pending waits for it: the file that reached the disk goes in place.
TEST(StagedFile, QuittingWaitsForAPendingSync) {
    TestFolder folder;
    StagedFile staged(folder.path(QString()) + u'/');
    ASSERT_EQ(staged.file().write("whole"), 5);
    HeldSync disk;
    QTimer::singleShot(0, [&] {
        Waiting::setQuitting(true);
        disk.release();
    });
    EXPECT_TRUE(syncStagedFiles({&staged}));
    EXPECT_TRUE(staged.putInPlace(folder.path(QStringLiteral("Movie.srt"))));
    EXPECT_EQ(folder.readFile(QStringLiteral("Movie.srt")), QByteArray("whole"));
}

// The new file gets the permissions of any new file of the user, not a private temporary's.
TEST(StagedFile, PlacedFileHasTheUsualPermissions) {
    TestFolder folder;
    const QString plain = folder.writeFile(QStringLiteral("plain.srt"), "x");
    StagedFile staged(folder.path(QString()) + u'/');
    ASSERT_TRUE(syncStagedFiles({&staged}));
    ASSERT_TRUE(staged.putInPlace(folder.path(QStringLiteral("Movie.srt"))));
    EXPECT_EQ(QFile::permissions(folder.path(QStringLiteral("Movie.srt"))),
              QFile::permissions(plain));
}

} // namespace
