/*
 * Draws a sign-in button from a ButtonLook supplied by each subclass for the pressed and released
 * states. A Tween goes to 1 on press and back to 0 on release, and currentLook blends the two
 * looks by its value. Each tween step, each change of the motion preference and each change of the
 * enabled state calls restyle, which updates the glow effect and repaints. SpireButton and
 * QuietButton only choose where the look comes from. Each calls restyle from its own constructor,
 * because lookFor cannot be called before the subclass exists.
 */
#include "ui/kit/SignInButton.h"

#include "ui/kit/FocusRing.h"
#include "ui/kit/MotionCurve.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Tween.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Also the width minimumSizeHint reports; a squeezed label is elided when painted.
constexpr int kMinLabelWidthPx = 120;

} // namespace

SignInButton::SignInButton(const QString& text, qreal cornerRadius, int minHeight, const QFont& font,
                           QWidget* parent, Scheduler& scheduler)
    : QAbstractButton(parent)
    , m_cornerRadius(cornerRadius)
    , m_minHeight(minHeight)
    , m_press(new Tween(scheduler, this))
{
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    // Tab and clicks both give the button focus, so Return, Enter and Space reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // Stretches across its row and keeps the height from sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);

    connect(m_press, &Tween::valueChanged, this, &SignInButton::restyle);
    // Both directions start from the tween's current value, so a release in mid-press turns the
    // animation back instead of jumping.
    connect(this, &QAbstractButton::pressed, this, [this] { m_press->startFromCurrent(1, MotionCurve::press()); });
    connect(this, &QAbstractButton::released, this, [this] { m_press->startFromCurrent(0, MotionCurve::press()); });
    connect(&MotionPreference::instance(), &MotionPreference::reducesMotionChanged, this, &SignInButton::restyle);

    // The focus ring is given the same radius, so it follows the button's shape.
    FocusRing::attach(this, cornerRadius);
}

QSize SignInButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A label 60 px wide gives 60 + 40 = 100, raised to 120. The height is the larger of the
    // minimum height and the font height plus 20.
    const int width = std::max(metrics.horizontalAdvance(text()) + 2 * kLabelPaddingPx, kMinLabelWidthPx);
    return {width, std::max(m_minHeight, metrics.height() + kLabelPaddingPx)};
}

QSize SignInButton::minimumSizeHint() const
{
    return {kMinLabelWidthPx, sizeHint().height()};
}

ButtonLook SignInButton::currentLook() const
{
    // A tween value of 0 gives the released look and 1 the pressed look, unchanged; values in
    // between blend the two.
    return mixLooks(lookFor(false), lookFor(true), m_press->value());
}

void SignInButton::restyle()
{
    applyGlow();
    update();
}

void SignInButton::applyGlow()
{
    const ButtonLook look = currentLook();
    // A transparent glow disables the effect instead of deleting it, so it can be turned back on
    // later.
    if (look.glow.alpha() == 0) {
        if (m_glow)
            m_glow->setEnabled(false);
        return;
    }
    if (!m_glow) {
        // The effect is created only when a look first has a glow, so a button that never glows
        // carries no effect.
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
        // Restyle as well as changing the cursor, because QuietButton's look depends on
        // isEnabled().
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        restyle();
    }
    QAbstractButton::changeEvent(event);
}

void SignInButton::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Return or Enter clicks; with modifiers held, the key goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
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
    // Elided to the padded width, so a label longer than the button ends in an ellipsis instead of
    // overflowing.
    const QString shown = painter.fontMetrics().elidedText(text(), Qt::ElideRight, label.width());
    painter.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

SpireButton::SpireButton(const QString& text, QWidget* parent, Scheduler& scheduler)
    : SignInButton(text, SpireButtonStyle::kCornerRadius, SpireButtonStyle::kMinHeight, SpireButtonStyle::font(),
                   parent, scheduler)
{
    // Sets the first glow and repaint; lookFor is ready now that the subclass is built.
    restyle();
}

void SpireButton::setStyleEnabled(bool enabled)
{
    // An unchanged flag does not trigger a restyle.
    if (enabled == m_styleEnabled)
        return;
    m_styleEnabled = enabled;
    restyle();
}

ButtonLook SpireButton::lookFor(bool pressed) const
{
    // The faint disabled look comes only from the style flag, never from isEnabled(). Reduced
    // motion drops the glow.
    return SpireButtonStyle::look(m_styleEnabled, pressed, MotionPreference::reduced());
}

QuietButton::QuietButton(const QString& text, QWidget* parent, Scheduler& scheduler)
    : SignInButton(text, QuietButtonStyle::kCornerRadius, QuietButtonStyle::kMinHeight, QuietButtonStyle::font(),
                   parent, scheduler)
{
    restyle();
}

ButtonLook QuietButton::lookFor(bool pressed) const
{
    // Follows isEnabled(), which changeEvent's restyle keeps up to date.
    return QuietButtonStyle::look(pressed, isEnabled());
}
