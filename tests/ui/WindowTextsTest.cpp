// The real windows in each language of resources/Langs: every caption and label fits its text,
// every control tells a screen reader its name and what it does, and Qt's own texts follow the
// interface language. The suite runs once more at a scale factor of 2.

#include "catalogue/CatalogueModel.h"
#include "retrieval/Downloader.h"
#include "settings/Settings.h"
#include "support/OfflineRoad.h"
#include "support/RecordingDesktop.h"
#include "ui/ImdbDialog.h"
#include "ui/InterfaceLanguage.h"
#include "ui/LoginDialog.h"
#include "ui/MainWindow.h"
#include "ui/SettingsDialog.h"
#include "widgets/ImageButton.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

QString languageFolder() {
    return QStringLiteral(TESSMARK_SOURCE_DIR "/resources/Langs/");
}

// The windows with their language, as the program puts them together.
struct Windows : OfflineRoad {
    Windows()
        : OfflineRoad(languageFolder()) {
        road.schedule.stop();
        language.addWindow(QStringLiteral("Panel"), &main);
        language.addWindow(QStringLiteral("Setup"), &setup);
        language.addWindow(QStringLiteral("IMDB"), &main.imdbDialog());
        language.addWindow(QStringLiteral("Login"), &login);
        // The settings dialog with its extra options shown, so that they are checked too.
        setup.findChild<QToolButton *>(QStringLiteral("btnExtras"))->setChecked(true);
    }

    MainWindow main{road, language};
    SettingsDialog setup{road, language, settings, desktop, QStringLiteral("/usr/bin/tessmark")};
    LoginDialog login{setup, road, desktop};
    QList<QWidget *> all() { return {&main, &setup, &main.imdbDialog(), &login}; }
};

// The controls a person sees: named, shown with their window, not inside Qt's own dialogs.
QList<QWidget *> shownControls(QWidget *window) {
    QList<QWidget *> controls;
    for (QWidget *control : window->findChildren<QWidget *>())
        if (!control->objectName().isEmpty() && control->isVisibleTo(window) &&
            !control->objectName().startsWith(QLatin1String("qt_")))
            controls.append(control);
    return controls;
}

// The room a control's text needs, or an empty size when the control shows no text of its own.
QSize neededRoom(const QWidget *control) {
    if (const auto *glyph = qobject_cast<const ImageButton *>(control)) {
        // The caption is one line across the glyph, clear of its edges.
        return {glyph->fontMetrics().horizontalAdvance(glyph->text()) + 2, 0};
    }
    if (const auto *box = qobject_cast<const QCheckBox *>(control))
        return box->text().isEmpty() ? QSize()
                                     : QSize(box->sizeHint().width(), box->fontMetrics().height());
    if (const auto *link = qobject_cast<const QToolButton *>(control);
        link && link->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return {};
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text().isEmpty() ? QSize() : button->sizeHint();
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->text().isEmpty() || label->wordWrap())
            return {};
        const QSize text = label->fontMetrics().size(0, label->text());
        const int frame = 2 * label->frameWidth();
        return {text.width() + frame, text.height() + frame};
    }
    if (const auto *group = qobject_cast<const QGroupBox *>(control))
        return {group->fontMetrics().horizontalAdvance(group->title()) + 16, 0};
    return {};
}

const QStringList Languages = {QStringLiteral("English"), QStringLiteral("Polski"),
                               QStringLiteral("Deutsch")};

} // namespace

class WindowTextsTest : public QObject {
    Q_OBJECT
private slots:
    void textsFit_data();
    void textsFit();
    void screenReaderNames_data();
    void screenReaderNames();
    void listCellsAreNamed();
    void qtTextsFollowTheLanguage_data();
    void qtTextsFollowTheLanguage();
};

void WindowTextsTest::textsFit_data() {
    QTest::addColumn<QString>("language");
    for (const QString &language : Languages)
        QTest::newRow(qPrintable(language)) << language;
}

void WindowTextsTest::textsFit() {
    QFETCH(QString, language);
    Windows windows;
    windows.language.applyLanguage(language);
    QStringList clipped;
    for (QWidget *window : windows.all()) {
        // Laid out as shown: the dialogs size themselves on showing.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        for (const QWidget *control : shownControls(window)) {
            const QSize needed = neededRoom(control);
            if (needed.width() > control->width() || needed.height() > control->height())
                clipped.append(QStringLiteral("%1 (%2x%3 in %4x%5)")
                                   .arg(control->objectName())
                                   .arg(needed.width())
                                   .arg(needed.height())
                                   .arg(control->width())
                                   .arg(control->height()));
        }
        window->hide();
    }
    QCOMPARE(clipped.join(QLatin1String(", ")), QString());
}

void WindowTextsTest::screenReaderNames_data() {
    textsFit_data();
}

void WindowTextsTest::screenReaderNames() {
    QFETCH(QString, language);
    Windows windows;
    windows.language.applyLanguage(language);
    QStringList unnamed, undescribed;
    for (QWidget *window : windows.all()) {
        for (QWidget *control : shownControls(window)) {
            const bool operable = qobject_cast<QAbstractButton *>(control) ||
                                  qobject_cast<QLineEdit *>(control) ||
                                  qobject_cast<QComboBox *>(control);
            if (!operable && !qobject_cast<QLabel *>(control))
                continue;
            QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(control);
            QVERIFY(reader);
            // A picture label says nothing; every other control names itself.
            const auto *label = qobject_cast<QLabel *>(control);
            if (label && label->text().isEmpty())
                continue;
            if (reader->text(QAccessible::Name).trimmed().isEmpty())
                unnamed.append(control->objectName());
            if (operable && reader->text(QAccessible::Description).trimmed().isEmpty())
                undescribed.append(control->objectName());
        }
    }
    QCOMPARE(unnamed.join(QLatin1Char(' ')), QString());
    QCOMPARE(undescribed.join(QLatin1Char(' ')), QString());

    // An image button is named by its full caption, not the short one on its glyph.
    auto *clear = windows.main.findChild<ImageButton *>(QStringLiteral("btnRemoveDownloaded"));
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(clear);
    QVERIFY(reader->text(QAccessible::Name) != clear->text());
    QCOMPARE(reader->text(QAccessible::Description), clear->toolTip().simplified());
}

void WindowTextsTest::listCellsAreNamed() {
    Windows windows;
    windows.language.applyLanguage(QStringLiteral("Polski"));
    MovieEntry movie;
    movie.fileName = windows.folder.filePath(QStringLiteral("Lato nad jeziorem.mkv"));
    movie.state = MovieState::Downloaded;
    windows.road.list.append(movie, QStringLiteral("1.2 GB"), QStringLiteral("downloaded"));
    auto *list = windows.main.findChild<QWidget *>(QStringLiteral("ListView"));
    QAccessibleTableInterface *table =
        QAccessible::queryAccessibleInterface(list)->tableInterface();
    QVERIFY(table);
    for (const int column :
         {CatalogueModel::CaptionColumn, CatalogueModel::FileNameColumn, CatalogueModel::SizeColumn,
          CatalogueModel::DateColumn, CatalogueModel::StateColumn}) {
        QAccessibleInterface *cell = table->cellAt(0, column);
        QVERIFY(cell);
        QVERIFY2(!cell->text(QAccessible::Name).trimmed().isEmpty(),
                 qPrintable(QString::number(column)));
    }
    // The check column says whether the row is ticked.
    QAccessibleInterface *tick = table->cellAt(0, CatalogueModel::CaptionColumn);
    QVERIFY(tick->state().checkable);
    QVERIFY(!tick->state().checked);
    windows.road.list.setChecked(0, true);
    QVERIFY(tick->state().checked);
}

void WindowTextsTest::qtTextsFollowTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("yes");
    QTest::newRow("Polski") << QStringLiteral("Polski") << QStringLiteral("&Tak");
    QTest::newRow("Deutsch") << QStringLiteral("Deutsch") << QStringLiteral("&Ja");
}

void WindowTextsTest::qtTextsFollowTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, yes);
    Windows windows;
    const auto qtYes = [] {
        return QCoreApplication::translate("QPlatformTheme", "&Yes");
    };
    windows.language.applyLanguage(language);
    QCOMPARE(qtYes(), yes);
    // Back to English: Qt's own wording again.
    windows.language.applyLanguage(QStringLiteral("English"));
    QCOMPARE(qtYes(), QStringLiteral("&Yes"));
}

QTEST_MAIN(WindowTextsTest)
#include "WindowTextsTest.moc"
