#include "ui/PanelControls.h"

#include <QLabel>

namespace PanelControls {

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
