#pragma once

#include <QFont>
#include <QString>

class ImageButton;
class QLabel;
class QRect;
class QWidget;

// The hand-made controls at fixed places of the main window and the popup: their fonts are
// Arial at pixel sizes, their labels plain text, their buttons glyphs with a short caption.
namespace PanelControls {

QFont arial(int pixels);
// A plain-text label named as the language files name it.
QLabel *label(QWidget *parent, const QString &name, const QString &text, const QFont &font);
// A picture of the art set at place, named as the picture.
QLabel *picture(QWidget *parent, const QString &name, const QRect &place);
// An image button named as the language files name it, with the glyphs of art (its own name
// when art is empty) and the caption drawn on them.
ImageButton *imageButton(QWidget *parent, const QString &name, const QRect &place,
                         const QString &caption, const QString &hint,
                         const QString &art = QString());
// Sets the button's caption in the largest font, down to the smallest, that fits its glyph.
void fitCaption(ImageButton *button);

} // namespace PanelControls
