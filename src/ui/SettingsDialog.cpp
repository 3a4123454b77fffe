#include "ui/SettingsDialog.h"

#include "platform/Desktop.h"
#include "retrieval/Downloader.h"
#include "settings/AutoStart.h"
#include "settings/Settings.h"
#include "settings/SubtitleLanguages.h"
#include "ui/Artwork.h"
#include "ui/InterfaceLanguage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace {

constexpr QSize ClientSize(348, 279);
constexpr QSize LinkPictureSize(26, 21);
constexpr int DialogFontPixels = 11;

template <typename Control>
Control *named(Control *control, const char *name, const QRect &bounds) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(bounds);
    return control;
}

QGroupBox *groupBox(QWidget *parent, const char *name, const QRect &bounds, const char *title) {
    return named(new QGroupBox(QLatin1String(title), parent), name, bounds);
}

QLabel *label(QWidget *parent, const char *name, const QRect &bounds, const char *text) {
    return named(new QLabel(QLatin1String(text), parent), name, bounds);
}

} // namespace

void centreOnScreen(QWidget *window) {
    const QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = window->frameGeometry().size();
    window->move(area.x() + (area.width() - frame.width()) / 2,
                 area.y() + (area.height() - frame.height()) / 2);
}

SettingsDialog::SettingsDialog(Downloader &downloader, InterfaceLanguage &interfaceLanguage,
                               SettingsStore &settings, Desktop &effects, QString program,
                               QWidget *parent)
    : QDialog(parent)
    , gbLanguage(groupBox(this, "gbLanguage", {8, 8, 329, 55}, "Language"))
    , cLanguage(named(new QComboBox(gbLanguage), "cLanguage", {163, 20, 153, 21}))
    , gbSubLanguage(
          groupBox(this, "gbSubLanguage", {8, 69, 329, 55}, "Download subtitles in language:"))
    , cSubLanguage(named(new QComboBox(gbSubLanguage), "cSubLanguage", {163, 20, 153, 21}))
    , gbLogin(groupBox(this, "gbLogin", {8, 130, 329, 105}, "Vintrella user"))
    , lLoginInfo(label(gbLogin, "lLoginInfo", {11, 16, 318, 39},
                       "Sending, changing information or voting for subtitles requires "
                       "registration on Vintrella. Enter login and password below:"))
    , lLoginLogin(label(gbLogin, "lLoginLogin", {11, 57, 130, 16}, "Login or email"))
    , lLoginPass(label(gbLogin, "lLoginPass", {145, 57, 140, 16}, "Password"))
    , eLogin(named(new QLineEdit(gbLogin), "eLogin", {8, 76, 121, 21}))
    , ePass(named(new QLineEdit(gbLogin), "ePass", {145, 76, 121, 21}))
    , btnUrl(named(new QToolButton(gbLogin), "btnUrl", {290, 76, 26, 21}))
    , cAutoStart(named(new QCheckBox(QStringLiteral("Start when I log in"), this), "cAutoStart",
                       {8, 245, 176, 17}))
    , btnOK(named(new QPushButton(QStringLiteral("OK"), this), "btnOK", {184, 241, 153, 25}))
    , road(downloader)
    , language(interfaceLanguage)
    , store(settings)
    , desktop(effects)
    , programPath(std::move(program)) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(ClientSize);
    // The controls have fixed places, laid out for a small dialog font (about 11 pixels high);
    // the family stays the desktop's.
    QFont small = font();
    small.setPixelSize(DialogFontPixels);
    setFont(small);

    lLoginInfo->setWordWrap(true);
    lLoginInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lLoginInfo->setContentsMargins(0, 0, 6, 0); // the label reaches the group's right edge
    lLoginLogin->setBuddy(eLogin);
    lLoginPass->setBuddy(ePass);
    ePass->setEchoMode(QLineEdit::Password);

    // A picture that reads as a link: no button face, only the art and the help cursor.
    btnUrl->setAutoRaise(true);
    btnUrl->setToolButtonStyle(Qt::ToolButtonIconOnly);
    btnUrl->setIcon(QIcon(Artwork::picture(QStringLiteral("btnUrl"), LinkPictureSize)));
    btnUrl->setIconSize(LinkPictureSize);
    btnUrl->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    btnUrl->setCursor(Qt::WhatsThisCursor);
    btnUrl->setFocusPolicy(Qt::NoFocus);

    cAutoStart->setChecked(true);
    // Return in a field must not close the dialog; only a click on OK does.
    btnOK->setAutoDefault(false);

    language.setLanguageList(cLanguage);

    // A pick by the person applies the language; filling the list does not.
    connect(cLanguage, &QComboBox::textActivated, this,
            [this](const QString &name) { language.applyLanguage(name); });
    connect(cSubLanguage, &QComboBox::currentIndexChanged, this,
            [this](int position) { road.setSubtitleLanguage(position); });
    connect(cAutoStart, &QCheckBox::clicked, this, [this] { synchroniseAutoStart(); });
    connect(eLogin, &QLineEdit::textChanged, this, [this] { accountEdited(); });
    connect(ePass, &QLineEdit::textChanged, this, [this] { accountEdited(); });
    connect(btnUrl, &QToolButton::clicked, this,
            [this] { desktop.openUrl(road.probe.answer().siteAddress); });
    connect(btnOK, &QPushButton::clicked, this, &QWidget::close);
}

void SettingsDialog::loadSettings() {
    // What the store cannot give keeps the value the program already has.
    Settings values;
    values.startWithSession = cAutoStart->isChecked();
    values.userLogin = eLogin->text();
    values.userPassword = ePass->text();
    values.lastDirectory = road.intake.lastDirectory();
    values.interfaceLanguage = language.current();
    values.subtitleLanguage = storedSubtitleCode;
    store.load(values, QFileInfo(programPath).absolutePath());

    cAutoStart->setChecked(values.startWithSession);
    eLogin->setText(values.userLogin);
    eLogin->setCursorPosition(0); // a long address shows its beginning
    ePass->setText(values.userPassword);
    road.intake.setLastDirectory(values.lastDirectory);
    language.setCurrent(values.interfaceLanguage);
    storedSubtitleCode = values.subtitleLanguage;
}

void SettingsDialog::synchroniseAutoStart() {
    ::synchroniseAutoStart(cAutoStart->isChecked(), programPath);
}

void SettingsDialog::fillSubtitleLanguages() {
    if (cSubLanguage->count() == 0) {
        const QSignalBlocker quiet(cSubLanguage);
        // Adding items selects the first entry for a moment; the preselection decides.
        cSubLanguage->addItems(SubtitleLanguages::displayNames());
    }
    cSubLanguage->setCurrentIndex(
        SubtitleLanguages::preselect(storedSubtitleCode, SubtitleLanguages::systemLanguage()));
    road.setSubtitleLanguage(cSubLanguage->currentIndex());
}

void SettingsDialog::saveSettings() {
    Settings values;
    values.startWithSession = cAutoStart->isChecked();
    values.userLogin = eLogin->text();
    values.userPassword = ePass->text();
    values.lastDirectory = road.intake.lastDirectory();
    values.subtitleLanguage = SubtitleLanguages::twoLetterCode(cSubLanguage->currentIndex());
    values.interfaceLanguage = language.current();
    store.save(values);
}

void SettingsDialog::reject() {
    close();
}

void SettingsDialog::closeEvent(QCloseEvent *event) {
    // A close stores even when the dialog is hidden; hiding alone (the main window's settings
    // button) does not come here.
    saveSettings();
    QDialog::reject(); // hides; the dialog lives on
    event->accept();
}

void SettingsDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
}

void SettingsDialog::accountEdited() {
    road.session.setAccount({eLogin->text(), ePass->text()});
}
