/*
 * Builds the tip banner from a hand symbol, a label and a dismiss button, and drives it from
 * SocialTip::message through an opacity tween. A message sets the text, shows the widget and fades
 * it up to 1; a cleared message fades it to 0, and only then is it hidden. When its row is short
 * of room, the banner gives up to tighteningPx of its vertical padding. SocialTipOffer offers the
 * tip through offerSocialTip on changes to the world's player list and again on coachFreed.
 */
#include "ui/social/SocialTipBanner.h"

#include "ui/kit/MotionCurve.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/RoundIconButton.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"
#include "ui/social/SocialTip.h"
#include "world/WorldState.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kSymbolPx = 18;
constexpr int kInsetXPx = 12;
constexpr int kInsetTopPx = 9;
constexpr int kInsetBottomPx = 8;
constexpr int kTightInsetTopPx = 4;
constexpr int kTightInsetBottomPx = 2;
} // namespace

SocialTipBanner::SocialTipBanner(SocialTip& tip, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_tip(&tip)
    , m_opacity(new Tween(scheduler, this))
{
    setObjectName(QStringLiteral("social_tip_banner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kInsetXPx, kInsetTopPx, kInsetXPx, kInsetBottomPx);
    row->setSpacing(8);
    auto* hand = new QLabel(this);
    hand->setPixmap(SymbolIcon::pixmap(QStringLiteral("hand.tap"), QSize(kSymbolPx, kSymbolPx), Theme::gold(),
                                       devicePixelRatioF()));
    row->addWidget(hand);
    m_text = makePlainLabel(QString(), Theme::calloutFont(), Theme::textPrimary(), this, Qt::AlignLeft | Qt::AlignVCenter);
    m_text->setObjectName(QStringLiteral("social_tip"));
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    row->addWidget(m_text, 1);
    auto* dismiss = new RoundIconButton(QStringLiteral("xmark"), tr("Dismiss tip"), this);
    dismiss->setObjectName(QStringLiteral("social_tip_dismiss"));
    PlainToolTip::set(dismiss, tr("Dismiss tip"));
    connect(dismiss, &QAbstractButton::clicked, this, [this] {
        if (m_tip)
            m_tip->dismiss();
    });
    row->addWidget(dismiss);

    // The whole banner fades, its text and button with it.
    auto* fade = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(fade);
    connect(m_opacity, &Tween::valueChanged, fade, &QGraphicsOpacityEffect::setOpacity);
    // Drawn directly once in full, so the banner stays sharp and its children in place.
    connect(m_opacity, &Tween::valueChanged, this, [fade](qreal value) { fade->setEnabled(value < 1); });
    connect(m_opacity, &Tween::finished, this, [this] {
        // Only a finished fade to 0 hides the widget; a fade to 1 that ends leaves it shown.
        if (m_opacity->target() == 0)
            hide();
    });
    // The starting state matches the tip without animating: shown at full opacity when a message
    // is already up, otherwise hidden at 0.
    setVisible(tip.message.get().has_value());
    m_opacity->jumpTo(isVisibleTo(parentWidget()) ? 1 : 0);
    tip.message.observeStored(this, [this](const std::optional<QString>& message) { follow(message); });
    // The observer only hears of later changes, so a message that is already present needs its
    // text set here.
    if (tip.message.get())
        m_text->setText(*tip.message.get());
}

void SocialTipBanner::follow(const std::optional<QString>& message)
{
    if (message) {
        m_text->setText(*message);
        show();
        // Starting from the current opacity, a message that arrives during a fade-out reverses the
        // fade without a jump.
        m_opacity->startFromCurrent(1, MotionCurve::appear());
        return;
    }
    // Leaves over 0.3 s; reduced motion hides it at once.
    m_opacity->startFromCurrent(0, MotionCurve::easeInOut(std::chrono::milliseconds(300)));
}

void SocialTipBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::surface());
    painter.fillRect(QRect(0, 0, width(), 1), Theme::hairline());
}

SocialTipOffer::SocialTipOffer(WorldState& world, SocialTip& tip, std::function<bool()> coachActive, QObject* parent)
    : QObject(parent)
    , m_world(&world)
    , m_tip(&tip)
    , m_coachActive(std::move(coachActive))
{
    world.otherPlayers.observeStored(this, [this](const QList<ScenePC>& players) {
        if (m_tip)
            offerSocialTip(*m_tip, players, m_coachActive && m_coachActive());
    });
}

void SocialTipOffer::coachFreed()
{
    // If the tip or the world model is gone, nothing is offered.
    if (m_tip && m_world)
        offerSocialTip(*m_tip, m_world->otherPlayers.get(), m_coachActive && m_coachActive());
}

int SocialTipBanner::tighteningPx() const
{
    // With these constants: (9 − 4) + (8 − 2) = 5 + 6 = 11 px at most.
    return kInsetTopPx - kTightInsetTopPx + kInsetBottomPx - kTightInsetBottomPx;
}

void SocialTipBanner::setGivenPx(int px)
{
    // Clamped to 0..11, so a negative request gives nothing and an excessive one gives all 11 px.
    px = std::clamp(px, 0, tighteningPx());
    if (px == m_givenPx)
        return;
    m_givenPx = px;
    // The bottom gives its share first: the top keeps its room under the row above.
    const int bottom = std::min(kInsetBottomPx - kTightInsetBottomPx, px);
    layout()->setContentsMargins(kInsetXPx, kInsetTopPx - (px - bottom), kInsetXPx, kInsetBottomPx - bottom);
    // Lets the parent layout know the size hint changed so it lays the row out again.
    updateGeometry();
}
