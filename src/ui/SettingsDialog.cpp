/*
 * Builds the settings window from controls at fixed positions and moves values between the window,
 * the settings store and the downloader. Some controls act at once: the interface language on a
 * pick, the subtitle language on any index change, autostart on a click and the account on each
 * edit of login or password. loadSettings fills the controls from the store, using their current
 * values as defaults. fillSubtitleLanguages then preselects the subtitle language from the code
 * loadSettings kept, so it honours the stored choice only when it runs after loading. Any close,
 * whether by OK, Escape or the window button, saves everything and only hides the dialog.
 */
#include "ui/SettingsDialog.h"

#include "platform/Desktop.h"
#include "retrieval/Downloader.h"
#include "settings/AutoStart.h"
#include "settings/Settings.h"
#include "settings/SubtitleLanguages.h"
#include "ui/Artwork.h"
#include "ui/InterfaceLanguage.h"
#include "ui/WidgetPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

namespace {

// The classic controls keep their places; the toggle of the extra options comes below them, and
// the section it shows below that.
constexpr QSize ClientSize(348, 300);
// Height the extras section adds: the dialog grows from 300 to 559 pixels while the section is
// shown.
constexpr int ExtrasHeight = 259;
// The same size as btnUrl's bounds, so the picture fills the button.
constexpr QSize LinkPictureSize(26, 21);
constexpr int DialogFontPixels = 11;

// Both helpers pass the new widget, its object name and its bounds to placed and return what it
// returns.
QGroupBox *groupBox(QWidget *parent, const char *name, const QRect &bounds, const char *title) {
    return placed(new QGroupBox(QLatin1String(title), parent), name, bounds);
}

QLabel *label(QWidget *parent, const char *name, const QRect &bounds, const char *text) {
    return placed(new QLabel(QLatin1String(text), parent), name, bounds);
}

} // namespace

// Centres by the frame size, title bar included, on the window's own screen or else the primary
// one, and does nothing when there is no screen at all. An area of (0, 0, 1920, 1040) and a 350 ×
// 330 frame give (785, 355).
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

// Members initialise in their declaration order, not the order written here; each control whose
// parent is a group box or the extras section needs that member declared before it.
SettingsDialog::SettingsDialog(Downloader &downloader, InterfaceLanguage &interfaceLanguage,
                               SettingsStore &settings, Desktop &effects, QString program,
                               QWidget *parent)
    : QDialog(parent)
    , m_gbLanguage(groupBox(this, "gbLanguage", {8, 8, 329, 55}, "Language"))
    , m_cLanguage(placed(new QComboBox(m_gbLanguage), "cLanguage", {163, 20, 153, 21}))
    , m_gbSubLanguage(
          groupBox(this, "gbSubLanguage", {8, 69, 329, 55}, "Download subtitles in language:"))
    , m_cSubLanguage(placed(new QComboBox(m_gbSubLanguage), "cSubLanguage", {163, 20, 153, 21}))
    , m_gbLogin(groupBox(this, "gbLogin", {8, 130, 329, 105}, "Vintrella user"))
    , m_lLoginInfo(label(m_gbLogin, "lLoginInfo", {11, 16, 318, 39},
                         "Sending, changing information or voting for subtitles requires "
                         "registration on Vintrella. Enter login and password below:"))
    , m_lLoginLogin(label(m_gbLogin, "lLoginLogin", {11, 57, 130, 16}, "Login or email"))
    , m_lLoginPass(label(m_gbLogin, "lLoginPass", {145, 57, 140, 16}, "Password"))
    , m_eLogin(placed(new QLineEdit(m_gbLogin), "eLogin", {8, 76, 121, 21}))
    , m_ePass(placed(new QLineEdit(m_gbLogin), "ePass", {145, 76, 121, 21}))
    , m_btnUrl(placed(new QToolButton(m_gbLogin), "btnUrl", {290, 76, 26, 21}))
    , m_cAutoStart(placed(new QCheckBox(QStringLiteral("Start when I log in"), this), "cAutoStart",
                          {8, 245, 176, 17}))
    , m_btnOK(placed(new QPushButton(QStringLiteral("OK"), this), "btnOK", {184, 241, 153, 25}))
    , m_btnExtras(placed(new QToolButton(this), "btnExtras", {8, 271, 329, 23}))
    , m_extrasSection(placed(new QWidget(this), "ExtrasSection",
                             {0, ClientSize.height(), ClientSize.width(), ExtrasHeight}))
    , m_gbWatchFolders(
          groupBox(m_extrasSection, "gbWatchFolders", {8, 0, 329, 100}, "Watched folders"))
    , m_lbWatchFolders(
          placed(new QListWidget(m_gbWatchFolders), "lbWatchFolders", {8, 18, 224, 74}))
    , m_btnAddFolder(placed(new QPushButton(QStringLiteral("Add..."), m_gbWatchFolders),
                            "btnAddFolder", {238, 18, 83, 23}))
    , m_btnRemoveFolder(placed(new QPushButton(QStringLiteral("Remove"), m_gbWatchFolders),
                               "btnRemoveFolder", {238, 45, 83, 23}))
    , m_cNameForPlayer(
          placed(new QCheckBox(QStringLiteral("Name subtitles after the movie"), m_extrasSection),
                 "cNameForPlayer", {8, 106, 329, 17}))
    , m_cNameWithLanguage(placed(
          new QCheckBox(QStringLiteral("with the language code (Movie.pl.srt)"), m_extrasSection),
          "cNameWithLanguage", {24, 125, 313, 17}))
    , m_cConvertToUtf8(
          placed(new QCheckBox(QStringLiteral("Convert subtitles to UTF-8"), m_extrasSection),
                 "cConvertToUtf8", {8, 144, 329, 17}))
    , m_gbRunNotice(groupBox(m_extrasSection, "gbRunNotice", {8, 167, 329, 84},
                             "A search finds subtitles for several movies:"))
    , m_rbPopupPerMovie(
          placed(new QRadioButton(QStringLiteral("One popup for each movie"), m_gbRunNotice),
                 "rbPopupPerMovie", {8, 18, 313, 19}))
    , m_rbSummaryPopup(
          placed(new QRadioButton(QStringLiteral("One popup listing the movies"), m_gbRunNotice),
                 "rbSummaryPopup", {8, 39, 313, 19}))
    , m_rbDesktopNotification(
          placed(new QRadioButton(QStringLiteral("One desktop notification"), m_gbRunNotice),
                 "rbDesktopNotification", {8, 60, 313, 19}))
    , m_road(downloader)
    , m_language(interfaceLanguage)
    , m_store(settings)
    , m_desktop(effects)
    , m_programPath(std::move(program)) {
    // A tool window with only a title and a close button: no minimise or maximise.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(ClientSize);
    // The controls have fixed places, laid out for a small dialog font (about 11 pixels high);
    // the family stays the desktop's.
    QFont small = font();
    small.setPixelSize(DialogFontPixels);
    setFont(small);

    m_lLoginInfo->setWordWrap(true);
    m_lLoginInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lLoginInfo->setContentsMargins(0, 0, 6, 0); // the label reaches the group's right edge
    m_lLoginLogin->setBuddy(m_eLogin);
    m_lLoginPass->setBuddy(m_ePass);
    m_ePass->setEchoMode(QLineEdit::Password);

    // A picture that reads as a link: no button face, only the art and the help cursor.
    m_btnUrl->setAutoRaise(true);
    m_btnUrl->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_btnUrl->setIcon(QIcon(Artwork::picture(QStringLiteral("btnUrl"), LinkPictureSize)));
    m_btnUrl->setIconSize(LinkPictureSize);
    m_btnUrl->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    m_btnUrl->setCursor(Qt::WhatsThisCursor);
    m_btnUrl->setFocusPolicy(Qt::NoFocus);

    // The default before loading: loadSettings passes this value to the store, so it stays when
    // the store holds none.
    m_cAutoStart->setChecked(true);
    // Return in a field must not close the dialog; only a click on OK does.
    m_btnOK->setAutoDefault(false);

    buildExtras();
    m_language.setLanguageList(m_cLanguage);

    // A pick by the person applies the language; filling the list does not.
    connect(m_cLanguage, &QComboBox::textActivated, this,
            [this](const QString &name) { m_language.applyLanguage(name); });
    // Reacts to every index change, programmatic ones included, so the setCurrentIndex in
    // fillSubtitleLanguages also reaches the downloader.
    connect(m_cSubLanguage, &QComboBox::currentIndexChanged, this,
            [this](int position) { m_road.setSubtitleLanguage(position); });
    connect(m_cAutoStart, &QCheckBox::clicked, this, [this] { synchroniseAutoStart(); });
    // textChanged fires for setText too, so loadSettings and setAccount also pass the account on
    // to the session.
    connect(m_eLogin, &QLineEdit::textChanged, this, [this] { accountEdited(); });
    connect(m_ePass, &QLineEdit::textChanged, this, [this] { accountEdited(); });
    // The site address is read from the probe's answer at the moment of the click.
    connect(m_btnUrl, &QToolButton::clicked, this,
            [this] { m_desktop.openUrl(m_road.probe.answer().siteAddress); });
    // OK goes through close, so it saves like any other close.
    connect(m_btnOK, &QPushButton::clicked, this, &QWidget::close);
}

void SettingsDialog::buildExtras() {
    m_btnExtras->setText(QStringLiteral("Extras"));
    // Checkable, so toggled carries the section's shown state to showExtrasSection.
    m_btnExtras->setCheckable(true);
    m_btnExtras->setAutoRaise(true);
    m_btnExtras->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_lbWatchFolders->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Disabled until a folder is selected; the selection connection below keeps it in step.
    m_btnRemoveFolder->setEnabled(false);
    for (QPushButton *button : {m_btnAddFolder, m_btnRemoveFolder})
        button->setAutoDefault(false);
    m_rbPopupPerMovie->setChecked(true);
    // Starts folded, which also sets the right arrow and the 300-pixel height.
    showExtrasSection(false);

    connect(m_btnExtras, &QToolButton::toggled, this, &SettingsDialog::showExtrasSection);
    connect(m_btnAddFolder, &QPushButton::clicked, this, &SettingsDialog::addWatchFolder);
    connect(m_btnRemoveFolder, &QPushButton::clicked, this, &SettingsDialog::removeWatchFolders);
    connect(m_lbWatchFolders, &QListWidget::itemSelectionChanged, this, [this] {
        m_btnRemoveFolder->setEnabled(!m_lbWatchFolders->selectedItems().isEmpty());
    });
    // The language code is a variant of the name for the player.
    connect(m_cNameForPlayer, &QCheckBox::toggled, m_cNameWithLanguage, &QWidget::setEnabled);
    // toggled fires only on a change, so the starting state, matching the unchecked box, is set by
    // hand; showExtras checking the box later enables it.
    m_cNameWithLanguage->setEnabled(false);
}

void SettingsDialog::showExtrasSection(bool shown) {
    m_btnExtras->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
    m_extrasSection->setVisible(shown);
    // setFixedSize rather than resize, so the person cannot drag the size: 348 × 300 folded, 348 ×
    // 559 unfolded.
    setFixedSize(ClientSize.width(), ClientSize.height() + (shown ? ExtrasHeight : 0));
}

void SettingsDialog::showExtras(const ExtraOptions &extras) {
    // Replaces the whole list rather than adding to it.
    m_lbWatchFolders->clear();
    m_lbWatchFolders->addItems(extras.watchFolders);
    m_cNameForPlayer->setChecked(extras.nameForPlayer);
    m_cNameWithLanguage->setChecked(extras.nameWithLanguage);
    m_cConvertToUtf8->setChecked(extras.convertToUtf8);
    switch (extras.runNotice) {
    case ExtraOptions::RunNotice::PopupPerMovie:
        m_rbPopupPerMovie->setChecked(true);
        break;
    case ExtraOptions::RunNotice::SummaryPopup:
        m_rbSummaryPopup->setChecked(true);
        break;
    case ExtraOptions::RunNotice::DesktopNotification:
        m_rbDesktopNotification->setChecked(true);
        break;
    }
}

ExtraOptions SettingsDialog::extras() const {
    ExtraOptions extras;
    for (int i = 0; i < m_lbWatchFolders->count(); ++i)
        extras.watchFolders.append(m_lbWatchFolders->item(i)->text());
    extras.nameForPlayer = m_cNameForPlayer->isChecked();
    extras.nameWithLanguage = m_cNameWithLanguage->isChecked();
    extras.convertToUtf8 = m_cConvertToUtf8->isChecked();
    // With neither of the other two checked, runNotice keeps the value ExtraOptions starts with.
    if (m_rbSummaryPopup->isChecked())
        extras.runNotice = ExtraOptions::RunNotice::SummaryPopup;
    else if (m_rbDesktopNotification->isChecked())
        extras.runNotice = ExtraOptions::RunNotice::DesktopNotification;
    return extras;
}

// A folder already watched is not added again, nor any beyond the list's limit.
void SettingsDialog::addWatchFolder() {
    // Checked before the folder chooser opens, so a full list never asks for a folder.
    if (m_lbWatchFolders->count() >= ExtraOptions::MaxWatchFolders)
        return;
    const QString picked = m_desktop.chooseFolder(m_gbWatchFolders->title(), QDir::homePath());
    // A cancelled chooser gives an empty string; relative paths are refused as well.
    if (picked.isEmpty() || !QDir::isAbsolutePath(picked))
        return;
    // cleanPath normalises before the duplicate check, so /home/a/../b/ and /home/b count as one
    // folder; the match is exact, letter case included.
    const QString folder = QDir::cleanPath(picked);
    if (m_lbWatchFolders->findItems(folder, Qt::MatchExactly).isEmpty())
        m_lbWatchFolders->addItem(folder);
}

void SettingsDialog::removeWatchFolders() {
    // Deleting a QListWidgetItem removes it from its list; with extended selection several go at
    // once.
    qDeleteAll(m_lbWatchFolders->selectedItems());
}

void SettingsDialog::loadSettings() {
    // What the store cannot give keeps the value the program already has.
    Settings values;
    values.startWithSession = m_cAutoStart->isChecked();
    values.userLogin = m_eLogin->text();
    values.userPassword = m_ePass->text();
    // The last directory belongs to the downloader's intake and makes the same round trip of
    // default, store and write-back.
    values.lastDirectory = m_road.intake.lastDirectory();
    values.interfaceLanguage = m_language.current();
    values.subtitleLanguage = m_storedSubtitleCode;
    values.extras = m_road.extras();
    // The store also gets the folder of the program's path.
    m_store.load(values, QFileInfo(m_programPath).absolutePath());

    m_cAutoStart->setChecked(values.startWithSession);
    m_eLogin->setText(values.userLogin);
    m_eLogin->setCursorPosition(0); // a long address shows its beginning
    m_ePass->setText(values.userPassword);
    m_road.intake.setLastDirectory(values.lastDirectory);
    m_language.setCurrent(values.interfaceLanguage);
    // Kept for fillSubtitleLanguages, which turns the code into a combo box position.
    m_storedSubtitleCode = values.subtitleLanguage;
    showExtras(values.extras);
    // The downloader receives the loaded extras at once, not only at the next save.
    m_road.setExtras(values.extras);
}

void SettingsDialog::synchroniseAutoStart() {
    ::synchroniseAutoStart(m_cAutoStart->isChecked(), m_programPath);
}

void SettingsDialog::fillSubtitleLanguages() {
    // Items are added only once; later calls only preselect again.
    if (m_cSubLanguage->count() == 0) {
        const QSignalBlocker quiet(m_cSubLanguage);
        // Adding items selects the first entry for a moment; the preselection decides.
        m_cSubLanguage->addItems(SubtitleLanguages::displayNames());
    }
    // preselect picks the position from the stored code and the system language.
    m_cSubLanguage->setCurrentIndex(
        SubtitleLanguages::preselect(m_storedSubtitleCode, SubtitleLanguages::systemLanguage()));
    // Passed on explicitly because setCurrentIndex emits nothing when the index stays the same.
    m_road.setSubtitleLanguage(m_cSubLanguage->currentIndex());
}

void SettingsDialog::saveSettings() {
    Settings values;
    values.startWithSession = m_cAutoStart->isChecked();
    values.userLogin = m_eLogin->text();
    values.userPassword = m_ePass->text();
    values.lastDirectory = m_road.intake.lastDirectory();
    // Stored as the two-letter code of the current position, not as the position.
    values.subtitleLanguage = SubtitleLanguages::twoLetterCode(m_cSubLanguage->currentIndex());
    values.interfaceLanguage = m_language.current();
    values.extras = extras();
    // The extras reach the downloader before the store writes them.
    m_road.setExtras(values.extras);
    m_store.save(values);
}

void SettingsDialog::reject() {
    // Escape ends in reject; routing it through close makes it save too.
    close();
}

void SettingsDialog::closeEvent(QCloseEvent *event) {
    // A close stores even when the dialog is hidden; hiding alone (the main window's settings
    // button) does not come here.
    saveSettings();
    // The base class's reject, since this class's override would call close again and recurse.
    QDialog::reject(); // hides; the dialog lives on
    event->accept();
}

void SettingsDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Centred again on every showing, after the base class has handled the show.
    centreOnScreen(this);
}

Account SettingsDialog::account() const {
    return {m_eLogin->text(), m_ePass->text()};
}

void SettingsDialog::setAccount(const Account &account) {
    m_eLogin->setText(account.user);
    m_ePass->setText(account.password);
}

void SettingsDialog::accountEdited() {
    // Every keystroke in either field replaces the session's account.
    m_road.session.setAccount(account());
}
