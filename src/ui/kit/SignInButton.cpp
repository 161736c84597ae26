#include "ui/kit/SignInButton.h"

#include "ui/kit/FocusRing.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr int kMinLabelWidthPx = 120;

} // namespace

SignInButton::SignInButton(const QString& text, qreal cornerRadius, int minHeight, const QFont& font,
                           QWidget* parent)
    : QAbstractButton(parent)
    , m_cornerRadius(cornerRadius)
    , m_minHeight(minHeight)
{
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);

    m_press = new QVariantAnimation(this);
    m_press->setDuration(static_cast<int>(kPressDuration.count()));
    m_press->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_press, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_pressProgress = value.toReal();
        applyGlow();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animatePress(true); });
    connect(this, &QAbstractButton::released, this, [this] { animatePress(false); });

    FocusRing::attach(this, cornerRadius);
}

QSize SignInButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int width = std::max(metrics.horizontalAdvance(text()) + 2 * kLabelPaddingPx, kMinLabelWidthPx);
    return {width, std::max(m_minHeight, metrics.height() + kLabelPaddingPx)};
}

QSize SignInButton::minimumSizeHint() const
{
    return {kMinLabelWidthPx, sizeHint().height()};
}

void SignInButton::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    restyle();
}

ButtonLook SignInButton::currentLook() const
{
    return mixLooks(lookFor(false), lookFor(true), m_pressProgress);
}

void SignInButton::restyle()
{
    applyGlow();
    update();
}

void SignInButton::animatePress(bool pressed)
{
    const qreal target = pressed ? 1.0 : 0.0;
    m_press->stop();
    if (m_reduceMotion) {
        m_pressProgress = target;
        restyle();
        return;
    }
    m_press->setStartValue(m_pressProgress);
    m_press->setEndValue(target);
    m_press->start();
}

void SignInButton::applyGlow()
{
    const ButtonLook look = currentLook();
    if (look.glow.alpha() == 0) {
        if (m_glow)
            m_glow->setEnabled(false);
        return;
    }
    if (!m_glow) {
        m_glow = new QGraphicsDropShadowEffect; // the widget takes it over
        m_glow->setOffset(0, 0);
        setGraphicsEffect(m_glow);
    }
    m_glow->setEnabled(true);
    m_glow->setColor(look.glow);
    m_glow->setBlurRadius(look.glowRadius);
}

void SignInButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        restyle();
    }
    QAbstractButton::changeEvent(event);
}

void SignInButton::paintEvent(QPaintEvent*)
{
    const ButtonLook look = currentLook();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect());
    QPainterPath fill;
    fill.addRoundedRect(shape, m_cornerRadius, m_cornerRadius);
    painter.fillPath(fill, look.fill);
    if (look.borderWidth > 0) {
        // Stroked inside the shape, as the fill's own edge.
        const qreal inset = look.borderWidth / 2;
        QPainterPath border;
        border.addRoundedRect(shape.adjusted(inset, inset, -inset, -inset), m_cornerRadius - inset,
                              m_cornerRadius - inset);
        painter.strokePath(border, QPen(look.border, look.borderWidth));
    }
    painter.setPen(look.text);
    painter.setFont(font());
    const QRect label = rect().adjusted(kLabelPaddingPx, 0, -kLabelPaddingPx, 0);
    const QString shown = painter.fontMetrics().elidedText(text(), Qt::ElideRight, label.width());
    painter.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

SpireButton::SpireButton(const QString& text, QWidget* parent)
    : SignInButton(text, SpireButtonStyle::kCornerRadius, SpireButtonStyle::kMinHeight, SpireButtonStyle::font(),
                   parent)
{
    restyle();
}

void SpireButton::setStyleEnabled(bool enabled)
{
    if (enabled == m_styleEnabled)
        return;
    m_styleEnabled = enabled;
    restyle();
}

ButtonLook SpireButton::lookFor(bool pressed) const
{
    return SpireButtonStyle::look(m_styleEnabled, pressed, reduceMotion());
}

QuietButton::QuietButton(const QString& text, QWidget* parent)
    : SignInButton(text, QuietButtonStyle::kCornerRadius, QuietButtonStyle::kMinHeight, QuietButtonStyle::font(),
                   parent)
{
    restyle();
}

ButtonLook QuietButton::lookFor(bool pressed) const
{
    return QuietButtonStyle::look(pressed, isEnabled());
}
