#include "retrieval/PlacedSubtitles.h"
#include "platform/StagedFile.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

QByteArray md5Of(const QByteArray &data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

// The record stays small whatever it holds: damaged lines are dropped, the oldest records
// give way, and a path recorded again keeps only its newest line.
TEST(PlacedSubtitles, RecordStaysBoundedAndReadable) {
    TestFolder folder;
    const QString file = folder.path(QStringLiteral("placed-subtitles"));
    QByteArray text = "not a record\n" + md5Of("x") + " relative/path.srt\n" + "zz " +
                      "/films/a.srt\n" + QByteArray(40, 'f') + " /films/b.srt\n";
    for (size_t i = 0; i < PlacedSubtitles::MaxRecords + 5; ++i)
        text += md5Of(QByteArray::number(i)) + " /films/" + QByteArray::number(i) + ".srt\n";
    folder.writeFile(QStringLiteral("placed-subtitles"), text);
    const QString line = folder.writeFile(QStringLiteral("Line\nBreak.srt"), "mine");

    const auto staged = PlacedSubtitles(file).stageWith(line, md5Of("mine"));
    ASSERT_TRUE(staged);
    ASSERT_TRUE(syncStagedFiles({staged.get()}));
    ASSERT_TRUE(staged->putInPlace(file));

    const QList<QByteArray> lines = folder.readFile(QStringLiteral("placed-subtitles")).split('\n');
    ASSERT_EQ(lines.size(), qsizetype(PlacedSubtitles::MaxRecords) + 1); // the last one is empty
    EXPECT_EQ(lines.first(), md5Of("6") + " /films/6.srt");
    const PlacedSubtitles reread(file);
    EXPECT_TRUE(reread.isOurs(line));
    folder.writeFile(QStringLiteral("Line\nBreak.srt"), "changed");
    EXPECT_FALSE(reread.isOurs(line));
}

} // namespace
