#include "retrieval/SubtitleEncoding.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QFile>
#include <gtest/gtest.h>
#include <optional>

namespace {

QByteArray fixture(const char *name) {
    QFile file(QStringLiteral(TESSMARK_TESTS_DIR "/retrieval/subtitles/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Real subtitle files of a few hundred bytes, as the service hands them out, and the texts the
// detector cannot be sure of.
TEST(subtitleInUtf8, ConvertsOnlyWhatItDetectsWithConfidence) {
    const QByteArray polish = fixture("polish-utf-8.srt");
    const QByteArray german = fixture("german-utf-8.srt");
    // A VobSub ".sub" holds pictures in MPEG packs; its bytes may read as 8-bit text to the
    // detector.
    QByteArray pictures;
    for (const QByteArray &line : fixture("polish-windows-1250.srt").split('\n'))
        pictures += QByteArray("\0\0\1\xBA", 4) + line;
    const struct {
        const char *what;
        QByteArray text;
        std::optional<QByteArray> utf8; // nullopt: left as it came
    } cases[] = {
        {"Polish in Windows-1250", fixture("polish-windows-1250.srt"), polish},
        // The Polish letters ą, ś and ź sit elsewhere in ISO-8859-2.
        {"Polish in ISO-8859-2", fixture("polish-iso-8859-2.srt"), polish},
        // Quotes, dash and euro sign from Windows-1252's own range 0x80-0x9F.
        {"German in Windows-1252", fixture("german-windows-1252.srt"), german},
        {"UTF-8", polish, std::nullopt},
        {"UTF-8 with a byte-order mark", fixture("polish-utf-8-bom.srt"), std::nullopt},
        {"plain ASCII", "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n", std::nullopt},
        // One short line: the detector guesses at so little, and this one it takes for
        // Vietnamese (VISCII), which would turn "ä" into another letter.
        {"too little to tell", "1\r\n00:00:01,000 --> 00:00:02,000\r\nH\xE4nde hoch\r\n",
         std::nullopt},
        {"no text at all", patternBytes(2000, 3), std::nullopt},
        {"pictures", pictures, std::nullopt},
        // Valid UTF-8 up to a Windows-1250 line: the detector says UTF-8, iconv would stop.
        {"UTF-8 spoilt by a line in another encoding",
         polish + QByteArray("\r\n7\r\n00:00:24,000 --> 00:00:25,000\r\n\x8Cmiech\r\n"),
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(subtitleInUtf8(c.text), c.utf8);
    }
}

} // namespace
