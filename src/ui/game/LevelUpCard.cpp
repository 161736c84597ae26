/*
 * Builds and paints the level-up card: a star that springs and turns into place, the headline, the
 * level reached, a points line and, when there are points and a spend callback, Spend and Later
 * buttons. A Tween on the shared scheduler animates the star; each value change repaints the star
 * view, which reads starProgress() back from the card. A second scheduled task ends the wait after
 * a display time that depends on whether there are actions. finishWait and the destructor share
 * m_waitOver, so neither calls onDone after the other has. Without actions the card lets mouse
 * events through.
 */
#include "ui/game/LevelUpCard.h"

#include "ui/kit/MotionCurve.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kStarPx = 44;
// At progress 0 the star is drawn at 40% of its size and turned −25°.
constexpr qreal kStarStartScale = 0.4;
constexpr qreal kStarStartAngle = -25.0;

// The star, scaled and turned by the card's entrance.
class StarView final : public QWidget {
public:
    explicit StarView(const LevelUpCard* card, QWidget* parent)
        : QWidget(parent)
        , m_card(card)
    {
        // The 8 px margin leaves room for overshoot: at progress 1.2 the scale is 0.4 + 0.6 × 1.2
        // = 1.12, about 49 px, inside the 52 px view.
        setFixedSize(kStarPx + 8, kStarPx + 8);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The card, not this view, holds the animation's state.
        const qreal progress = m_card->starProgress();
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(width() / 2.0, height() / 2.0);
        // Example: at progress 0.5 the angle is −12.5° and the scale 0.7; at 1 the star is upright
        // at full size; at 1.2 it stands at +5°.
        painter.rotate(kStarStartAngle * (1 - progress));
        const qreal scale = kStarStartScale + (1 - kStarStartScale) * progress;
        painter.scale(scale, scale);
        painter.drawPixmap(QPointF(-kStarPx / 2.0, -kStarPx / 2.0),
                           SymbolIcon::pixmap(QStringLiteral("star.fill"), QSize(kStarPx, kStarPx), Theme::gold(),
                                              devicePixelRatioF()));
    }

private:
    const LevelUpCard* m_card;
};

QLabel* sparkleLine(const QString& text, QWidget* parent)
{
    auto* line = new QLabel(parent);
    line->setTextFormat(Qt::PlainText);
    line->setText(text);
    line->setFont(Theme::calloutFont());
    setLabelColour(line, Theme::withOpacity(Qt::white, 0.6));
    return line;
}

} // namespace

LevelUpCard::LevelUpCard(const LevelUpData& data, std::function<void()> onDone, std::function<void()> onSpend,
                         QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_data(data)
    , m_onDone(std::move(onDone))
    , m_onSpend(std::move(onSpend))
    , m_scheduler(scheduler)
    , m_hasActions(hasActions(data, static_cast<bool>(m_onSpend)))
{
    setObjectName(QStringLiteral("levelup_card"));
    setAccessibleName(tr("Level up"));
    // Without actions there is nothing to press, so clicks reach whatever lies under the card.
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_hasActions);
    m_star = new Tween(scheduler, this);
    buildContent();
    // Connected after buildContent, since the star view exists only once that has run.
    connect(m_star, &Tween::valueChanged, m_starView, qOverload<>(&QWidget::update));
    if (MotionPreference::reduced()) {
        // Under reduced motion the star starts at its end, and starProgress reports 1 whatever the
        // tween holds.
        m_star->jumpTo(1);
    } else {
        m_star->jumpTo(0);
        // Otherwise the star stays at its start for kStarDelay, then springs over 180 ms.
        m_scheduler.schedule(kStarDelay, this, [this] {
            m_star->start(0, 1, MotionCurve::spring(std::chrono::milliseconds(180), 0.55));
        });
    }
    // The handle is kept so that the destructor can cancel the wait.
    m_wait = m_scheduler.schedule(displayTime(m_hasActions), this, [this] { finishWait(); });
}

LevelUpCard::~LevelUpCard()
{
    // Taken away early: the wait is cut short.
    if (!m_waitOver) {
        // Flagged before the callback runs, so finishWait called from within onDone finds the wait
        // already over.
        m_waitOver = true;
        m_scheduler.cancel(m_wait);
        if (m_onDone)
            m_onDone();
    }
}

QString LevelUpCard::pointsText(const LevelUpData& data)
{
    QStringList parts;
    // Example: 2 skill and 1 ability point give "2 skill + 1 ability points to spend", and 3
    // ability points alone give "3 ability points to spend".
    if (data.skillPoints > 0)
        parts << tr("%1 skill").arg(data.skillPoints);
    if (data.abilityPoints > 0)
        parts << tr("%1 ability").arg(data.abilityPoints);
    return parts.join(QStringLiteral(" + ")) + tr(" points to spend");
}

bool LevelUpCard::hasActions(const LevelUpData& data, bool canSpend)
{
    // Points alone are not enough: without a spend callback there is no button to offer.
    return (data.skillPoints > 0 || data.abilityPoints > 0) && canSpend;
}

std::chrono::milliseconds LevelUpCard::displayTime(bool hasActions)
{
    return hasActions ? kDisplayWithActions : kDisplayWithoutActions;
}

qreal LevelUpCard::starProgress() const
{
    // The clamp's upper bound of 1.2 leaves room for the spring to overshoot and limits how far it
    // can go.
    return MotionPreference::reduced() ? 1.0 : std::clamp(m_star->value(), 0.0, 1.2);
}

void LevelUpCard::finishWait()
{
    // Runs only once: a second call, or one after the destructor has ended the wait, does nothing.
    if (m_waitOver)
        return;
    m_waitOver = true;
    if (m_onDone)
        m_onDone();
}

void LevelUpCard::buildContent()
{
    auto* column = new QVBoxLayout(this);
    // Every margin includes kGlowPx, so the content sits inside the card rectangle painted below,
    // with the glow in the margin.
    column->setContentsMargins(32 + kGlowPx, 24 + kGlowPx, 32 + kGlowPx, 24 + kGlowPx);
    column->setSpacing(8);
    m_starView = new StarView(this, this);
    column->addWidget(m_starView, 0, Qt::AlignHCenter);

    QFont headline = Theme::displayFont(28);
    headline.setWeight(QFont::Black);
    QLabel* title = makePlainLabel(tr("LEVEL UP!"), headline, Theme::gold(), this);
    title->setObjectName(QStringLiteral("levelup_title"));
    column->addWidget(title);
    QLabel* reached = makePlainLabel(tr("You reached level %1").arg(m_data.level), Theme::monoStrongFont(),
                                     Theme::withOpacity(Qt::white, 0.92), this);
    reached->setObjectName(QStringLiteral("levelup_level"));
    column->addWidget(reached);

    auto* sparkles = new QHBoxLayout;
    sparkles->setSpacing(6);
    auto* icon = new QLabel(this);
    icon->setPixmap(SymbolIcon::pixmap(QStringLiteral("sparkles"), QSize(13, 13), Theme::withOpacity(Qt::white, 0.6),
                                       devicePixelRatioF()));
    sparkles->addStretch(1);
    sparkles->addWidget(icon);
    // Without actions, a general hint replaces the point counts.
    QLabel* points = sparkleLine(m_hasActions ? pointsText(m_data) : tr("New points — practice or visit a teacher"),
                                 this);
    points->setObjectName(QStringLiteral("levelup_points"));
    sparkles->addWidget(points);
    sparkles->addStretch(1);
    column->addLayout(sparkles);
    // Without actions no buttons are built, which matches the card letting clicks through.
    if (!m_hasActions)
        return;

    column->addSpacing(4);
    auto* spend = new QPushButton(tr("Spend points"), this);
    spend->setObjectName(QStringLiteral("levelup_spend_points"));
    spend->setAccessibleName(tr("Spend points"));
    spend->setCursor(Qt::PointingHandCursor);
    QFont spendFont = Theme::bodyFont();
    spendFont.setPixelSize(18);
    spendFont.setWeight(QFont::DemiBold);
    spend->setFont(spendFont);
    // A gold pill with background-coloured text; keyboard focus draws a 2 px border in the primary
    // text colour.
    spend->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 18px;"
                                        " padding: 8px 16px; min-height: 20px; }"
                                        "QPushButton:focus { border: 2px solid %3; }")
                             .arg(Theme::background().name(), Theme::gold().name(), Theme::textPrimary().name()));
    connect(spend, &QPushButton::clicked, this, [this] {
        if (m_onSpend)
            m_onSpend();
    });
    column->addWidget(spend, 0, Qt::AlignHCenter);

    auto* later = new QPushButton(tr("Later"), this);
    later->setObjectName(QStringLiteral("levelup_later"));
    later->setAccessibleName(tr("Later"));
    later->setCursor(Qt::PointingHandCursor);
    later->setFont(Theme::calloutFont());
    later->setFlat(true);
    later->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                        " padding: 4px 12px; }")
                             .arg(Theme::withOpacity(Qt::white, 0.6).name(QColor::HexArgb)));
    // Later calls onDone directly, not through finishWait, and leaves the display timer running.
    connect(later, &QPushButton::clicked, this, [this] {
        if (m_onDone)
            m_onDone();
    });
    column->addWidget(later, 0, Qt::AlignHCenter);
}

void LevelUpCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by kGlowPx on each side, which leaves the margin for the glow rings.
    const QRectF card = QRectF(rect()).adjusted(kGlowPx, kGlowPx, -kGlowPx, -kGlowPx);
    // A soft gold glow around the card.
    for (int ring = kGlowPx; ring > 0; ring -= 2) {
        // Rings step inward 2 px at a time; the opacity is 0.1 × (1 − ring / kGlowPx), so it is 0
        // at the outermost ring and 0.05 at half kGlowPx, growing toward the card.
        const qreal strength = 0.40 * (1.0 - qreal(ring) / kGlowPx) * 0.25;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::withOpacity(Theme::gold(), strength));
        painter.drawRoundedRect(card.adjusted(-ring, -ring, ring, ring), kCornerRadiusPx + ring, kCornerRadiusPx + ring);
    }
    // Opaque: nothing of the room, the chips or the coach card may show through.
    painter.setBrush(Theme::surface());
    // Drawn last over the rings, so the surface covers the glow's inner part and only the outside
    // shows.
    painter.setPen(QPen(Theme::withOpacity(Theme::gold(), 0.6), 1.5));
    painter.drawRoundedRect(card, kCornerRadiusPx, kCornerRadiusPx);
}
