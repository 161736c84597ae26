#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Small helpers that give panel widgets the kit's look without colour or font literals:
// a background fill and plain-text labels in a theme font and colour. Text from the
// server or other players goes only through plainLabel, so it is never read as mark-up.
namespace panelstyle {

// Fills the widget's background with the colour (children draw over it).
void fillBackground(QWidget* widget, const QColor& colour);
// The colour of the widget's own text (labels, buttons).
void setTextColour(QWidget* widget, const QColor& colour);
// A label showing the text as plain text in the font and colour.
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);
// The same, wrapping at word boundaries inside the width it is given.
QLabel* wrappingLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);
// A label holding a symbol drawn at side × side in the tint, centred in a box
// `frameWidth` wide (0: as wide as the symbol).
QLabel* symbolLabel(const QString& symbolName, int side, const QColor& tint, int frameWidth = 0,
                    QWidget* parent = nullptr);

} // namespace panelstyle
