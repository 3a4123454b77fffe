#include "ui/PanelControls.h"

#include "ui/Artwork.h"
#include "widgets/ImageButton.h"

#include <QFontMetrics>
#include <QLabel>

namespace PanelControls {

namespace {

// The art leaves the lower part of every glyph free for the caption, in the colours of the
// glyph's states; captionDrop is how far below the button's middle the caption's line is
// centred.
constexpr int UpperCaptionDrop = 11;
constexpr int LowerCaptionDrop = 15;
constexpr QRgb CaptionUp = qRgb(191, 211, 236);
constexpr QRgb CaptionDown = qRgb(185, 206, 234);
constexpr QRgb CaptionDisabled = qRgb(74, 112, 162);
// A caption too wide for its glyph is set smaller, down to this size.
constexpr int CaptionPixels = 8;
constexpr int SmallestCaptionPixels = 6;
constexpr int CaptionMargin = 1;

void setCaptionLook(ImageButton *button, int captionDrop) {
    button->setTextPosition(ImageButton::TextOnGlyph);
    button->setTextTopMargin(captionDrop);
    button->setTextOver(ImageButton::ColourOver);
    button->setTextOverColor(Qt::white);
    button->setTextDownColor(QColor(CaptionDown));
    button->setTextDisabledColor(QColor(CaptionDisabled));
    QPalette colours = button->palette();
    colours.setColor(button->foregroundRole(), QColor(CaptionUp));
    button->setPalette(colours);
}

} // namespace

void fitCaption(ImageButton *button) {
    QFont font = arial(CaptionPixels);
    font.setBold(true);
    const int room = button->width() - 2 * CaptionMargin;
    while (font.pixelSize() > SmallestCaptionPixels &&
           QFontMetrics(font).horizontalAdvance(button->text()) > room)
        font.setPixelSize(font.pixelSize() - 1);
    button->setFont(font);
}

ImageButton *imageButton(QWidget *parent, const QString &name, const QRect &place,
                         const QString &caption, const QString &hint, const QString &art) {
    auto *button = new ImageButton(parent);
    setCaptionLook(button, place.height() > 34 ? LowerCaptionDrop : UpperCaptionDrop);
    button->setObjectName(name);
    button->setGeometry(place);
    button->setButtonStyle(ImageButton::NormalStyle);
    button->setBorder(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAccessibleName(caption);
    button->setAccessibleDescription(hint);
    // Reached with Tab; the glyphs show no focus frame, the shortcuts are the quicker way.
    button->setFocusPolicy(Qt::TabFocus);
    const QString glyphs = art.isEmpty() ? name : art;
    button->setGlyphUp(Artwork::glyph(glyphs, QStringLiteral("up"), place.size()));
    button->setGlyphOver(Artwork::glyph(glyphs, QStringLiteral("over"), place.size()));
    button->setGlyphDown(Artwork::glyph(glyphs, QStringLiteral("down"), place.size()));
    button->setGlyphDisable(Artwork::glyph(glyphs, QStringLiteral("disabled"), place.size()));
    return button;
}

QLabel *picture(QWidget *parent, const QString &name, const QRect &place) {
    auto *result = new QLabel(parent);
    result->setObjectName(name);
    result->setGeometry(place);
    result->setPixmap(Artwork::picture(name, place.size()));
    return result;
}

QFont arial(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QFont &font) {
    auto *result = new QLabel(text, parent);
    result->setObjectName(name);
    result->setFont(font);
    result->setTextFormat(Qt::PlainText);
    return result;
}

} // namespace PanelControls
