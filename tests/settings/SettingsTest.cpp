#include "settings/Settings.h"

#include "settings/PasswordScrambling.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>
#include <tuple>

namespace {

auto fields(const Settings &s) {
    return std::make_tuple(s.startWithSession, s.userLogin, s.userPassword, s.lastDirectory,
                           s.subtitleLanguage, s.interfaceLanguage);
}

class SettingsStoreTest : public testing::Test {
protected:
    TestFolder folder;
    const QString file = folder.path(QStringLiteral("Tessmark.conf"));

    QString fileText() const {
        return QString::fromUtf8(folder.readFile(QStringLiteral("Tessmark.conf")));
    }
    QVariant stored(const QString &key) const {
        return QSettings(file, QSettings::IniFormat).value(key);
    }
    Settings loaded(const QString &programFolder = QStringLiteral("/opt/tessmark")) const {
        Settings values;
        SettingsStore(file).load(values, programFolder);
        return values;
    }
};

TEST_F(SettingsStoreTest, EveryValueSurvivesARoundTrip) {
    Settings saved;
    saved.startWithSession = false;
    saved.userLogin = QStringLiteral("jan.kowalski@example.com");
    saved.userPassword = QStringLiteral("Zażółć, \"gęślą\" = jaźń");
    saved.lastDirectory = QStringLiteral("/home/jan/Filmy, nowe/[2024] ąę");
    saved.subtitleLanguage = QStringLiteral("pl");
    {
        SettingsStore store(file);
        store.save(saved);
        store.storeLanguage(QStringLiteral("Polski"));
    }
    saved.interfaceLanguage = QStringLiteral("Polski");
    EXPECT_EQ(fields(loaded()), fields(saved));

    // Only the scrambled password reaches the file.
    const QString text = fileText();
    EXPECT_FALSE(text.contains(saved.userPassword));
    EXPECT_FALSE(text.contains(QStringLiteral("gęślą")));
    EXPECT_EQ(stored(QStringLiteral("userPassword")).toString(), scramble(saved.userPassword));
    EXPECT_TRUE(text.contains(QStringLiteral("winstart=0\n")));
    // The start records the version and the program folder.
    EXPECT_EQ(stored(QStringLiteral("Version")).toString(), QStringLiteral("v1.3"));
    EXPECT_EQ(stored(QStringLiteral("AppPath")).toString(), QStringLiteral("/opt/tessmark/"));
    loaded(QStringLiteral("/usr/lib/tessmark/"));
    EXPECT_EQ(stored(QStringLiteral("AppPath")).toString(), QStringLiteral("/usr/lib/tessmark/"));

    saved.startWithSession = true;
    SettingsStore(file).save(saved);
    EXPECT_TRUE(fileText().contains(QStringLiteral("winstart=1\n")));
    EXPECT_TRUE(loaded().startWithSession);
}

TEST_F(SettingsStoreTest, FirstStartReadsNothingAndCreatesNothing) {
    SettingsStore store(file);
    EXPECT_FALSE(store.exists());
    Settings values;
    store.load(values, QStringLiteral("/opt/tessmark"));
    EXPECT_EQ(fields(values), fields(Settings{}));
    EXPECT_TRUE(values.startWithSession);
    // Applying a language before the first save stores nothing.
    store.storeLanguage(QStringLiteral("English"));
    EXPECT_FALSE(store.exists());
    EXPECT_FALSE(QFile::exists(file));

    values.userLogin = QStringLiteral("jan");
    values.subtitleLanguage = QStringLiteral("pl");
    store.save(values);
    EXPECT_TRUE(store.exists());
    EXPECT_EQ(loaded().userLogin, QStringLiteral("jan"));
    // From now on the interface language is stored.
    store.storeLanguage(QStringLiteral("Deutsch"));
    EXPECT_EQ(loaded().interfaceLanguage, QStringLiteral("Deutsch"));
}

// Reading needs "LangSubtitle" and stops silently at the first value that cannot be read; the
// values before it are taken, the rest keep what they held.
TEST_F(SettingsStoreTest, ReadingStopsAtTheFirstUnreadableValue) {
    const QString full = QStringLiteral("userLogin=jan\nuserPassword=EBE1E1\n"
                                        "lastDirectory=/films\nLang=Polski\nLangSubtitle=pl\n");
    Settings allRead;
    allRead.startWithSession = false;
    allRead.userLogin = QStringLiteral("jan");
    allRead.userPassword = QStringLiteral("abc");
    allRead.lastDirectory = QStringLiteral("/films");
    allRead.interfaceLanguage = QStringLiteral("Polski");
    allRead.subtitleLanguage = QStringLiteral("pl");
    Settings upToLogin;
    upToLogin.startWithSession = false;
    upToLogin.userLogin = QStringLiteral("jan");
    Settings upToPassword = upToLogin;
    upToPassword.userPassword = QStringLiteral("abc");

    struct Case {
        const char *name;
        QString text;
        Settings expected;
    };
    const Case cases[] = {
        {"all values", QStringLiteral("winstart=0\n") + full, allRead},
        {"no LangSubtitle", QStringLiteral("winstart=0\nuserLogin=jan\nLang=Polski\n"), {}},
        {"winstart missing", full, {}},
        {"winstart not an integer", QStringLiteral("winstart=false\n") + full, {}},
        {"winstart out of range", QStringLiteral("winstart=99999999999\n") + full, {}},
        {"password a list",
         QStringLiteral("winstart=0\nuserLogin=jan\nuserPassword=AB, CD\n"
                        "lastDirectory=/films\nLangSubtitle=pl\n"),
         upToLogin},
        {"folder a list",
         QStringLiteral("winstart=0\nuserLogin=jan\nuserPassword=EBE1E1\n"
                        "lastDirectory=/a, /b\nLang=Polski\nLangSubtitle=pl\n"),
         upToPassword},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        folder.writeFile(QStringLiteral("Tessmark.conf"),
                         (QStringLiteral("[General]\n") + c.text).toUtf8());
        EXPECT_EQ(fields(loaded()), fields(c.expected));
        // Whatever is read, an existing store records the start.
        EXPECT_EQ(stored(QStringLiteral("Version")).toString(), QStringLiteral("v1.3"));
        EXPECT_EQ(stored(QStringLiteral("AppPath")).toString(), QStringLiteral("/opt/tessmark/"));
    }
    // Absent texts read as empty, and a non-zero flag as ticked.
    folder.writeFile(QStringLiteral("Tessmark.conf"), "[General]\nwinstart=1\nLangSubtitle=pl\n");
    Settings onlyCode;
    onlyCode.subtitleLanguage = QStringLiteral("pl");
    Settings before;
    before.startWithSession = false;
    before.userLogin = QStringLiteral("stale");
    SettingsStore(file).load(before, QStringLiteral("/opt/tessmark"));
    EXPECT_EQ(fields(before), fields(onlyCode));
}

TEST_F(SettingsStoreTest, SavingWithoutASubtitleLanguageKeepsTheStoredOne) {
    Settings values;
    values.userLogin = QStringLiteral("jan");
    // A first save without a language still marks the settings as saved.
    SettingsStore(file).save(values);
    EXPECT_EQ(stored(QStringLiteral("LangSubtitle")).toString(), QString());
    EXPECT_EQ(loaded().userLogin, QStringLiteral("jan"));

    values.subtitleLanguage = QStringLiteral("sq");
    SettingsStore(file).save(values);
    values.subtitleLanguage.clear();
    values.userLogin = QStringLiteral("anna");
    SettingsStore(file).save(values);
    const Settings back = loaded();
    EXPECT_EQ(back.subtitleLanguage, QStringLiteral("sq"));
    EXPECT_EQ(back.userLogin, QStringLiteral("anna"));
}

TEST_F(SettingsStoreTest, ExtraOptionsAreReadOnTheirOwn) {
    ExtraOptions extras;
    extras.watchFolders = {QStringLiteral("/home/jan/Pobrane, filmy"),
                           QStringLiteral("/mnt/dysk \"B\"/[seriale]")};
    extras.nameForPlayer = true;
    extras.convertToUtf8 = true;
    extras.runNotice = ExtraOptions::RunNotice::DesktopNotification;
    Settings values;
    values.extras = extras;
    SettingsStore(file).save(values);
    EXPECT_EQ(loaded().extras, extras);

    // Saving the extras alone keeps the rest, and a shorter list leaves no stale folder.
    extras.watchFolders = {QStringLiteral("/srv/kino")};
    SettingsStore(file).saveExtras(extras);
    EXPECT_EQ(loaded().extras, extras);
    EXPECT_FALSE(fileText().contains(QStringLiteral("Pobrane")));

    // A damaged group: unreadable values keep their defaults, relative or repeated folders are
    // dropped, and the classic values are read whatever the group holds.
    folder.writeFile(QStringLiteral("Tessmark.conf"),
                     "[General]\nwinstart=0\nLangSubtitle=de\n"
                     "[Extras]\nnameForPlayer=yes\nnameWithLanguage=1\nconvertToUtf8=2\n"
                     "runNotice=7\nwatchFolders\\size=4\nwatchFolders\\1\\path=filmy\n"
                     "watchFolders\\2\\path=/srv/kino\nwatchFolders\\3\\path=/srv/kino\n");
    const Settings back = loaded();
    ExtraOptions expected;
    expected.watchFolders = {QStringLiteral("/srv/kino")};
    expected.nameWithLanguage = true;
    expected.convertToUtf8 = true;
    EXPECT_EQ(back.extras, expected);
    EXPECT_EQ(back.subtitleLanguage, QStringLiteral("de"));
}

// A second start writes through its own store; the running program reads through the one it
// opened at start, and each entry is read once.
TEST_F(SettingsStoreTest, HandOffFromASecondStart) {
    SettingsStore running(file);
    EXPECT_EQ(running.takeHandedOffPaths(), QStringList());
    EXPECT_FALSE(running.takeShowRequest());
    EXPECT_FALSE(QFile::exists(file)); // looking creates no store

    const QString first = QStringLiteral("/movies/Zażółć, 1.mkv");
    const QString second = QStringLiteral("/movies/Two \"quoted\" = [x].avi");
    {
        SettingsStore secondStart(file);
        secondStart.handOffPath(first);
        secondStart.handOffPath(second);
        secondStart.handOffShow();
    }
    // Each path is filed under the lower-case MD5 of its UTF-8 text.
    EXPECT_EQ(stored(QStringLiteral("New/122b60a65619198e09c7bd2b1890df9f")).toString(), first);

    EXPECT_TRUE(running.takeShowRequest());
    EXPECT_FALSE(running.takeShowRequest());
    QStringList paths = running.takeHandedOffPaths();
    paths.sort();
    EXPECT_EQ(paths, QStringList({second, first})); // in sorted order
    EXPECT_EQ(running.takeHandedOffPaths(), QStringList());
    EXPECT_FALSE(fileText().contains(QStringLiteral("New")));

    // Only "SHOW" asks for the window; any other marker is removed all the same.
    SettingsStore(file).handOffPath(first);
    folder.writeFile(QStringLiteral("Tessmark.conf"),
                     "[General]\nNewFile=LATER\n[New]\nabc=/movies/written/elsewhere.mkv\n");
    EXPECT_FALSE(running.takeShowRequest());
    EXPECT_FALSE(fileText().contains(QStringLiteral("NewFile")));
    // The file was replaced behind the store's back, as another process would: the store sees
    // the new content, not what it held before.
    EXPECT_EQ(running.takeHandedOffPaths(),
              QStringList{QStringLiteral("/movies/written/elsewhere.mkv")});
}

TEST(SettingsStoreLocation, FollowsXdgConfigHome) {
    const TestFolder config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path(QStringLiteral("config"))));
    EXPECT_EQ(SettingsStore().fileName(),
              config.path(QStringLiteral("config/Tessmark/Tessmark.conf")));
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
