/*
 * Tests IniFile's reading rules: section and key lookups ignore case, sections that differ only in
 * case merge under one lowercase name, the first occurrence of a key wins, and keys and values are
 * trimmed. A file's encoding comes from its byte-order mark, else from legacy-text decoding. A
 * missing file reads as having no sections.
 */
#include "platform/IniFile.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

TEST(IniFile, ReadingRules) {
    const IniFile ini = IniFile::parse(QStringLiteral("; a comment\r\n"
                                                      "[Movies]\r\n"
                                                      "  Count = 3  \r\n"
                                                      "count=9\r\n" // the first occurrence counts
                                                      "=\r\n"       // the separator entry
                                                      "\r\n"
                                                      "[movie0]\n"
                                                      "title=A = B\n" // only the first "=" splits
                                                      "empty=\n"
                                                      "no equals sign\n"
                                                      "[MOVIES]\n"
                                                      "other=x\n"));
    // "COUNT" finds "  Count = 3  ", trimmed to "3"; the later "count=9" is ignored, and "other"
    // from [MOVIES] is found under "movies".
    EXPECT_EQ(ini.value(QStringLiteral("movies"), QStringLiteral("COUNT")), QStringLiteral("3"));
    EXPECT_EQ(ini.value(QStringLiteral("movies"), QStringLiteral("other")), QStringLiteral("x"));
    EXPECT_EQ(ini.value(QStringLiteral("Movie0"), QStringLiteral("title")),
              QStringLiteral("A = B"));
    // A key present with nothing after "=" gives an empty string, while an absent key gives
    // nullopt.
    EXPECT_EQ(ini.value(QStringLiteral("movie0"), QStringLiteral("empty")), QString());
    EXPECT_EQ(ini.value(QStringLiteral("movie0"), QStringLiteral("absent")), std::nullopt);
    // The third argument is returned when the section does not exist.
    EXPECT_EQ(ini.value(QStringLiteral("nosection"), QStringLiteral("title"), QStringLiteral("d")),
              QStringLiteral("d"));
    // Sorted because the order is not asserted; the "=" and "no equals sign" lines add no
    // sections.
    QStringList names = ini.sectionNames();
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("movie0"), QStringLiteral("movies")}));
}

TEST(IniFile, EncodingsFromByteOrderMarkOrLegacyText) {
    TestFolder folder;
    const QString text = QStringLiteral("[s]\r\nk=Zażółć");
    // The string's UTF-16 code units are taken as raw bytes and written after the FF FE mark.
    const QByteArray littleEndian(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const QString utf16 =
        folder.writeFile(QStringLiteral("utf16.ini"), QByteArray("\xff\xfe", 2) + littleEndian);
    const QString utf8 =
        folder.writeFile(QStringLiteral("utf8.ini"), "\xef\xbb\xbf[s]\nk=Za\xc5\xbc");
    // With no mark and bytes that are not UTF-8, Windows-1252 applies: 0xE9 gives é and 0x80 gives
    // €.
    const QString windows = folder.writeFile(QStringLiteral("cp1252.ini"), "[s]\nk=caf\xe9 \x80");
    EXPECT_EQ(IniFile::read(utf16).value(QStringLiteral("s"), QStringLiteral("k")),
              QStringLiteral("Zażółć"));
    EXPECT_EQ(IniFile::read(utf8).value(QStringLiteral("s"), QStringLiteral("k")),
              QStringLiteral("Zaż"));
    EXPECT_EQ(IniFile::read(windows).value(QStringLiteral("s"), QStringLiteral("k")),
              QStringLiteral("café €"));
    EXPECT_EQ(IniFile::read(folder.path(QStringLiteral("absent.ini"))).sectionNames(),
              QStringList());
}

} // namespace
