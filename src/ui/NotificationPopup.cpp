/*
 * Shows downloaded-subtitle announcements one at a time in a tool window at the bottom right of
 * the primary screen. A timer started in the constructor takes a row from the catalogue's popup
 * queue whenever the window is hidden. showNext fills the labels, sizes and places the window from
 * the probe's answer, shows it transparent, loads the web strip and the cover, then starts the
 * fade-in. The first close request is refused and turned into a fade-out, and the popup really
 * closes only on the second, which fadeOut or fadeOutStep make. m_row, m_alpha and m_closing are
 * shared by these steps and by the button handlers.
 */
#include "ui/NotificationPopup.h"

#include "platform/Desktop.h"
#include "retrieval/Downloader.h"
#include "service/Endpoints.h"
#include "ui/CoverPicture.h"
#include "ui/PanelControls.h"
#include "ui/TrayController.h"
#include "ui/UiLog.h"
#include "ui/WebPanel.h"
#include "widgets/ImageButton.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <iterator>

using PanelControls::arial;
using PanelControls::label;

namespace {

// The design's client height; the update answer gives the outer height, which counts the
// caption as well.
constexpr int ClientHeight = 248;
constexpr int CaptionHeight = 24;
// Delay between a refused close and the start of the fade-out; the single shot runs from the event
// loop, so the fade begins after closeEvent has returned.
constexpr int HideDelayMilliseconds = 10;
// Tops of the seven caption and value rows; the loop in buildControls runs over this array, so the
// captions, values and valueNames arrays there must hold the same number of entries.
constexpr int ValueTops[] = {48, 67, 85, 104, 122, 141, 159};
constexpr int RowHeight = 18;

// A pixel size keeps the text height independent of the screen's dots per inch.
QFont tahoma(int pixels) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    return font;
}

} // namespace

// Each pass drops everything up to and including the first "}", so the loop always ends: "}x{"
// becomes "x{" and stops because no "}" is left, and text holding only one kind of brace comes
// back unchanged.
QString withoutBraceGroups(QString user) {
    while (user.contains(QLatin1Char('{')) && user.contains(QLatin1Char('}')))
        user = user.mid(user.indexOf(QLatin1Char('}')) + 1);
    return user;
}

NotificationPopup::NotificationPopup(Downloader &road, QWidget &mainWindow, TrayController &tray)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_road(road)
    , m_mainWindow(mainWindow)
    , m_tray(tray) {
    setObjectName(QStringLiteral("FormNotifi"));
    // Shown over whatever the person works in, without taking the keyboard from it; and the
    // popup going is never the program's last window going.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    // Starting size only; place() resizes the window to the height from the probe's answer on each
    // announcement.
    resize(ClientWidth, ClientHeight);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(tahoma(11));
    buildControls();

    m_timerDownloaded.setInterval(TriggerMilliseconds);
    // Polls for the popup's whole life: a waiting row and a hidden window (never shown, or closed
    // for real) start the next announcement, while rows that arrive during a visible announcement
    // wait in the queue.
    connect(&m_timerDownloaded, &QTimer::timeout, this, [this] {
        if (!m_road.list.popupQueue().isEmpty() && !isVisible())
            showNext();
    });
    m_timerDownloaded.start();
    m_timerShow.setInterval(FadeInMilliseconds);
    connect(&m_timerShow, &QTimer::timeout, this, &NotificationPopup::fadeInStep);
    m_timerHide.setInterval(FadeOutMilliseconds);
    connect(&m_timerHide, &QTimer::timeout, this, &NotificationPopup::fadeOutStep);
}

void NotificationPopup::buildControls() {
    // Created first, so the children made after it stack above the background picture.
    PanelControls::picture(this, QStringLiteral("notifi_Image1"),
                           {0, 0, ClientWidth, ClientHeight});
    m_imageCover = new QLabel(this);
    m_imageCover->setObjectName(QStringLiteral("ImageCover"));
    m_imageCover->setScaledContents(true);
    m_imageCover->setGeometry(50, 0, 127, 186);

    m_lTitle = label(this, QStringLiteral("lTitle"), QStringLiteral("---"), tahoma(19));
    m_lTitle->setGeometry(182, 8, 283, 23);

    QFont captionFont = arial(13);
    const char *captions[][2] = {
        {"labyear", "year:"},  {"lltime", "runtime:"},    {"llresolution", "resolution:"},
        {"llgenre", "genre:"}, {"llratings", "ratings:"}, {"llvotes", "votes:"},
        {"lluser", "user:"}};
    QLabel **values[] = {&m_lYear, &m_lTime, &m_lRes, &m_lGenres, &m_lRatings, &m_lVotes, &m_lUser};
    const char *valueNames[] = {"lYear", "lTime", "lRes", "lGenres", "lRatings", "lVotes", "lUser"};
    for (size_t i = 0; i < std::size(ValueTops); ++i) {
        QLabel *caption =
            label(this, QLatin1String(captions[i][0]), QLatin1String(captions[i][1]), captionFont);
        QPalette silver = caption->palette();
        silver.setColor(QPalette::WindowText, QColor(192, 192, 192));
        caption->setPalette(silver);
        caption->setGeometry(198, ValueTops[i], 100, RowHeight);
        QLabel *value =
            label(this, QLatin1String(valueNames[i]), QStringLiteral("---"), captionFont);
        value->setGeometry(300, ValueTops[i], 165, RowHeight);
        *values[i] = value;
    }

    using PanelControls::imageButton;
    m_btnIMDb = imageButton(this, QStringLiteral("btnIMDb"), {0, 19, 50, 50},
                            QStringLiteral("IMDB"), QString(), QStringLiteral("notifi_btnIMDb"));
    m_btnPlay = imageButton(this, QStringLiteral("btnPlay"), {0, 69, 50, 50},
                            QStringLiteral("PLAY"), QString(), QStringLiteral("notifi_btnPlay"));
    m_btnShowList =
        imageButton(this, QStringLiteral("btnShowList"), {0, 119, 50, 50}, QStringLiteral("LIST"),
                    QString(), QStringLiteral("notifi_btnShowList"));
    // A click on the popup leaves the keyboard where it was.
    for (ImageButton *button : {m_btnIMDb, m_btnPlay, m_btnShowList})
        button->setFocusPolicy(Qt::NoFocus);
    connect(m_btnIMDb, &QAbstractButton::clicked, this, &NotificationPopup::onBtnIMDbClicked);
    connect(m_btnPlay, &QAbstractButton::clicked, this, &NotificationPopup::onBtnPlayClicked);
    connect(m_btnShowList, &QAbstractButton::clicked, this,
            &NotificationPopup::onBtnShowListClicked);

    // The web strip under the values.
    m_panelWWW = new WebPanel(m_road.desktop, WebPanel::Reload::WhenAsked, this);
    m_panelWWW->setObjectName(QStringLiteral("PanelWWW"));
    m_panelWWW->setGeometry(1, 187, 467, 60);
}

QPoint NotificationPopup::placement(const QRect &available, const QSize &outer) {
    return {available.x() + available.width() - outer.width(),
            available.y() + available.height() - outer.height()};
}

// One announcement: the row leaves the queue before anything can wait, so that neither a failed
// cover nor a close during the cover's fetch can hold the queue.
void NotificationPopup::showNext() {
    // takeFront removes the row whatever follows; a negative value or a row the list no longer has
    // is logged and dropped, and the timer tries any further queued row on a later tick.
    const int row = m_road.list.popupQueue().takeFront();
    if (row < 0 || row >= m_road.list.rowCount()) {
        qCWarning(lcUi) << "No movie to announce at row" << row;
        return;
    }
    m_row = row;
    // A new announcement clears the previous one's close request and stops its fade-out, which
    // would otherwise close this one.
    m_closing = false;
    m_timerHide.stop();
    fill(row);
    place();
    // Shown at alpha 0, so the fade-in starts from invisible.
    setAlpha(0);
    show();
    // Above other windows, without taking the focus from them.
    raise();
    showPage();
    showCover(row);
    // showCover may have let a close happen; only a popup still shown and not closing starts
    // fading in.
    if (isVisible() && !m_closing)
        m_timerShow.start();
}

void NotificationPopup::fill(int row) {
    const MovieEntry &entry = m_road.list.entry(row);
    // A movie without a title shows its file name without the folder: /films/a.mkv shows a.mkv.
    const QString title =
        entry.title.isEmpty() ? QFileInfo(entry.fileName).fileName() : entry.title;
    m_lTitle->setText(title);
    m_lTitle->setToolTip(title);
    m_lYear->setText(entry.year);
    m_lTime->setText(entry.length);
    m_lRes->setText(entry.resolution);
    m_lGenres->setText(entry.genres);
    m_lRatings->setText(entry.imdbRating);
    m_lVotes->setText(entry.imdbVotes);
    m_lUser->setText(withoutBraceGroups(entry.user));
    // Without an IMDb id there is no page to open.
    m_btnIMDb->setEnabled(!entry.imdb.isEmpty());
    // The captions are the current language's.
    for (ImageButton *button : {m_btnIMDb, m_btnPlay, m_btnShowList})
        PanelControls::fitCaption(button);
    // Until its cover has come, the popup shows none rather than the last movie's.
    m_imageCover->hide();
}

void NotificationPopup::showCover(int row) {
    const CoverPicture::Cover cover =
        CoverPicture::fetchCover(m_road.clients, m_road.list.entry(row), m_road.places.tempFolder);
    // The fetch let events run: the popup may have gone or moved on to another movie.
    if (row != m_row || !isVisible())
        return;
    if (cover.kind == CoverPicture::Cover::Failed) {
        // Said in the log only: a message box would take the focus the popup leaves alone.
        qCWarning(lcUi) << "Popup without cover:" << cover.error;
        return;
    }
    CoverPicture::showCover(*m_imageCover, cover);
}

// Without a page address the strip lies outside the window, and nothing is loaded.
void NotificationPopup::showPage() {
    const QString address = m_road.probe.answer().popupAddress;
    if (address.isEmpty())
        return;
    m_panelWWW->markDue();
    m_panelWWW->loadIfDue(address);
}

void NotificationPopup::place() {
    const int outerHeight = m_road.probe.answer().popupHeight();
    // The client is the answer's outer height less the caption: an outer height of 272 gives the
    // design's 248.
    resize(ClientWidth, outerHeight - CaptionHeight);
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        move(placement(primary->availableGeometry(), {ClientWidth, outerHeight}));
}

void NotificationPopup::setAlpha(int alpha) {
    m_alpha = alpha;
    // Maps 0–255 onto opacity 0.0–1.0, so 250, the last fade-in value, is about 0.98; alphaSet
    // reports each value.
    setWindowOpacity(alpha / 255.0);
    emit alphaSet(alpha);
}

void NotificationPopup::fadeInStep() {
    // Stops once another step would pass 250: from 0 that is 50 steps of 50 ms, about 2.5 seconds,
    // and the tick after 250 only stops the timer.
    if (m_alpha + FadeInStep > FadeInLast) {
        m_timerShow.stop();
        return;
    }
    setAlpha(m_alpha + FadeInStep);
}

void NotificationPopup::closeEvent(QCloseEvent *event) {
    // The second request, made possible by the first one or by closeWithoutFading: both fades stop
    // and the window really closes, which hides it so the trigger timer can show the next row.
    if (m_closing) {
        m_timerShow.stop();
        m_timerHide.stop();
        event->accept();
        return;
    }
    m_closing = true;
    event->ignore();
    QTimer::singleShot(HideDelayMilliseconds, this, &NotificationPopup::fadeOut);
}

// A waiting queue takes the popup away at once, so that the next announcement follows.
void NotificationPopup::fadeOut() {
    m_timerShow.stop();
    if (!m_road.list.popupQueue().isEmpty()) {
        close();
        return;
    }
    // Starts the fade-out from fully opaque even when the fade-in had not yet reached 250.
    setAlpha(FadeOutFirst);
    m_timerHide.start();
}

void NotificationPopup::fadeOutStep() {
    // From 255 in steps of 10, 25 ticks reach 5, and the 26th tick, where 5 − 10 ≤ 0, closes the
    // popup: about half a second at 20 ms a tick.
    if (m_alpha - FadeOutStep <= 0) {
        m_timerHide.stop();
        close();
        return;
    }
    setAlpha(m_alpha - FadeOutStep);
}

void NotificationPopup::onBtnIMDbClicked() {
    // The list may have lost this row since it was announced.
    if (m_row < 0 || m_row >= m_road.list.rowCount())
        return;
    // The IMDb title page of the stored id, which is prefixed with "tt".
    const QString address = QStringLiteral("http://") + Endpoints::imdbHost() +
                            QStringLiteral("/title/tt") + m_road.list.entry(m_row).imdb;
    if (!m_road.desktop.openUrl(address))
        qCWarning(lcUi) << "No browser opened" << address;
}

void NotificationPopup::onBtnPlayClicked() {
    if (m_row < 0 || m_row >= m_road.list.rowCount())
        return;
    // A failure to open the file is only logged, as with the IMDb button, so no dialog takes the
    // focus.
    const QString movie = m_road.list.entry(m_row).fileName;
    if (!m_road.desktop.openFile(movie))
        qCWarning(lcUi) << "No application opened" << movie;
}

void NotificationPopup::onBtnShowListClicked() {
    // Toggles the main window: a visible one is hidden, otherwise the tray controller shows the
    // application.
    if (m_mainWindow.isVisible())
        m_mainWindow.hide();
    else
        m_tray.showApplication();
}
