#include "catalogue/MediaInfoLibrary.h"
#include "platform/RecordingDesktop.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// A real two-second 320x240 video made with ffmpeg.
QString makeVideo(const QString &path) {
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

TEST(ReadMediaInfo, RunningTimeAndFrameSizeOfARealVideo) {
    TestFolder folder;
    RecordingDesktop desktop;
    MediaInfoLibrary library;
    for (const QString &name : {QStringLiteral("clip.avi"), QStringLiteral("Zażółć ĝeśl.avi")}) {
        TOneFile entry;
        entry.FileName = makeVideo(folder.path(name));
        library.ReadMediaInfo(entry, desktop);
        EXPECT_EQ(entry.Length, QStringLiteral("00:00:02")) << name.toStdString();
        EXPECT_EQ(entry.Resolution, QStringLiteral("320x240")) << name.toStdString();
    }
    EXPECT_TRUE(desktop.calls().isEmpty());
}

TEST(ReadMediaInfo, FileWithoutVideoGetsAnEmptyFrameSize) {
    TestFolder folder;
    RecordingDesktop desktop;
    MediaInfoLibrary library;
    for (const QString &path : {folder.writeFile(QStringLiteral("notes.avi"), "not a movie"),
                                folder.path(QStringLiteral("absent.avi"))}) {
        TOneFile entry;
        entry.FileName = path;
        library.ReadMediaInfo(entry, desktop);
        EXPECT_EQ(entry.Resolution, QStringLiteral("x"));
        EXPECT_EQ(entry.Length, QString());
    }
}

TEST(ReadMediaInfo, MissingLibraryIsReportedEachTimeAndChangesNothing) {
    RecordingDesktop desktop;
    MediaInfoLibrary library(QStringLiteral("libmediainfo-not-installed.so.0"));
    TOneFile entry;
    entry.FileName = QStringLiteral("/nowhere/movie.avi");
    library.ReadMediaInfo(entry, desktop);
    library.ReadMediaInfo(entry, desktop);
    EXPECT_EQ(desktop.messages(), QStringList({QStringLiteral("ERROR -> MediaInfo"),
                                               QStringLiteral("ERROR -> MediaInfo")}));
    EXPECT_EQ(entry.Resolution, QString());
    EXPECT_EQ(entry.Length, QString());
}

} // namespace
