// Every language file in resources/Langs against the program itself: the message table's
// built-in texts and the named controls of the real windows, built offscreen.

#include "platform/IniFile.h"
#include "retrieval/Downloader.h"
#include "settings/MessageTable.h"
#include "settings/Settings.h"
#include "support/OfflineRoad.h"
#include "support/RecordingDesktop.h"
#include "ui/ImdbDialog.h"
#include "ui/InterfaceLanguage.h"
#include "ui/LoginDialog.h"
#include "ui/MainWindow.h"
#include "ui/NotificationPopup.h"
#include "ui/SettingsDialog.h"
#include "widgets/ImageButton.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Sections = QHash<QString, QSet<QString>>; // lower-case section -> lower-case keys

// The section suffixes under which InterfaceLanguage looks a control up, by its kind.
QStringList sectionSuffixes(const QObject *control) {
    if (const auto *glyph = qobject_cast<const ImageButton *>(control);
        glyph && glyph->textPosition() != ImageButton::NoText)
        return {QStringLiteral("_Button"), QStringLiteral("_Button_Hint"),
                QStringLiteral("_Caption")};
    if (qobject_cast<const QCheckBox *>(control))
        return {QStringLiteral("_CheckBox"), QStringLiteral("_CheckBox_Hint")};
    if (qobject_cast<const QAbstractButton *>(control))
        return {QStringLiteral("_Button"), QStringLiteral("_Button_Hint")};
    if (qobject_cast<const QLabel *>(control))
        return {QStringLiteral("_Label"), QStringLiteral("_Label_Hint")};
    if (qobject_cast<const QGroupBox *>(control))
        return {QStringLiteral("_GroupBox"), QStringLiteral("_GroupBox_Hint")};
    if (qobject_cast<const QFileDialog *>(control))
        return {QStringLiteral("_Open_Dialog")};
    if (qobject_cast<const QAction *>(control))
        return {QStringLiteral("_Menu")};
    return {};
}

bool isInsideFileDialog(const QObject *control) {
    for (const QObject *parent = control->parent(); parent; parent = parent->parent())
        if (qobject_cast<const QFileDialog *>(parent))
            return true;
    return false;
}

// A control that needs a caption from every file: one with text of its own at design time
// (picture labels and image buttons may take one, but need none).
bool needsCaption(const QObject *control) {
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return !button->text().isEmpty();
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return !label->text().isEmpty();
    return true;
}

// The sections a file may fill (known) and must fill (required).
struct Expected {
    Sections known;
    Sections required;
};

// The parts of Qt's own file dialog are Qt's to translate.
void addControls(Expected &expected, const QString &prefix, const QWidget &window) {
    for (const QObject *control : window.findChildren<QObject *>()) {
        if (control->objectName().isEmpty() || isInsideFileDialog(control))
            continue;
        for (const QString &suffix : sectionSuffixes(control)) {
            const QString section = (prefix + suffix).toLower();
            const QString key = control->objectName().toLower();
            expected.known[section].insert(key);
            if (needsCaption(control))
                expected.required[section].insert(key);
        }
    }
}

// What the program reads: the messages, the dialog filter labels and the real windows' controls.
Expected expectedSections() {
    OfflineRoad stage;
    Downloader &road = stage.road;
    InterfaceLanguage &language = stage.language;
    MainWindow window{road, language};
    SettingsDialog setup{road, language, stage.settings, stage.desktop,
                         QStringLiteral("/usr/bin/tessmark")};
    LoginDialog login{setup, road, stage.desktop};

    Sections fixed;
    for (int key = 0; key < MessageTable::Count; ++key)
        fixed[QStringLiteral("messages")].insert(
            QStringLiteral("%1").arg(key, 2, 10, QLatin1Char('0')));
    fixed[QStringLiteral("openfile")] = {QStringLiteral("video"), QStringLiteral("all"),
                                         QStringLiteral("subtitle")};
    Expected expected{fixed, fixed};
    // English needs no translation of Qt's own texts.
    expected.known[QStringLiteral("language")] = {QStringLiteral("code")};
    addControls(expected, QStringLiteral("Panel"), window);
    addControls(expected, QStringLiteral("Setup"), setup);
    addControls(expected, QStringLiteral("IMDB"), window.imdbDialog());
    addControls(expected, QStringLiteral("Login"), login);
    addControls(expected, QStringLiteral("Notifi"), window.popup());
    return expected;
}

QString languageFolder() {
    return QStringLiteral(TESSMARK_SOURCE_DIR "/resources/Langs");
}

} // namespace

class LanguageFilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void file_data();
    void file();

private:
    Expected expected;
};

void LanguageFilesTest::initTestCase() {
    expected = expectedSections();
    // The windows were found: the check below is not an empty one.
    QVERIFY(expected.required.value(QStringLiteral("panel_button"))
                .contains(QStringLiteral("btncheckall")));
    QVERIFY(expected.required.value(QStringLiteral("setup_checkbox"))
                .contains(QStringLiteral("cautostart")));
    QVERIFY(
        expected.required.value(QStringLiteral("login_button")).contains(QStringLiteral("okbtn")));
    QVERIFY(expected.required.value(QStringLiteral("panel_caption"))
                .contains(QStringLiteral("btnremovedownloaded")));
    QVERIFY(
        expected.required.value(QStringLiteral("panel_menu")).contains(QStringLiteral("actquit")));
}

void LanguageFilesTest::file_data() {
    QTest::addColumn<QString>("path");
    const QStringList names =
        QDir(languageFolder()).entryList({QStringLiteral("*.ini")}, QDir::Files);
    QVERIFY(names.contains(QStringLiteral("English.ini")));
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << languageFolder() + QLatin1Char('/') + name;
}

void LanguageFilesTest::file() {
    QFETCH(QString, path);
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // Without a byte-order mark the file would be read as 8-bit text.
    QVERIFY(raw.read(3) == QByteArray("\xEF\xBB\xBF"));
    const IniFile ini = IniFile::read(path);

    QStringList missing, unknown, empty;
    for (auto section = expected.required.cbegin(); section != expected.required.cend(); ++section)
        for (const QString &key : section.value())
            if (!ini.value(section.key(), key))
                missing.append(section.key() + QLatin1Char('/') + key);
    for (const QString &section : ini.sectionNames()) {
        for (const QString &key : ini.keys(section)) {
            const QString where = section + QLatin1Char('/') + key;
            if (ini.value(section, key).value_or(QString()).isEmpty())
                empty.append(where);
            if (!expected.known.value(section).contains(key))
                unknown.append(where);
        }
    }
    QCOMPARE(missing.join(QLatin1Char(' ')), QString());
    QCOMPARE(unknown.join(QLatin1Char(' ')), QString());
    QCOMPARE(empty.join(QLatin1Char(' ')), QString());

    if (!path.endsWith(QLatin1String("/English.ini")))
        return;
    // English.ini repeats the built-in texts, "|" standing for a line break.
    for (int key = 0; key < MessageTable::Count; ++key) {
        const QString written = ini.value(QStringLiteral("Messages"),
                                          QStringLiteral("%1").arg(key, 2, 10, QLatin1Char('0')))
                                    .value_or(QString());
        QCOMPARE(written,
                 MessageTable::builtIn(key).replace(QLatin1String("\r\n"), QLatin1String("|")));
    }
}

QTEST_MAIN(LanguageFilesTest)
#include "LanguageFilesTest.moc"
