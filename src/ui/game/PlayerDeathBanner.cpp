/*
 * Draws the death card and runs its timing. The constructor starts a fade-in for the whole card,
 * shows the second line at once, and hands onDone to a DisplayTimer; isDone and leave only forward
 * to that timer. setRespawnRoom changes only the room: it refreshes the accessible name and
 * replays the second line's fade while the timer keeps running. sizeHint measures the title and
 * the room line with the same fonts paintEvent uses, and paintEvent centres a card of that size in
 * whatever rectangle the widget has. Both tweens repaint the widget on every value change.
 */
#include "ui/game/PlayerDeathBanner.h"

#include "ui/game/FeedbackRules.h"
#include "ui/game/DisplayTimer.h"
#include "ui/kit/MotionCurve.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

// Inner padding of the card, horizontal and vertical, and the gap between the symbol, the title
// and the line; sizeHint and paintEvent both use them, so the drawn card matches the hinted size.
constexpr int kPaddingXPx = 40;
constexpr int kPaddingYPx = 22;
constexpr int kSpacingPx = 8;

QFont titleFont()
{
    QFont font = Theme::bodyFont();
    font.setPixelSize(30);
    font.setWeight(QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    return font;
}

QFont lineFont()
{
    QFont font = Theme::calloutFont();
    font.setPixelSize(15);
    return font;
}

} // namespace

PlayerDeathBanner::PlayerDeathBanner(const std::optional<QString>& respawnRoom, std::function<void()> onDone,
                                     Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_room(respawnRoom)
    , m_scheduler(scheduler)
    , m_appear(new Tween(scheduler, this))
    , m_lineFade(new Tween(scheduler, this))
{
    setObjectName(QStringLiteral("player_death_banner"));
    setAccessibleName(feedback::deathLabel(m_room));
    setFocusPolicy(Qt::NoFocus);
    // Mouse events pass through to whatever lies under the banner; with a Fixed policy a layout
    // gives it exactly its size hint.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_appear, &Tween::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_lineFade, &Tween::valueChanged, this, qOverload<>(&QWidget::update));
    // Fades are all the banner's motion: they play under reduced motion too.
    m_appear->setPlaysUnderReducedMotion(true);
    m_lineFade->setPlaysUnderReducedMotion(true);
    m_appear->start(0, 1, MotionCurve::easeInOut(kFade));
    // The second line starts fully opaque, so at first only the card's own fade shows;
    // setRespawnRoom replays this fade from 0.
    m_lineFade->jumpTo(1);
    m_timer = new DisplayTimer(m_scheduler, kDisplayTime, std::move(onDone), this);
}

PlayerDeathBanner::~PlayerDeathBanner() = default;

void PlayerDeathBanner::setRespawnRoom(const std::optional<QString>& room)
{
    // An equal room, including two empty ones, changes nothing: the fade does not restart and the
    // geometry stays.
    if (room == m_room)
        return;
    // Same banner, same timer: only the second line changes, fading in anew.
    m_room = room;
    setAccessibleName(feedback::deathLabel(m_room));
    m_lineFade->start(0, 1, MotionCurve::easeInOut(kFade));
    // The hinted width depends on line(), so the layout has to ask for it again.
    updateGeometry();
    update();
}

QString PlayerDeathBanner::line() const
{
    return feedback::deathLine(m_room);
}

bool PlayerDeathBanner::isDone() const
{
    return m_timer->isDone();
}

void PlayerDeathBanner::leave()
{
    m_timer->leave();
}

QSize PlayerDeathBanner::sizeHint() const
{
    const QFontMetrics title(titleFont());
    const QFontMetrics second(lineFont());
    // Width is the wider of the two texts and height stacks symbol, gap, title, gap, line. With a
    // title T px high and a line L px high the height is 44+8+T+8+L, and the hint adds 2×22+2×18 =
    // 80, giving 140+T+L; the width adds 2×40+2×18 = 116.
    const int width = std::max(title.horizontalAdvance(feedback::deathTitle()), second.horizontalAdvance(line()));
    const int height = kSymbolPx + kSpacingPx + title.height() + kSpacingPx + second.height();
    return {width + 2 * kPaddingXPx + 2 * kGlowPx, height + 2 * kPaddingYPx + 2 * kGlowPx};
}

void PlayerDeathBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tween's value is clamped so the painter's opacity stays within 0..1.
    painter.setOpacity(std::clamp(m_appear->value(), 0.0, 1.0));
    // The banner may cover the whole room view (so it lies over everything there); the
    // card sits in its middle.
    QRectF outer {QPointF(0, 0), QSizeF(sizeHint())};
    // The outer rectangle includes the glow margin; box is the card itself inside it.
    outer.moveCenter(QRectF(rect()).center());
    const QRectF box = outer.adjusted(kGlowPx, kGlowPx, -kGlowPx, -kGlowPx);
    const QColor red = Theme::danger();
    // Nine rings, i = 18, 16, …, 2, each a rounded rectangle i px larger than the card, filled
    // from outermost to innermost. Alpha is 0.056×(1−i/18): 0 at i = 18 and about 0.05 at i = 2.
    // The fills overlap, so the glow deepens towards the card.
    for (int i = kGlowPx; i > 0; i -= 2) {
        QPainterPath ring;
        ring.addRoundedRect(box.adjusted(-i, -i, i, i), kRadiusPx + i, kRadiusPx + i);
        painter.fillPath(ring, Theme::withOpacity(red, 0.4 * 0.14 * (1.0 - qreal(i) / kGlowPx)));
    }
    QPainterPath card;
    card.addRoundedRect(box, kRadiusPx, kRadiusPx);
    // The card is filled over the rings and hides their inner parts.
    painter.fillPath(card, Theme::surfaceRaised());
    painter.setPen(QPen(Theme::withOpacity(red, 0.7), 1.5));
    painter.drawPath(card);

    qreal y = box.top() + kPaddingYPx;
    painter.drawPixmap(QPointF(box.center().x() - kSymbolPx / 2.0, y),
                       SymbolIcon::pixmap(QStringLiteral("heart.slash.fill"), QSize(kSymbolPx, kSymbolPx), red,
                                          devicePixelRatioF()));
    y += kSymbolPx + kSpacingPx;
    const QFontMetrics title(titleFont());
    painter.setFont(titleFont());
    painter.setPen(red);
    painter.drawText(QRectF(box.left(), y, box.width(), title.height()), Qt::AlignCenter, feedback::deathTitle());
    y += title.height() + kSpacingPx;
    const QFontMetrics second(lineFont());
    // The line's fade is multiplied into the card's appear opacity, so the line can never show
    // brighter than the card.
    painter.setOpacity(painter.opacity() * std::clamp(m_lineFade->value(), 0.0, 1.0));
    painter.setFont(lineFont());
    painter.setPen(Theme::withOpacity(Qt::white, 0.92));
    // The width limit is the same text area sizeHint measured, the box less its horizontal padding
    // on both sides.
    const QString text = second.elidedText(line(), Qt::ElideRight, int(box.width()) - 2 * kPaddingXPx);
    painter.drawText(QRectF(box.left(), y, box.width(), second.height()), Qt::AlignCenter, text);
}
