/*
 * Draws one line of text at the largest pixel size, from the face's full size down to the scaled
 * minimum, that fits the widget's current width, and elides it only at that smallest size. setText
 * changes the accessible name and asks for a new layout. The fitted face is worked out again at
 * each paint, and a resize only asks for a repaint. The size hints use the unshrunk face.
 */
#include "ui/sheets/FittedLine.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kNarrowestPx = 40;

} // namespace

FittedLine::FittedLine(const QFont& font, const QColor& colour, qreal minimumScale, QWidget* parent)
    : QWidget(parent)
    , m_font(font)
    , m_colour(colour)
    , m_minimumScale(std::clamp(minimumScale, 0.1, 1.0))
{
    setFont(font);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FittedLine::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QFont FittedLine::fittedFont() const
{
    // QFont::pixelSize() is -1 for a face set in points, so the floor of 1 keeps the loop bounded.
    // Example: full 20 and scale 0.75 give smallest 15, and sizes 20 down to 15 are tried.
    const int full = std::max(m_font.pixelSize(), 1);
    const int smallest = std::max(1, static_cast<int>(full * m_minimumScale));
    QFont font = m_font;
    for (int size = full; size >= smallest; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(m_text) <= width())
            return font;
    }
    // No size fits, so the smallest is used and shownText elides it.
    font.setPixelSize(smallest);
    return font;
}

QString FittedLine::shownText() const
{
    return QFontMetrics(fittedFont()).elidedText(m_text, Qt::ElideRight, width());
}

QSize FittedLine::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    // The hint asks for the full, unshrunk width, so shrinking only happens when a layout gives
    // less.
    return QSize(metrics.horizontalAdvance(m_text), metrics.height());
}

QSize FittedLine::minimumSizeHint() const
{
    // 40 px lets a layout squeeze the line far; shrinking and eliding cover the rest.
    return QSize(kNarrowestPx, QFontMetrics(m_font).height());
}

void FittedLine::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(fittedFont());
    painter.setPen(m_colour);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

void FittedLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The fitted face depends on width, so a repaint picks the new size.
    update();
}
