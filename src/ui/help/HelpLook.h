#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QLabel;
class QPainter;
class QWidget;

// The small pieces every help page is made of: plain-text labels (never mark-up) whose
// colour holds inside buttons too, a summary cut to a few lines, a symbol, and the
// rounded box behind search fields, lists, cards and preformatted text.
namespace helplook {

QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);
// Wraps, but shows at most `lines` lines from the top.
QLabel* clampedLabel(const QString& text, const QFont& font, const QColor& colour, int lines);
// A symbol drawn at a square size in one colour, sharp at the widget's scale.
QLabel* symbolLabel(const QString& symbolName, int sidePx, const QColor& colour, const QWidget* scaleFrom);

// Fills a rounded rectangle and, unless the border is transparent, outlines it with a
// 1-pixel line drawn inside the shape.
void paintBox(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill, const QColor& border);

} // namespace helplook
