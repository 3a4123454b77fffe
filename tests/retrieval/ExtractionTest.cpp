#include "platform/StagedFile.h"
#include "retrieval/SubtitleExtraction.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <vector>
#include <zip.h>

namespace {

constexpr qsizetype SizeCap = 32 * 1024 * 1024;

const QString MovieFolder = QStringLiteral("shelf/movies/");
const QString MovieName = QStringLiteral("shelf/movies/Movie.avi");
const QString PackageName = QStringLiteral("package.zip");

struct Entry {
    QByteArray name; // as stored in the archive; a trailing "/" makes a folder entry
    QByteArray data;
    QDateTime time = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 8));
};

// Builds a package with libzip's writing side, the entries in the order given.
void writePackage(const QString &path, const std::vector<Entry> &entries, zip_int32_t method) {
    int error = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << "zip_open error " << error;
    for (const Entry &entry : entries) {
        zip_int64_t index = -1;
        if (entry.name.endsWith('/')) {
            index = zip_dir_add(archive, entry.name.constData(), ZIP_FL_ENC_GUESS);
        } else {
            zip_source_t *source = zip_source_buffer(
                archive, entry.data.constData(), static_cast<zip_uint64_t>(entry.data.size()), 0);
            ASSERT_NE(source, nullptr);
            index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_GUESS);
            if (index < 0)
                zip_source_free(source);
        }
        ASSERT_GE(index, 0) << entry.name.constData() << ": " << zip_strerror(archive);
        const auto at = static_cast<zip_uint64_t>(index);
        ASSERT_EQ(zip_set_file_compression(archive, at, method, 0), 0);
        ASSERT_EQ(zip_file_set_mtime(archive, at, entry.time.toSecsSinceEpoch(), 0), 0);
    }
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// Damage done to the first entry after the package is written.
enum class Damage {
    None,
    // A byte in the middle of the data flipped; with stored entries only the CRC, checked
    // after the last byte, can notice.
    FlipData,
    // The uncompressed size in both headers says 100 bytes, whatever the data holds.
    UnderstateSize,
};

void damageFirstEntry(const QString &path, Damage damage) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Local header at 0; the directory's offset is in the end record (no archive comment).
    ASSERT_TRUE(bytes.startsWith("PK\3\4"));
    const qsizetype end = bytes.size() - 22;
    ASSERT_EQ(bytes.mid(end, 4), QByteArray("PK\5\6"));
    const auto directory = qsizetype(qFromLittleEndian<quint32>(bytes.constData() + end + 16));
    ASSERT_EQ(bytes.mid(directory, 4), QByteArray("PK\1\2"));
    if (damage == Damage::FlipData) {
        const qsizetype data = 30 + qFromLittleEndian<quint16>(bytes.constData() + 26) +
                               qFromLittleEndian<quint16>(bytes.constData() + 28);
        const auto length = qsizetype(qFromLittleEndian<quint32>(bytes.constData() + 18));
        bytes[data + length / 2] = static_cast<char>(bytes[data + length / 2] ^ 0x5A);
    } else if (damage == Damage::UnderstateSize) {
        qToLittleEndian<quint32>(100, bytes.data() + 22);
        qToLittleEndian<quint32>(100, bytes.data() + directory + 24);
    }
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Everything under the test folder, hidden files and links included, so that a stray
// temporary file or a file written outside the movie's folder shows.
QStringList tree(const TestFolder &folder) {
    const QDir root(folder.path(QString()));
    QStringList found;
    QDirIterator it(root.path(),
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << root.relativeFilePath(it.next());
    found.sort();
    return found;
}

QStringList treeWith(const std::map<QString, QByteArray> &movieFolderFiles, bool package) {
    QStringList expected{QStringLiteral("shelf"), MovieFolder.chopped(1), MovieName};
    if (package)
        expected << PackageName;
    for (const auto &[name, data] : movieFolderFiles)
        expected << MovieFolder + name;
    expected.sort();
    return expected;
}

using Files = std::map<QString, QByteArray>;

struct PackageCase {
    const char *name;
    std::vector<Entry> entries;
    Files before; // in the movie's folder beside the movie
    bool placed;
    Files after;
    Damage damage = Damage::None;
};

void PrintTo(const PackageCase &c, std::ostream *out) {
    *out << c.name;
}

const QByteArray Subtitle = "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n";

// Small subtitle entries of distinct names, count of them.
std::vector<Entry> numbered(int count) {
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({QStringLiteral("Part-%1.srt").arg(i, 2, 10, QLatin1Char('0')).toUtf8(),
                           QByteArray::number(i)});
    return entries;
}

Files filesOf(const std::vector<Entry> &entries) {
    Files files;
    for (const Entry &entry : entries)
        files[QString::fromUtf8(entry.name)] = entry.data;
    return files;
}

const QByteArray HalfTheTotal(PackageLimits::MaxWritten / 2, '\0');

std::vector<PackageCase> packageCases() {
    return {
        {"OnlyTheSubtitleOfTwo",
         {{"Movie.srt", Subtitle}, {"Movie.nfo", "info"}},
         {},
         true,
         {{QStringLiteral("Movie.srt"), Subtitle}}},
        {"NoSubtitleLeavesFolderAlone",
         {{"Subs/", {}}, {"Movie.nfo", "info"}, {"cover.jpg", "jpeg"}, {"srt", "no dot"}},
         {{QStringLiteral("Movie.srt"), "mine"}},
         false,
         {{QStringLiteral("Movie.srt"), "mine"}}},
        // The extension from the last ".", lower-cased, found anywhere in
        // ".txt.sub.srt.ssa.smi.ass".
        {"ExtensionRule",
         {{"Part1.SRT", "a"},
          {"readme.txt", "b"},
          {"c.s", "c"},
          {"d.Ss", "d"},
          {"e.xt", "e"},
          {"f.srtx", "f"},
          {"g.idx", "g"}},
         {},
         true,
         {{QStringLiteral("Part1.SRT"), "a"},
          {QStringLiteral("readme.txt"), "b"},
          {QStringLiteral("c.s"), "c"},
          {QStringLiteral("d.Ss"), "d"}}},
        {"ArchiveFoldersAreDropped",
         {{"CD1/", {}}, {"CD1/a.srt", "a"}, {"CD2\\b.srt", "b"}, {"/abs/c.srt", "c"}},
         {},
         true,
         {{QStringLiteral("a.srt"), "a"},
          {QStringLiteral("b.srt"), "b"},
          {QStringLiteral("c.srt"), "c"}}},
        {"LaterEntryOfSameNameWins",
         {{"CD1/Movie.srt", "first"}, {"CD2/Movie.srt", "second"}},
         {},
         true,
         {{QStringLiteral("Movie.srt"), "second"}}},
        {"ExistingSubtitleReplaced",
         {{"Movie.srt", Subtitle}},
         {{QStringLiteral("Movie.srt"), "old"}},
         true,
         {{QStringLiteral("Movie.srt"), Subtitle}}},
        // Flagged UTF-8, and CP437 without the flag ("\x84" is "ä").
        {"NamesInEitherEncoding",
         {{"Amélie.srt", "a"}, {"Fr\x84nk.srt", "b"}},
         {},
         true,
         {{QStringLiteral("Amélie.srt"), "a"}, {QStringLiteral("Fränk.srt"), "b"}}},
        // "." and ".." have the extension ".", which is in the list. Tab, line feed and DEL are
        // the control characters that survive libzip's name decoding; it reads the others as
        // CP437 glyphs ("\x07" becomes "•").
        {"NamesThatCouldLeaveTheFolder",
         {{"", "0"},
          {"..", "1"},
          {".", "2"},
          {"sub/..", "3"},
          {"sub/.", "4"},
          {"../evil.srt", "5"},
          {"..\\..\\win.srt", "6"},
          {"tab\t.srt", "7"},
          {"line\n.srt", "8"},
          {"del\x7F.srt", "9"}},
         {},
         true,
         {{QStringLiteral("evil.srt"), "5"}, {QStringLiteral("win.srt"), "6"}}},
        // Zeros deflate to almost nothing; the oversized entry must not replace the old file.
        {"OversizedEntrySkipped",
         {{"Big.srt", QByteArray(SizeCap + 1, '\0')}, {"Small.srt", "ok"}},
         {{QStringLiteral("Big.srt"), "old"}},
         true,
         {{QStringLiteral("Big.srt"), "old"}, {QStringLiteral("Small.srt"), "ok"}}},
        {"SizeHeaderThatLiesStillCapped",
         {{"Liar.srt", QByteArray(SizeCap + 1024 * 1024, '\0')}, {"Fine.srt", "ok"}},
         {},
         true,
         {{QStringLiteral("Fine.srt"), "ok"}},
         Damage::UnderstateSize},
        // A package past a limit is refused whole: none of its subtitles is placed.
        {"AsManySubtitleFilesAsAllowed",
         numbered(PackageLimits::MaxSubtitleFiles),
         {},
         true,
         filesOf(numbered(PackageLimits::MaxSubtitleFiles))},
        {"OneSubtitleFileTooMany",
         numbered(PackageLimits::MaxSubtitleFiles + 1),
         {{QStringLiteral("Part-00.srt"), "mine"}},
         false,
         {{QStringLiteral("Part-00.srt"), "mine"}}},
        {"AsManyBytesAsAllowed",
         {{"A.srt", HalfTheTotal}, {"B.srt", HalfTheTotal}},
         {},
         true,
         {{QStringLiteral("A.srt"), HalfTheTotal}, {QStringLiteral("B.srt"), HalfTheTotal}}},
        {"OneByteTooMany",
         {{"A.srt", HalfTheTotal}, {"B.srt", HalfTheTotal}, {"C.srt", "x"}},
         {{QStringLiteral("A.srt"), "mine"}},
         false,
         {{QStringLiteral("A.srt"), "mine"}}},
        {"CorruptEntryKeepsOldFile",
         {{"Movie.srt", patternBytes(5000, 11)}},
         {{QStringLiteral("Movie.srt"), "good"}},
         false,
         {{QStringLiteral("Movie.srt"), "good"}},
         Damage::FlipData},
    };
}

class Package : public testing::TestWithParam<PackageCase> {};

TEST_P(Package, PlacesOnlyWholeSubtitlesInTheMovieFolder) {
    const PackageCase &c = GetParam();
    TestFolder folder;
    const QString package = folder.path(PackageName);
    // Stored entries for the flipped byte, so that inflate cannot notice it before the CRC.
    writePackage(package, c.entries, c.damage == Damage::FlipData ? ZIP_CM_STORE : ZIP_CM_DEFLATE);
    if (c.damage != Damage::None)
        damageFirstEntry(package, c.damage);
    folder.makeFolder(MovieFolder);
    const QString movie = folder.writeFile(MovieName, "movie");
    for (const auto &[name, data] : c.before)
        folder.writeFile(MovieFolder + name, data);

    EXPECT_EQ(extractSubtitles(package, movie), c.placed);

    EXPECT_EQ(tree(folder), treeWith(c.after, true));
    for (const auto &[name, data] : c.after)
        EXPECT_EQ(folder.readFile(MovieFolder + name), data) << name.toStdString();
    EXPECT_EQ(folder.readFile(MovieName), QByteArray("movie"));
}

INSTANTIATE_TEST_SUITE_P(extractSubtitles, Package, testing::ValuesIn(packageCases()),
                         [](const testing::TestParamInfo<PackageCase> &param) {
                             return std::string(param.param.name);
                         });

// Each file carries the time of its own entry, to the 2 seconds a DOS time can tell.
TEST(extractSubtitles, FilesTakeTheirEntryTimes) {
    TestFolder folder;
    const std::vector<Entry> entries{
        {"One.srt", "1", QDateTime(QDate(2019, 7, 14), QTime(12, 34, 57))},
        {"Two.srt", "2", QDateTime(QDate(2003, 1, 2), QTime(3, 4, 6))},
    };
    writePackage(folder.path(PackageName), entries, ZIP_CM_DEFLATE);
    folder.makeFolder(MovieFolder);
    folder.writeFile(MovieFolder + QStringLiteral("One.srt"), "older copy");

    ASSERT_TRUE(extractSubtitles(folder.path(PackageName), folder.writeFile(MovieName, "movie")));
    for (const Entry &entry : entries) {
        const QFileInfo written(folder.path(MovieFolder + QString::fromUtf8(entry.name)));
        EXPECT_LE(std::abs(written.lastModified().secsTo(entry.time)), 1)
            << entry.name.constData() << " " << written.lastModified().toString().toStdString();
    }
}

// What a failed or misdirected download leaves behind: false, no crash, nothing written.
TEST(extractSubtitles, UnreadablePackageIsAFailure) {
    TestFolder scratch;
    writePackage(scratch.path(PackageName), {{"Movie.srt", patternBytes(3000, 5)}}, ZIP_CM_DEFLATE);
    const QByteArray zip = scratch.readFile(PackageName);
    const struct {
        const char *what;
        std::optional<QByteArray> bytes; // nullopt: no file at all
    } cases[] = {
        {"random bytes", patternBytes(4096, 7)},
        {"an error page", "<html><head><title>404 Not Found</title></head></html>\r\n"},
        {"cut in the middle", zip.left(zip.size() / 2)},
        {"end record cut short", zip.chopped(1)},
        {"empty file", QByteArray()},
        {"missing file", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder;
        folder.makeFolder(MovieFolder);
        const QString movie = folder.writeFile(MovieName, "movie");
        if (c.bytes)
            folder.writeFile(PackageName, *c.bytes);
        EXPECT_FALSE(extractSubtitles(folder.path(PackageName), movie));
        EXPECT_EQ(tree(folder), treeWith({}, c.bytes.has_value()));
    }
}

// A link of the subtitle's name is replaced, not written through.
TEST(extractSubtitles, LinkInTheMovieFolderIsNotFollowed) {
    TestFolder folder;
    writePackage(folder.path(PackageName), {{"Movie.srt", Subtitle}}, ZIP_CM_DEFLATE);
    folder.makeFolder(MovieFolder);
    const QString outside = folder.writeFile(QStringLiteral("outside.txt"), "precious");
    const QString link = folder.path(MovieFolder + QStringLiteral("Movie.srt"));
    ASSERT_TRUE(QFile::link(QStringLiteral("../../outside.txt"), link));

    EXPECT_TRUE(extractSubtitles(folder.path(PackageName), folder.writeFile(MovieName, "movie")));
    EXPECT_EQ(folder.readFile(QStringLiteral("outside.txt")), QByteArray("precious"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(folder.readFile(MovieFolder + QStringLiteral("Movie.srt")), Subtitle);
}

// The movie's folder has gone (an unplugged disk): nothing can be placed, and nothing is
// created in its stead.
TEST(extractSubtitles, MissingMovieFolderIsAFailure) {
    TestFolder folder;
    writePackage(folder.path(PackageName), {{"Movie.srt", Subtitle}}, ZIP_CM_DEFLATE);
    EXPECT_FALSE(extractSubtitles(folder.path(PackageName), folder.path(MovieName)));
    EXPECT_EQ(tree(folder), QStringList{PackageName});
}

// Names for the player: a package's only subtitle takes the movie's name; a file of that name
// is replaced only while it holds what Tessmark put there.
const QString FilmName = QStringLiteral("shelf/movies/Night.Train.2027.mkv");
const QString RecordName = QStringLiteral("data/placed-subtitles");

struct NamingCase {
    const char *name;
    bool withLanguage;
    Files before;                              // beside the movie
    std::vector<std::vector<Entry>> downloads; // the packages, one after the other
    Files editedAfterFirst;                    // the person's changes after the first download
    Files after;                               // beside the movie, the movie itself left out
};

void PrintTo(const NamingCase &c, std::ostream *out) {
    *out << c.name;
}

const QByteArray Other = "1\r\n00:00:01,000 --> 00:00:02,000\r\nAnother\r\n";

std::vector<NamingCase> namingCases() {
    const QString pl = QStringLiteral("Night.Train.2027.pl.srt");
    return {
        {"OnlySubtitleTakesTheMovieName",
         false,
         {},
         {{{"Subs/Nachtzug.DVDRip.SRT", Subtitle}, {"release.nfo", "info"}}},
         {},
         {{QStringLiteral("Night.Train.2027.srt"), Subtitle}}},
        {"WithTheLanguageCode", true, {}, {{{"x.srt", Subtitle}}}, {}, {{pl, Subtitle}}},
        {"RemoteNameNeverUsed", true, {}, {{{"../../evil.srt", Subtitle}}}, {}, {{pl, Subtitle}}},
        {"ExtensionKeptFromTheFixedSet",
         true,
         {},
         {{{"Nachtzug.Sub", Subtitle}}},
         {},
         {{QStringLiteral("Night.Train.2027.pl.sub"), Subtitle}}},
        {"ExtensionNoPlayerKnowsKeepsItsName",
         true,
         {},
         {{{"Nachtzug.ss", Subtitle}}},
         {},
         {{QStringLiteral("Nachtzug.ss"), Subtitle}}},
        {"SeveralSubtitlesKeepTheirNames",
         true,
         {},
         {{{"CD1.srt", "one"}, {"CD2.srt", "two"}}},
         {},
         {{QStringLiteral("CD1.srt"), "one"}, {QStringLiteral("CD2.srt"), "two"}}},
        {"SubtitleWithReadmeKeepsTheirNames",
         true,
         {},
         {{{"Nachtzug.srt", Subtitle}, {"readme.txt", "hello"}}},
         {},
         {{QStringLiteral("Nachtzug.srt"), Subtitle}, {QStringLiteral("readme.txt"), "hello"}}},
        {"SomeoneElsesFileIsKept",
         true,
         {{pl, "mine"}},
         {{{"x.srt", Subtitle}}},
         {},
         {{pl, "mine"}, {QStringLiteral("Night.Train.2027.pl.1.srt"), Subtitle}}},
        {"NextFreeNumber",
         true,
         {{pl, "mine"}, {QStringLiteral("Night.Train.2027.pl.1.srt"), "also mine"}},
         {{{"x.srt", Subtitle}}},
         {},
         {{pl, "mine"},
          {QStringLiteral("Night.Train.2027.pl.1.srt"), "also mine"},
          {QStringLiteral("Night.Train.2027.pl.2.srt"), Subtitle}}},
        {"OurOwnFileIsReplaced",
         true,
         {},
         {{{"x.srt", Subtitle}}, {{"y.srt", Other}}},
         {},
         {{pl, Other}}},
        {"OurFileChangedSinceIsKept",
         true,
         {},
         {{{"x.srt", Subtitle}}, {{"y.srt", Other}}},
         {{pl, "corrected by hand"}},
         {{pl, "corrected by hand"}, {QStringLiteral("Night.Train.2027.pl.1.srt"), Other}}},
        {"OurNumberedFileIsReplaced",
         true,
         {{pl, "mine"}},
         {{{"x.srt", Subtitle}}, {{"y.srt", Other}}, {{"z.srt", Subtitle}}},
         {},
         {{pl, "mine"}, {QStringLiteral("Night.Train.2027.pl.1.srt"), Subtitle}}},
        // Without the language the name carries no code: a file with the code is not in its
        // way, and the second download replaces the first.
        {"NamesWithAndWithoutLanguageAreApart",
         false,
         {{pl, "mine"}},
         {{{"x.srt", Subtitle}}, {{"y.srt", Other}}},
         {},
         {{pl, "mine"}, {QStringLiteral("Night.Train.2027.srt"), Other}}},
    };
}

class Naming : public testing::TestWithParam<NamingCase> {};

TEST_P(Naming, PlacesTheOnlySubtitleUnderTheMovieName) {
    const NamingCase &c = GetParam();
    TestFolder folder;
    folder.makeFolder(MovieFolder);
    const QString movie = folder.writeFile(FilmName, "movie");
    for (const auto &[name, data] : c.before)
        folder.writeFile(MovieFolder + name, data);
    Placement placement;
    placement.nameForPlayer = true;
    placement.languageCode = c.withLanguage ? QStringLiteral("pl") : QString();
    placement.recordFile = folder.path(RecordName);

    for (size_t i = 0; i < c.downloads.size(); ++i) {
        writePackage(folder.path(PackageName), c.downloads[i], ZIP_CM_DEFLATE);
        EXPECT_TRUE(extractSubtitles(folder.path(PackageName), movie, placement)) << i;
        if (i == 0)
            for (const auto &[name, data] : c.editedAfterFirst)
                folder.writeFile(MovieFolder + name, data);
    }

    QStringList expected{QFileInfo(FilmName).fileName()};
    for (const auto &[name, data] : c.after)
        expected << name;
    expected.sort();
    EXPECT_EQ(QDir(folder.path(MovieFolder)).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              expected);
    for (const auto &[name, data] : c.after)
        EXPECT_EQ(folder.readFile(MovieFolder + name), data) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(extractSubtitles, Naming, testing::ValuesIn(namingCases()),
                         [](const testing::TestParamInfo<NamingCase> &param) {
                             return std::string(param.param.name);
                         });

// A link of the player's name is someone else's file, wherever it points.
TEST(extractSubtitles, LinkOfThePlayersNameIsKept) {
    TestFolder folder;
    folder.makeFolder(MovieFolder);
    const QString movie = folder.writeFile(FilmName, "movie");
    folder.writeFile(QStringLiteral("outside.srt"), Subtitle);
    ASSERT_TRUE(QFile::link(QStringLiteral("../../outside.srt"),
                            folder.path(MovieFolder + QStringLiteral("Night.Train.2027.srt"))));
    writePackage(folder.path(PackageName), {{"x.srt", Subtitle}}, ZIP_CM_DEFLATE);
    Placement placement;
    placement.nameForPlayer = true;
    placement.recordFile = folder.path(RecordName);

    ASSERT_TRUE(extractSubtitles(folder.path(PackageName), movie, placement));
    EXPECT_TRUE(
        QFileInfo(folder.path(MovieFolder + QStringLiteral("Night.Train.2027.srt"))).isSymLink());
    EXPECT_EQ(folder.readFile(MovieFolder + QStringLiteral("Night.Train.2027.1.srt")), Subtitle);
}

// The conversion happens before the file is written: what lands is UTF-8 from the first byte.
TEST(extractSubtitles, ConvertsToUtf8WhenAsked) {
    QFile source(QStringLiteral(TESSMARK_TESTS_DIR "/retrieval/subtitles/polish-windows-1250.srt"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray windows1250 = source.readAll();
    for (const bool convert : {false, true}) {
        TestFolder folder;
        folder.makeFolder(MovieFolder);
        writePackage(folder.path(PackageName), {{"Movie.srt", windows1250}}, ZIP_CM_DEFLATE);
        Placement placement;
        placement.convertToUtf8 = convert;
        ASSERT_TRUE(extractSubtitles(folder.path(PackageName), folder.writeFile(MovieName, "m"),
                                     placement));
        const QByteArray placed = folder.readFile(MovieFolder + QStringLiteral("Movie.srt"));
        EXPECT_EQ(placed == windows1250, !convert);
        EXPECT_EQ(placed.contains("Łódź odpływa o świcie"), convert);
    }
}

// A disk that cannot take the data: nothing is put in place, the old subtitle stays whole, no
// part file is left beside it and nothing is recorded as ours.
TEST(extractSubtitles, FailedSyncPlacesNothing) {
    TestFolder folder;
    folder.makeFolder(MovieFolder);
    const QString movie = folder.writeFile(MovieName, "movie");
    folder.writeFile(MovieFolder + QStringLiteral("Movie.srt"), "old");
    writePackage(folder.path(PackageName), {{"x.srt", Subtitle}}, ZIP_CM_DEFLATE);
    Placement placement;
    placement.nameForPlayer = true;
    placement.recordFile = folder.path(RecordName);
    setStagedFileSyncForTests([](int) { return -1; });
    const bool placed = extractSubtitles(folder.path(PackageName), movie, placement);
    setStagedFileSyncForTests({});

    EXPECT_FALSE(placed);
    EXPECT_EQ(QDir(folder.path(MovieFolder)).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Movie.avi"), QStringLiteral("Movie.srt")}));
    EXPECT_EQ(folder.readFile(MovieFolder + QStringLiteral("Movie.srt")), QByteArray("old"));
    EXPECT_EQ(QDir(folder.path(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden),
              QStringList());
}

} // namespace
