#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// Small helpers that give panel widgets the kit's look without colour or font literals:
// a background fill and symbol pictures. Texts are made with makePlainLabel
// (PlainLabel.h), so what the server or other players wrote is never read as mark-up.
namespace panelstyle {

// Fills the widget's background with the colour (children draw over it).
void fillBackground(QWidget* widget, const QColor& colour);
// A label holding a symbol drawn at side × side in the tint, centred in a box
// `frameWidth` wide (0: as wide as the symbol).
QLabel* symbolLabel(const QString& symbolName, int side, const QColor& tint, int frameWidth = 0,
                    QWidget* parent = nullptr);

} // namespace panelstyle
