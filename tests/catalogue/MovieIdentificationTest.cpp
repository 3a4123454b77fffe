/*
 * Checks the movie identity helpers: computeMovieHash, which returns a hash string and fills
 * IntakeValues with the byte count as text and, when asked, an MD5; sizeText, which gives the
 * human-readable size; and fileSizeOf and fileMd5. Files come from TestFolder, either as sparse
 * files of zeros or as patternBytes, and the expected values are fixed constants. A parameterised
 * suite appends twelve-byte trailers to a movie and compares its hash with that of a copy written
 * without the bytes the case says to ignore.
 */
#include "catalogue/MovieIdentification.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

// Expected values below come from an independent script over the same byte streams.

TEST(computeMovieHash, SizeThresholdAndZeroFile) {
    TestFolder folder;
    IntakeValues intake;
    // A file of exactly MinimumMovieSize is accepted, and sizeText then holds its byte count in
    // decimal.
    EXPECT_EQ(computeMovieHash(folder.sparseFile(QStringLiteral("zero.avi"), MinimumMovieSize),
                               true, intake),
              QStringLiteral("0000000000A00000"));
    EXPECT_EQ(intake.sizeText, QStringLiteral("10485760"));
    EXPECT_EQ(intake.md5, QStringLiteral("f1c9645dbc14efddc7d8a322685f26eb"));

    // The sentinel values show that a failure writes nothing. A file one byte under the minimum
    // and a missing file both return an empty string and leave intake as it was.
    IntakeValues untouched{QStringLiteral("1"), QStringLiteral("m"), QStringLiteral("h")};
    const QString shortFile = folder.sparseFile(QStringLiteral("short.avi"), MinimumMovieSize - 1);
    EXPECT_EQ(computeMovieHash(shortFile, true, untouched), QString());
    EXPECT_EQ(computeMovieHash(folder.path(QStringLiteral("absent.avi")), true, untouched),
              QString());
    EXPECT_EQ(untouched.sizeText, QStringLiteral("1"));
    EXPECT_EQ(untouched.md5, QStringLiteral("m"));
}

TEST(computeMovieHash, PatternFileHashAndPrefixMd5) {
    TestFolder folder;
    const QString movie =
        folder.writeFile(QStringLiteral("a.mkv"), patternBytes(MinimumMovieSize + 1000, 1));
    IntakeValues intake;
    EXPECT_EQ(computeMovieHash(movie, true, intake), QStringLiteral("B0176E74E0AD6D34"));
    EXPECT_EQ(intake.md5, QStringLiteral("d174d873f17afd3d4d3b26281d5778f6"));
    EXPECT_EQ(intake.sizeText, QStringLiteral("10486760"));

    // Without the MD5 flag the previous digest stays.
    intake.md5 = QStringLiteral("previous");
    // With the MD5 flag off, the hash is unchanged and only the digest field is skipped.
    EXPECT_EQ(computeMovieHash(movie, false, intake), QStringLiteral("B0176E74E0AD6D34"));
    EXPECT_EQ(intake.md5, QStringLiteral("previous"));
}

TEST(computeMovieHash, FileAboveFourGiB) {
    TestFolder folder;
    // The size is 4 GiB plus 12345 bytes, so sizeText 4294979641 shows the byte count does not
    // wrap at 32 bits. Only the first and last HashBlockSize bytes carry data, and the rest stays
    // sparse.
    const qint64 size = 4LL * 1024 * 1024 * 1024 + 12345;
    folder.sparseFile(QStringLiteral("big.mkv"), size);
    folder.writeAt(QStringLiteral("big.mkv"), 0, patternBytes(HashBlockSize, 3));
    const QString movie = folder.writeAt(QStringLiteral("big.mkv"), size - HashBlockSize,
                                         patternBytes(HashBlockSize, 4));
    IntakeValues intake;
    EXPECT_EQ(computeMovieHash(movie, false, intake), QStringLiteral("DB67422A479A08A8"));
    EXPECT_EQ(intake.sizeText, QStringLiteral("4294979641"));
    EXPECT_EQ(fileSizeOf(movie), size);
}

// One trailer case: the exact twelve bytes to append, and how many bytes at the end the hash
// should leave out.
struct TrailerCase {
    const char *lastTwelveBytes;
    qint64 ignored; // bytes at the end left out of the hash; -1: no hash at all
};

// gtest prints parameters through this. Percent-encoding keeps NUL bytes from cutting the text
// short.
void PrintTo(const TrailerCase &c, std::ostream *out) {
    *out << QByteArray(c.lastTwelveBytes, 12).toPercentEncoding().constData();
}

class Trailer : public testing::TestWithParam<TrailerCase> {};

TEST_P(Trailer, IsLeftOutOfSizeAndLastBlock) {
    TestFolder folder;
    const QByteArray body = patternBytes(MinimumMovieSize + 5000, 2);
    // The trailer goes after a body of MinimumMovieSize + 5000 bytes, so whole has 10490772 bytes.
    const QByteArray whole = body + QByteArray(GetParam().lastTwelveBytes, 12);
    IntakeValues intake;
    const QString hash =
        computeMovieHash(folder.writeFile(QStringLiteral("t.avi"), whole), true, intake);
    if (GetParam().ignored < 0) {
        EXPECT_EQ(hash, QString());
        return;
    }
    // The same movie written without the ignored bytes hashes alike.
    const QString cut =
        folder.writeFile(QStringLiteral("cut.avi"), whole.chopped(GetParam().ignored));
    IntakeValues reference;
    EXPECT_EQ(hash, computeMovieHash(cut, true, reference));
    EXPECT_EQ(intake.sizeText, QString::number(whole.size() - GetParam().ignored));
}

// The cases vary the six leading characters and the letter case of the trailing text. Each case
// fixes its expected count, and -1 marks a trailer that makes the whole hash fail.
INSTANTIATE_TEST_SUITE_P(
    computeMovieHash, Trailer,
    testing::Values(TrailerCase{"000400ALLCon", 1024}, TrailerCase{"000400ALLCoX", 1024},
                    TrailerCase{"000000ALLCon", 0}, TrailerCase{"4\0\0\0\0\0ALLCon", 4},
                    TrailerCase{"0012aBALLCon", 0x12ab}, TrailerCase{"000400allcon", 0},
                    TrailerCase{"zzzzzzALLCon", -1}, TrailerCase{"\0\0\0\0\0\0ALLCon", -1},
                    TrailerCase{"ffffffALLCon", 0}));

// A fixed value for one trailer case catches an error in which the full file and the cut file
// would hash wrongly in the same way.
TEST(computeMovieHash, TrailerOfOneKiBMatchesIndependentValue) {
    TestFolder folder;
    const QByteArray whole = patternBytes(MinimumMovieSize + 5000, 2) + "000400ALLCon";
    IntakeValues intake;
    EXPECT_EQ(computeMovieHash(folder.writeFile(QStringLiteral("t.avi"), whole), true, intake),
              QStringLiteral("26E7D71EE62795AE"));
    EXPECT_EQ(intake.sizeText, QStringLiteral("10489748"));
}

TEST(sizeText, ThresholdsAndDecimalSeparator) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const struct {
        qint64 size;
        const char *english;
        const char *german;
    } cases[] = {
        {10'485'760, "10 MB", "10 MB"},
        {858'993'459, "819 MB", "819 MB"},
        {858'993'460, "0.80 GB", "0,80 GB"},
        {1'610'612'736, "1.50 GB", "1,50 GB"},
        {5'000'000'000'000, "4656.61 GB", "4656,61 GB"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sizeText(c.size, english), QLatin1String(c.english)) << c.size;
        EXPECT_EQ(sizeText(c.size, german), QLatin1String(c.german)) << c.size;
    }
}

// "The quick brown fox" is 19 bytes. fileSizeOf gives 0 for a missing path and for a folder, while
// fileMd5 gives nullopt for a missing path.
TEST(FileHelpers, SizeAndWholeFileMd5) {
    TestFolder folder;
    const QString file = folder.writeFile(QStringLiteral("f.bin"), "The quick brown fox");
    EXPECT_EQ(fileSizeOf(file), 19);
    EXPECT_EQ(fileSizeOf(folder.path(QStringLiteral("none"))), 0);
    EXPECT_EQ(fileSizeOf(folder.makeFolder(QStringLiteral("dir"))), 0);
    EXPECT_EQ(fileMd5(file), QStringLiteral("a2004f37730b9445670a738fa0fc9ee5"));
    EXPECT_EQ(fileMd5(folder.path(QStringLiteral("none"))), std::nullopt);
}

} // namespace
