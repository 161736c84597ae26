/*
 * Draws the roster's header button: the members caption from guildpanel in the caption font, then
 * a chevron turned by a Tween whose value runs from 0 (closed) to 1 (open) and maps to 0 to 90
 * degrees. setExpanded moves the tween, either animated or at once. The tween's valueChanged
 * repaints the widget, so every step of the turn is redrawn. setCount and setExpanded both rename
 * the button for screen readers through rosterToggleLabel.
 */
#include "ui/social/GuildRosterToggle.h"

#include "ui/kit/FocusRing.h"
#include "ui/kit/MotionCurve.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"
#include "ui/social/GuildPanelRules.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr qreal kDownDegrees = 90;

} // namespace

GuildRosterToggle::GuildRosterToggle(Scheduler& scheduler, QWidget* parent)
    : QAbstractButton(parent)
    , m_turn(new Tween(scheduler, this))
{
    setObjectName(QStringLiteral("guild_roster_toggle"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The tween starts at 1 to match m_expanded's default of true, so a new toggle shows the
    // chevron already pointing down, with no turn.
    m_turn->jumpTo(1);
    connect(m_turn, &Tween::valueChanged, this, qOverload<>(&QWidget::update));
    FocusRing::attach(this, kFocusCornerPx);
    refreshName();
}

void GuildRosterToggle::setCount(qsizetype count)
{
    m_count = count;
    refreshName();
    update();
}

void GuildRosterToggle::setExpanded(bool expanded, bool animated)
{
    m_expanded = expanded;
    const qreal target = expanded ? 1 : 0;
    if (animated)
        m_turn->startFromCurrent(target, MotionCurve::easeInOut(kTurn));
    else
        m_turn->jumpTo(target);
    refreshName();
}

qreal GuildRosterToggle::chevronAngle() const
{
    // Linear in the tween's value: halfway through a turn, a value of 0.5 gives 45 degrees.
    return m_turn->value() * kDownDegrees;
}

QSize GuildRosterToggle::sizeHint() const
{
    const QFontMetrics metrics(Theme::captionFont());
    // Caption width, gap and chevron, measured with the same font paintEvent uses, so the hint
    // matches what is drawn.
    return {metrics.horizontalAdvance(guildpanel::membersCaption(m_count)) + kSpacingPx + kChevronPx,
            kMinimumHeightPx};
}

void GuildRosterToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(Theme::captionFont());
    painter.setPen(Theme::gold());
    const QString caption = guildpanel::membersCaption(m_count);
    const QFontMetrics metrics(Theme::captionFont());
    const int textWidth = metrics.horizontalAdvance(caption);
    painter.drawText(QRect(0, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, caption);
    // The chevron box's centre, after the caption and the gap: for a caption 80 px wide, x = 80 +
    // 8 + 6 = 94, at half the height.
    const QPointF centre(textWidth + kSpacingPx + kChevronPx / 2.0, height() / 2.0);
    painter.translate(centre);
    painter.rotate(chevronAngle());
    const QPixmap chevron = SymbolIcon::pixmap(QStringLiteral("chevron.right"), {kChevronPx, kChevronPx},
                                               Theme::textTertiary(), devicePixelRatioF());
    // Shifting by half the pixmap's size puts its centre on the translated origin, so the rotation
    // turns the icon in place.
    painter.drawPixmap(QPointF(-kChevronPx / 2.0, -kChevronPx / 2.0), chevron);
}

void GuildRosterToggle::refreshName()
{
    setAccessibleName(guildpanel::rosterToggleLabel(m_count, m_expanded));
}
