#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Small pieces the character panels build their screens from, in the kit's colours.
namespace panellook {

// A label that shows its text as plain text (never as mark-up) in one font and colour.
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent);
// Fills the widget's background with a colour.
void fill(QWidget* widget, const QColor& colour);
// A one-pixel horizontal rule in the hairline colour.
QWidget* hairline(QWidget* parent);

} // namespace panellook
