/*
 * Turns mouse drags and arrow keys on the disc into dragChanged translations and a dragEnded
 * release, and paints the disc and knob. A left press stores the start point and emits a zero
 * translation, each move emits the offset from that point, and the left release clears it and ends
 * the drag. Arrow keys keep their own push in m_keys, one axis per key pair, and their release
 * ends the drag only once both axes are back at zero. The knob is drawn where setKnob puts it, not
 * where the pointer is.
 */
#include "ui/maps/TilemapJoystick.h"

#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"
#include "ui/maps/MapColors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr qreal kDiscOpacity = 0.12;
constexpr qreal kKnobOpacity = 0.4;
// How far an arrow key pushes the stick: fully over.
constexpr qreal kKeyPush = 40.0;
constexpr qreal kFocusWidth = 2.0;

} // namespace

TilemapJoystick::TilemapJoystick(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tilemap_joystick"));
    setAccessibleName(tr("Movement joystick"));
    setAccessibleDescription(tr("Drag, or use the arrow keys, to walk"));
    // Fixed at kDiscPx both ways, so the disc that paintEvent draws is the widget's whole rect.
    setFixedSize(kDiscPx, kDiscPx);
    // StrongFocus lets both tab and click give focus, which the arrow keys and the gold ring
    // depend on.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
}

void TilemapJoystick::setKnob(const QSizeF& knob)
{
    // An equal knob returns early, so the owner can pass it on every refresh without causing a
    // repaint.
    if (knob == m_knob)
        return;
    m_knob = knob;
    update();
}

void TilemapJoystick::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(rect());
    painter.setPen(hasFocus() ? QPen(Theme::gold(), kFocusWidth) : Qt::NoPen);
    painter.setBrush(withOpacity(StandardColor::white(), kDiscOpacity));
    // With focus the disc is inset by one pixel on each side, so the 2 px gold pen, centred on the
    // outline, stays inside the widget.
    painter.drawEllipse(hasFocus() ? disc.adjusted(1, 1, -1, -1) : disc);
    // The knob offset is added to the disc centre: a knob of (40, 0) draws the knob centred at
    // (100, 60).
    const QPointF centre = disc.center() + QPointF(m_knob.width(), m_knob.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(StandardColor::white(), kKnobOpacity));
    painter.drawEllipse(centre, kKnobPx / 2.0, kKnobPx / 2.0);
}

void TilemapJoystick::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressAt = event->position();
    setCursor(Qt::ClosedHandCursor);
    // A zero translation tells the owner that a drag began at the centre before any movement.
    Q_EMIT dragChanged(QSizeF(0, 0));
}

void TilemapJoystick::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressAt)
        return QWidget::mouseMoveEvent(event);
    // The translation is measured from the press point, not the disc centre, so an off-centre
    // press still starts at zero.
    const QPointF translation = event->position() - *m_pressAt;
    Q_EMIT dragChanged(QSizeF(translation.x(), translation.y()));
}

void TilemapJoystick::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressAt || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_pressAt.reset();
    setCursor(Qt::OpenHandCursor);
    Q_EMIT dragEnded();
}

void TilemapJoystick::keyPressEvent(QKeyEvent* event)
{
    // Starts from the keys already held, so a second arrow adds the other axis: Left then Up gives
    // (-40, -40).
    QSizeF push = m_keys;
    switch (event->key()) {
    case Qt::Key_Left: push.setWidth(-kKeyPush); break;
    case Qt::Key_Right: push.setWidth(kKeyPush); break;
    case Qt::Key_Up: push.setHeight(-kKeyPush); break;
    case Qt::Key_Down: push.setHeight(kKeyPush); break;
    default: return QWidget::keyPressEvent(event);
    }
    m_keys = push;
    Q_EMIT dragChanged(m_keys);
}

void TilemapJoystick::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat releases are ignored, so a held key does not alternate between ending and
    // changing the drag.
    if (event->isAutoRepeat())
        return;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: m_keys.setWidth(0); break;
    case Qt::Key_Up:
    case Qt::Key_Down: m_keys.setHeight(0); break;
    default: return QWidget::keyReleaseEvent(event);
    }
    // Releasing Left while Up is held emits (0, -40); the drag ends only when both axes are zero.
    if (m_keys.isNull())
        Q_EMIT dragEnded();
    else
        Q_EMIT dragChanged(m_keys);
}

void TilemapJoystick::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // A key held while the focus leaves would never be released here.
    if (!m_keys.isNull()) {
        m_keys = QSizeF(0, 0);
        Q_EMIT dragEnded();
    }
    // Repaints so the focus ring disappears.
    update();
}
