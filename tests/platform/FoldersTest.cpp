#include "platform/Folders.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

unsigned modeOf(const QString &path) {
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

// Each folder follows the environment, as the README promises, and ends with "/".
TEST(Folders, FollowTheEnvironment) {
    qputenv("XDG_DATA_HOME", "/home/someone/.data");
    EXPECT_EQ(Folders::dataFolder(), QStringLiteral("/home/someone/.data/Tessmark/"));
    // No Langs/ beside the test program: the installed location.
    EXPECT_EQ(Folders::languageFolder(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() +
                              QStringLiteral("/../share/tessmark/Langs")) +
                  QLatin1Char('/'));
}

class PrivateFolder : public testing::Test {
protected:
    void SetUp() override {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.makeFolder(QStringLiteral("run"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.path(QStringLiteral("cache"))));
        // The shared folder must never be the answer, whatever TMPDIR says.
        qputenv("TMPDIR", QFile::encodeName(folder.makeFolder(QStringLiteral("shared"))));
    }
    void TearDown() override {
        qunsetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_CACHE_HOME");
        qunsetenv("TMPDIR");
    }
    QString runtimeFolder() const { return folder.path(QStringLiteral("run/tessmark")); }
    QString cacheFolder() const { return folder.path(QStringLiteral("cache/Tessmark")); }

    TestFolder folder;
};

TEST_F(PrivateFolder, IsMadeInTheRuntimeFolderElseInTheCacheHomeOnlyForTheUser) {
    // The mode does not come from the umask, however open that is.
    const mode_t umask = ::umask(0);
    EXPECT_EQ(Folders::tempFolder(), runtimeFolder() + QLatin1Char('/'));
    ::umask(umask);
    EXPECT_EQ(modeOf(runtimeFolder()), 0700U);

    // No runtime folder in the session: the cache home, made with its parents.
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(Folders::tempFolder(), cacheFolder() + QLatin1Char('/'));
    EXPECT_EQ(modeOf(cacheFolder()), 0700U);
    // A runtime folder that does not exist is not made.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path(QStringLiteral("gone"))));
    EXPECT_EQ(Folders::tempFolder(), cacheFolder() + QLatin1Char('/'));
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("gone"))));
}

TEST_F(PrivateFolder, AnOpenFolderOfTheUserIsClosedAgain) {
    for (const unsigned mode : {0777U, 0755U, 0500U, 01700U}) {
        QDir().mkpath(runtimeFolder());
        ASSERT_EQ(::chmod(QFile::encodeName(runtimeFolder()).constData(), mode), 0);
        EXPECT_EQ(Folders::tempFolder(), runtimeFolder() + QLatin1Char('/')) << mode;
        EXPECT_EQ(modeOf(runtimeFolder()), 0700U) << mode;
    }
}

// What may lie under the folder's name, planted by someone else, and is never used as it is.
TEST_F(PrivateFolder, LinksForeignFoldersAndFilesAreRefused) {
    const QString victim = folder.makeFolder(QStringLiteral("victim"));
    ::chmod(QFile::encodeName(victim).constData(), 0755);
    // Each plants its thing under the name; false when it cannot (giving a folder away needs
    // privileges).
    const std::pair<const char *, std::function<bool(const QString &)>> planted[] = {
        {"link to a folder",
         [&](const QString &name) {
             return QFile::link(victim, name);
         }},
        {"link to nothing",
         [&](const QString &name) {
             return QFile::link(folder.path(QStringLiteral("nothing")), name);
         }},
        {"file",
         [&](const QString &name) {
             return QFile(name).open(QIODevice::WriteOnly);
         }},
        {"another user's folder",
         [&](const QString &name) {
             return QDir().mkdir(name) &&
                    ::chown(QFile::encodeName(name).constData(), 65534, 65534) == 0;
         }},
    };
    for (const auto &[what, plant] : planted) {
        SCOPED_TRACE(what);
        QString problem;
        const QString name = folder.path(QStringLiteral("planted"));
        if (!plant(name)) {
            QDir().rmdir(name);
            continue;
        }
        EXPECT_FALSE(Folders::ensurePrivateFolder(name, problem));
        EXPECT_FALSE(Folders::ensurePrivateFolder(name + QLatin1Char('/'), problem));
        EXPECT_FALSE(problem.isEmpty());
        EXPECT_EQ(modeOf(victim), 0755U);
        EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("nothing"))));
        QFile::remove(name);
        QDir().rmdir(name);
    }

    // Planted at the runtime place: the cache home is used instead; with both planted, none.
    QFile::link(victim, runtimeFolder());
    EXPECT_EQ(Folders::tempFolder(), cacheFolder() + QLatin1Char('/'));
    QDir().rmdir(cacheFolder());
    QFile::link(victim, cacheFolder());
    EXPECT_EQ(Folders::tempFolder(), QString());
    EXPECT_EQ(modeOf(victim), 0755U);
}

} // namespace
