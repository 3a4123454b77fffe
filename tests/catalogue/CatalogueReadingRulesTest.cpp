// The catalogue reader walks movies.dat once; the generic INI reader (IniFile) states the file's
// rules. Both must make the same catalogue of every text, tricky ones above all.

#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/DateTimeText.h"
#include "platform/IniFile.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QStringEncoder>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The longest text kept from any value; the generic side cuts each value, the count included, to
// this many characters before using it.
constexpr qsizetype KeptLength = 2047;

// One loaded movie as text, every field in file order. Dates are shown in ISO form, or as "now"
// when they are the time of the load (what an unreadable date becomes).
QString describe(const MovieEntry &entry, const QString &sizeText, const QString &stateText,
                 const QDateTime &loadStart) {
    // loadStart lies one second before the load, so any date the load filled in with the current
    // time falls at or after it and shows as "now"; older dates show in ISO form.
    const auto when = [&](const QDateTime &value) {
        return value >= loadStart ? QStringLiteral("now") : value.toString(Qt::ISODate);
    };
    return QStringList{entry.fileName,
                       QString::number(entry.size),
                       sizeText,
                       QString::number(qToUnderlying(entry.state)),
                       stateText,
                       entry.md5,
                       entry.hash,
                       when(entry.added),
                       when(entry.lastCheck),
                       entry.title,
                       entry.year,
                       entry.genres,
                       entry.length,
                       entry.resolution,
                       entry.user,
                       entry.cover,
                       entry.subId,
                       entry.imdb,
                       entry.imdbRating,
                       entry.imdbVotes}
        .join(QLatin1Char('|'));
}

// Either reader's result in one form: each movie as describe's text, plus the error message, empty
// when there is none.
struct Reading {
    QStringList movies;
    QString error;
};

// Here stateText comes from the model, while the generic side writes the state's number; the two
// must agree.
Reading readWithCatalogueReader(const QString &path) {
    const QDateTime loadStart = QDateTime::currentDateTime().addSecs(-1);
    CatalogueModel list;
    Reading reading;
    // Rows are described even when an error is returned, so partial loads are compared too.
    reading.error = readCatalogueFile(list, path);
    for (int row = 0; row < list.rowCount(); ++row)
        reading.movies.append(
            describe(list.entry(row), list.sizeText(row), list.stateText(row), loadStart));
    return reading;
}

// Reads decimal, or hex after a 0x or 0X prefix. "0X2" gives 2; "0x" alone leaves empty text,
// which fails, so it gives no value.
std::optional<qint64> integer(const QString &text) {
    bool ok = false;
    const qint64 value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                             ? text.mid(2).toLongLong(&ok, 16)
                             : text.toLongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

// The catalogue as the generic reader's sections and keys give it: movie sections in the
// program's own form of name, ascending; values cut to the kept length; "size" required.
Reading readWithGenericReader(const QString &path) {
    const QDateTime loadStart = QDateTime::currentDateTime().addSecs(-1);
    const IniFile ini = IniFile::read(path);
    const DateTimeText dates;
    QList<qint64> indices;
    // Only names made of "movie" and a number written the way the program writes it are kept.
    // "movie01" parses as 1 but rebuilds as "movie1", so it is dropped, and negative numbers are
    // refused.
    for (const QString &name : ini.sectionNames()) {
        bool isNumber = false;
        // mid(5) drops five characters before the prefix is checked; the startsWith test in the
        // condition then makes sure those were "movie".
        const qint64 index = name.mid(5).toLongLong(&isNumber);
        if (name.startsWith(QLatin1String("movie")) && isNumber && index >= 0 &&
            QStringLiteral("movie%1").arg(index) == name)
            indices.append(index);
    }
    // Entries come out in ascending index, whatever order the sections have in the file.
    std::sort(indices.begin(), indices.end());

    Reading reading;
    const QString countText = ini.value(QStringLiteral("movies"), QStringLiteral("count"), {});
    // The count text is cut to KeptLength before it is parsed, like every other value.
    const std::optional<qint64> count = integer(countText.left(KeptLength));
    // An unreadable or absent count makes its own text the first bad value; an absent one shows as
    // ''.
    std::optional<QString> firstBad = count ? std::nullopt : std::optional(countText);
    // The next index a gap-free run would reach; after the loop it is one past the last section
    // read.
    qint64 expected = 0;
    for (const qint64 index : indices) {
        const QString section = QStringLiteral("movie%1").arg(index);
        const auto text = [&](const char *key) {
            return ini.value(section, QLatin1String(key), {}).left(KeptLength);
        };
        // A gap counts as a missing section and is reported as empty text if nothing bad came
        // first: with sections 0, 1 and 3, index 3 arrives while expected is 2.
        if (index != expected)
            firstBad = firstBad.value_or(QString());
        // expected moves on before the size is checked, so a section with a bad size is not also
        // taken as a gap.
        expected = index + 1;
        MovieEntry entry;
        bool sizeOk = false;
        entry.size = text("size").toLongLong(&sizeOk);
        // An absent or unreadable size drops the whole entry; an absent one shows as empty text in
        // the message.
        if (!sizeOk) {
            firstBad = firstBad.value_or(text("size"));
            continue;
        }
        const std::optional<qint64> state = integer(text("state"));
        // A state that does not parse, or lies outside int, becomes New instead of being cut down
        // to int.
        entry.state =
            state && std::in_range<int>(*state) ? static_cast<MovieState>(*state) : MovieState::New;
        entry.fileName = text("filename");
        // A file that is not there overrides any stored state.
        if (!QFileInfo::exists(entry.fileName))
            entry.state = MovieState::Missing;
        entry.md5 = text("md5");
        entry.hash = text("hash");
        // An unparsable or absent date becomes the current time, which describe shows as "now".
        entry.added = dates.parse(text("added")).value_or(QDateTime::currentDateTime());
        entry.lastCheck = dates.parse(text("check")).value_or(QDateTime::currentDateTime());
        entry.title = text("title");
        entry.year = text("year");
        entry.genres = text("genres");
        entry.length = text("length");
        entry.resolution = text("resolution");
        entry.user = text("user");
        entry.cover = text("cover");
        entry.subId = text("subid");
        entry.imdb = imdbNumberOrEmpty(text("imdb"));
        entry.imdbRating = text("imdbrating");
        entry.imdbVotes = text("imdbvotes");
        reading.movies.append(describe(entry, text("sizetxt"),
                                       QString::number(qToUnderlying(entry.state)), loadStart));
    }
    // count holds the last index, so a count at or past expected promises a section never read.
    // count=3 with only movie0 leaves expected at 1, and 3 >= 1 adds ''; count=0 with one movie
    // gives 0 < 1 and no error.
    if (count && *count >= expected)
        firstBad = firstBad.value_or(QString());
    if (firstBad)
        reading.error = QStringLiteral("'%1' is not a valid integer value").arg(*firstBad);
    return reading;
}

// One input file for the comparison, with a label that names it in failure messages.
struct TrickyText {
    const char *what;
    QByteArray bytes; // "@" stands for a movie file that exists, "%D" for a date-time text
    // Stored as UTF-16 with a byte-order mark instead of the UTF-8 the bytes are written in.
    bool asUtf16 = false;
};

// Each case is written as movies.dat and read by both readers; the movie texts and the error must
// match exactly.
TEST(CatalogueReadingRules, OnePassReaderMakesWhatTheGenericReaderMakes) {
    TestFolder folder;
    // A real file, so entries naming it keep their stored state instead of becoming Missing.
    const QByteArray movie = folder.writeFile(QStringLiteral("film.mkv"), "x").toUtf8();
    const QByteArray date =
        DateTimeText().format(QDateTime(QDate(2024, 10, 11), QTime(21, 13, 2))).toUtf8();
    // 100000 characters, far past KeptLength, for the very-long-lines case.
    const QByteArray veryLong(100'000, 'v');

    const TrickyText cases[] = {
        {"a whole entry",
         "[movies]\r\ncount=0\r\n=\r\n\r\n[movie0]\r\nfilename=@\r\nsize=734003200\r\n"
         "sizetxt=700 MB\r\nstate=2\r\nmd5=5e0c3a1f9b2d4e6f8a7b9c0d1e2f3a4b\r\n"
         "hash=3A1F09C2B7E45D60\r\nadded=%D\r\ncheck=%D\r\ntitle=Orchard Lights\r\n"
         "year=2019\r\ngenres=Drama\r\nlength=01:52:07\r\nresolution=1280x720\r\n"
         "user=kestrel\r\ncover=http://covers.example/8812764.jpg\r\nsubId=31337\r\n"
         "imdb=8812764\r\nimdbRating=7.1\r\nimdbVotes=4312\r\n=\r\n\r\n"},
        {"comments, blanks and separators",
         "; written by hand\n  [movies]  \n\t count = 1 \n=\n\n[movie0]\n;filename=/no\n"
         "filename = @ \n  size= 5\n ; size=6\n=\n[movie1]\r\n\r\nfilename=@\r\nsize=7\r\n"},
        {"case of sections and keys",
         "[MOVIES]\nCOUNT=1\n[Movie0]\nFileName=@\nSIZE=9\nSUBID=77\nImdbRating=7.5\n"
         "IMDBVOTES=120\nStAtE=1\n[mOVIE1]\nfilename=@\nsize=10\nsubId=78\n"},
        {"keys outside the program's case rules",
         // Kelvin sign K and dotted capital I lower-case to ASCII letters; the long s does not.
         "[movies]\ncount=0\n[movie0]\nfilename=@\nsize=1\nchec\xe2\x84\xaa=%D\n"
         "t\xc4\xb0tle=dotted\n\xc5\xbfize=2\n[MOV\xc4\xb0"
         "E1]\nfilename=@\nsize=3\n"},
        {"repeated keys and sections",
         "[movies]\ncount=1\n[movie0]\nfilename=@\nsize=1\nsize=2\ntitle=\n[movie1]\n"
         "filename=@\nsize=3\n[movie0]\ntitle=late\nyear=1999\nsize=4\n[movies]\ncount=5\n"},
        {"missing keys", "[movies]\ncount=0\n[movie0]\nsize=1\n"},
        {"missing size", "[movies]\ncount=1\n[movie0]\nfilename=@\n[movie1]\nfilename=@\nsize=2\n"},
        {"empty size", "[movies]\ncount=0\n[movie0]\nfilename=@\nsize=\n"},
        {"hexadecimal values",
         "[movies]\ncount=0X2\n[movie0]\nfilename=@\nsize=0x10\n[movie1]\nfilename=@\nsize=1\n"
         "state=0x2\n[movie2]\nfilename=@\nsize=2\nstate=0x\n[movie3]\nfilename=@\nsize=3\n"
         "state=0xFFFFFFFFF\n"},
        {"unreadable count", "[movies]\ncount=ten\n[movie0]\nfilename=@\nsize=1\n"},
        {"no movies section", "[movie0]\nfilename=@\nsize=1\n"},
        {"count beyond the sections", "[movies]\ncount=3\n[movie0]\nfilename=@\nsize=1\n"},
        {"sections out of order, with gaps and beyond the count",
         "[movies]\ncount=0\n[movie3]\nfilename=@\nsize=3\n[movie0]\nfilename=@\nsize=0\n"
         "[movie1]\nfilename=@\nsize=1\n"},
        {"section names the program never writes",
         "[movies]\ncount=0\n[movie0]\nfilename=@\nsize=1\n[movie01]\nsize=2\n[movie+1]\n"
         "size=3\n[movie-1]\nsize=4\n[movie 1]\nsize=5\n[movie1e3]\nsize=6\n[movie]\nsize=7\n"
         "[ movie1 ]\nfilename=@\nsize=8\n[movie99999999999999999999]\nsize=9\n"},
        {"damaged lines",
         "size=1\n[movies\ncount=0\n[movies]\ncount=0\n[movie0\nfilename=/no\n[movie0]]\n"
         "size=2\n[movie0]\nno equals sign\n=orphan value\nfilename=@\nsize=3=4\n"
         "title=a=b\ntitle\n[]\nsize=5\n[\n"},
        {"carriage returns inside lines",
         "[movies]\r\ncount=0\r\n[movie0]\r\nfilename=@\r\nsize=1\r\ntitle=a\rb\r\r\n"},
        {"dates that are no dates",
         "[movies]\ncount=1\n[movie0]\nfilename=@\nsize=1\nadded=someday\ncheck=\n"
         "[movie1]\nfilename=@\nsize=2\nadded=%D\ncheck=%D trailing\n"},
        {"bytes that are not UTF-8",
         "[movies]\ncount=0\n[movie0]\nfilename=@\nsize=1\ntitle=Caf\xe9 \x80 na\xefve\n"},
        {"blanks beyond ASCII around names and values",
         // No-break, ideographic and em spaces and the next-line control are blanks; the
         // zero-width space is not.
         "[movies]\ncount=0\n\xc2\xa0[movie0]\xe3\x80\x80\n\xc2\xa0"
         "filename=@\xc2\xa0\n"
         "size=\xe3\x80\x80"
         "1\xc2\x85\n title = \xe2\x80\x83Quiet\xc2\xa0Hours\xe2\x80\x83\n"
         "\xe2\x80\x8b"
         "genres=unseen\nuser=\xe2\x80\x8b"
         "seen\xe2\x80\x8b\n"},
        {"byte-order marks inside the text",
         // Only the one that opens the file is no character.
         "[movies]\ncount=1\n[movie0]\nfilename=@\nsize=1\n\xef\xbb\xbfsize=2\n"
         "title=\xef\xbb\xbfMarked\n[\xef\xbb\xbfmovie1]\nfilename=@\nsize=3\n"},
        {"almost UTF-8: an encoded surrogate and an overlong slash",
         "[movies]\ncount=0\n[movie0]\nfilename=@\nsize=1\ntitle=\xed\xa0\x80 and \xc0\xaf\n"},
        {"UTF-16 with a byte-order mark",
         "[movies]\r\ncount=1\r\n[movie0]\r\nfilename=@\r\nsize=1\r\ntitle="
         "\xc5\xbb\xc3\xb3\xc5\x82w\r\n"
         "[MOV\xc4\xb0"
         "E1]\r\nfilename=@\r\nsize=2\r\nadded=%D\r\n",
         true},
        {"a UTF-8 byte-order mark",
         "\xef\xbb\xbf[movies]\ncount=0\n[movie0]\nfilename=@\nsize=1\ntitle=Gw\xc5\xba"
         "dzie\n"},
        {"very long lines", "[movies]\ncount=0\n[movie0]\nfilename=@\nsize=1\ntitle=" + veryLong +
                                "\ncover=" + veryLong.left(2047) + "x\n" + veryLong + "=1\n[" +
                                veryLong + "]\nsize=2\n"},
        {"an empty file", ""},
    };
    for (const TrickyText &tricky : cases) {
        QByteArray bytes = tricky.bytes;
        // Placeholders are replaced before any UTF-16 encoding, so both forms hold the same path
        // and date.
        bytes.replace("@", movie).replace("%D", date);
        // The UTF-8 bytes are decoded to a QString and re-encoded as UTF-16LE, led by a byte-order
        // mark.
        if (tricky.asUtf16)
            bytes = QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)
                        .encode(QString::fromUtf8(bytes));
        // Every case reuses the same file name, so each one overwrites the last.
        const QString path = folder.writeFile(QStringLiteral("movies.dat"), bytes);
        const Reading expected = readWithGenericReader(path);
        const Reading actual = readWithCatalogueReader(path);
        EXPECT_EQ(actual.movies, expected.movies) << tricky.what;
        EXPECT_EQ(actual.error, expected.error) << tricky.what;
    }
}

TEST(CatalogueReadingRules, LargeFilesReadAsTheGenericReaderReadsThem) {
    // A file of a megabyte or more is walked in two halves; wherever the halves meet, and however
    // the sections run across them, the catalogue must be the one a single walk makes.
    TestFolder folder;
    const QByteArray movie = folder.writeFile(QStringLiteral("film.mkv"), "x").toUtf8();
    constexpr int Movies = 3000;
    // Each section carries a 300-character tail on its title, so 3000 sections come to well over a
    // megabyte.
    const auto section = [&](int index) -> QByteArray {
        // A line that starts with "[" but is no section header, and values after it.
        return QByteArray("[movie") + QByteArray::number(index) + "]\r\nfilename=" + movie +
               "\r\nsize=" + QByteArray::number(index) + "\r\n[note=not a header\r\ntitle=Tern " +
               QByteArray::number(index) + QByteArray(300, 'x') + "\r\n=\r\n\r\n";
    };
    const auto sections = [&](int from, int to) {
        QByteArray text;
        for (int index = from; index < to; ++index)
            text += section(index);
        return text;
    };
    // count=2999 is the last index of 3000 movies, matching sections 0 to 2999.
    const QByteArray head = "[movies]\r\ncount=2999\r\n=\r\n\r\n";
    // In the last case, 3000 * 400 / 5 = 240000 newlines each become the five bytes "[x]\r\n",
    // 1200000 bytes in all, past 1048576. The 2 MiB cover in the middle case is cut to KeptLength
    // like any other value.
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"one run", head + sections(0, Movies)},
        {"a run from 100", head + sections(100, Movies)},
        {"a section of the first half again at the end",
         head + sections(0, Movies) + "[movie7]\r\nyear=1987\r\nsize=9\r\n"},
        {"a gap in the second half", head + sections(0, 2500) + sections(2501, Movies)},
        {"the second half first", head + sections(1500, Movies) + sections(0, 1500)},
        {"the movies section at the end", sections(0, Movies) + "[movies]\r\ncount=5\r\n"},
        {"the middle inside a section, before a line that starts with \"[\"",
         head + sections(0, 1500) + "[movie1500]\r\nfilename=" + movie +
             "\r\nsize=1\r\ncover=" + QByteArray(2 * 1024 * 1024, 'c') +
             "\r\n[note=not a header\r\ntitle=Late\r\n" + sections(1501, 1600)},
        {"every line a section header",
         head + QByteArray(Movies * 400 / 5, '\n').replace("\n", "[x]\r\n") + sections(0, 3)},
    };
    for (const auto &large : cases) {
        // Every case must be at least 1048576 bytes, so the reader takes its two-half path.
        ASSERT_GE(large.bytes.size(), 1024 * 1024) << large.what;
        const QString path = folder.writeFile(QStringLiteral("movies.dat"), large.bytes);
        const Reading expected = readWithGenericReader(path);
        const Reading actual = readWithCatalogueReader(path);
        EXPECT_EQ(actual.movies, expected.movies) << large.what;
        EXPECT_EQ(actual.error, expected.error) << large.what;
    }
}

} // namespace
