/*
 * Supplies the building blocks of the help pages. label sets the text colour through the
 * WindowText role. clampedLabel reuses label without a parent and caps its height. symbolLabel
 * renders a pixmap at a widget's pixel ratio. paintBox fills a rounded shape and optionally
 * strokes it.
 */
#include "ui/help/HelpLook.h"

#include "ui/kit/SymbolIcon.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace helplook {

namespace {
constexpr qreal kBorderPx = 1.0;
} // namespace

QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    // Inside a button a label would take the button's text role; keep the window's.
    label->setForegroundRole(QPalette::WindowText);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

QLabel* clampedLabel(const QString& text, const QFont& font, const QColor& colour, int lines)
{
    QLabel* clamped = label(text, font, colour);
    clamped->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QFontMetrics metrics(font);
    // The extra descent leaves room for the last line's descenders: 3 lines at spacing 17 with
    // descent 4 give a cap of 55 px.
    clamped->setMaximumHeight(lines * metrics.lineSpacing() + metrics.descent());
    return clamped;
}

QLabel* symbolLabel(const QString& symbolName, int sidePx, const QColor& colour, const QWidget* scaleFrom)
{
    auto* symbol = new QLabel;
    // Without a widget to scale from, the pixmap is rendered at a ratio of 1.
    const qreal scale = scaleFrom ? scaleFrom->devicePixelRatioF() : 1.0;
    symbol->setPixmap(SymbolIcon::pixmap(symbolName, QSize(sidePx, sidePx), colour, scale));
    return symbol;
}

void paintBox(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill, const QColor& border)
{
    // A pen is centred on its path, so insetting by half the stroke keeps the whole line inside
    // rect. The fill uses the same shape so the two line up.
    const qreal inset = kBorderPx / 2.0;
    QPainterPath shape;
    shape.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.fillPath(shape, fill);
    // Only a fully transparent border skips the outline; a partly transparent one is still
    // stroked.
    if (border.alpha() == 0)
        return;
    painter.setPen(QPen(border, kBorderPx));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

} // namespace helplook
