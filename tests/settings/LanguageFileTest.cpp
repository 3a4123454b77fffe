/*
 * Tests LanguageFile, which reads a named language file from a folder and answers section and key
 * lookups. Section and key names match whatever their case, and spaces around keys and values are
 * trimmed. applyMessages then copies the file's messages into a MessageTable. It resets messages
 * the file lacks to their built-in text.
 */
#include "settings/LanguageFile.h"
#include "settings/MessageTable.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageFile, ReadingRules) {
    TestFolder folder;
    folder.writeFile(QStringLiteral("Test.ini"), "\xef\xbb\xbf; a comment\r\n"
                                                 "[messages]\r\n"
                                                 "  05 = Tytu\xc5\x82:  \r\n"
                                                 "09=First|Second\r\n"
                                                 "5=single digit\r\n"
                                                 "[OpenFile]\r\n"
                                                 "Video=Filmy|x\r\n"
                                                 "[PANEL_LABEL]\r\n"
                                                 "LTITLE=Two|lines\r\n");
    // The folder is passed with a trailing slash and the language by name without its extension.
    const LanguageFile file(folder.path(QString()) + QLatin1Char('/'), QStringLiteral("Test"));
    const struct {
        const char *section;
        const char *key;
        QString value;
    } cases[] = {
        {"Messages", "05", QStringLiteral("Tytuł:")},
        {"Messages", "09", QStringLiteral("First\r\nSecond")},
        {"OpenFile", "Video", QStringLiteral("Filmy|x")}, // no line breaks here
        {"Panel_Label", "lTitle", QStringLiteral("Two\r\nlines")},
        {"Panel_Label", "absent", QString()},
        {"Nowhere", "lTitle", QString()},
    };
    // The cases show that "|" becomes a CRLF in the messages and panel label sections but stays
    // literal in OpenFile. Unknown keys or sections give a null string.
    for (const auto &c : cases)
        EXPECT_EQ(file.value(QLatin1String(c.section), QLatin1String(c.key)), c.value)
            << c.section << "/" << c.key;

    MessageTable messages;
    messages.setMessage(10, QStringLiteral("left over from another language"));
    // Message 5 comes from key "05", not from "5=single digit", so keys are compared as written
    // and not as numbers.
    applyMessages(messages, file);
    EXPECT_EQ(messages.message(5), QStringLiteral("Tytuł:"));
    EXPECT_EQ(messages.message(9), QStringLiteral("First\r\nSecond"));
    // A message set earlier but missing from the file goes back to its built-in text instead of
    // keeping the old value.
    EXPECT_EQ(messages.message(10), MessageTable::builtIn(10)); // reset to built-in
    // Message 8 is absent from the file, so this is its built-in text.
    EXPECT_EQ(messages.message(8), QStringLiteral("Close"));
}

TEST(LanguageFile, NamesAreTheIniFilesOfTheFolder) {
    TestFolder folder;
    // Only the lower-case .ini suffix counts. notes.txt and Upper.INI are left out, and the names
    // come back without the extension.
    for (const char *name : {"English.ini", "Polski.ini", "notes.txt", "Upper.INI"})
        folder.writeFile(QLatin1String(name), "[Messages]");
    QStringList names = LanguageFile::names(folder.path(QString()));
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("English"), QStringLiteral("Polski")}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_EQ(LanguageFile::names(folder.path(QStringLiteral("missing"))), QStringList());
    // A missing file reads as empty.
    EXPECT_FALSE(LanguageFile(folder.path(QString()) + QLatin1Char('/'), QStringLiteral("Klingon"))
                     .has(QStringLiteral("Messages"), QStringLiteral("00")));
}

} // namespace
