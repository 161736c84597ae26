#include "ui/help/HelpCardButton.h"

#include "ui/kit/Theme.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kStrokePx = 1.0;
constexpr qreal kFocusRingPx = 1.5;
constexpr float kHoverWash = 0.04f;
constexpr float kPressedWash = 0.08f;

} // namespace

HelpCardButton::HelpCardButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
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

void HelpCardButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void HelpCardButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void HelpCardButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void HelpCardButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = kStrokePx / 2.0;
    const QRectF card = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath shape;
    shape.addRoundedRect(card, m_radius, m_radius);
    painter.fillPath(shape, m_fill);
    if (isDown() || m_hovered)
        painter.fillPath(shape, QColor::fromRgbF(1.0f, 1.0f, 1.0f, isDown() ? kPressedWash : kHoverWash));
    if (m_border.alpha() > 0) {
        painter.setPen(QPen(m_border, kStrokePx));
        painter.drawPath(shape);
    }
    if (hasFocus()) {
        const qreal ring = kFocusRingPx / 2.0;
        painter.setPen(QPen(Theme::gold(), kFocusRingPx));
        painter.drawRoundedRect(QRectF(rect()).adjusted(ring, ring, -ring, -ring), m_radius, m_radius);
    }
}
