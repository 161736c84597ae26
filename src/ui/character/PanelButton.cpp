/*
 * Paints a rounded text button. The fill is the given colour, darker while pressed, and the plain
 * surface while disabled; dark text sits centred and elided, and a light focus ring is drawn
 * inside the edge. sizeHint fits the text plus padding at a fixed 44 px height, and
 * minimumSizeHint returns the same size so layouts never squeeze the label. Return or Enter with
 * no modifiers clicks the button.
 */
#include "ui/character/PanelButton.h"

#include "ui/kit/Theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// QColor::darker(120) divides the colour's value by 1.2.
constexpr int kPressedDarkerPercent = 120;
constexpr qreal kFocusRingWidthPx = 2.0;

} // namespace

PanelButton::PanelButton(const QString& text, const QColor& fill, QWidget* parent)
    : QAbstractButton(parent)
    , m_fill(fill)
{
    setText(text);
    setAccessibleName(text);
    setFont(Theme::captionStrongFont());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QColor PanelButton::currentFillColour() const
{
    if (!isEnabled())
        return Theme::surface();
    return isDown() ? m_fill.darker(kPressedDarkerPercent) : m_fill;
}

QColor PanelButton::currentTextColour() const
{
    return isEnabled() ? Theme::background() : Theme::textTertiary();
}

QSize PanelButton::sizeHint() const
{
    // A pixel of slack: advances are rounded, and the label must never elide at rest.
    return QSize(fontMetrics().horizontalAdvance(text()) + 1 + 2 * kHorizontalPaddingPx, kMinHeightPx);
}

QSize PanelButton::minimumSizeHint() const
{
    return sizeHint();
}

void PanelButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadiusPx, kCornerRadiusPx);
    painter.fillPath(shape, currentFillColour());
    if (hasFocus()) {
        // Light ring on the fill: the fills are all bright, gold would vanish on gold.
        const qreal half = kFocusRingWidthPx / 2;
        painter.setPen(QPen(Theme::textPrimary(), kFocusRingWidthPx));
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kCornerRadiusPx - half,
                                kCornerRadiusPx - half);
    }
    painter.setPen(currentTextColour());
    painter.setFont(font());
    const QString shown =
        fontMetrics().elidedText(text(), Qt::ElideRight, width() - 2 * kHorizontalPaddingPx + 1);
    painter.drawText(rect(), Qt::AlignCenter, shown);
}

void PanelButton::keyPressEvent(QKeyEvent* event)
{
    // Only an unmodified Return or Enter clicks; any key with a modifier goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
