/*
 * Sizes and paints the themed text button. Its rounded body sits inside a band kept free for the
 * focus ring. The fill comes per role and darkens with a press Tween that the pressed and released
 * signals drive. The static fillColour and textColour hold the colour rules, so they can be read
 * without a widget. Return and Enter are turned into click().
 */
#include "ui/kit/ThemedButton.h"

#include "ui/kit/MotionCurve.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// QColor::darker(125) divides brightness by 1.25, so a fully pressed fill sits at 80% of its rest
// brightness.
constexpr int kPressedDarkerPercent = 125;
// Multiplies the existing alpha: an opaque fill becomes 0.4, one already at 0.5 becomes 0.2.
constexpr qreal kDisabledOpacity = 0.4;
constexpr qreal kFocusRingWidthPx = 2.0;
constexpr qreal kFocusRingGapPx = 1.5;
// The focus ring sits outside the body, inside the widget.
constexpr qreal kRingInsetPx = kFocusRingWidthPx + kFocusRingGapPx;
// Room kept on each side of the label before it is elided.
constexpr int kTextInsetPx = 8;

QFont buttonFont()
{
    QFont font = Theme::bodyFont();
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

ThemedButton::ThemedButton(const QString& text, Role role, QWidget* parent, Scheduler& scheduler)
    : QAbstractButton(parent)
    , m_role(role)
    , m_press(new Tween(scheduler, this))
{
    setText(text);
    setAccessibleName(text);
    setFont(buttonFont());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // A fixed vertical policy keeps layouts from stretching the button beyond its hinted height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_press, &Tween::valueChanged, this, qOverload<>(&QWidget::update));
    // startFromCurrent lets a quick release ease back from wherever the press had reached, instead
    // of snapping to the end first.
    connect(this, &QAbstractButton::pressed, this, [this] { m_press->startFromCurrent(1, MotionCurve::press()); });
    connect(this, &QAbstractButton::released, this, [this] { m_press->startFromCurrent(0, MotionCurve::press()); });
}

void ThemedButton::setRole(Role role)
{
    if (role == m_role)
        return;
    m_role = role;
    update();
}

QColor ThemedButton::fillColour(Role role, bool enabled, qreal pressed)
{
    QColor rest;
    switch (role) {
    case Role::Primary:
        rest = Theme::gold();
        break;
    case Role::Destructive:
        rest = Theme::danger();
        break;
    case Role::Secondary:
        rest = Theme::surfaceRaised();
        break;
    }
    if (!enabled) {
        // A disabled button skips the press darkening altogether.
        rest.setAlphaF(static_cast<float>(rest.alphaF() * kDisabledOpacity));
        return rest;
    }
    // A pressed value of 0 gives the rest colour and 1 gives the darker one; values in between
    // blend the two.
    return motion::lerp(rest, rest.darker(kPressedDarkerPercent), pressed);
}

QColor ThemedButton::textColour(Role role, bool enabled)
{
    if (!enabled)
        return Theme::textTertiary();
    // Dark text on gold reads best; white on red and on the raised surface.
    return role == Role::Primary ? Theme::background() : Theme::textPrimary();
}

QSize ThemedButton::sizeHint() const
{
    // The ring band takes 3.5 px per side, so ring = ceil(7) = 7. With 60 px of text the hint is
    // 60 + 36 + 7 = 103 by 40 + 7 = 47.
    const int ring = qCeil(2 * kRingInsetPx);
    const int textWidth = fontMetrics().horizontalAdvance(text());
    return QSize(textWidth + 2 * kHorizontalPaddingPx + ring, kHeightPx + ring);
}

QSize ThemedButton::minimumSizeHint() const
{
    // The minimum is a square of the full height, so a narrow button elides its label rather than
    // clipping the body.
    const int ring = qCeil(2 * kRingInsetPx);
    return QSize(kHeightPx + ring, kHeightPx + ring);
}

void ThemedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = kRingInsetPx;
    const QRectF body = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath shape;
    shape.addRoundedRect(body, kCornerRadiusPx, kCornerRadiusPx);
    painter.fillPath(shape, fillColour(m_role, isEnabled(), m_press->value()));
    if (m_role == Role::Secondary) {
        painter.setPen(QPen(Theme::hairline(), 1));
        painter.drawPath(shape);
    }
    if (hasFocus()) {
        const qreal half = kFocusRingWidthPx / 2;
        const QRectF ring = QRectF(rect()).adjusted(half, half, -half, -half);
        // On a gold body a gold ring would vanish, so Primary rings in the primary text colour.
        painter.setPen(QPen(m_role == Role::Primary ? Theme::textPrimary() : Theme::gold(), kFocusRingWidthPx));
        painter.setBrush(Qt::NoBrush);
        // The stroke is centred 1 px in so its 2 px width stays inside the widget. The radius 10 +
        // 3.5 − 1 = 12.5 keeps the ring concentric with the body's corners.
        painter.drawRoundedRect(ring, kCornerRadiusPx + inset - half, kCornerRadiusPx + inset - half);
    }
    painter.setPen(textColour(m_role, isEnabled()));
    painter.setFont(font());
    // Available width is the body less 8 px on each side; longer labels end in an ellipsis.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(body.width()) - 2 * kTextInsetPx);
    painter.drawText(body, Qt::AlignCenter, shown);
}

void ThemedButton::keyPressEvent(QKeyEvent* event)
{
    // Only an unmodified Return or Enter clicks; anything else, Space included, goes to
    // QAbstractButton.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
