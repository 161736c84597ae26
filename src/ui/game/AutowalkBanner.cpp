/*
 * Shows autowalk's state in a capsule with an icon, one or two lines, and the buttons that fit the
 * state. The constructor builds the widgets and wires Swim, Don't swim and Cancel to the
 * controller through a QPointer that is checked before each call. It then follows the controller's
 * stored status and applies the current status at once. applyStatus hides the banner while idle;
 * otherwise it fills the lines and buttons, and fades in when the kind of row changes. paintEvent
 * draws the shadow, fill and hairline around the capsule child, in the margins the outer layout
 * leaves for them.
 */
#include "ui/game/AutowalkBanner.h"

#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Status = AutowalkController::Status;

// Total alpha of the shadow; shadowColor hands each ring a share of it.
constexpr qreal kShadowOpacity = 0.25;
constexpr qreal kBorderWidthPx = 1.0;

// With strength 1/5 the ring colour is black at alpha 0.05.
QColor shadowColor(qreal strength)
{
    QColor colour(Qt::black);
    colour.setAlphaF(static_cast<float>(kShadowOpacity * strength));
    return colour;
}

void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette colours = widget->palette();
    colours.setColor(role, colour);
    widget->setPalette(colours);
}

// A flat tool button with the close symbol, used both to decline swimming and to cancel a walk.
QToolButton* closeButton(const QString& identifier, const QString& accessibleName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(identifier);
    button->setAccessibleName(accessibleName);
    button->setAutoRaise(true);
    button->setIcon(SymbolIcon::icon(QStringLiteral("xmark.circle.fill"), Theme::textSecondary()));
    button->setIconSize(QSize(AutowalkBanner::kCloseIconPx, AutowalkBanner::kCloseIconPx));
    return button;
}

} // namespace

AutowalkBanner::AutowalkBanner(AutowalkController* autowalk, QWidget* parent)
    : QWidget(parent)
    , m_autowalk(autowalk)
{
    setObjectName(QStringLiteral("autowalk_banner"));
    // Only the painted capsule and shadow show; the margins around them stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);

    m_capsule = new QWidget(this);
    m_icon = new QLabel(m_capsule);
    m_firstLine = new QLabel(m_capsule);
    // Destination titles and reasons are shown as typed, never read as markup.
    m_firstLine->setTextFormat(Qt::PlainText);
    m_firstLine->setFont(Theme::calloutFont());
    setColour(m_firstLine, QPalette::WindowText, Theme::textPrimary());
    m_secondLine = new QLabel(m_capsule);
    m_secondLine->setTextFormat(Qt::PlainText);
    m_secondLine->setFont(Theme::captionFont());
    setColour(m_secondLine, QPalette::WindowText, Theme::textSecondary());

    m_swim = new QPushButton(tr("Swim"), m_capsule);
    m_swim->setObjectName(QStringLiteral("autowalk_swim_confirm"));
    m_swim->setAccessibleName(tr("Swim there"));
    m_swim->setFlat(true);
    m_swim->setFont(Theme::calloutFont());
    setColour(m_swim, QPalette::ButtonText, Theme::gold());
    m_decline = closeButton(QStringLiteral("autowalk_swim_decline"), tr("Don't swim"), m_capsule);
    m_cancel = closeButton(QStringLiteral("autowalk_cancel"), tr("Cancel autowalk"), m_capsule);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(m_firstLine);
    lines->addWidget(m_secondLine);

    auto* row = new QHBoxLayout(m_capsule);
    row->setSpacing(kRowSpacingPx);
    row->setContentsMargins(kRowHorizontalPaddingPx, kRowVerticalPaddingPx, kRowHorizontalPaddingPx,
                            kRowVerticalPaddingPx);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addLayout(lines);
    row->addWidget(m_swim, 0, Qt::AlignVCenter);
    row->addWidget(m_decline, 0, Qt::AlignVCenter);
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);

    // Room for the shadow around the capsule, and the gap above it.
    auto* outer = new QVBoxLayout(this);
    // Left and right leave the shadow radius, the bottom adds the shadow's downward offset, and
    // the top leaves the gap: 4, 8, 4 and 6 px. sizeHint adds the same amounts.
    outer->setContentsMargins(kShadowRadiusPx, kTopPaddingPx, kShadowRadiusPx, kShadowRadiusPx + kShadowOffsetYPx);
    outer->addWidget(m_capsule);

    // Off by default, so the banner is drawn without the effect except during a fade.
    m_opacity = new QGraphicsOpacityEffect; // the widget takes it over
    m_opacity->setEnabled(false);
    setGraphicsEffect(m_opacity);
    m_fade = new QPropertyAnimation(m_opacity, "opacity", this);
    m_fade->setDuration(static_cast<int>(kTransition.count()));
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    // Drawn straight once the fade is over.
    connect(m_fade, &QPropertyAnimation::finished, m_opacity, [this] { m_opacity->setEnabled(false); });

    // If the controller is gone the pointer is null and the button does nothing.
    connect(m_swim, &QPushButton::clicked, this, [this] {
        if (m_autowalk)
            m_autowalk->confirmSwim();
    });
    connect(m_decline, &QToolButton::clicked, this, [this] {
        if (m_autowalk)
            m_autowalk->declineSwim();
    });
    connect(m_cancel, &QToolButton::clicked, this, &AutowalkBanner::cancelWalk);

    if (autowalk) {
        // The current status is applied at once, so the banner is right before any change arrives.
        autowalk->observeStatusStored(this, [this](const Status& status) { applyStatus(status); });
        applyStatus(autowalk->status());
    } else {
        // Without a controller the banner stays hidden.
        applyStatus(Status::idle());
    }
}

// A cancel from the banner counts as the player's own input.
void AutowalkBanner::cancelWalk()
{
    if (m_autowalk)
        m_autowalk->cancel(AutowalkController::AbortReason::of(AutowalkController::AbortReason::Kind::manualInput));
}

// On idle the fade is stopped and the shown kind forgotten, so the next row that appears fades in
// again.
void AutowalkBanner::applyStatus(const Status& status)
{
    if (status.kind == Status::Kind::idle) {
        m_fade->stop();
        m_opacity->setEnabled(false);
        m_shownKind.reset();
        setVisible(false);
        return;
    }

    QString icon;
    QColor tint = Theme::gold();
    QString identifier;
    QString first;
    QString second;
    switch (status.kind) {
    case Status::Kind::awaitingSwimConfirm:
        icon = QStringLiteral("figure.pool.swim");
        identifier = QStringLiteral("autowalk_swim_prompt");
        first = tr("Route crosses the river");
        second = tr("Swim to %1?").arg(status.destinationTitle);
        break;
    case Status::Kind::walking:
        icon = QStringLiteral("figure.walk.motion");
        identifier = QStringLiteral("autowalk_walking");
        first = tr("Walking to %1").arg(status.destinationTitle);
        // 1 gives "1 step left", 3 gives "3 steps left".
        second = status.stepsRemaining == 1 ? tr("1 step left") : tr("%1 steps left").arg(status.stepsRemaining);
        break;
    case Status::Kind::arrived:
        icon = QStringLiteral("checkmark.circle.fill");
        identifier = QStringLiteral("autowalk_arrived");
        first = tr("Arrived: %1").arg(status.destinationTitle);
        break;
    // A failure is drawn in the secondary colour, shows the reason's message and has no second
    // line.
    case Status::Kind::failed:
        icon = QStringLiteral("exclamationmark.triangle.fill");
        tint = Theme::textSecondary();
        identifier = QStringLiteral("autowalk_failed");
        first = status.reason.message();
        break;
    // Idle returned earlier and never reaches this switch.
    case Status::Kind::idle: break;
    }

    m_icon->setPixmap(SymbolIcon::pixmap(icon, QSize(kStateIconPx, kStateIconPx), tint, devicePixelRatioF()));
    // The first line's object name marks which row is showing.
    m_firstLine->setObjectName(identifier);
    m_firstLine->setText(first);
    m_firstLine->setAccessibleName(first);
    m_secondLine->setText(second);
    m_secondLine->setAccessibleName(second);
    // Arrived and failed rows have no second line, so it is hidden.
    m_secondLine->setVisible(!second.isEmpty());
    // Swim and Don't swim show only at the swim question, Cancel only while walking.
    m_swim->setVisible(status.kind == Status::Kind::awaitingSwimConfirm);
    m_decline->setVisible(status.kind == Status::Kind::awaitingSwimConfirm);
    m_cancel->setVisible(status.kind == Status::Kind::walking);
    setVisible(true);

    // Only a new kind of row fades in: walking from 5 to 4 steps left just updates the text.
    // Stopping first and setting opacity to 0 makes a fade restart from clear.
    if (m_animated && m_shownKind != status.kind) {
        m_fade->stop();
        m_opacity->setOpacity(0.0);
        m_opacity->setEnabled(true);
        m_fade->start();
    }
    m_shownKind = status.kind;
    update();
}

// The capsule's hint plus the outer layout's margins: 8 px wider and 14 px taller.
QSize AutowalkBanner::sizeHint() const
{
    const QSize inner = m_capsule->sizeHint();
    return {inner.width() + 2 * kShadowRadiusPx, inner.height() + kTopPaddingPx + kShadowRadiusPx + kShadowOffsetYPx};
}

// The radius is half the capsule's height, which makes the ends fully round.
void AutowalkBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(m_capsule->geometry());
    const qreal radius = capsule.height() / 2.0;

    // A soft shadow: rings that fade outwards, offset downwards.
    for (int ring = kShadowRadiusPx; ring >= 1; --ring) {
        QPainterPath shadow;
        const QRectF spread = capsule.adjusted(-ring, -ring, ring, ring).translated(0, kShadowOffsetYPx);
        shadow.addRoundedRect(spread, radius + ring, radius + ring);
        painter.fillPath(shadow, shadowColor(1.0 / (kShadowRadiusPx + 1)));
    }

    QPainterPath fill;
    fill.addRoundedRect(capsule, radius, radius);
    painter.fillPath(fill, Theme::surfaceRaised());
    QPainterPath border;
    const qreal inset = kBorderWidthPx / 2.0;
    // The stroke is inset by half its width so it stays inside the filled shape.
    border.addRoundedRect(capsule.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter.strokePath(border, QPen(Theme::hairline(), kBorderWidthPx));
}
