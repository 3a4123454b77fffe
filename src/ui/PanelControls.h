#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The main window's hand-made controls at fixed places: its fonts are Arial at pixel sizes, its
// labels plain text.
namespace PanelControls {

QFont arial(int pixels);
// A plain-text label named as the language files name it.
QLabel *label(QWidget *parent, const QString &name, const QString &text, const QFont &font);

} // namespace PanelControls
