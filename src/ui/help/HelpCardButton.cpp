/*
 * Paints a card-shaped button from the colours set by setCard, then layers a white wash for hover
 * or press and a gold ring for keyboard focus. Each child widget added to the card is made
 * transparent to the mouse in childEvent, so a click anywhere on the face reaches the button. The
 * hover state comes from HelpButton; setCard and hover changes schedule a repaint.
 */
#include "ui/help/HelpCardButton.h"

#include "ui/help/HelpLook.h"
#include "ui/kit/Theme.h"

#include <QChildEvent>
#include <QPainter>

namespace {

constexpr qreal kFocusRingPx = 1.5;
constexpr float kHoverWash = 0.04f;
constexpr float kPressedWash = 0.08f;

} // namespace

HelpCardButton::HelpCardButton(QWidget* parent)
    : HelpButton(parent)
{
    // The face's labels may wrap: the height follows the width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void HelpCardButton::setCard(const QColor& fill, const QColor& border, qreal radius)
{
    m_fill = fill;
    m_border = border;
    m_radius = radius;
    update();
}

void HelpCardButton::childEvent(QChildEvent* event)
{
    // The labels of the face never take the mouse: the whole card is the button.
    if (event->added() && event->child()->isWidgetType())
        static_cast<QWidget*>(event->child())->setAttribute(Qt::WA_TransparentForMouseEvents);
    QAbstractButton::childEvent(event);
}

void HelpCardButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    helplook::paintBox(painter, QRectF(rect()), m_radius, m_fill, m_border);
    if (isDown() || isHovered()) {
        // Pressed takes precedence: the wash alpha is 0.08 while down and 0.04 when only hovered.
        const QColor wash = QColor::fromRgbF(1.0f, 1.0f, 1.0f, isDown() ? kPressedWash : kHoverWash);
        helplook::paintBox(painter, QRectF(rect()), m_radius, wash, Qt::transparent);
    }
    if (hasFocus()) {
        // The 1.5px pen is centred on its path, so insetting by half its width (0.75) keeps the
        // whole ring inside the widget.
        const qreal ring = kFocusRingPx / 2.0;
        painter.setPen(QPen(Theme::gold(), kFocusRingPx));
        painter.drawRoundedRect(QRectF(rect()).adjusted(ring, ring, -ring, -ring), m_radius, m_radius);
    }
}
