/*
 * Shows the onboarding coach's state as a rounded teal card and sends its two buttons back to the
 * coach as operations. Stored changes to the coach's step, active flag or server step run refresh,
 * which redraws the icon, message, dots and primary button and then calls setPresent with the
 * coach's active flag. With a scheduler, two tweens drive the motion: the presence tween feeds
 * followPresence, which fades the card and caps its height, and the message tween feeds
 * followCrossFade. As a TighteningRow the card gives up vertical inset through setGivenPx and
 * moves its controls beside the words through setCompact, and heightAt lets a host measure each
 * arrangement first.
 */
#include "ui/game/CoachCard.h"

#include "ui/kit/PlainLabel.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"
#include "world/OnboardingCoach.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kInsetPx = 12;
constexpr int kOuterHorizontalPx = 8;
constexpr int kOuterVerticalPx = 4;
constexpr int kRowSpacingPx = 10;
constexpr int kColumnSpacingPx = 7;
// Short of room, the card gives up some of its room above and below its words (down to
// these), and its buttons stand beside the words instead of under them.
constexpr int kTightInsetYPx = 8;
constexpr int kTightOuterVerticalPx = 2;
// The room each edge can give: 4 + 12 − 2 − 8 = 6 px, so the two edges together give at most 12
// px, which is what tighteningPx reports.
constexpr int kEdgeGivePx = kOuterVerticalPx + kInsetPx - kTightOuterVerticalPx - kTightInsetYPx;

// What is left of the outer inset when an edge gives `px` of its room: the two insets
// give in proportion.
int outerInset(int px)
{
    // Integer arithmetic, so the outer inset steps down in whole pixels: px 0 leaves 4, px 3
    // leaves 3 and px 6 leaves 2, while px 1 still leaves 4 because 2 / 6 rounds down to 0.
    return kOuterVerticalPx - px * (kOuterVerticalPx - kTightOuterVerticalPx) / kEdgeGivePx;
}
constexpr int kIconFramePx = 22;
constexpr int kIconPx = 17;

// The row of progress dots: lit up to and including the current step.
class DotRow final : public QWidget {
public:
    // A fixed size policy, so the layout uses exactly the size that setDots sets.
    explicit DotRow(QWidget* parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The width is the dots plus the gaps between them: 5 dots give 5 × 6 + 4 × 4 = 46 px by 6 px,
    // and a count of 0 or below gives width 0. The lit count is kept as given; painting compares
    // each index with it, so a lit count at or above the count lights every dot.
    void setDots(int count, int lit)
    {
        m_count = std::max(0, count);
        m_lit = lit;
        setFixedSize(m_count > 0 ? m_count * CoachCard::kDotPx + (m_count - 1) * CoachCard::kDotGapPx : 0,
                     CoachCard::kDotPx);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < m_count; ++i) {
            painter.setBrush(i < m_lit ? StandardColor::teal() : Theme::withOpacity(Qt::white, 0.25));
            // Dot i starts at i × (6 + 4), so dot 2 sits at x 20.
            painter.drawEllipse(QRectF(i * (CoachCard::kDotPx + CoachCard::kDotGapPx), 0, CoachCard::kDotPx,
                                       CoachCard::kDotPx));
        }
    }

private:
    int m_count = 0;
    int m_lit = 0;
};

} // namespace

// Without a scheduler no tweens are made, and setPresent and setMessage take their immediate
// paths.
CoachCard::CoachCard(OnboardingCoach* coach, QWidget* parent, Scheduler* motion)
    : QWidget(parent)
    , m_coach(coach)
{
    if (motion) {
        m_presence = new Tween(*motion, this);
        m_messageFade = new Tween(*motion, this);
        connect(m_presence, &Tween::valueChanged, this, &CoachCard::followPresence);
        // finished fires for both directions; only a finish heading to 0 hides the card and
        // reports it gone, so the host keeps the row open until the leave has played out.
        connect(m_presence, &Tween::finished, this, [this] {
            if (m_presence->target() > 0)
                return;
            hide();
            Q_EMIT presenceChanged(false);
        });
        connect(m_messageFade, &Tween::valueChanged, this, &CoachCard::followCrossFade);
    }
    setObjectName(QStringLiteral("onboarding_card"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The margins start at the full outer plus inner inset on every side, 20 px sideways and 16 px
    // above and below; setGivenPx later reduces only the top and bottom.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kOuterHorizontalPx + kInsetPx, kOuterVerticalPx + kInsetPx, kOuterHorizontalPx + kInsetPx,
                            kOuterVerticalPx + kInsetPx);
    row->setSpacing(kRowSpacingPx);
    m_icon = new QLabel(this);
    m_icon->setFixedWidth(kIconFramePx);
    m_icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_icon->setContentsMargins(0, 1, 0, 0);
    row->addWidget(m_icon, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    m_column = column;
    column->setSpacing(kColumnSpacingPx);
    m_message = makePlainLabel(QString(), Theme::calloutFont(), Theme::textPrimary(), this, Qt::AlignLeft | Qt::AlignTop);
    m_message->setObjectName(QStringLiteral("onboarding_instruction"));
    column->addWidget(m_message);

    auto* controls = new QHBoxLayout;
    m_controls = controls;
    controls->setSpacing(8);
    m_dots = new DotRow(this);
    m_dots->setObjectName(QStringLiteral("onboarding_progress"));
    controls->addWidget(m_dots, 0, Qt::AlignVCenter);
    // The stretch keeps the dots at the left and pushes Skip and the primary button to the right
    // end.
    controls->addStretch(1);
    m_skip = new QPushButton(tr("Skip"), this);
    m_skip->setObjectName(QStringLiteral("onboarding_skip"));
    m_skip->setAccessibleName(tr("Skip tour"));
    m_skip->setFlat(true);
    m_skip->setCursor(Qt::PointingHandCursor);
    m_skip->setFont(Theme::captionFont());
    m_skip->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent;"
                                         " padding: 4px 6px; } QPushButton:focus { text-decoration: underline; }")
                              .arg(StandardColor::gray().name()));
    controls->addWidget(m_skip);
    m_primary = new QPushButton(this);
    m_primary->setObjectName(QStringLiteral("onboarding_primary"));
    m_primary->setCursor(Qt::PointingHandCursor);
    m_primary->setFont(Theme::captionStrongFont());
    m_primary->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none;"
                                            " border-radius: 11px; padding: 5px 12px; }"
                                            " QPushButton:focus { border: 1px solid white; }")
                                 .arg(StandardColor::teal().name()));
    controls->addWidget(m_primary);
    column->addLayout(controls);
    row->addLayout(column, 1);

    // Clicks reach the coach through the QPointer, so a click after the coach is gone does
    // nothing.
    connect(m_skip, &QPushButton::clicked, this, [this] {
        if (m_coach)
            skip(*m_coach);
    });
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (m_coach)
            primary(*m_coach);
    });
    if (coach) {
        coach->observeStepStored(this, [this](const auto&) { refresh(); });
        coach->observeActiveStored(this, [this](const auto&) { refresh(); });
        coach->observeServerStepStored(this, [this](const auto&) { refresh(); });
    }
    // A card built for an active tour is simply there; only later changes move.
    m_present = coach && coach->isActive();
    // jumpTo sets the tween's value without animating, so the presence value matches m_present
    // from the start and the setPresent call in refresh sees no change.
    if (m_presence)
        m_presence->jumpTo(m_present ? 1 : 0);
    refresh();
}

void CoachCard::skip(OnboardingCoach& coach)
{
    // Dismissed first, so no later server step brings the tour back.
    coach.setDismissed(true);
    coach.finish();
}

void CoachCard::primary(OnboardingCoach& coach)
{
    // Only the done and welcome steps act here; on any other step the primary button does nothing.
    if (coach.step() == OnboardingCoach::Step::done)
        coach.finish();
    else if (coach.step() == OnboardingCoach::Step::welcome)
        coach.setStep(OnboardingCoach::Step::move);
}

int CoachCard::dotCount(const OnboardingCoach& coach)
{
    // Clamped to 0..64, so a negative or very large count from the coach cannot give a negative or
    // huge dot row.
    return static_cast<int>(std::clamp<qint64>(coach.stepCount(), 0, 64));
}

int CoachCard::litDots(const OnboardingCoach& coach)
{
    // A progress index of −1 lights nothing (−1 + 1 = 0), index 2 of 5 steps lights 3, and an
    // index past the end is capped at the dot count.
    const qint64 index = std::clamp<qint64>(coach.progressIndex(), -1, 64);
    return std::min(dotCount(coach), static_cast<int>(index + 1));
}

void CoachCard::refresh()
{
    // With the coach gone the card hides at once, without the leave motion or a presenceChanged
    // signal.
    if (!m_coach) {
        hide();
        return;
    }
    m_icon->setPixmap(SymbolIcon::pixmap(m_coach->iconName(), QSize(kIconPx, kIconPx), StandardColor::teal(),
                                         devicePixelRatioF()));
    setMessage(m_coach->message());
    // The cast holds because the constructor always creates m_dots as a DotRow.
    static_cast<DotRow*>(m_dots)->setDots(dotCount(*m_coach), litDots(*m_coach));
    m_dots->setAccessibleName(tr("Step %1 of %2").arg(litDots(*m_coach)).arg(dotCount(*m_coach)));
    const std::optional<QString> title = m_coach->buttonTitle();
    // No title from the coach hides the primary button and clears its text and accessible name.
    m_primary->setVisible(title.has_value());
    m_primary->setText(title.value_or(QString()));
    m_primary->setAccessibleName(title.value_or(QString()));
    setPresent(m_coach->isActive());
    // Runs last, so the host re-measures after the text, dots and button visibility have changed.
    updateGeometry();
}

void CoachCard::setPresent(bool present)
{
    // Without a tween, visibility follows at once and the signal fires only when the state
    // actually changes.
    if (!m_presence) {
        setVisible(present);
        if (std::exchange(m_present, present) != present)
            Q_EMIT presenceChanged(present);
        return;
    }
    // The same state again: an absent card stays visible while its leave tween still runs, so a
    // refresh in the middle of a leave does not cut it short.
    if (present == m_present) {
        setVisible(present || m_presence->isRunning());
        return;
    }
    m_present = present;
    // Entering reports true at once, before the motion starts; leaving reports false only from the
    // tween's finished handler.
    if (present) {
        show();
        Q_EMIT presenceChanged(true);
    }
    m_presence->startFromCurrent(present ? 1 : 0, MotionCurve::easeInOut(kMotion));
}

qreal CoachCard::presence() const
{
    // Without a tween the card is either fully in or fully out.
    if (!m_presence)
        return m_present ? 1 : 0;
    return m_presence->value();
}

void CoachCard::followPresence(qreal value)
{
    // In full the card is as tall as it wants and sharp; between, it drops from its top
    // edge (its height grows) while fading.
    if (value >= 1) {
        // A null effect removes the opacity effect once the card is fully in, and the height cap
        // is lifted to QWIDGETSIZE_MAX.
        setGraphicsEffect(nullptr);
        setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!fade) {
        fade = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(fade);
    }
    fade->setOpacity(std::clamp(value, 0.0, 1.0));
    // The full height is measured at the current width, or at the size hint's width before the
    // card has one; a full height of 80 at value 0.25 caps the card at 20 px and paints it at 25%
    // opacity.
    const int full = heightForWidth(width() > 0 ? width() : sizeHint().width());
    setMaximumHeight(std::max(0, qRound(full * std::clamp(value, 0.0, 1.0))));
}

void CoachCard::setMessage(const QString& text)
{
    const QString old = m_message->text();
    // The cross-fade runs only with a tween, old words to fade out, a real change and a shown,
    // laid-out label to grab; otherwise the text just swaps.
    if (m_messageFade && !old.isEmpty() && old != text && isVisible() && m_message->width() > 0) {
        // The old words stay as a picture over the new ones and fade out as they fade in.
        delete m_ghost;
        // Any ghost left over from a cross-fade still running is deleted first, so only one
        // picture sits over the label.
        m_ghost = new QLabel(this);
        // The grab happens before setText below, so the picture holds the old words and sits
        // exactly over the label.
        m_ghost->setPixmap(m_message->grab());
        m_ghost->setGeometry(m_message->geometry());
        m_ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_ghost->setGraphicsEffect(new QGraphicsOpacityEffect(m_ghost));
        m_ghost->show();
        m_message->setGraphicsEffect(new QGraphicsOpacityEffect(m_message));
        // The fade starts from 0 each time, so a message that changes during a fade restarts it
        // with the newly grabbed picture.
        m_messageFade->start(0, 1, MotionCurve::easeInOut(kMotion));
    }
    m_message->setText(text);
    m_message->setAccessibleName(text);
}

void CoachCard::followCrossFade(qreal value)
{
    if (value >= 1) {
        // At the end the ghost is deleted and the label's effect is removed, so isCrossFading
        // turns false.
        delete std::exchange(m_ghost, nullptr);
        m_message->setGraphicsEffect(nullptr);
        return;
    }
    // The incoming words take the value as their opacity and the ghost takes 1 − value, so at 0.3
    // the new text shows at 30% over the old at 70%.
    if (auto* incoming = qobject_cast<QGraphicsOpacityEffect*>(m_message->graphicsEffect()))
        incoming->setOpacity(value);
    if (m_ghost) {
        if (auto* outgoing = qobject_cast<QGraphicsOpacityEffect*>(m_ghost->graphicsEffect()))
            outgoing->setOpacity(1 - value);
    }
}

int CoachCard::heightAt(int width, bool tight, bool compact) const
{
    // The vertical insets: 2 × 16 = 32 px at ease, and 32 − 12 = 20 px when tight.
    const int insetY = 2 * (kOuterVerticalPx + kInsetPx) - (tight ? tighteningPx() : 0);
    // The width left for the words after both side insets (2 × 20), the icon frame (22) and the
    // row spacing (10): 420 − 72 = 348 px at the default width.
    const int words = width - 2 * (kOuterHorizontalPx + kInsetPx) - kIconFramePx - kRowSpacingPx;
    const QSize controls = m_controls->sizeHint();
    // Not compact: the words, the column spacing of 7 and the controls stack.
    if (!compact)
        return insetY + m_message->heightForWidth(std::max(words, 1)) + kColumnSpacingPx + controls.height();
    // Compact: the controls stand beside the words, which lose the controls' width plus another
    // row spacing, and the taller of the two sets the height; both widths are kept at 1 or more
    // for heightForWidth.
    const int beside = std::max(words - kRowSpacingPx - controls.width(), 1);
    return insetY + std::max(m_message->heightForWidth(beside), controls.height());
}

int CoachCard::tighteningPx() const
{
    // All the give of both edges: 2 × 6 = 12 px.
    return 2 * kEdgeGivePx;
}

int CoachCard::compactingPx() const
{
    // The height that going compact would save at the current width, or at the hint width before
    // layout, with the insets at ease; it is 0 when compact would be as tall or taller.
    const int width = this->width() > 0 ? this->width() : sizeHint().width();
    return std::max(0, heightAt(width, false, false) - heightAt(width, false, true));
}

void CoachCard::setGivenPx(int px)
{
    // Clamped to 0..12, and a repeated value changes nothing.
    px = std::clamp(px, 0, tighteningPx());
    if (px == m_givenPx)
        return;
    m_givenPx = px;
    // topShare and bottomShare split px between the two edges, and each edge's layout margin loses
    // its share.
    layout()->setContentsMargins(kOuterHorizontalPx + kInsetPx, kOuterVerticalPx + kInsetPx - topShare(px),
                                 kOuterHorizontalPx + kInsetPx, kOuterVerticalPx + kInsetPx - bottomShare(px));
    // The panel around re-measures the card at once.
    updateGeometry();
    update();
}

void CoachCard::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    // removeItem only detaches m_controls, so the same layout and its widgets move between the
    // column under the words and the end of the row.
    auto* row = static_cast<QHBoxLayout*>(layout());
    if (compact) {
        m_column->removeItem(m_controls);
        row->addLayout(m_controls);
        row->setAlignment(m_controls, Qt::AlignBottom);
    } else {
        row->removeItem(m_controls);
        m_column->addLayout(m_controls);
    }
    updateGeometry();
    update();
}

QSize CoachCard::sizeHint() const
{
    // A preferred width of 420 px, with the height the layout needs at that width.
    const int width = 420;
    return {width, heightForWidth(width)};
}

int CoachCard::heightForWidth(int width) const
{
    // totalHeightForWidth includes the layout margins, so a given inset or a compact state changes
    // the result.
    return layout() ? layout()->totalHeightForWidth(width) : QWidget::heightForWidth(width);
}

void CoachCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card is inset by the outer insets only, each vertical one shrinking with its edge's
    // share; the extra 0.5 px puts the 1 px outline on pixel centres.
    const QRectF card = QRectF(rect()).adjusted(kOuterHorizontalPx + 0.5, outerInset(topShare(m_givenPx)) + 0.5,
                                                -kOuterHorizontalPx - 0.5, -outerInset(bottomShare(m_givenPx)) - 0.5);
    painter.setBrush(Theme::withOpacity(StandardColor::teal(), 0.15));
    painter.setPen(QPen(Theme::withOpacity(StandardColor::teal(), 0.45), 1));
    painter.drawRoundedRect(card, kCornerRadiusPx, kCornerRadiusPx);
}
