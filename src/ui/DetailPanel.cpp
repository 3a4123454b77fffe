/*
 * Builds the lower panel's labels on the main window and fills them from a MovieEntry. The
 * constructor places each control at a fixed rectangle and records it in m_controls. showTexts
 * writes the entry's fields, showMovie adds the cover through CoverPicture, and clear resets the
 * panel. m_fill numbers each showMovie call so that a cover fetched for an earlier selection is
 * dropped.
 */
#include "ui/DetailPanel.h"

#include "platform/Desktop.h"
#include "platform/LegacyText.h"
#include "platform/Waiting.h"
#include "retrieval/Downloader.h"
#include "ui/CoverPicture.h"
#include "ui/PanelControls.h"
#include "ui/UiLog.h"

#include <QLabel>
#include <iterator>

using PanelControls::arial;
using PanelControls::label;

namespace {

// Tops of the rows, for captions (left 205) and values (left 300).
constexpr int DetailTops[] = {235, 260, 285, 311, 336, 361, 386};
constexpr int DetailRowHeight = 21;

} // namespace

DetailPanel::DetailPanel(QWidget &window, Downloader &road)
    : QObject(&window)
    , m_road(road) {
    // Each control is positioned and recorded in creation order: the cover, the title, then a
    // caption and a value for each row.
    const auto place = [this](QWidget *control, const QRect &where) {
        control->setGeometry(where);
        m_controls.append(control);
    };

    m_imageCover = new QLabel(&window);
    m_imageCover->setObjectName(QStringLiteral("ImageCover"));
    m_imageCover->setScaledContents(true);
    m_imageCover->hide();
    place(m_imageCover, {50, 220, 137, 200});

    QFont titleFont = arial(19);
    titleFont.setItalic(true);
    m_lTitle = label(&window, QStringLiteral("lTitle"), QStringLiteral("Title:"), titleFont);
    m_lTitle->setAlignment(Qt::AlignCenter);
    place(m_lTitle, {54, 185, 390, 23});

    const QFont detailFont = arial(15);
    const char *captions[][2] = {
        {"llyear", "year:"},   {"llruntime", "runtime:"}, {"llresolution", "resolution:"},
        {"llgenre", "genre:"}, {"llrating", "rating:"},   {"llvotes", "votes:"},
        {"lluser", "user:"}};
    QLabel **values[] = {&m_lYear,   &m_lTime,  &m_lRes,    &m_lGenre,
                         &m_lRating, &m_lVotes, &m_lWstawil};
    const char *valueNames[] = {"lYear",   "lTime",  "lRes",    "lGenre",
                                "lRating", "lVotes", "lWstawil"};
    // The three arrays run parallel to DetailTops. Row 0 puts "year:" at 205,235 and its value at
    // 300,235, each 21 pixels high.
    for (size_t i = 0; i < std::size(DetailTops); ++i) {
        QLabel *caption = label(&window, QLatin1String(captions[i][0]),
                                QLatin1String(captions[i][1]), detailFont);
        place(caption, {205, DetailTops[i], 95, DetailRowHeight});
        QLabel *value =
            label(&window, QLatin1String(valueNames[i]), QStringLiteral("---"), detailFont);
        // Values end where the web panel begins.
        place(value, {300, DetailTops[i], 145, DetailRowHeight});
        *values[i] = value;
    }
    QFont yearFont = detailFont;
    yearFont.setBold(true);
    m_lYear->setFont(yearFont);
}

void DetailPanel::showMovie(const MovieEntry &entry) {
    showTexts(entry);
    // The fetch lets events run: the selection may move on (and fill the panel again) meanwhile.
    const quint64 fill = ++m_fill;
    const CoverPicture::Cover cover =
        CoverPicture::fetchCover(m_road.clients, entry, m_road.places.tempFolder);
    // For example, a call takes fill 1, and a second call takes 2 and finishes during the first
    // one's fetch. The first then finds 1 != 2 and shows nothing. entry is not read after the
    // fetch, since it may be gone by then.
    if (fill != m_fill)
        return;
    if (cover.kind == CoverPicture::Cover::Failed) {
        qCWarning(lcUi) << "No cover:" << cover.error;
        // No message box is raised once Waiting::isQuitting() reports true, although the warning
        // is still logged.
        if (!Waiting::isQuitting())
            m_road.desktop.showMessage(cover.error);
    }
    CoverPicture::showCover(*m_imageCover, cover);
}

void DetailPanel::showTexts(const MovieEntry &entry) {
    // The tooltip holds the same 35-character cut, not the full title.
    const QString title = entry.title.left(TitleLength);
    m_lTitle->setText(title);
    m_lTitle->setToolTip(title);
    m_lTime->setText(entry.length);
    m_lYear->setText(entry.year);
    m_lRes->setText(entry.resolution);
    m_lGenre->setText(entry.genres);
    m_lRating->setText(entry.imdbRating);
    m_lVotes->setText(entry.imdbVotes);
    m_lWstawil->setText(entry.user);
}

void DetailPanel::clear() {
    m_imageCover->hide();
    m_lTitle->setText(withPlainLineBreaks(m_road.messages.message(MessageKey::Title)));
    for (QLabel *value : {m_lYear, m_lTime, m_lRes, m_lGenre, m_lRating, m_lVotes, m_lWstawil})
        value->setText(QStringLiteral("-"));
}
