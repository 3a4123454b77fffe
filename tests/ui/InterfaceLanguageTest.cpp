/*
 * Checks how InterfaceLanguage reads a language .ini file from a temporary folder and applies it.
 * It sets captions and hints on controls found by window prefix, control kind and object name,
 * fills the numbered messages of a MessageTable, sets the file dialog filter labels and fills the
 * combo box of languages. SmallWindow offers one named control of each kind, plus one label with
 * no name. init empties the language folder and removes the settings file before every test, so
 * each test sees only the files it writes.
 */
#include "ui/InterfaceLanguage.h"
#include "settings/MessageTable.h"
#include "settings/Settings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// A small window named as the program's windows name their controls.
class SmallWindow : public QWidget {
public:
    // These object names are the keys looked up inside sections; the unnamed label has text but no
    // name, so no section can reach it.
    SmallWindow() {
        title->setObjectName(QStringLiteral("lTitle"));
        ok->setObjectName(QStringLiteral("btnOK"));
        autoStart->setObjectName(QStringLiteral("cAutoStart"));
        group->setObjectName(QStringLiteral("gbLogin"));
        close->setObjectName(QStringLiteral("MClose"));
        dialog->setObjectName(QStringLiteral("OpenMovie"));
        unnamed->setText(QStringLiteral("unnamed"));
    }
    QLabel *title = new QLabel(QStringLiteral("Title design"), this);
    QPushButton *ok = new QPushButton(QStringLiteral("OK design"), this);
    QCheckBox *autoStart = new QCheckBox(QStringLiteral("Start design"), this);
    QGroupBox *group = new QGroupBox(QStringLiteral("Group design"), this);
    QMenu *menu = new QMenu(this);
    // The action's parent is the menu, not the window.
    QAction *close = menu->addAction(QStringLiteral("Close design"));
    QFileDialog *dialog = new QFileDialog(this, QStringLiteral("Dialog design"));
    QLabel *unnamed = new QLabel(this);
};

class InterfaceLanguageTest : public QObject {
    Q_OBJECT

    void writeLanguage(const QString &name, const QByteArray &text) {
        // The file is named after the language, which is the name later passed to applyLanguage. A
        // failing QVERIFY here returns only from this helper.
        QFile file(folder.filePath(name + QStringLiteral(".ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString languageFolder() const { return folder.path() + QLatin1Char('/'); }
    QString store() const { return configuration.filePath(QStringLiteral("Tessmark.conf")); }

    QTemporaryDir folder;
    QTemporaryDir configuration;

private slots:
    // Both temporary folders live as long as the test object, so without this cleanup a language
    // file from one test would show up in the next; the list count of 3 in the last test depends
    // on it.
    void init() {
        for (const QString &file : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.filePath(file));
        QFile::remove(store());
    }

    // In a caption, "|" becomes a line break. A _Label_Hint value sets the tooltip, and an empty
    // _Button_Hint value leaves the design tooltip. Messages key "08" sets message 8, while "5" is
    // ignored because keys are two zero-padded digits. The close action takes its text from
    // message 8, not from its Panel_Menu value.
    void translatesNamedControlsAndTheMessages() {
        writeLanguage(QStringLiteral("Polski"), "[Panel_Label]\nlTitle=Tytu\xc5\x82|filmu\n"
                                                "[Panel_Label_Hint]\nlTitle=Podpowied\xc5\xba\n"
                                                "[Panel_Button]\nbtnOK=Dobrze\n"
                                                "[Panel_CheckBox]\ncAutoStart=Uruchamiaj\n"
                                                "[Panel_GroupBox]\ngbLogin=Konto\n"
                                                "[Panel_Menu]\nMClose=Zamknij z menu\n"
                                                "[Panel_Open_Dialog]\nOpenMovie=Wybierz film\n"
                                                "[Panel_Button_Hint]\nbtnOK=\n"
                                                "[Messages]\n08=Zamknij\n5=not a key\n");
        MessageTable messages;
        SettingsStore settings(store());
        InterfaceLanguage language(languageFolder(), messages, settings);
        SmallWindow window;
        // A design tooltip that the empty btnOK hint in the file must leave untouched.
        window.ok->setToolTip(QStringLiteral("hint design"));
        language.addWindow(QStringLiteral("Panel"), &window);
        // Ties the action to the close message, which is why its text ends up as message 8.
        language.setCloseAction(window.close);

        language.applyLanguage(QStringLiteral("Polski"));

        QCOMPARE(window.title->text(), QStringLiteral("Tytuł\nfilmu"));
        QCOMPARE(window.title->toolTip(), QStringLiteral("Podpowiedź"));
        QCOMPARE(window.ok->text(), QStringLiteral("Dobrze"));
        QCOMPARE(window.ok->toolTip(), QStringLiteral("hint design")); // empty value: unchanged
        QCOMPARE(window.autoStart->text(), QStringLiteral("Uruchamiaj"));
        QCOMPARE(window.group->title(), QStringLiteral("Konto"));
        QCOMPARE(window.dialog->windowTitle(), QStringLiteral("Wybierz film"));
        QCOMPARE(window.close->text(), QStringLiteral("Zamknij")); // the message wins
        QCOMPARE(window.unnamed->text(), QStringLiteral("unnamed"));
        QCOMPARE(messages.message(8), QStringLiteral("Zamknij"));
        QCOMPARE(messages.message(5), MessageTable::builtIn(5)); // "5" is not "05"
        QCOMPARE(language.current(), QStringLiteral("Polski"));
    }

    // A file with no Messages section still sets captions and leaves messages built in. A name
    // with no file resets messages to the built-in texts, undoing the "changed" message 9. It
    // leaves control texts as they were, yet still stores the name in the settings.
    void missingFileAndFileWithoutMessages() {
        writeLanguage(QStringLiteral("Captions"), "[Panel_Label]\nlTitle=Only captions\n");
        MessageTable messages;
        SettingsStore settings(store());
        // Starts from default settings, so the language read back later can only have been written
        // by applyLanguage.
        settings.save(Settings{});
        InterfaceLanguage language(languageFolder(), messages, settings);
        SmallWindow window;
        language.addWindow(QStringLiteral("Panel"), &window);

        language.applyLanguage(QStringLiteral("Captions"));
        QCOMPARE(window.title->text(), QStringLiteral("Only captions"));
        QCOMPARE(messages.message(9), MessageTable::builtIn(9));

        // A language without a file: built-in messages, texts as they were, the name stored.
        messages.setMessage(9, QStringLiteral("changed"));
        language.applyLanguage(QStringLiteral("Klingon"));
        QCOMPARE(window.title->text(), QStringLiteral("Only captions"));
        QCOMPARE(messages.message(9), MessageTable::builtIn(9));
        Settings stored;
        SettingsStore(store()).load(stored, QStringLiteral("/opt/tessmark/"));
        QCOMPARE(stored.interfaceLanguage, QStringLiteral("Klingon"));
    }

    // Filter labels are relabelled by matching the current label text. The default "Movies"
    // matches English, then Polski turns it into "Filmy|x", keeping the "|" literally, unlike
    // captions, and sets the all-files label. Deutsch still relabels the subtitle entry, which
    // neither earlier file touched.
    void filterLabelsFollowTheFilterAsItReads() {
        writeLanguage(QStringLiteral("English"), "[OpenFile]\nVideo=Movies\n");
        writeLanguage(QStringLiteral("Polski"), "[OpenFile]\nVideo=Filmy|x\nall=Wszystkie pliki\n");
        writeLanguage(QStringLiteral("Deutsch"), "[OpenFile]\nVideo=Filme\nSubtitle=Untertitel\n");
        MessageTable messages;
        SettingsStore settings(store());
        InterfaceLanguage language(languageFolder(), messages, settings);
        QVERIFY(language.movieFilter().startsWith(QStringLiteral("Movies|*.avi;*.mkv;")));

        language.applyLanguage(QStringLiteral("English"));
        language.applyLanguage(QStringLiteral("Polski"));
        QVERIFY(language.movieFilter().startsWith(QStringLiteral("Filmy|x|*.avi")));
        QVERIFY(language.movieFilter().endsWith(QStringLiteral("|Wszystkie pliki|*.*")));
        // The third language finds no "Movies" left to relabel.
        language.applyLanguage(QStringLiteral("Deutsch"));
        QVERIFY(language.movieFilter().startsWith(QStringLiteral("Filmy|x|*.avi")));
        QVERIFY(language.subtitleFilter().startsWith(QStringLiteral("Untertitel|*.txt;")));
    }

    // The files are named "english", "Deutsch" and "Polski". Start fills the list with three
    // entries and, with nothing stored, makes "English" current. Nothing is selected, because
    // matching is case-sensitive. A second Start with Polski current selects it, but the list is
    // not cleared, so it holds six.
    void startFillsTheListAndSelectsTheCurrentLanguageExactly() {
        for (const char *name : {"english", "Deutsch", "Polski"})
            writeLanguage(QLatin1String(name), "[Messages]\n");
        MessageTable messages;
        SettingsStore settings(store());
        InterfaceLanguage language(languageFolder(), messages, settings);
        QComboBox list;
        language.setLanguageList(&list);

        language.applyLanguage(QLatin1String(InterfaceLanguage::Start));
        QCOMPARE(language.current(), QStringLiteral("English"));
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.currentIndex(), -1); // "english" is not "English"

        language.setCurrent(QStringLiteral("Polski"));
        language.applyLanguage(QLatin1String(InterfaceLanguage::Start));
        QCOMPARE(list.count(), 6); // filled once more, as the start path does each time
        QCOMPARE(list.currentText(), QStringLiteral("Polski"));
    }
};

// QTEST_MAIN creates the application and runs each private slot with init before it; the moc
// include is needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(InterfaceLanguageTest)
#include "InterfaceLanguageTest.moc"
