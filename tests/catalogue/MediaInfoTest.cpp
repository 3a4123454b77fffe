/*
 * Checks that MediaInfoLibrary::readMediaInfo fills a MovieEntry's running time and frame size, in
 * three cases: real videos made by ffmpeg, files with no video, and a library name that cannot be
 * loaded. Each case sets only fileName, calls readMediaInfo with a RecordingDesktop, and then
 * compares the length and resolution fields and what the desktop recorded.
 */
#include "catalogue/MediaInfoLibrary.h"
#include "support/QtPrinters.h"
#include "support/RecordingDesktop.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// A real two-second 320x240 video made with ffmpeg.
QString makeVideo(const QString &path) {
    // Runs ffmpeg from PATH to encode a 10 fps lavfi test pattern as MPEG-4, and -y overwrites an
    // earlier file. The path is returned even if ffmpeg fails, because the EXPECTs only record the
    // failure and the test goes on.
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc=duration=2:size=320x240:rate=10"), QStringLiteral("-c:v"),
                  QStringLiteral("mpeg4"), path});
    EXPECT_TRUE(ffmpeg.waitForFinished(60000)) << "ffmpeg did not finish";
    EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    return path;
}

TEST(readMediaInfo, RunningTimeAndFrameSizeOfARealVideo) {
    TestFolder folder;
    RecordingDesktop desktop;
    MediaInfoLibrary library;
    // The second name has Polish and other non-ASCII letters, so the path must reach the library
    // intact.
    for (const QString &name : {QStringLiteral("clip.avi"), QStringLiteral("Zażółć ĝeśl.avi")}) {
        MovieEntry entry;
        entry.fileName = makeVideo(folder.path(name));
        library.readMediaInfo(entry, desktop);
        EXPECT_EQ(entry.length, QStringLiteral("00:00:02")) << name.toStdString();
        EXPECT_EQ(entry.resolution, QStringLiteral("320x240")) << name.toStdString();
    }
    // A successful read must not call the desktop at all, not even once for the two files.
    EXPECT_TRUE(desktop.calls().isEmpty());
}

TEST(readMediaInfo, FileWithoutVideoGetsAnEmptyFrameSize) {
    TestFolder folder;
    RecordingDesktop desktop;
    MediaInfoLibrary library;
    // Covers a file that exists but is not a movie and a path that does not exist, and expects the
    // same outcome for both.
    for (const QString &path : {folder.writeFile(QStringLiteral("notes.avi"), "not a movie"),
                                folder.path(QStringLiteral("absent.avi"))}) {
        MovieEntry entry;
        entry.fileName = path;
        library.readMediaInfo(entry, desktop);
        // The resolution is a lone "x" with no number on either side, while length stays empty.
        EXPECT_EQ(entry.resolution, QStringLiteral("x"));
        EXPECT_EQ(entry.length, QString());
    }
}

TEST(readMediaInfo, MissingLibraryIsReportedEachTimeAndChangesNothing) {
    RecordingDesktop desktop;
    // Loading fails on every call. The test calls twice, expects two messages, and expects the
    // entry to stay untouched.
    MediaInfoLibrary library(QStringLiteral("libmediainfo-not-installed.so.0"));
    MovieEntry entry;
    entry.fileName = QStringLiteral("/nowhere/movie.avi");
    library.readMediaInfo(entry, desktop);
    library.readMediaInfo(entry, desktop);
    EXPECT_EQ(desktop.messages(), QStringList({QStringLiteral("ERROR -> MediaInfo"),
                                               QStringLiteral("ERROR -> MediaInfo")}));
    EXPECT_EQ(entry.resolution, QString());
    EXPECT_EQ(entry.length, QString());
}

} // namespace
