/*
 * A plain-text label in the label font and secondary colour that paints a raised capsule behind
 * its text. The fixed size policy holds it at its padded size hint.
 */
#include "ui/kit/CapsuleBadge.h"

#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"

#include <QPainter>

CapsuleBadge::CapsuleBadge(const QString& text, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(Theme::labelFont());
    setLabelColour(this, Theme::textSecondary());
    setAlignment(Qt::AlignCenter);
    setContentsMargins(kHorizontalPaddingPx, kVerticalPaddingPx, kHorizontalPaddingPx, kVerticalPaddingPx);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleBadge::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::surfaceRaised());
        // A radius of half the height makes both ends full semicircles.
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    // The painter's scope has closed by now, so QLabel can open its own painter and draw the text
    // over the capsule.
    QLabel::paintEvent(event);
}
