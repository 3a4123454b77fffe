/*
 * Assembles the program's settings side (the road, the settings store, the interface language, and
 * the settings and log-in dialogs) over a temporary folder that init() makes fresh for each test,
 * with XDG_CONFIG_HOME pointed inside it so the store file and the autostart entry land there. A
 * test first writes what an earlier run would have left, builds a Run and calls start(), then
 * works controls found by object name and reads the store back through a QSettings of its own.
 * Typed values reach the road's session at once, but reach the store only when the settings dialog
 * closes. Building a second Run on the same folder shows what a restart reads back.
 */
#include "ui/SettingsDialog.h"
#include "retrieval/Downloader.h"
#include "settings/PasswordScrambling.h"
#include "settings/Settings.h"
#include "settings/SubtitleLanguages.h"
#include "support/RecordingDesktop.h"
#include "ui/InterfaceLanguage.h"
#include "ui/LoginDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// Looks a control up by object name among the window's descendants. A missing name ends the whole
// test program through qFatal instead of returning null, so a renamed control fails here rather
// than as a null dereference in a later check.
template <typename T> T *child(QWidget &window, const char *name) {
    T *control = window.findChild<T *>(QLatin1String(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

// The settings dialog's controls that the tests work, found by their object names.
struct SetupControls {
    explicit SetupControls(QWidget &dialog)
        : cLanguage(child<QComboBox>(dialog, "cLanguage"))
        , cSubLanguage(child<QComboBox>(dialog, "cSubLanguage"))
        , eLogin(child<QLineEdit>(dialog, "eLogin"))
        , ePass(child<QLineEdit>(dialog, "ePass"))
        , btnUrl(child<QToolButton>(dialog, "btnUrl"))
        , cAutoStart(child<QCheckBox>(dialog, "cAutoStart"))
        , btnOK(child<QPushButton>(dialog, "btnOK")) {}
    QComboBox *cLanguage;
    QComboBox *cSubLanguage;
    QLineEdit *eLogin;
    QLineEdit *ePass;
    QToolButton *btnUrl;
    QCheckBox *cAutoStart;
    QPushButton *btnOK;
};

// The same for the log-in dialog.
struct LoginControls {
    explicit LoginControls(QWidget &dialog)
        : elogin(child<QLineEdit>(dialog, "elogin"))
        , ePass(child<QLineEdit>(dialog, "ePass"))
        , btnUrl(child<QPushButton>(dialog, "btnUrl"))
        , OKBtn(child<QPushButton>(dialog, "OKBtn"))
        , CancelBtn(child<QPushButton>(dialog, "CancelBtn")) {}
    QLineEdit *elogin;
    QLineEdit *ePass;
    QPushButton *btnUrl;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
};

// One run of the program's settings side, over the folders of a test: the road, the store,
// the interface language and both dialogs, put together as the program does it.
struct Run {
    // Members are built in their declaration order below, not in the order of this list: road
    // needs desktop; language needs road.messages and store; setup needs all of these plus the
    // program path that the autostart entry's Exec line quotes; login needs setup.
    explicit Run(const QString &folder)
        : road(desktop, Downloader::Places{folder + QStringLiteral("/movies.dat"),
                                           folder + QStringLiteral("/"),
                                           QStringLiteral("127.0.0.1:9/xml-rpc")})
        , store(folder + QStringLiteral("/config/Tessmark/Tessmark.conf"))
        , language(folder + QStringLiteral("/Langs/"), road.messages, store)
        , setup(road, language, store, desktop, folder + QStringLiteral("/bin/tessmark"))
        , login(setup, road, desktop) {
        road.schedule.stop(); // no search runs in these tests
        // languagePickAppliesAtOnce expects the setup dialog's OK caption to come from the
        // Setup_Button section of a language file once the dialog is registered here.
        language.addWindow(QStringLiteral("Setup"), &setup);
        language.addWindow(QStringLiteral("Login"), &login);
        language.setSettingsWindow(&setup);
        language.setLoginWindow(&login);
    }

    // The settings half of the start, in the program's order.
    void start() {
        // The tests depend on this order. The stored language and autostart choice must be loaded
        // before they are applied. synchroniseAutoStart then writes or removes the autostart entry
        // to match the check box. fillSubtitleLanguages comes last and preselects the stored code,
        // or the system language when none is stored.
        setup.loadSettings();
        language.applyLanguage(QLatin1String(InterfaceLanguage::Start));
        setup.synchroniseAutoStart();
        setup.fillSubtitleLanguages();
    }

    // Keep this order: the constructor's initialisers read earlier members, so reordering would
    // hand a member a reference to one not yet built.
    RecordingDesktop desktop;
    Downloader road;
    SettingsStore store;
    InterfaceLanguage language;
    SettingsDialog setup;
    LoginDialog login;
    // Declared after both dialogs so the lookups run on finished widgets; moved above them,
    // child() would search objects that do not exist yet.
    SetupControls setupUi{setup};
    LoginControls loginUi{login};
};

} // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT

    QString storeFile() const {
        return folder->path() + QStringLiteral("/config/Tessmark/Tessmark.conf");
    }
    // Lies under the XDG_CONFIG_HOME that init() sets.
    QString autostartEntry() const {
        return folder->path() + QStringLiteral("/config/autostart/Tessmark.desktop");
    }
    // Opens the store's file with a QSettings of its own in native format, so checks see what was
    // written to the store rather than what the dialog shows.
    QVariant stored(const QString &key) const {
        return QSettings(storeFile(), QSettings::NativeFormat).value(key);
    }
    // Settings as a close of the dialog in an earlier run left them.
    void storeEarlierRun(const Settings &values, const QString &lang = QString()) {
        // This store is destroyed on return, before any Run is built on the folder. Judging by the
        // tests, the fields are in this order: autostart, login, password, last directory,
        // subtitle code, then two left empty.
        SettingsStore store(storeFile());
        store.save(values);
        // With no name given, no language is stored and start() chooses one; on a new profile that
        // is English.
        if (!lang.isEmpty())
            store.storeLanguage(lang);
    }
    // Writes <name>.ini into the Langs folder that Run hands to InterfaceLanguage.
    void writeLanguage(const QString &name, const QByteArray &text) {
        QDir().mkpath(folder->path() + QStringLiteral("/Langs"));
        QFile file(folder->path() + QStringLiteral("/Langs/") + name + QStringLiteral(".ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Replaced in each init(); dropping the previous QTemporaryDir removes its directory, so no
    // test sees another test's files.
    std::unique_ptr<QTemporaryDir> folder;

private slots:
    // Runs before every test function and every data row, so each Run starts on an empty folder
    // and environment.
    void init() {
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        // The autostart folder is $XDG_CONFIG_HOME/autostart/.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder->path() + QStringLiteral("/config")));
    }

    // On the first start nothing is read, yet the autostart box is ticked and its entry is written
    // at start(), while the store file appears only at the first close.
    void firstStartReadsNothingAndRegistersTheAutostart() {
        Run run(folder->path());
        run.start();

        QVERIFY(run.setupUi.eLogin->text().isEmpty());
        QVERIFY(run.setupUi.ePass->text().isEmpty());
        QVERIFY(run.setupUi.cAutoStart->isChecked());
        QCOMPARE(run.language.current(), QStringLiteral("English"));
        QVERIFY(!run.store.exists()); // nothing is stored before the first close

        QFile entry(autostartEntry());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        // The entry quotes the program path given to Run and passes AutoStart as its argument.
        QVERIFY(text.contains(QStringLiteral("Exec=\"") + folder->path() +
                              QStringLiteral("/bin/tessmark\" AutoStart\n")));

        // With nothing stored the system language chooses; CTest runs this under a Polish
        // locale, elsewhere a C locale chooses none. The first close stores the choice.
        const int system =
            SubtitleLanguages::positionOfTwoLetterCode(SubtitleLanguages::systemLanguage());
        if (SubtitleLanguages::systemLanguage() == QLatin1String("PL"))
            QCOMPARE(run.setupUi.cSubLanguage->currentText(), QStringLiteral("Polski"));
        QCOMPARE(run.setupUi.cSubLanguage->count(), SubtitleLanguages::count());
        QCOMPARE(run.setupUi.cSubLanguage->currentIndex(), system);
        QCOMPARE(run.road.subtitleLanguagePosition(), system);
        run.setup.close();
        // The close stores the two-letter code of the same position that the list and the road
        // hold.
        QCOMPARE(stored(QStringLiteral("LangSubtitle")).toString(),
                 SubtitleLanguages::twoLetterCode(system));
    }

    void storedValuesComeBackAndCloseStoresTheCurrentOnes() {
        // false here makes the check box start unticked, and the close writes winstart as 0.
        storeEarlierRun({false,
                         QStringLiteral("someone"),
                         QStringLiteral("zażółć 1"),
                         QStringLiteral("/films/new"),
                         QStringLiteral("sq"),
                         {},
                         {}});
        Run run(folder->path());
        run.start();

        QVERIFY(!run.setupUi.cAutoStart->isChecked());
        QCOMPARE(run.setupUi.eLogin->text(), QStringLiteral("someone"));
        QCOMPARE(run.setupUi.ePass->text(), QStringLiteral("zażółć 1"));
        QCOMPARE(run.road.intake.lastDirectory(), QStringLiteral("/films/new"));
        QCOMPARE(run.road.session.account().user, QStringLiteral("someone"));
        QCOMPARE(run.road.session.account().password, QStringLiteral("zażółć 1"));

        // A folder chosen with "ADD FOLDER" meanwhile is what the close stores.
        run.road.intake.setLastDirectory(QStringLiteral("/films/later"));
        run.setup.close();
        QCOMPARE(stored(QStringLiteral("lastDirectory")).toString(),
                 QStringLiteral("/films/later"));
        QCOMPARE(stored(QStringLiteral("winstart")).toInt(), 0);
        QCOMPARE(stored(QStringLiteral("userLogin")).toString(), QStringLiteral("someone"));
    }

    // The three ways a settings dialog can go away, each of which must store like a close.
    void everyCloseStoresTheTypedPassword_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK button") << QStringLiteral("ok");
        QTest::newRow("close box") << QStringLiteral("close");
        QTest::newRow("Escape") << QStringLiteral("escape");
    }
    // The typed account reaches the session as the keys arrive. Any of the three closes hides the
    // dialog and stores the login plus the scrambled password. No token appears because nothing
    // logged in.
    void everyCloseStoresTheTypedPassword() {
        QFETCH(QString, how);
        Run run(folder->path());
        run.start();
        run.setup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&run.setup));

        QTest::keyClicks(run.setupUi.eLogin, QStringLiteral("someone"));
        QTest::keyClicks(run.setupUi.ePass, QStringLiteral("new secret"));
        // The next log-in of this run uses the typed account already, before any close.
        QCOMPARE(run.road.session.account().user, QStringLiteral("someone"));
        QCOMPARE(run.road.session.account().password, QStringLiteral("new secret"));
        // The password field masks its echo, so what is displayed is not the typed text.
        QVERIFY(run.setupUi.ePass->displayText() != QStringLiteral("new secret"));

        if (how == QLatin1String("ok"))
            QTest::mouseClick(run.setupUi.btnOK, Qt::LeftButton);
        else if (how == QLatin1String("close"))
            run.setup.close();
        else
            QTest::keyClick(run.setupUi.ePass, Qt::Key_Escape);

        QVERIFY(run.setup.isHidden());
        QCOMPARE(stored(QStringLiteral("userLogin")).toString(), QStringLiteral("someone"));
        const QString scrambled = stored(QStringLiteral("userPassword")).toString();
        // The stored form is scramble() of the typed text, never the text itself.
        QCOMPARE(scrambled, scramble(QStringLiteral("new secret")));
        QVERIFY(scrambled != QStringLiteral("new secret"));
        QVERIFY(run.road.session.token().isEmpty()); // no log-in was attempted

        // The dialog lives on: shown again, it holds what was typed.
        run.setup.show();
        QCOMPARE(run.setupUi.ePass->text(), QStringLiteral("new secret"));
    }

    void hidingIsNotClosing() {
        storeEarlierRun({true,
                         QStringLiteral("someone"),
                         QStringLiteral("old"),
                         {},
                         QStringLiteral("pl"),
                         {},
                         {}});
        Run run(folder->path());
        run.start();
        run.setup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&run.setup));
        // Selecting first makes the typed text replace "old" rather than be appended to it.
        run.setupUi.ePass->selectAll();
        QTest::keyClicks(run.setupUi.ePass, QStringLiteral("typed"));

        // Hiding is what the main window's button does. It stores nothing, so the store keeps
        // "old" even though the session already uses "typed".
        run.setup.setVisible(false); // the main window's settings button
        QVERIFY(run.setup.isHidden());
        QCOMPARE(stored(QStringLiteral("userPassword")).toString(),
                 scramble(QStringLiteral("old")));
        QCOMPARE(run.road.session.account().password, QStringLiteral("typed"));

        // The next run reads the old password back.
        Run next(folder->path());
        next.start();
        QCOMPARE(next.setupUi.ePass->text(), QStringLiteral("old"));
    }

    // The stored code picks a list position. PL is matched regardless of case, row 24, and is
    // written back as "pl". An unknown code selects no row (-1) and is kept unchanged.
    void subtitleLanguagePreselectedFollowedAndStored_data() {
        QTest::addColumn<QString>("storedCode");
        QTest::addColumn<int>("preselected");
        QTest::addColumn<QString>("storedAfterClose"); // closed without a change

        QTest::newRow("first entry") << QStringLiteral("sq") << 0 << QStringLiteral("sq");
        QTest::newRow("upper case") << QStringLiteral("PL") << 24 << QStringLiteral("pl");
        QTest::newRow("last entry") << QStringLiteral("vi") << 34 << QStringLiteral("vi");
        // A code no entry has leaves the list without a selection, and the store keeps it.
        QTest::newRow("unknown") << QStringLiteral("jp") << -1 << QStringLiteral("jp");
    }
    // The same dialog is closed twice. The second close shows that a list choice after the first
    // close maps to "pob" for the search and "pb" for the store, and that the next run preselects
    // it again.
    void subtitleLanguagePreselectedFollowedAndStored() {
        QFETCH(QString, storedCode);
        QFETCH(int, preselected);
        QFETCH(QString, storedAfterClose);
        storeEarlierRun({true, {}, {}, {}, storedCode, {}, {}});
        Run run(folder->path());
        run.start();

        QCOMPARE(run.setupUi.cSubLanguage->currentIndex(), preselected);
        QCOMPARE(run.road.subtitleLanguagePosition(), preselected);
        run.setup.close();
        QCOMPARE(stored(QStringLiteral("LangSubtitle")).toString(), storedAfterClose);

        // A choice in the list is what the next search asks for, and what the close stores.
        run.setupUi.cSubLanguage->setCurrentIndex(
            run.setupUi.cSubLanguage->findText(QStringLiteral("Portuguese-BR")));
        QCOMPARE(SubtitleLanguages::threeLetterCode(run.road.subtitleLanguagePosition()),
                 QStringLiteral("pob"));
        run.setup.close();
        QCOMPARE(stored(QStringLiteral("LangSubtitle")).toString(), QStringLiteral("pb"));

        Run next(folder->path());
        next.start();
        QCOMPARE(next.setupUi.cSubLanguage->currentText(), QStringLiteral("Portuguese-BR"));
    }

    // A stale entry with a stored "off" is removed by start(). Each click writes or removes the
    // entry at once. Only the close writes winstart: after tick, untick and tick it is 1, with the
    // entry present.
    void autostartFollowsTheCheckBox() {
        // A stale entry from a run that had it ticked; the stored choice is now "off".
        storeEarlierRun({false, {}, {}, {}, QStringLiteral("en"), {}, {}});
        QDir().mkpath(folder->path() + QStringLiteral("/config/autostart"));
        {
            QFile stale(autostartEntry());
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        Run run(folder->path());
        run.start();
        QVERIFY(!QFile::exists(autostartEntry()));

        run.setup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&run.setup));
        QTest::mouseClick(run.setupUi.cAutoStart, Qt::LeftButton);
        QVERIFY(run.setupUi.cAutoStart->isChecked());
        QVERIFY(QFile::exists(autostartEntry())); // at once, before any close
        QCOMPARE(stored(QStringLiteral("winstart")).toInt(), 0);

        QTest::mouseClick(run.setupUi.cAutoStart, Qt::LeftButton);
        QVERIFY(!QFile::exists(autostartEntry()));
        QTest::mouseClick(run.setupUi.cAutoStart, Qt::LeftButton);
        run.setup.close();
        QCOMPARE(stored(QStringLiteral("winstart")).toInt(), 1);
        QVERIFY(QFile::exists(autostartEntry()));
    }

    // The stored "Polski" takes effect at start: the button caption comes from Setup_Button and
    // the title from key 20 of Messages. A single arrow key to English relabels at once and stores
    // Lang without a close. The title falls back to "Settings" because the English file has no
    // Messages section.
    void languagePickAppliesAtOnce() {
        writeLanguage(QStringLiteral("English"), "[Setup_Button]\nbtnOK=OK\n");
        writeLanguage(QStringLiteral("Polski"), "[Setup_Button]\nbtnOK=Dobrze\n"
                                                "[Messages]\n20=Ustawienia\n");
        storeEarlierRun({true, {}, {}, {}, QStringLiteral("pl"), {}, {}}, QStringLiteral("Polski"));
        Run run(folder->path());
        run.start();
        QCOMPARE(run.setupUi.cLanguage->currentText(), QStringLiteral("Polski"));
        QCOMPARE(run.setupUi.btnOK->text(), QStringLiteral("Dobrze"));
        QCOMPARE(run.setup.windowTitle(), QStringLiteral("Ustawienia"));

        run.setup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&run.setup));
        const int english = run.setupUi.cLanguage->findText(QStringLiteral("English"));
        QVERIFY(english >= 0);
        run.setupUi.cLanguage->setFocus();
        // With exactly two language files, one arrow step in the direction of English reaches it.
        QTest::keyClick(run.setupUi.cLanguage, english < run.setupUi.cLanguage->currentIndex()
                                                   ? Qt::Key_Up
                                                   : Qt::Key_Down);
        QCOMPARE(run.setupUi.cLanguage->currentText(), QStringLiteral("English"));
        QCOMPARE(run.setupUi.btnOK->text(), QStringLiteral("OK"));
        QCOMPARE(run.setup.windowTitle(), QStringLiteral("Settings"));
        QCOMPARE(stored(QStringLiteral("Lang")).toString(), QStringLiteral("English"));
    }

    void languageChosenOnANewProfileSurvivesARestart() {
        writeLanguage(QStringLiteral("English"), "[Setup_Button]\nbtnOK=OK\n");
        writeLanguage(QStringLiteral("Polski"), "[Setup_Button]\nbtnOK=Dobrze\n");
        {
            Run run(folder->path());
            run.start();
            QVERIFY(!run.store.exists());
            run.setup.show();
            QVERIFY(QTest::qWaitForWindowExposed(&run.setup));
            run.setupUi.cLanguage->setFocus();
            QTest::keyClick(run.setupUi.cLanguage, Qt::Key_Down); // English -> Polski
            QCOMPARE(run.setupUi.cLanguage->currentText(), QStringLiteral("Polski"));
            QTest::mouseClick(run.setupUi.btnOK, Qt::LeftButton);
        }
        Run next(folder->path());
        next.start();
        QCOMPARE(next.language.current(), QStringLiteral("Polski"));
        QCOMPARE(next.setupUi.btnOK->text(), QStringLiteral("Dobrze"));
    }

    // OK copies the typed account into the settings dialog and the session even when the password
    // is empty; Cancel leaves both as they were.
    void loginDialogPutsTheAccountIntoTheSettings_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("result");

        // An empty password is copied as it is: the rating's next check then asks again.
        QTest::newRow("OK with an empty password")
            << true << QStringLiteral("other") << QString() << int(QDialog::Accepted);
        QTest::newRow("Cancel copies nothing")
            << false << QStringLiteral("someone") << QStringLiteral("secret")
            << int(QDialog::Rejected);
    }
    // The log-in dialog opens with empty fields, so typing "other" gives exactly "other", and its
    // password field masks its echo. Whatever is copied stays out of the store until the settings
    // dialog closes.
    void loginDialogPutsTheAccountIntoTheSettings() {
        QFETCH(bool, ok);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, result);
        storeEarlierRun({true,
                         QStringLiteral("someone"),
                         QStringLiteral("secret"),
                         {},
                         QStringLiteral("en"),
                         {},
                         {}});
        Run run(folder->path());
        run.start();

        run.login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&run.login));
        QTest::keyClicks(run.loginUi.elogin, QStringLiteral("other"));
        QVERIFY(run.loginUi.ePass->text().isEmpty());
        QCOMPARE(run.loginUi.ePass->echoMode(), QLineEdit::Password);
        QTest::mouseClick(ok ? run.loginUi.OKBtn : run.loginUi.CancelBtn, Qt::LeftButton);

        QVERIFY(run.login.isHidden());
        QCOMPARE(run.login.result(), result);
        QCOMPARE(run.setupUi.eLogin->text(), user);
        QCOMPARE(run.setupUi.ePass->text(), password);
        QCOMPARE(run.road.session.account().user, user);
        QCOMPARE(run.road.session.account().password, password);
        // Stored only when the settings dialog closes.
        QCOMPARE(stored(QStringLiteral("userLogin")).toString(), QStringLiteral("someone"));
        run.setup.close();
        QCOMPARE(stored(QStringLiteral("userLogin")).toString(), user);
        QCOMPARE(stored(QStringLiteral("userPassword")).toString(), scramble(password));
    }

    void loginDialogKeys() {
        Run run(folder->path());
        run.start();
        run.login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&run.login));
        QTest::keyClicks(run.loginUi.ePass, QStringLiteral("pw"));
        // Return in the password field accepts and copies the password; Escape in the reopened
        // dialog rejects it.
        QTest::keyClick(run.loginUi.ePass, Qt::Key_Return); // the default button is OK
        QCOMPARE(run.login.result(), int(QDialog::Accepted));
        QCOMPARE(run.road.session.account().password, QStringLiteral("pw"));

        run.login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&run.login));
        QTest::keyClick(run.loginUi.ePass, Qt::Key_Escape);
        QCOMPARE(run.login.result(), int(QDialog::Rejected));
    }

    void linkOpensTheSiteAddress_data() {
        QTest::addColumn<bool>("fromLogin");
        QTest::newRow("settings dialog") << false;
        QTest::newRow("log-in dialog") << true;
    }
    void linkOpensTheSiteAddress() {
        QFETCH(bool, fromLogin);
        Run run(folder->path());
        run.start();
        // The two dialogs differ in type, so the conditional needs the cast to agree on QWidget&;
        // the button pointers at 736 need the same for QAbstractButton*.
        QWidget &dialog = fromLogin ? static_cast<QWidget &>(run.login) : run.setup;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Cleared so that calls made while starting and showing do not count: the click must make
        // exactly one url call carrying the probe's site address.
        run.desktop.clear();

        QTest::mouseClick(fromLogin ? static_cast<QAbstractButton *>(run.loginUi.btnUrl)
                                    : run.setupUi.btnUrl,
                          Qt::LeftButton);

        const QString site = run.road.probe.answer().siteAddress;
        QVERIFY(!site.isEmpty());
        QCOMPARE(run.desktop.calls(),
                 (QList<RecordingDesktop::Call>{{QStringLiteral("url"), {site}}}));
        // Following the link leaves the dialog open.
        QVERIFY(dialog.isVisible());
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this source file.
QTEST_MAIN(SettingsDialogTest)
#include "SettingsDialogTest.moc"
