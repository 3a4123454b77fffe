/*
 * Tests the autostart helpers against entries in temporary folders. autoStartExec builds the
 * quoted Exec command for a program path. synchroniseAutoStart makes the entry in a given folder
 * match the on/off choice and the program path, returning an empty string on success or a reason
 * when it fails. defaultAutostartFolder takes its folder from XDG_CONFIG_HOME.
 */
#include "settings/AutoStart.h"

#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(AutoStart, ExecQuotesAndEscapesThePath) {
    struct Case {
        const char *path, *exec;
    };
    // Besides quoting, a literal newline in the path becomes the two characters backslash and n, a
    // percent sign is doubled, and non-ASCII letters pass through unchanged.
    for (const Case &c : {
             Case{"/usr/bin/tessmark", R"("/usr/bin/tessmark" AutoStart)"},
             Case{"/opt/My Apps/tessmark", R"("/opt/My Apps/tessmark" AutoStart)"},
             // Inside the quotes ", `, $ and \ take a backslash; every backslash is then doubled
             // for the string value.
             Case{R"(/opt/a "b"/t)", R"("/opt/a \\"b\\"/t" AutoStart)"},
             Case{"/opt/$HOME/`x`/t", R"("/opt/\\$HOME/\\`x\\`/t" AutoStart)"},
             Case{R"(/opt/back\slash/t)", R"("/opt/back\\\\slash/t" AutoStart)"},
             Case{"/opt/100%/t", R"("/opt/100%%/t" AutoStart)"},
             Case{"/opt/line\nbreak/t", R"("/opt/line\nbreak/t" AutoStart)"},
             Case{"/opt/Zażółć/t", R"("/opt/Zażółć/t" AutoStart)"},
         }) {
        // Streaming the path names the failing case, because the loop otherwise reports every case
        // at the same line.
        EXPECT_EQ(autoStartExec(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec)) << c.path;
    }
}

TEST(AutoStart, EntryFollowsTheChoiceAndTheProgram) {
    const TestFolder home;
    const QString folder = home.path(QStringLiteral("config/autostart"));
    const QString entry = folder + QStringLiteral("/Tessmark.desktop");

    // Disabled with no entry: nothing happens, not even the folder.
    synchroniseAutoStart(false, QStringLiteral("/opt/tessmark"), folder);
    EXPECT_FALSE(QDir(folder).exists());

    // The quotes in this path must come out escaped and doubled in the Exec line, as the escaping
    // test above describes.
    synchroniseAutoStart(true, QStringLiteral("/opt/My \"Apps\"/tessmark"), folder);
    const QStringList lines =
        QString::fromUtf8(home.readFile(QStringLiteral("config/autostart/Tessmark.desktop")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("[Desktop Entry]"));
    // Apart from the first line, the keys are only checked for presence, so their order in the
    // file may change without breaking this test.
    for (const QString &line :
         {QStringLiteral("Type=Application"), QStringLiteral("Name=Tessmark"),
          QStringLiteral(R"(Exec="/opt/My \\"Apps\\"/tessmark" AutoStart)"),
          QStringLiteral("X-GNOME-Autostart-Delay=10"), QStringLiteral("X-LXQt-Need-Tray=true")})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();

    // A moved program: the entry is rewritten with the new path.
    synchroniseAutoStart(true, QStringLiteral("/home/jan/bin/tessmark"), folder + QLatin1Char('/'));
    // The previous call passed the folder with a trailing slash, so this read also shows that both
    // spellings of the folder reach the same entry.
    const QString moved =
        QString::fromUtf8(home.readFile(QStringLiteral("config/autostart/Tessmark.desktop")));
    EXPECT_TRUE(moved.contains(QStringLiteral("\nExec=\"/home/jan/bin/tessmark\" AutoStart\n")));
    // The old path must be gone, which shows the entry is replaced rather than appended to.
    EXPECT_FALSE(moved.contains(QStringLiteral("Apps")));

    synchroniseAutoStart(false, QStringLiteral("/home/jan/bin/tessmark"), folder);
    EXPECT_FALSE(QFile::exists(entry));
    // Disabling leaves nothing behind in the folder, not even a temporary file.
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// Failures reach no one but are not lost: the reason comes back, and nothing half-done stays.
TEST(AutoStart, AnEntryThatCannotFollowTheChoiceSaysWhy) {
    const TestFolder home;
    // The first case needs a regular file where a folder must be created, so the inner folder
    // cannot be made.
    home.makeFolder(QStringLiteral("file"));
    home.writeFile(QStringLiteral("file/autostart"), "a file where the folder should be");
    // A folder that takes the entry's name blocks both writing the entry (enabled) and removing it
    // (disabled).
    home.makeFolder(QStringLiteral("folder/autostart/Tessmark.desktop"));
    struct Case {
        const char *folder;
        bool enabled;
    };
    for (const Case &c : {Case{"file/autostart/inner", true}, Case{"folder/autostart", true},
                          Case{"folder/autostart", false}}) {
        const QString folder = home.path(QString::fromUtf8(c.folder));
        EXPECT_FALSE(
            synchroniseAutoStart(c.enabled, QStringLiteral("/opt/tessmark"), folder).isEmpty())
            << c.folder << " " << c.enabled;
    }
    // The failed calls leave the blocking folder in place rather than clearing it away.
    EXPECT_TRUE(QFileInfo(home.path(QStringLiteral("folder/autostart/Tessmark.desktop"))).isDir());
    // Folders that do not exist yet, parents included, are created, and success is reported as an
    // empty string.
    EXPECT_EQ(synchroniseAutoStart(true, QStringLiteral("/opt/tessmark"),
                                   home.path(QStringLiteral("fresh/autostart"))),
              QString());
}

TEST(AutoStart, DefaultFolderFollowsXdgConfigHome) {
    // The variable is set for the whole process and cleared afterwards, so later tests see the
    // normal environment. A failed EXPECT does not return early, so the cleanup still runs.
    qputenv("XDG_CONFIG_HOME", "/home/someone/.cfg");
    EXPECT_EQ(defaultAutostartFolder(), QStringLiteral("/home/someone/.cfg/autostart/"));
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
