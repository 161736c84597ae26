#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The labels of the help pages: plain text (never mark-up) in one font and colour that
// holds inside buttons too, and a summary cut to a few lines.
namespace helplabels {

QLabel* text(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);
// Wraps, but shows at most `lines` lines from the top.
QLabel* clamped(const QString& text, const QFont& font, const QColor& colour, int lines);

} // namespace helplabels
