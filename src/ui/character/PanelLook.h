#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Small pieces the bank and the shop build their screens from, in the kit's colours.
namespace panellook {

// A one-line label that shows its text as plain text (never as mark-up).
QLabel* lineLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent);
// A one-pixel horizontal rule in the hairline colour.
QWidget* hairline(QWidget* parent);

} // namespace panellook
