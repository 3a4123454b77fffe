#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each folder follows the environment, as the README promises, and ends with "/".
TEST(Folders, FollowTheEnvironment) {
    qputenv("XDG_DATA_HOME", "/home/someone/.data");
    EXPECT_EQ(Folders::dataFolder(), QStringLiteral("/home/someone/.data/Tessmark/"));

    const QTemporaryDir temp;
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    EXPECT_EQ(Folders::tempFolder(), temp.path() + QLatin1Char('/'));
    // A TMPDIR that names no folder must not make "/" the temporary folder.
    qputenv("TMPDIR", "/nonexistent/tmp");
    EXPECT_EQ(Folders::tempFolder(), QStringLiteral("/tmp/"));
    qunsetenv("TMPDIR");
    EXPECT_EQ(Folders::tempFolder(), QStringLiteral("/tmp/"));
    // No Langs/ beside the test program: the installed location.
    EXPECT_EQ(Folders::languageFolder(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() +
                              QStringLiteral("/../share/tessmark/Langs")) +
                  QLatin1Char('/'));
}

} // namespace
