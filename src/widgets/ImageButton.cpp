#include "widgets/ImageButton.h"

#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace {

// Room between the picture and a caption drawn beside, above or below it.
constexpr int CaptionSpacing = 4;

ImageButton::GlyphState glyphFor(bool disabled, bool down) {
    if (disabled)
        return ImageButton::GlyphDisabled;
    return down ? ImageButton::GlyphDown : ImageButton::GlyphUp;
}

ImageButton::TextState captionFor(bool disabled, bool down) {
    if (disabled)
        return ImageButton::TextDisabled;
    return down ? ImageButton::TextDown : ImageButton::TextUp;
}

} // namespace

ImageButton::ImageButton(QWidget *parent)
    : QAbstractButton(parent) {
    // Like a windowless control it never takes the keyboard focus.
    setFocusPolicy(Qt::NoFocus);
    resize(sizeHint());
    // Connected first, so the dialog has its result before any other receiver of clicked() runs.
    connect(this, &QAbstractButton::clicked, this, &ImageButton::applyModalResult);
}

ImageButton::~ImageButton() {
    forgetMenu();
}

QSize ImageButton::sizeHint() const {
    return {40, 40};
}

void ImageButton::setGlyphUp(const QPixmap &picture) {
    m_upPicture = picture;
    update();
}

void ImageButton::setGlyphOver(const QPixmap &picture) {
    m_overPicture = picture;
    update();
}

void ImageButton::setGlyphDown(const QPixmap &picture) {
    m_downPicture = picture;
    update();
}

void ImageButton::setGlyphDisable(const QPixmap &picture) {
    m_disabledPicture = picture;
    update();
}

void ImageButton::setGlyphState(GlyphState glyph) {
    m_shownGlyph = glyph;
    refresh();
}

void ImageButton::setButtonStyle(ButtonStyle style) {
    m_styleKind = style;
    if (!isSpeedStyle() && m_sticky) {
        m_sticky = false;
        m_state = ButtonUp;
    }
    refresh();
}

void ImageButton::setBorder(bool on) {
    m_hasBorder = on;
    update();
}

void ImageButton::setStickyDown(bool down) {
    down = down && isSpeedStyle();
    if (down == m_sticky)
        return;
    m_sticky = down;
    m_state = m_sticky ? ButtonExclusive : ButtonUp;
    if (m_shownGlyph == GlyphOver)
        m_shownGlyph = GlyphUp;
    refresh();
}

void ImageButton::setTransparent(bool on) {
    m_isTransparent = on;
    update();
}

void ImageButton::setDropDownMenu(QMenu *dropDown) {
    if (m_menu == dropDown)
        return;
    menuClosed();
    forgetMenu();
    m_menu = dropDown;
    if (dropDown) {
        dropDown->installEventFilter(this);
        connect(dropDown, &QMenu::aboutToHide, this, &ImageButton::menuClosed);
        connect(dropDown, &QObject::destroyed, this, [this] {
            menuClosed();
            update();
        });
    }
    update();
}

void ImageButton::setMarkDropDown(bool on) {
    m_marksMenu = on;
    update();
}

void ImageButton::setMargin(int value) {
    m_pictureMargin = value;
    update();
}

void ImageButton::setTextPosition(TextPosition position) {
    m_captionSide = position;
    update();
}

void ImageButton::setTextAlignment(Qt::Alignment alignment) {
    m_captionAlign = alignment;
    update();
}

void ImageButton::setTextLeftMargin(int value) {
    m_captionLeft = value;
    update();
}

void ImageButton::setTextTopMargin(int value) {
    m_captionTop = value;
    update();
}

void ImageButton::setTextOver(TextOverOptions options) {
    m_overOptions = options;
    refresh();
}

void ImageButton::setTextOverColor(const QColor &colour) {
    m_overColor = colour;
    update();
}

void ImageButton::setTextDownColor(const QColor &colour) {
    m_downColor = colour;
    update();
}

void ImageButton::setTextDisabledColor(const QColor &colour) {
    m_disabledColor = colour;
    update();
}

void ImageButton::setTextState(TextState caption) {
    m_captionState = caption;
    refresh();
}

void ImageButton::setShadow(bool on) {
    m_hasShadow = on;
    update();
}

// Brings the button state, the picture and the caption state in line with the enabled flag and
// stickyDown, then repaints. The over picture and "no picture" are chosen explicitly and kept;
// every other picture follows the button state.
void ImageButton::refresh() {
    if (!isEnabled()) {
        m_state = ButtonDisabled;
        if (m_shownGlyph != NoGlyph)
            m_shownGlyph = GlyphDisabled;
        m_dragging = false;
    } else {
        if (m_state == ButtonDisabled)
            m_state = m_sticky ? ButtonExclusive : ButtonUp;
        if (m_sticky)
            m_state = ButtonDown;
    }
    if (m_shownGlyph != GlyphOver && m_shownGlyph != NoGlyph)
        m_shownGlyph = glyphFor(m_state == ButtonDisabled, m_state == ButtonDown);
    if (m_overOptions && m_captionState != TextOver)
        m_captionState = captionFor(m_state == ButtonDisabled, m_state == ButtonDown);
    update();
}

// The pointer is over the button: the over picture (when there is one and the button is not
// held down by stickyDown) and the over caption.
void ImageButton::showHoverLook() {
    if (!m_overPicture.isNull() && m_shownGlyph != NoGlyph && !m_sticky)
        m_shownGlyph = GlyphOver;
    if (m_overOptions)
        m_captionState = TextOver;
}

// A left press (enabled, no menu open, not held already).
void ImageButton::press() {
    if (!isEnabled() || m_menuOpen || m_dragging)
        return;
    m_pressOpenedMenu = false;
    if (!m_sticky) {
        m_state = ButtonDown;
        if (m_shownGlyph != NoGlyph)
            m_shownGlyph = GlyphDown;
        m_captionState = TextDown;
    }
    m_dragging = true;
    refresh();
    if (QMenu *dropDown = m_menu)
        openMenu(dropDown);
}

void ImageButton::openMenu(QMenu *dropDown) {
    QPoint at;
    if (m_menuSide == MenuRight) {
        at = mapToGlobal(QPoint(width(), 0));
    } else if (m_menuAlign & Qt::AlignRight) {
        at = mapToGlobal(QPoint(width(), height())) - QPoint(dropDown->sizeHint().width(), 0);
    } else if (m_menuAlign & Qt::AlignHCenter) {
        at = mapToGlobal(QPoint(width() / 2, height())) -
             QPoint(dropDown->sizeHint().width() / 2, 0);
    } else {
        at = mapToGlobal(QPoint(0, height()));
    }
    m_menuOpen = true;
    m_pressOpenedMenu = true;
    dropDown->popup(at);
    // A menu that did not show (for instance one without items) never reports closing.
    if (m_menu.isNull() || !dropDown->isVisible())
        menuClosed();
}

// The menu closed (an item was chosen, Escape, a press elsewhere or on this button): the press
// that opened it ends as a release outside the button, which gives no click.
void ImageButton::menuClosed() {
    if (!m_menuOpen)
        return;
    m_menuOpen = false;
    m_dragging = false;
    m_mouseInside = false;
    m_state = m_sticky ? ButtonExclusive : ButtonUp;
    refresh();
}

void ImageButton::forgetMenu() {
    QMenu *dropDown = m_menu;
    if (!dropDown)
        return;
    dropDown->removeEventFilter(this);
    disconnect(dropDown, nullptr, this, nullptr);
}

void ImageButton::applyModalResult() {
    if (m_result == 0)
        return;
    if (auto *dialog = qobject_cast<QDialog *>(window()))
        dialog->done(m_result);
}

// A press outside an open popup closes it, and Qt then hands that press on to the widget under
// the pointer. Over this button that would open the menu again at once, so a press that closes
// the menu over the button asks Qt not to hand it on (as QToolButton does for its own menu), and
// a press that still reaches the button before the event loop turns is dropped.
bool ImageButton::eventFilter(QObject *watched, QEvent *event) {
    const bool isPress =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    QMenu *dropDown = isPress && m_menuOpen ? m_menu.data() : nullptr;
    if (dropDown && watched == dropDown) {
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        if (!dropDown->rect().contains(dropDown->mapFromGlobal(global)) &&
            rect().contains(mapFromGlobal(global))) {
            dropDown->setAttribute(Qt::WA_NoMouseReplay);
            m_dropPressOverButton = true;
            QMetaObject::invokeMethod(
                this, [this] { m_dropPressOverButton = false; }, Qt::QueuedConnection);
        }
    }
    return QAbstractButton::eventFilter(watched, event);
}

void ImageButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (m_dropPressOverButton) {
        m_dropPressOverButton = false;
        return;
    }
    press();
}

void ImageButton::mouseMoveEvent(QMouseEvent *event) {
    if (!m_dragging) {
        event->ignore();
        return;
    }
    const bool over = rect().contains(event->position().toPoint());
    const ButtonState next = over ? (m_sticky ? ButtonExclusive : ButtonDown) : ButtonUp;
    if (next != m_state) {
        m_state = next;
        refresh();
    }
}

void ImageButton::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_dragging) {
        event->ignore();
        return;
    }
    m_dragging = false;
    const bool over = rect().contains(event->position().toPoint());
    if (over) {
        if (isSpeedStyle())
            m_sticky = !m_sticky;
        m_state = m_sticky ? ButtonExclusive : ButtonUp;
        if (m_shownGlyph != NoGlyph)
            m_shownGlyph = GlyphUp;
        m_captionState = TextUp;
        // Still under the pointer: the over look rather than the up one.
        if (m_mouseInside)
            showHoverLook();
    } else {
        m_mouseInside = false;
        m_state = m_sticky ? ButtonExclusive : ButtonUp;
    }
    refresh();
    if (over && !m_pressOpenedMenu)
        emit clicked();
}

// Qt delivers the second press of a double click as this event alone, so it presses as well.
void ImageButton::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (m_menuOpen)
        return;
    if (m_dropPressOverButton) {
        m_dropPressOverButton = false;
        return;
    }
    press();
    if (m_sticky && !m_menuOpen)
        emit doubleClicked();
}

void ImageButton::enterEvent(QEnterEvent *event) {
    QAbstractButton::enterEvent(event);
    if (!isEnabled())
        return;
    if (QWidget *grabber = QWidget::mouseGrabber(); grabber && grabber != this)
        return;
    m_mouseInside = true;
    // Coming back over the button while it is held keeps the pressed look.
    if (!m_dragging)
        showHoverLook();
    refresh();
    emit mouseEntered();
}

void ImageButton::leaveEvent(QEvent *event) {
    QAbstractButton::leaveEvent(event);
    if (!m_mouseInside || !isEnabled() || m_dragging)
        return;
    m_mouseInside = false;
    if (!m_overPicture.isNull() && m_shownGlyph != NoGlyph)
        m_shownGlyph = GlyphUp;
    m_captionState = TextUp;
    refresh();
    emit mouseLeft();
}

void ImageButton::changeEvent(QEvent *event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A disabled button follows the pointer no more; it shows the over look again only
        // after the pointer comes back.
        if (!isEnabled())
            m_mouseInside = false;
        refresh();
    }
}

const QPixmap &ImageButton::shownPicture() const {
    const QPixmap *picture = &m_upPicture;
    switch (m_shownGlyph) {
    case GlyphDisabled:
        picture = &m_disabledPicture;
        break;
    case GlyphDown:
        picture = &m_downPicture;
        break;
    case GlyphOver:
        picture = &m_overPicture;
        break;
    case GlyphUp:
    case NoGlyph:
        break;
    }
    return picture->isNull() ? m_upPicture : *picture;
}

void ImageButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QBrush background = palette().brush(backgroundRole());
    if (!m_isTransparent)
        painter.fillRect(rect(), background);

    const bool edge = (m_hasBorder && (m_styleKind == SpeedStyle || m_styleKind == NormalStyle)) ||
                      (isFlatStyle() && m_state != ButtonDisabled && (m_mouseInside || m_sticky));
    if (edge)
        qDrawShadePanel(&painter, rect(), palette(),
                        m_state == ButtonDown || m_state == ButtonExclusive, 1,
                        m_isTransparent ? nullptr : &background);

    const bool showsPicture = m_shownGlyph != NoGlyph;
    const QPixmap &picture = shownPicture();
    const QSize pictureSize =
        showsPicture && !picture.isNull() ? picture.deviceIndependentSize().toSize() : QSize(0, 0);
    const bool drawsCaption = m_captionSide != NoText && !text().isEmpty();
    const QSize captionSize =
        drawsCaption ? fontMetrics().size(Qt::TextShowMnemonic, text()) : QSize(0, 0);

    // The picture is centred; a caption beside, above or below it takes its share of the room
    // and the two are centred together.
    const int w = width();
    const int h = height();
    QPoint at((w - pictureSize.width()) / 2, (h - pictureSize.height()) / 2);
    QRect captionArea = rect();
    const int blockWidth = captionSize.width() + CaptionSpacing + pictureSize.width();
    const int blockHeight = captionSize.height() + CaptionSpacing + pictureSize.height();
    switch (m_captionSide) {
    case NoText:
    case TextOnGlyph:
        break;
    case TextLeft:
        at.setX((w - blockWidth) / 2 + captionSize.width() + CaptionSpacing);
        captionArea.setRight(at.x() - CaptionSpacing - 1);
        break;
    case TextRight:
        at.setX((w - blockWidth) / 2);
        captionArea.setLeft(at.x() + pictureSize.width() + CaptionSpacing);
        break;
    case TextAbove:
        at.setY((h - blockHeight) / 2 + captionSize.height() + CaptionSpacing);
        captionArea.setBottom(at.y() - CaptionSpacing - 1);
        break;
    case TextBelow:
        at.setY((h - blockHeight) / 2);
        captionArea.setTop(at.y() + pictureSize.height() + CaptionSpacing);
        break;
    }
    if ((m_state == ButtonDown || m_sticky) && m_hasBorder)
        at += QPoint(1, 1);
    if (m_pictureMargin >= 0)
        at.rx() += m_pictureMargin;
    if (!pictureSize.isEmpty())
        painter.drawPixmap(at, picture);

    // The drop-down mark: a downward triangle of 7, 5, 3 and 1 pixels at the picture's right
    // edge and mid-height (near the button's right edge when no picture is shown).
    if (!m_menu.isNull() && m_marksMenu) {
        const QPoint arrow = showsPicture ? QPoint(qMin(at.x() + pictureSize.width(), w - 7),
                                                   at.y() + pictureSize.height() / 2 - 2)
                                          : QPoint(w - 10, h / 2 - 2);
        const QColor colour = palette().color(QPalette::ButtonText);
        for (int row = 0; row < 4; ++row)
            painter.fillRect(arrow.x() + row, arrow.y() + row, 7 - 2 * row, 1, colour);
    }

    if (drawsCaption)
        paintCaption(painter, captionArea);
}

void ImageButton::paintCaption(QPainter &painter, const QRect &area) {
    QFont captionFont = font();
    if (m_overOptions.testFlag(UnderlineOver) && m_captionState == TextOver)
        captionFont.setUnderline(true);
    painter.setFont(captionFont);

    Qt::Alignment horizontal = m_captionAlign & Qt::AlignHorizontal_Mask;
    if (!horizontal)
        horizontal = Qt::AlignHCenter;
    const int flags = static_cast<int>(Qt::TextShowMnemonic | (horizontal | Qt::AlignTop).toInt());
    // Vertically centred on the line height (the height of a "W"), line by line for captions
    // of more than one line.
    const int height = QFontMetrics(captionFont).size(Qt::TextShowMnemonic, text()).height();
    QRect box(area.left(), area.top() + (area.height() - height) / 2, area.width(), height);
    if (m_captionLeft >= 0)
        box.translate(m_captionLeft, 0);
    if (m_captionTop >= 0)
        box.translate(0, m_captionTop);

    const auto draw = [&](const QRect &where, const QColor &colour) {
        painter.setPen(colour);
        painter.drawText(where, flags, text());
    };
    if (!isEnabled() && !m_overOptions.testFlag(ColourOver)) {
        // Embossed: the highlight 1 pixel lower right, under the shadow colour.
        draw(box.translated(1, 1), palette().color(QPalette::Active, QPalette::Light));
        draw(box, palette().color(QPalette::Active, QPalette::Dark));
        return;
    }
    QColor colour = palette().color(QPalette::Active, foregroundRole());
    if (m_overOptions.testFlag(ColourOver)) {
        if (!isEnabled())
            colour = m_disabledColor;
        else if (m_captionState == TextOver)
            colour = m_overColor;
        else if (m_captionState == TextDown)
            colour = m_downColor;
    }
    if (m_hasShadow)
        draw(box.translated(1, 1), QColor(128, 128, 128));
    draw(box, colour);
}
