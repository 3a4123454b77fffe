/*
 * A modal tool dialog that lets the person give one row of the movie list an IMDb number. askFor
 * records the row and runs the dialog. Check strips a leading "tt", validates the number, checks
 * the connection and the log-in, then asks the lookups for the movie's details. Any edit of the
 * number undoes a check. OK is enabled only when a title was found, and it writes the result into
 * the row after a confirmation.
 */
#include "ui/ImdbDialog.h"

#include "catalogue/MovieEntry.h"
#include "platform/Desktop.h"
#include "retrieval/Downloader.h"
#include "service/Endpoints.h"
#include "ui/CoverPicture.h"
#include "ui/UiLog.h"
#include "ui/WidgetPlacement.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// The number as typed: "tt" and up to seven digits.
constexpr int MaxNumberLength = 9;

QLabel *boldLabel(QWidget *parent, const char *name, const QString &text, const QPoint &at) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->move(at);
    // The label's size follows its text, since only its position is given.
    label->adjustSize();
    return label;
}

// Sunken boxes owned by the dialog; nothing keeps a pointer to them.
void bevel(QWidget *parent, const QRect &place) {
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(place);
}

} // namespace

ImdbDialog::ImdbDialog(Downloader &downloader, QWidget *parent)
    : QDialog(parent)
    , m_road(downloader) {
    setObjectName(QStringLiteral("FormIMDB"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Wprowadź IMDB:"));
    setFixedSize(ClientWidth, ClientHeight);
    bevel(this, {8, 8, 281, 217});
    bevel(this, {16, 97, 265, 121});

    m_linsimdb = placed(new QLabel(QStringLiteral("Enter the movie's IMDb number, tt and seven "
                                                  "digits (the movie id only):"),
                                   this),
                        "linsimdb", {16, 13, 251, 13});
    m_linsimdb->setWordWrap(true);
    m_eImdb = placed(new QLineEdit(QStringLiteral("1234567"), this), "eIMDB", {16, 45, 105, 21});
    m_eImdb->setAlignment(Qt::AlignCenter);
    m_eImdb->setMaxLength(MaxNumberLength);
    m_linsimdb->setBuddy(m_eImdb);
    m_btnCheckImdb =
        placed(new QPushButton(QStringLiteral("Check"), this), "btnCheckIMDB", {127, 45, 154, 22});
    m_btnGoImdb = placed(new QPushButton(QStringLiteral("www.imdb.com"), this), "btnGoImdb",
                         {16, 72, 265, 22});
    m_btnGoImdb->setEnabled(false);
    boldLabel(this, "LTitle", QStringLiteral("Title:"), {22, 104});
    boldLabel(this, "lYear", QStringLiteral("Year:"), {22, 149});
    m_llTitle =
        placed(new QLabel(QStringLiteral("title title"), this), "llTitle", {22, 123, 172, 13});
    m_llYear = placed(new QLabel(QStringLiteral("year year"), this), "llYear", {22, 168, 172, 13});
    m_imageCover = placed(new QLabel(this), "ImageCover", {200, 104, 75, 105});
    m_imageCover->setScaledContents(true);
    // Qt's buttons need a little more room than the layout's 75 x 21: the buttons are that much
    // larger, the bottom ones keeping their right edges.
    m_btnOk = placed(new QPushButton(QStringLiteral("OK"), this), "btnOK", {209, 231, 80, 25});
    m_btnOk->setDefault(true);
    m_btnOk->setEnabled(false);
    m_btnCancel =
        placed(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel", {123, 231, 80, 25});
    // Only OK reacts to Enter, and it stays disabled until a check has found a title.
    for (QPushButton *button : {m_btnCheckImdb, m_btnGoImdb, m_btnCancel})
        button->setAutoDefault(false);

    connect(m_eImdb, &QLineEdit::textChanged, this, &ImdbDialog::onEImdbChanged);
    connect(m_btnCheckImdb, &QPushButton::clicked, this, &ImdbDialog::onBtnCheckImdbClicked);
    connect(m_btnGoImdb, &QPushButton::clicked, this, &ImdbDialog::onBtnGoImdbClicked);
    connect(m_btnOk, &QPushButton::clicked, this, &ImdbDialog::onBtnOkClicked);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int ImdbDialog::askFor(int row) {
    m_row = row;
    // Clearing fires textChanged when the field held text, which resets the previous check's
    // results.
    m_eImdb->clear();
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    return exec();
}

void ImdbDialog::showEvent(QShowEvent *event) {
    // Repeats the reset for the case where the field was already empty and clear() emitted
    // nothing.
    onEImdbChanged();
    QDialog::showEvent(event);
}

void ImdbDialog::onEImdbChanged() {
    m_llTitle->clear();
    m_llYear->clear();
    m_imageCover->hide();
    m_btnOk->setEnabled(false);
    // More than two characters enables the site button: "tt1" does, "12" does not.
    m_btnGoImdb->setEnabled(m_eImdb->text().size() > 2);
}

void ImdbDialog::onBtnCheckImdbClicked() {
    // The cover fetch lets events run, so the button is held off to keep a second click from
    // starting a nested check.
    m_btnCheckImdb->setEnabled(false);
    checkNumber();
    m_btnCheckImdb->setEnabled(true);
}

void ImdbDialog::checkNumber() {
    // Strips one leading "tt": "tt0111161" becomes "0111161", and that setText resets the results
    // through onEImdbChanged.
    if (m_eImdb->text().startsWith(QLatin1String("tt")))
        m_eImdb->setText(m_eImdb->text().mid(2));
    // Only digits go to the service, and only digits may name the cover's file.
    if (!isImdbNumber(m_eImdb->text())) {
        m_road.desktop.showMessage(m_road.messages.message(MessageKey::EnterImdb));
        return;
    }
    if (!m_road.probe.ping()) {
        m_road.desktop.showMessage(m_road.messages.message(MessageKey::NoConnection));
        return;
    }
    if (!m_road.session.logIn(QString(), QString()))
        return;
    m_llTitle->clear();
    m_llYear->clear();
    m_imageCover->hide();
    m_road.lookups.getImdbMovieDetails(m_eImdb->text(), *this);
    // OK is enabled only if a title is in the label by the time the lookup call returns.
    m_btnOk->setEnabled(!m_llTitle->text().isEmpty());
}

void ImdbDialog::showTitleAndYear(const QString &title, const QString &year) {
    m_llTitle->setText(title);
    m_llYear->setText(year);
}

// Saved under the main window's cover cache name for the number, fetched again at every check.
// A cover that cannot be fetched or read shows no picture; the title alone decides about OK.
void ImdbDialog::showCover(const QString &coverAddress) {
    MovieEntry movie;
    movie.imdb = m_eImdb->text();
    movie.cover = coverAddress;
    // Refresh fetches anew even when the cache already holds this number's cover, and replaces the
    // cached file.
    const CoverPicture::Cover cover = CoverPicture::fetchCover(
        m_road.clients, movie, m_road.places.tempFolder, CoverPicture::CacheUse::Refresh);
    // A failed cover is only logged, with no message box, and the picture stays hidden from the
    // reset done before the lookup.
    if (cover.kind == CoverPicture::Cover::Failed)
        qCWarning(lcUi) << "No cover for" << movie.imdb << cover.error;
    CoverPicture::showCover(*m_imageCover, cover);
}

void ImdbDialog::onBtnGoImdbClicked() {
    const QString address = QStringLiteral("http://") + Endpoints::imdbHost() +
                            QStringLiteral("/title/tt") + m_eImdb->text();
    if (!m_road.desktop.openUrl(address))
        qCWarning(lcUi) << "No browser opened" << address;
}

void ImdbDialog::onBtnOkClicked() {
    // The row is checked again because the list can change while the dialog runs.
    if (m_row >= 0 && m_row < m_road.list.rowCount() &&
        m_road.desktop.askYesNo(m_road.messages.message(MessageKey::ConfirmImdb))) {
        MovieEntry &entry = m_road.list.entry(m_row);
        entry.imdb = m_eImdb->text();
        entry.title = m_llTitle->text();
        entry.year = m_llYear->text();
        // The old cover address is cleared, so no cover is carried over to the new number.
        entry.cover.clear();
        m_road.list.entryChanged(m_row);
        // Only a New entry moves to Searching; other states keep theirs.
        if (entry.state == MovieState::New)
            m_road.list.setState(m_row, MovieState::Searching);
    }
    // Reached whether or not the entry was changed, so askFor returns Accepted also after a
    // declined question.
    accept();
}
