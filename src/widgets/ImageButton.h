#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QMenu>
#include <QPixmap>
#include <QPointer>

// The four-picture button of the main window and the popup. It paints one of its pictures for
// the state it is in (up, mouse over, pressed, disabled), may own a drop-down menu that a left
// press opens, and fires clicked() when the left button is released over it.
//
// The caption is QAbstractButton's text() (set by the language files) and the hint is the
// widget's toolTip(). The mouse handling is the button's own: QAbstractButton's isDown(),
// setDown(), checkable and auto-repeat play no part. The sticky pressed state of the two speed
// styles is the "Down" property, named stickyDown here because QAbstractButton::down is taken.
//
// The windows of this program use one configuration: NormalStyle, no border, the caption on the
// glyph (TextOnGlyph, moved down into the room the art leaves under its icon). In it no edge is
// drawn and the picture never moves when pressed.
class ImageButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QPixmap glyphUp READ glyphUp WRITE setGlyphUp)
    Q_PROPERTY(QPixmap glyphOver READ glyphOver WRITE setGlyphOver)
    Q_PROPERTY(QPixmap glyphDown READ glyphDown WRITE setGlyphDown)
    Q_PROPERTY(QPixmap glyphDisable READ glyphDisable WRITE setGlyphDisable)
    Q_PROPERTY(GlyphState glyphState READ glyphState WRITE setGlyphState)
    Q_PROPERTY(bool glyphTransparent READ glyphTransparent WRITE setGlyphTransparent)
    Q_PROPERTY(ButtonStyle buttonStyle READ buttonStyle WRITE setButtonStyle)
    Q_PROPERTY(bool border READ border WRITE setBorder)
    Q_PROPERTY(bool stickyDown READ stickyDown WRITE setStickyDown)
    Q_PROPERTY(bool transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(QMenu *dropDownMenu READ dropDownMenu WRITE setDropDownMenu)
    Q_PROPERTY(bool markDropDown READ markDropDown WRITE setMarkDropDown)
    Q_PROPERTY(MenuPosition menuPosition READ menuPosition WRITE setMenuPosition)
    Q_PROPERTY(Qt::Alignment menuAlignment READ menuAlignment WRITE setMenuAlignment)
    Q_PROPERTY(int modalResult READ modalResult WRITE setModalResult)
    Q_PROPERTY(int margin READ margin WRITE setMargin)
    Q_PROPERTY(TextPosition textPosition READ textPosition WRITE setTextPosition)
    Q_PROPERTY(Qt::Alignment textAlignment READ textAlignment WRITE setTextAlignment)
    Q_PROPERTY(int textLeftMargin READ textLeftMargin WRITE setTextLeftMargin)
    Q_PROPERTY(int textTopMargin READ textTopMargin WRITE setTextTopMargin)
    Q_PROPERTY(TextOverOptions textOver READ textOver WRITE setTextOver)
    Q_PROPERTY(QColor textOverColor READ textOverColor WRITE setTextOverColor)
    Q_PROPERTY(QColor textDownColor READ textDownColor WRITE setTextDownColor)
    Q_PROPERTY(QColor textDisabledColor READ textDisabledColor WRITE setTextDisabledColor)
    Q_PROPERTY(TextState textState READ textState WRITE setTextState)
    Q_PROPERTY(bool shadow READ shadow WRITE setShadow)

public:
    // The picture being shown; NoGlyph shows none (only the drop-down arrow, if any).
    enum GlyphState { GlyphDisabled, GlyphDown, GlyphUp, GlyphOver, NoGlyph };
    Q_ENUM(GlyphState)
    // The speed styles are sticky (a click toggles stickyDown); the flat styles draw their edge
    // only while the mouse is over the button or it is down.
    enum ButtonStyle { FlatStyle, SpeedStyle, NormalStyle, SpeedFlatStyle };
    Q_ENUM(ButtonStyle)
    enum MenuPosition { MenuBelow, MenuRight };
    Q_ENUM(MenuPosition)
    enum TextPosition { NoText, TextLeft, TextRight, TextAbove, TextBelow, TextOnGlyph };
    Q_ENUM(TextPosition)
    enum TextState { TextDisabled, TextDown, TextUp, TextOver };
    Q_ENUM(TextState)
    enum TextOverOption { UnderlineOver = 0x1, ColourOver = 0x2 };
    Q_DECLARE_FLAGS(TextOverOptions, TextOverOption)
    Q_FLAG(TextOverOptions)

    explicit ImageButton(QWidget *parent = nullptr);
    ~ImageButton() override;

    // The pictures are copied; an empty one falls back to glyphUp when its state is shown.
    const QPixmap &glyphUp() const { return m_upPicture; }
    void setGlyphUp(const QPixmap &picture);
    const QPixmap &glyphOver() const { return m_overPicture; }
    void setGlyphOver(const QPixmap &picture);
    const QPixmap &glyphDown() const { return m_downPicture; }
    void setGlyphDown(const QPixmap &picture);
    const QPixmap &glyphDisable() const { return m_disabledPicture; }
    void setGlyphDisable(const QPixmap &picture);

    GlyphState glyphState() const { return m_shownGlyph; }
    void setGlyphState(GlyphState state);
    // Kept with the pictures; their alpha channel already makes them transparent.
    bool glyphTransparent() const { return m_keepsGlyphTransparent; }
    void setGlyphTransparent(bool on) { m_keepsGlyphTransparent = on; }

    ButtonStyle buttonStyle() const { return m_styleKind; }
    void setButtonStyle(ButtonStyle style);
    bool border() const { return m_hasBorder; }
    void setBorder(bool on);
    // The sticky pressed state ("Down"); always false unless the style is SpeedStyle or
    // SpeedFlatStyle.
    bool stickyDown() const { return m_sticky; }
    void setStickyDown(bool down);
    // When false the button fills its rectangle with its background colour first.
    bool transparent() const { return m_isTransparent; }
    void setTransparent(bool on);

    // The menu a left press opens. It is referenced, not owned, and forgotten when destroyed.
    QMenu *dropDownMenu() const { return m_menu; }
    void setDropDownMenu(QMenu *dropDown);
    // Draws a small arrow right of the picture while a drop-down menu is set.
    bool markDropDown() const { return m_marksMenu; }
    void setMarkDropDown(bool on);
    // MenuBelow opens the menu below the button, MenuRight beside it (at its top right corner).
    MenuPosition menuPosition() const { return m_menuSide; }
    void setMenuPosition(MenuPosition position) { m_menuSide = position; }
    // How a menu opened below lines up with the button: Qt::AlignLeft (its left edges meet),
    // Qt::AlignRight (its right edges meet) or Qt::AlignHCenter (centred on the button).
    Qt::Alignment menuAlignment() const { return m_menuAlign; }
    void setMenuAlignment(Qt::Alignment alignment) { m_menuAlign = alignment; }

    // Given to the enclosing QDialog through done() before clicked() reaches anyone else;
    // 0 gives nothing.
    int modalResult() const { return m_result; }
    void setModalResult(int value) { m_result = value; }

    // Extra horizontal offset of the picture; -1 = none.
    int margin() const { return m_pictureMargin; }
    void setMargin(int value);

    // Where the caption is drawn; NoText = not drawn.
    TextPosition textPosition() const { return m_captionSide; }
    void setTextPosition(TextPosition position);
    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter within the caption's area.
    Qt::Alignment textAlignment() const { return m_captionAlign; }
    void setTextAlignment(Qt::Alignment alignment);
    // Caption offsets; -1 = none.
    int textLeftMargin() const { return m_captionLeft; }
    void setTextLeftMargin(int value);
    int textTopMargin() const { return m_captionTop; }
    void setTextTopMargin(int value);
    // The caption is underlined and/or recoloured while the mouse is over the button.
    TextOverOptions textOver() const { return m_overOptions; }
    void setTextOver(TextOverOptions options);
    QColor textOverColor() const { return m_overColor; }
    void setTextOverColor(const QColor &colour);
    QColor textDownColor() const { return m_downColor; }
    void setTextDownColor(const QColor &colour);
    QColor textDisabledColor() const { return m_disabledColor; }
    void setTextDisabledColor(const QColor &colour);
    TextState textState() const { return m_captionState; }
    void setTextState(TextState state);
    // Draws the caption's shadow in gray.
    bool shadow() const { return m_hasShadow; }
    void setShadow(bool on);

    QSize sizeHint() const override;

signals:
    void mouseEntered();
    void mouseLeft();
    // A double click while stickyDown is set.
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum ButtonState { ButtonUp, ButtonDisabled, ButtonDown, ButtonExclusive };

    bool isSpeedStyle() const { return m_styleKind == SpeedStyle || m_styleKind == SpeedFlatStyle; }
    bool isFlatStyle() const { return m_styleKind == FlatStyle || m_styleKind == SpeedFlatStyle; }
    void refresh();
    void showHoverLook();
    void press();
    void openMenu(QMenu *dropDown);
    void menuClosed();
    void forgetMenu();
    void applyModalResult();
    const QPixmap &shownPicture() const;
    void paintCaption(QPainter &painter, const QRect &area);

    QPixmap m_upPicture;
    QPixmap m_overPicture;
    QPixmap m_downPicture;
    QPixmap m_disabledPicture;
    GlyphState m_shownGlyph = GlyphUp;
    bool m_keepsGlyphTransparent = true;
    ButtonStyle m_styleKind = SpeedStyle;
    bool m_hasBorder = true;
    bool m_sticky = false;
    bool m_isTransparent = true;
    QPointer<QMenu> m_menu;
    bool m_marksMenu = true;
    MenuPosition m_menuSide = MenuBelow;
    Qt::Alignment m_menuAlign = Qt::AlignLeft;
    int m_result = 0;
    int m_pictureMargin = -1;
    TextPosition m_captionSide = NoText;
    Qt::Alignment m_captionAlign = Qt::AlignHCenter;
    int m_captionLeft = -1;
    int m_captionTop = -1;
    TextOverOptions m_overOptions;
    QColor m_overColor = Qt::white;
    QColor m_downColor = Qt::white;
    QColor m_disabledColor = QColor(192, 192, 192);
    TextState m_captionState = TextUp;
    bool m_hasShadow = false;

    ButtonState m_state = ButtonUp;
    bool m_mouseInside = false;
    bool m_dragging = false;
    bool m_menuOpen = false;
    bool m_pressOpenedMenu = false;
    bool m_dropPressOverButton = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ImageButton::TextOverOptions)
