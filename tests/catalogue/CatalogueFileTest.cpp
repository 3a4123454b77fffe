/*
 * Tests writeCatalogueFile and readCatalogueFile on a catalogue kept in a data subfolder of a
 * fresh TestFolder. Saves are checked byte for byte against the INI-like format with CRLF line
 * ends. Loads are checked on hand-written text for skipped entries, defaults, hex numbers, length
 * cuts and state ranges. Both functions report trouble through their returned string: the read
 * gives the first bad value's message, the write gives the path it could not write, and an empty
 * string means success. Further tests cover a save that fails part-way, an unwritable folder, and
 * the order of copying and replacing under PreviousCatalogue::KeepCopy.
 */
#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/DateTimeText.h"
#include "support/QtPrinters.h"
#include "support/RecordingDesktop.h"
#include "support/SampleEntries.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Fields are compared one by one, so a mismatch names the field instead of failing on a whole
// entry.
void expectSameEntry(const MovieEntry &a, const MovieEntry &b) {
    EXPECT_EQ(a.fileName, b.fileName);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.added, b.added);
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(a.md5, b.md5);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.lastCheck, b.lastCheck);
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.year, b.year);
    EXPECT_EQ(a.length, b.length);
    EXPECT_EQ(a.imdb, b.imdb);
    EXPECT_EQ(a.genres, b.genres);
    EXPECT_EQ(a.cover, b.cover);
    EXPECT_EQ(a.resolution, b.resolution);
    EXPECT_EQ(a.user, b.user);
    EXPECT_EQ(a.subId, b.subId);
    EXPECT_EQ(a.imdbRating, b.imdbRating);
    EXPECT_EQ(a.imdbVotes, b.imdbVotes);
}

// Each test gets its own TestFolder; save and writeCatalogue both aim at data/movies.dat inside
// it, and loaded is the model the tests read into.
class CatalogueFileTest : public testing::Test {
protected:
    QString catalogue() const { return folder.path(QStringLiteral("data/movies.dat")); }
    // The path that could not be written; empty when saved.
    QString save(const CatalogueModel &list,
                 PreviousCatalogue previous = PreviousCatalogue::Replace) const {
        return writeCatalogueFile(list, catalogue(), previous);
    }
    // Writes raw bytes past the writer, so the reader can be fed text the program never produces;
    // the data folder is made first.
    void writeCatalogue(const QByteArray &text) const {
        folder.makeFolder(QStringLiteral("data"));
        folder.writeFile(QStringLiteral("data/movies.dat"), text);
    }

    TestFolder folder;
    CatalogueModel loaded;
};

// Three entries: one whose file exists, one whose file was never made, and one with an unnamed
// state, a never-checked date and an empty title. After the round trip only the second differs: it
// becomes Missing, whose state text is -1.
TEST_F(CatalogueFileTest, RoundTripKeepsEveryFieldAndMarksMissingFiles) {
    const QString present = folder.writeFile(QStringLiteral("present.mkv"), "x");
    CatalogueModel list;
    list.append(sampleEntry(present), QStringLiteral("4.66 GB"), QStringLiteral("2"));
    MovieEntry gone = sampleEntry(folder.path(QStringLiteral("gone.avi")));
    gone.state = MovieState::Searching;
    list.append(gone, QStringLiteral("700 MB"), QStringLiteral("1"));
    MovieEntry odd = sampleEntry(present + QStringLiteral("2"));
    folder.writeFile(QStringLiteral("present.mkv2"), "x");
    // 7 is no named MovieState; it must come back as the number 7.
    odd.state = static_cast<MovieState>(7);
    odd.lastCheck = neverDateTime();
    odd.title.clear();
    list.append(odd, QStringLiteral("1 MB"), {});

    ASSERT_EQ(save(list), QString());
    EXPECT_EQ(readCatalogueFile(loaded, catalogue()), QString());

    ASSERT_EQ(loaded.rowCount(), 3);
    expectSameEntry(loaded.entry(0), list.entry(0));
    MovieEntry missing = gone;
    missing.state = MovieState::Missing;
    expectSameEntry(loaded.entry(1), missing);
    expectSameEntry(loaded.entry(2), odd);
    EXPECT_EQ(loaded.stateText(0), QStringLiteral("2"));
    EXPECT_EQ(loaded.stateText(1), QStringLiteral("-1"));
    EXPECT_EQ(loaded.stateText(2), QStringLiteral("7"));
    EXPECT_EQ(loaded.sizeText(1), QStringLiteral("700 MB"));
    EXPECT_FALSE(loaded.isChecked(0));
}

// One movie gives count=0 and an empty catalogue gives count=-1, so count holds the last index
// rather than the number of movies. Each section ends with a lone "=" line and a blank line, and
// empty fields are still written. The title's line breaks, CRLF and LF alike, each become one
// space, and the unset lastCheck is written as the never date.
TEST_F(CatalogueFileTest, WritesTheFileFormatExactly) {
    CatalogueModel list;
    MovieEntry entry;
    entry.fileName = QStringLiteral("/films/a.avi");
    entry.size = 10485760;
    entry.state = MovieState::New;
    entry.md5 = QStringLiteral("f1c9645dbc14efddc7d8a322685f26eb");
    entry.hash = QStringLiteral("0000000000A00000");
    entry.added = QDateTime(QDate(2026, 12, 12), QTime(16, 0, 1));
    entry.title = QStringLiteral("Two\r\nlines\nhere");
    list.append(entry, QStringLiteral("10 MB"), {});
    ASSERT_EQ(save(list), QString());

    // Dates go through DateTimeText, so the expected text follows whatever form it writes.
    const QString added = DateTimeText().format(entry.added);
    const QString never = DateTimeText().format(neverDateTime());
    const QString expected = QStringLiteral("[movies]\r\ncount=0\r\n=\r\n\r\n"
                                            "[movie0]\r\nfilename=/films/a.avi\r\nsize=10485760\r\n"
                                            "sizetxt=10 MB\r\nstate=0\r\n"
                                            "md5=f1c9645dbc14efddc7d8a322685f26eb\r\n"
                                            "hash=0000000000A00000\r\nadded=") +
                             added + QStringLiteral("\r\ncheck=") + never +
                             QStringLiteral("\r\ntitle=Two lines here\r\nyear=\r\ngenres=\r\n"
                                            "length=\r\nresolution=\r\nuser=\r\ncover=\r\n"
                                            "subId=\r\nimdb=\r\nimdbRating=\r\nimdbVotes=\r\n"
                                            "=\r\n\r\n");
    EXPECT_EQ(QString::fromUtf8(folder.readFile(QStringLiteral("data/movies.dat"))), expected);
}

TEST_F(CatalogueFileTest, TextsAreWrittenAsQStringEncodesThem) {
    // A lone surrogate (a file name decoded from bytes that were no text) is written as "?";
    // a pair is one four-byte character.
    QString title = QStringLiteral("Łódź ");
    // 0xD83C followed by 0xDFAC is a valid surrogate pair; the 0xD800 at the end has no partner.
    title += QChar(char16_t(0xD83C));
    title += QChar(char16_t(0xDFAC));
    title += QLatin1Char(' ');
    title += QChar(char16_t(0xD800));
    CatalogueModel list;
    MovieEntry entry = sampleEntry(QStringLiteral("/films/b.avi"));
    entry.title = title;
    list.append(entry, QStringLiteral("1 MB"), {});
    ASSERT_EQ(save(list), QString());
    // The expected bytes come from toUtf8 on the same string, so the file must agree with Qt's own
    // encoding in both cases.
    const QByteArray titleLine = QByteArray("\r\ntitle=") + title.toUtf8() + "\r\n";
    EXPECT_TRUE(folder.readFile(QStringLiteral("data/movies.dat")).contains(titleLine));
}

// Loading a missing file leaves the model empty; the returned text is not checked here.
TEST_F(CatalogueFileTest, EmptyCatalogueAndMissingFile) {
    (void)readCatalogueFile(loaded, catalogue());
    EXPECT_EQ(loaded.rowCount(), 0);

    ASSERT_EQ(save(CatalogueModel()), QString());
    EXPECT_EQ(folder.readFile(QStringLiteral("data/movies.dat")),
              QByteArray("[movies]\r\ncount=-1\r\n=\r\n\r\n"));
    (void)readCatalogueFile(loaded, catalogue());
    EXPECT_EQ(loaded.rowCount(), 0);
}

// The bad size in movie1 drops that section alone, so movie2 still loads as row 1.
TEST_F(CatalogueFileTest, MalformedEntryIsSkippedAndTheRestLoaded) {
    writeCatalogue("[movies]\ncount=3\n"
                   "[movie0]\nfilename=/a.avi\nsize=1\n"
                   "[movie1]\nfilename=/b.avi\nsize=12a\n"
                   "[movie2]\nfilename=/c.avi\nsize=3\n");
    // movie3 is missing too, but only the first bad value is named.
    EXPECT_EQ(readCatalogueFile(loaded, catalogue()),
              QStringLiteral("'12a' is not a valid integer value"));
    ASSERT_EQ(loaded.rowCount(), 2);
    EXPECT_EQ(loaded.entry(0).fileName, QStringLiteral("/a.avi"));
    EXPECT_EQ(loaded.entry(1).fileName, QStringLiteral("/c.avi"));
}

// count=1 promises a movie1 that is absent, so its size reads as empty text and is named, while
// movie0 still loads. A count of two billion must give the same result.
TEST_F(CatalogueFileTest, CountBeyondTheSections) {
    for (const char *count : {"1", "2000000000"}) {
        CatalogueModel list;
        writeCatalogue(QByteArray("[movies]\ncount=") + count +
                       "\n[movie0]\nfilename=/a.avi\nsize=1\n");
        EXPECT_EQ(readCatalogueFile(list, catalogue()),
                  QStringLiteral("'' is not a valid integer value"));
        EXPECT_EQ(list.rowCount(), 1) << count;
    }
}

TEST_F(CatalogueFileTest, FileTooLargeToBeACatalogueIsNotRead) {
    // A valid start, then zeros up to just over the bound: the load must not take it in.
    writeCatalogue("[movies]\ncount=0\n[movie0]\nfilename=/a.avi\nsize=1\n");
    // 256 MiB plus one byte. The result, error text included, is that of a file without a single
    // readable movie.
    QFile::resize(catalogue(), 256LL * 1024 * 1024 + 1);
    EXPECT_EQ(readCatalogueFile(loaded, catalogue()),
              QStringLiteral("'' is not a valid integer value"));
    EXPECT_EQ(loaded.rowCount(), 0);
}

// Sections load in index order, not file order. movie01 is dropped because its name is not the
// form the program writes for 1, so /c.avi never appears.
TEST_F(CatalogueFileTest, SectionsBeyondTheCountAreReadToo) {
    // "movie01" is not a section the program writes: it would be movie 1 a second time.
    writeCatalogue("[movies]\ncount=0\n"
                   "[movie1]\nfilename=/b.avi\nsize=2\n"
                   "[movie0]\nfilename=/a.avi\nsize=1\n"
                   "[movie01]\nfilename=/c.avi\nsize=3\n");
    EXPECT_EQ(readCatalogueFile(loaded, catalogue()), QString());
    ASSERT_EQ(loaded.rowCount(), 2);
    EXPECT_EQ(loaded.entry(0).fileName, QStringLiteral("/a.avi"));
    EXPECT_EQ(loaded.entry(1).fileName, QStringLiteral("/b.avi"));
}

// count=0x1 is hex for 1, the last index present, so there is no error. The 3000-character title
// is cut to 2047, and an absent sizetxt gives empty size text.
TEST_F(CatalogueFileTest, ValueDefaultsAndReadingRules) {
    const QString longTitle(3000, QLatin1Char('t'));
    writeCatalogue("[movies]\ncount=0x1\n"
                   "[movie0]\nfilename=/a.avi\nsize=1\nstate=0x2\nadded=not a date\n"
                   "title=" +
                   longTitle.toLatin1() +
                   "\n"
                   "[movie1]\nfilename=/b.avi\nsize=2\nstate=two\n");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_EQ(readCatalogueFile(loaded, catalogue()), QString());
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    ASSERT_EQ(loaded.rowCount(), 2);
    const MovieEntry &first = loaded.entry(0);
    EXPECT_EQ(first.state, MovieState::Missing); // /a.avi does not exist
    EXPECT_EQ(first.title.size(), 2047);
    // An unreadable or absent date is the load time, not "never".
    for (const QDateTime &when : {first.added, first.lastCheck}) {
        EXPECT_GE(when, before);
        EXPECT_LE(when, after);
    }
    EXPECT_EQ(loaded.sizeText(0), QString());
}

// 4294967298 is 2^32 + 2, and 0x100000002 is the same value in hex; a 32-bit wrap would give state
// 2, but each reads as 0. An in-range number survives even when it is no named state, because the
// file exists.
TEST_F(CatalogueFileTest, StoredStateIsKeptWhenTheFileExists) {
    const QString movie = folder.writeFile(QStringLiteral("m.avi"), "x");
    // A state beyond the range of int is unreadable, not wrapped around.
    for (const auto &[stored, state] : {std::pair{"0x2", 2},
                                        {"two", 0},
                                        {"-1", -1},
                                        {"7", 7},
                                        {"2147483647", 2147483647},
                                        {"4294967298", 0},
                                        {"-2147483649", 0},
                                        {"0x100000002", 0}}) {
        CatalogueModel list;
        writeCatalogue("[movies]\ncount=0\n[movie0]\nfilename=" + movie.toUtf8() +
                       "\nsize=1\nsizetxt=1 MB\nstate=" + stored + "\n");
        (void)readCatalogueFile(list, catalogue());
        ASSERT_EQ(list.rowCount(), 1);
        EXPECT_EQ(qToUnderlying(list.entry(0).state), state) << stored;
        EXPECT_EQ(list.stateText(0), QString::number(state)) << stored;
    }
}

TEST_F(CatalogueFileTest, FailedSaveKeepsThePreviousFileWhole) {
    CatalogueModel list;
    list.append(sampleEntry(QStringLiteral("/a.avi")), QStringLiteral("1 MB"), {});
    ASSERT_EQ(save(list), QString());
    const QByteArray previous = folder.readFile(QStringLiteral("data/movies.dat"));
    for (int i = 0; i < 200; ++i)
        list.append(sampleEntry(QStringLiteral("/m%1.avi").arg(i)), QStringLiteral("1 MB"), {});

    // Let no file grow beyond the previous catalogue's size, so that the new one cannot be
    // written whole.
    rlimit original{};
    // The original limit and SIGXFSZ handler are saved so that both can be put back.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    // Ignoring SIGXFSZ turns a write past the limit into a failed write instead of a signal that
    // would end the test process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = original;
    limited.rlim_cur = static_cast<rlim_t>(previous.size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const QString unwritable = save(list);
    // Both are restored before any assertion, since a failing ASSERT returns at once and would
    // leave them set for later tests.
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(unwritable, catalogue());
    EXPECT_EQ(folder.readFile(QStringLiteral("data/movies.dat")), previous);
}

// A regular file named blocker sits where the catalogue's folder has to be; the save returns the
// full catalogue path it could not write.
TEST_F(CatalogueFileTest, UnwritableFolderIsReported) {
    folder.writeFile(QStringLiteral("blocker"), "a file where the folder should be");
    const QString path = folder.path(QStringLiteral("blocker/movies.dat"));
    EXPECT_EQ(writeCatalogueFile(CatalogueModel(), path, PreviousCatalogue::Replace), path);
}

// count=zero makes the file unreadable as a catalogue, yet KeepCopy still copies it as it stands.
TEST_F(CatalogueFileTest, KeepingACopyComesBeforeReplacing) {
    writeCatalogue("[movies]\ncount=zero\n[movie0]\nfilename=/a.avi\nsize=1\n");
    const QByteArray damaged = folder.readFile(QStringLiteral("data/movies.dat"));

    // A copy that cannot be made (a folder stands where it goes) leaves the file alone.
    folder.makeFolder(QStringLiteral("data/movies.dat.bak"));
    // A failed copy is reported as the backup path from catalogueBackupPath, not as the catalogue
    // path.
    EXPECT_EQ(save(CatalogueModel(), PreviousCatalogue::KeepCopy),
              catalogueBackupPath(catalogue()));
    EXPECT_EQ(folder.readFile(QStringLiteral("data/movies.dat")), damaged);

    // An older copy is replaced by the file as it is now.
    QDir(folder.path(QStringLiteral("data/movies.dat.bak"))).removeRecursively();
    folder.writeFile(QStringLiteral("data/movies.dat.bak"), "an older copy");
    EXPECT_EQ(save(CatalogueModel(), PreviousCatalogue::KeepCopy), QString());
    // The copy holds the damaged bytes, so it was taken before the empty catalogue replaced them.
    EXPECT_EQ(folder.readFile(QStringLiteral("data/movies.dat.bak")), damaged);
    EXPECT_EQ(folder.readFile(QStringLiteral("data/movies.dat")),
              QByteArray("[movies]\r\ncount=-1\r\n=\r\n\r\n"));
}

} // namespace
