/*
 * Tests the subtitle-upload helpers in three ways. Content encoding is compared byte for byte with
 * what a python3 zlib and base64 script makes of the same inputs. File reading is checked at the
 * size limit and on paths that cannot be read. Second-part detection is driven by a table of file
 * layouts, each built in a fresh temporary folder. The encoder helper runs one python3 process for
 * all inputs and reads one output line per input, so the expected list lines up with the inputs by
 * position.
 */
#include "retrieval/SubtitleUpload.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace SubtitleUpload;

// Python's zlib and base64 encode each line of hex input the way the service reads it back.
constexpr char EncoderScript[] = R"(
import base64, sys, zlib
for line in sys.stdin:
    data = bytes.fromhex(line.strip())
    packer = zlib.compressobj(9, zlib.DEFLATED, 15, 8)
    packed = packer.compress(data) + packer.flush()
    print(base64.encodebytes(packed).decode().rstrip("\n").replace("\n", "\\r\\n"))
)";

// Returns one expected encoding per input, in input order. When python3 is not found it records a
// failure and returns an empty list, which the caller's size assertion then stops on. Each input
// is sent as hex so that empty and binary data, newline bytes included, stay on one line. The
// script writes the CRLF breaks of its multi-line output as a literal backslash sequence, so each
// answer is also one line; the loop below turns them back.
QStringList encodedByPython(const QList<QByteArray> &inputs) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        ADD_FAILURE() << "python3 is needed to check the encoding";
        return {};
    }
    QProcess encoder;
    encoder.start(python, {QStringLiteral("-c"), QString::fromUtf8(EncoderScript)});
    EXPECT_TRUE(encoder.waitForStarted());
    for (const QByteArray &input : inputs)
        encoder.write(input.toHex() + '\n');
    // Closing stdin ends the script's read loop. Without it, waitForFinished would sit out its
    // whole 60-second limit.
    encoder.closeWriteChannel();
    EXPECT_TRUE(encoder.waitForFinished(60000));
    EXPECT_EQ(encoder.exitCode(), 0) << encoder.readAllStandardError().toStdString();
    QStringList lines =
        QString::fromLatin1(encoder.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Every print ends in a newline, so the split leaves one empty piece at the end. For four
    // inputs that is five pieces, of which four are kept. If there was no output at all, the
    // single empty piece is dropped and the list ends up empty.
    lines.removeLast();
    for (QString &line : lines)
        line.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
    return lines;
}

TEST(SubtitleUpload, ContentIsZlibInMimeBase64AsPythonWritesIt) {
    // Random bytes hardly compress. The 40,000 bytes come out as roughly 53,000 base64 characters,
    // about 700 lines of 76 with a shorter last one.
    QByteArray noise(40'000, Qt::Uninitialized);
    // A fixed seed gives the same noise on every run, so a failure can be reproduced.
    QRandomGenerator generator(20261213);
    for (char &byte : noise)
        byte = static_cast<char>(generator.bounded(256));
    const QList<QByteArray> inputs{
        QByteArray(),
        "1\r\n00:00:01,000 --> 00:00:02,500\r\nZa\xbf\xf3\xb3\xe6 g\xea\xb6l\xb1 ja\xbc\xf1\r\n",
        QByteArray(1000, 'x'), // a single line
        noise,                 // many lines, the last one short
    };
    // Must hold one entry per input in the same order, because the entries are matched to the
    // inputs by index below.
    const QStringList expected = encodedByPython(inputs);
    // Stops the test when python3 was missing or failed, before expected is indexed out of range.
    ASSERT_EQ(expected.size(), inputs.size());
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        const QString encoded = encodeContent(inputs[i]);
        EXPECT_EQ(encoded, expected[i]);
        // The script strips the final newline, so the encoder must not end with a CRLF either,
        // even for the empty input.
        EXPECT_FALSE(encoded.endsWith(QLatin1String("\r\n")));
        // No line between CRLF breaks may exceed 76 characters, the MIME line length.
        for (const QString &line : encoded.split(QStringLiteral("\r\n")))
            EXPECT_LE(line.size(), 76);
    }
    // The subtitle hash is upper-case hex; empty input lets this check run without any file.
    EXPECT_EQ(subtitleHash(QByteArray()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
}

// readSubtitleFile returns the bytes, or nullopt with an error message that names the path.
TEST(SubtitleUpload, OnlyReadableSmallFilesAreRead) {
    TestFolder folder;
    // The explicit length keeps the embedded zero byte and everything after it, which a C-string
    // constructor would cut off. The read must return all of them unchanged, high bytes included.
    const QByteArray bytes("1\r\n00:00:01,000 --> 00:00:02,000\r\n\xff\xfe\0x\r\n", 41);
    QString error;
    EXPECT_EQ(readSubtitleFile(folder.writeFile(QStringLiteral("a.srt"), bytes), error), bytes);
    EXPECT_TRUE(error.isEmpty());

    // A file of exactly MaxSubtitleBytes is still read in full, so the limit is inclusive.
    const QString limit = folder.sparseFile(QStringLiteral("limit.srt"), MaxSubtitleBytes);
    // value_or turns a refusal into an empty array, so a wrong result fails the size check instead
    // of dereferencing nullopt.
    EXPECT_EQ(readSubtitleFile(limit, error).value_or(QByteArray()).size(), MaxSubtitleBytes);

    // Three refusals: one byte over the limit, a path that does not exist, and a directory with a
    // subtitle-like name.
    for (const QString &refused :
         {folder.sparseFile(QStringLiteral("big.srt"), MaxSubtitleBytes + 1),
          folder.path(QStringLiteral("missing.srt")),
          folder.makeFolder(QStringLiteral("dir.srt"))}) {
        SCOPED_TRACE(refused.toStdString());
        // Clearing error each round makes the contains check look only at this round's message.
        error.clear();
        EXPECT_EQ(readSubtitleFile(refused, error), std::nullopt);
        EXPECT_TRUE(error.contains(refused));
    }
}

// Each case builds its files, asks findSecondPart for the given movie and subtitle, and asks
// isSecondPart about the movie. In every Found and SubtitleMissing case, the expected second
// subtitle takes the second movie's base name and the given subtitle's extension, wherever the
// given subtitle lies.
TEST(SubtitleUpload, TwoPartsAreFoundByTheirNames) {
    const struct {
        const char *name;
        std::vector<const char *> files; // made in a fresh folder
        const char *movie;
        // Passed in as is and never created, so the lookup must work from the name alone.
        const char *subtitle;
        SecondPart::Kind kind;
        // An empty string means "no path" and is mapped to a null QString by the at lambda below.
        const char *secondMovie;
        const char *secondSubtitle;
        // A cd2 movie counts as a second part only when its cd1 sibling exists in the folder.
        bool isSecond;
    } cases[] = {
        {"cd1 beside cd2",
         {"film-cd1.avi", "film-cd2.avi", "film-cd2.srt"},
         "film-cd1.avi",
         "film-cd1.srt",
         SecondPart::Found,
         "film-cd2.avi",
         "film-cd2.srt",
         false},
        {"folders CD1 and CD2",
         {"CD1/film.avi", "CD2/film.avi", "CD2/film.srt"},
         "CD1/film.avi",
         "elsewhere/any.srt",
         SecondPart::Found,
         "CD2/film.avi",
         "CD2/film.srt",
         false},
        {"second subtitle missing",
         {"film-cd1.avi", "film-cd2.avi"},
         "film-cd1.avi",
         "film-cd1.srt",
         SecondPart::SubtitleMissing,
         "film-cd2.avi",
         "film-cd2.srt",
         false},
        {"a becomes b",
         {"Movie.a.avi", "Movie.b.avi", "Movie.b.sub"},
         "Movie.a.avi",
         "x.sub",
         SecondPart::Found,
         "Movie.b.avi",
         "Movie.b.sub",
         false},
        {"cd2 with cd1 present is a second part",
         {"film-cd1.avi", "film-cd2.avi"},
         "film-cd2.avi",
         "film-cd2.srt",
         SecondPart::None,
         "",
         "",
         true},
        {"folder CD2 beside CD1",
         {"CD1/film.avi", "CD2/film.avi"},
         "CD2/film.avi",
         "film.srt",
         SecondPart::None,
         "",
         "",
         true},
        {"one part", {"Avatar.avi"}, "Avatar.avi", "Avatar.srt", SecondPart::None, "", "", false},
    };
    for (const auto &movie : cases) {
        SCOPED_TRACE(movie.name);
        // A fresh folder per case keeps files from one layout from satisfying another.
        TestFolder folder;
        for (const char *file : movie.files) {
            const QString name = QLatin1String(file);
            // For "CD1/film.avi", section 0 is "CD1", and that folder is made before the file is
            // written into it.
            if (name.contains(QLatin1Char('/')))
                folder.makeFolder(name.section(QLatin1Char('/'), 0, 0));
            folder.writeFile(name, "x");
        }
        // An empty name gives a null QString, which is what the None cases expect for the second
        // movie and subtitle.
        const auto at = [&folder](const char *name) {
            return *name ? folder.path(QLatin1String(name)) : QString();
        };
        const SecondPart second = findSecondPart(at(movie.movie), at(movie.subtitle));
        EXPECT_EQ(second.kind, movie.kind);
        EXPECT_EQ(second.movie, at(movie.secondMovie));
        EXPECT_EQ(second.subtitle, at(movie.secondSubtitle));
        // isSecondPart is checked on the same layout, so a cd2 movie gives None from
        // findSecondPart and true here.
        EXPECT_EQ(isSecondPart(at(movie.movie)), movie.isSecond);
    }
}

} // namespace
