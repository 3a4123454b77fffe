// The IMDb number names a cover cache file: only digits may ever get in, and only digits name a
// file.
#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueModel.h"
#include "support/QtPrinters.h"
#include "support/RecordingDesktop.h"
#include "support/TestFiles.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Each text, whether it is an IMDb number.
const std::pair<const char16_t *, bool> Numbers[] = {
    {u"0529316", true},
    {u"0", true},
    {u"1234567890", true},   // ten digits
    {u"12345678901", false}, // eleven
    {u"", false},
    {u"tt0529316", false},
    {u"../../x", false},
    {u"..", false},
    {u"12/34", false},
    {u"0529316 ", false},
    {u" 0529316", false},
    {u"-1", false},
    {u"\u0661\u0662\u0663", false}, // Arabic-Indic digits are digits, but not ours
    {u"\uff11\uff12", false},       // full-width digits
};

TEST(ImdbNumber, OnlyAsciiDigitsCountAndOnlyTheyNameACacheFile) {
    MovieEntry entry;
    for (const auto &[text, isNumber] : Numbers) {
        const QString number = QString::fromUtf16(text);
        EXPECT_EQ(isImdbNumber(number), isNumber) << number.toStdString();
        EXPECT_EQ(imdbNumberOrEmpty(number), isNumber ? number : QString()) << number.toStdString();
        entry.imdb = number;
        EXPECT_EQ(coverCachePath(QStringLiteral("/run/user/7/tessmark/"), entry),
                  isNumber ? QStringLiteral("/run/user/7/tessmark/") + number + u".jpg" : QString())
            << number.toStdString();
    }
    // Without a real folder no name is built, not even from a number.
    entry.imdb = QStringLiteral("0529316");
    EXPECT_EQ(coverCachePath(QString(), entry), QString());
}

// A movies.dat that names covers outside the folder: the numbers are dropped at load, and
// "Remove Downloaded" deletes nothing outside the cover folder (nor a file named ".jpg").
TEST(ImdbNumber, CatalogueFileCannotNameFilesOutsideTheCoverFolder) {
    TestFolder folder;
    const QString covers = folder.makeFolder(QStringLiteral("covers")) + QLatin1Char('/');
    folder.writeFile(QStringLiteral("victim.jpg"), "someone's picture");
    folder.writeFile(QStringLiteral("covers/.jpg"), "not a cover");
    folder.writeFile(QStringLiteral("covers/0385906.jpg"), "cover");
    const QString movie = folder.writeFile(QStringLiteral("m.avi"), "x");
    QByteArray text = "[movies]\ncount=2\n";
    const char *const imdbs[] = {"../victim", "", "0385906"};
    for (int i = 0; i < 3; ++i)
        text += "[movie" + QByteArray::number(i) + "]\nfilename=" + movie.toUtf8() + "\nsize=1\n" +
                "state=2\nimdb=" + imdbs[i] + "\n";
    folder.writeFile(QStringLiteral("movies.dat"), text);

    CatalogueModel list;
    (void)readCatalogueFile(list, folder.path(QStringLiteral("movies.dat")));
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.entry(0).imdb, QString());
    EXPECT_EQ(list.entry(2).imdb, QStringLiteral("0385906"));

    EXPECT_EQ(list.removeDownloaded(covers), 3);
    EXPECT_EQ(folder.readFile(QStringLiteral("victim.jpg")), "someone's picture");
    EXPECT_TRUE(QFile::exists(folder.path(QStringLiteral("covers/.jpg"))));
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("covers/0385906.jpg"))));
}

} // namespace
