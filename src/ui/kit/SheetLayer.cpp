/*
 * Builds one level of the sheet stack: a Sheet that wraps the content, an opaque backing widget
 * under the card, and a Tween that runs the entrance from 0 to 1. appear() shows the layer and
 * starts the tween. Each tween step, each geometry request from the sheet and each resize calls
 * relayout, which sets the card at its resting rect pushed down by the part of the slide not yet
 * played. paintEvent dims the whole layer in step with the entrance and draws a cached shadow
 * pixmap behind the card. mousePressEvent swallows every click and closes the sheet on a click
 * outside its card.
 */
#include "ui/kit/SheetLayer.h"

#include "ui/kit/PanelStyle.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// restingCardRect caps this floor by the width left inside the side margins, so a layer narrower
// than 280 + 48 px still gets a narrower card.
constexpr int kMinCardWidthPx = 280;
// How far below its resting place the card starts; relayout shifts it by (1 - shown) times this,
// so halfway through the entrance a bottom card sits 24 px low.
constexpr int kBottomSlidePx = 48;
constexpr int kCentreSlidePx = 16;
// The shadow is a stack of widening rounded outlines fading out.
constexpr int kShadowSpreadPx = 18;
// The shadow is drawn from the card's rect moved down by this, so it shows more below the card
// than above it.
constexpr int kShadowDropPx = 6;
constexpr qreal kShadowOpacity = 0.22;

// The curve the entrance tween follows from 0 to 1 in appear().
MotionCurve entranceCurve()
{
    return MotionCurve::spring(std::chrono::milliseconds(450), 0.9);
}

} // namespace

// The Sheet and the Tween are both parented to this layer. The layer covers the host's rect from
// the start.
SheetLayer::SheetLayer(QWidget* content, const SheetOptions& options, bool stacked, Scheduler& scheduler,
                       QWidget* host)
    : QWidget(host)
    , m_sheet(new Sheet(content, options, this))
    , m_entrance(new Tween(scheduler, this))
    , m_stacked(stacked)
{
    // The layer is named after its sheet plus a suffix, so the two can be told apart by name.
    setObjectName(m_sheet->objectName() + QStringLiteral("_layer"));
    // Opaque under the card, between its rounded ends: a frame of the game below repaints
    // no more of the card than its edges, and what redraws itself on the card (a figure's
    // frame, a blinking caret) paints over this rather than over the game. It lies beside
    // the card, not in it, so the card's tree for assistive tools stays as it was.
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("sheet_backing"));
    panelstyle::fillBackground(m_body, Theme::surface());
    // The backing lets clicks through to the layer. It lies inside the card's rect, so
    // mousePressEvent sees those clicks as inside the card and ignores them.
    m_body->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The card must paint over its backing, not under it.
    m_body->stackUnder(m_sheet);
    // Before appear() the entrance stands at 0: the card is slid fully down and the backdrop has
    // no dim.
    m_entrance->jumpTo(0);
    connect(m_entrance, &Tween::valueChanged, this, &SheetLayer::relayout);
    connect(m_sheet, &Sheet::geometryWanted, this, &SheetLayer::relayout);
    setGeometry(host->rect());
}

void SheetLayer::appear()
{
    show();
    m_sheet->show();
    m_entrance->start(0, 1, entranceCurve());
    // Places the card at its starting offset at once, before the first tween step comes.
    relayout();
}

qreal SheetLayer::shown() const
{
    return m_entrance->value();
}

QRect SheetLayer::restingCardRect() const
{
    if (!m_sheet)
        return {};
    const SheetOptions& options = m_sheet->options();
    // Floored at 0, so a layer narrower than both margins gives a card of zero width, never a
    // negative one.
    const int availableWidth = std::max(0, width() - 2 * kSideMarginPx);
    // For example, a preferred width of 200 is raised to 280. A 400 px layer leaves 352, so the
    // card stays 280. A 300 px layer leaves 252, so the card shrinks to 252.
    const int cardWidth = std::min(std::max(options.preferredWidthPx, kMinCardWidthPx), availableWidth);
    // The Large height: for a 600 px layer this is 600 - 48 - 16 = 536.
    const int largest = std::max(0, height() - kTopGapPx - kBottomMarginPx);

    int cardHeight = largest;
    // Centre placement always fits the content, whatever heights the options ask for.
    const bool fitted = options.heights == SheetHeights::Fitted || options.placement == SheetPlacement::Centre;
    if (fitted) {
        // heightForWidth lets wrapping content grow taller as the card narrows.
        const int wanted = m_sheet->hasHeightForWidth() ? m_sheet->heightForWidth(cardWidth)
                                                         : m_sheet->sizeHint().height();
        // Never below the sheet's minimum height unless that exceeds the largest height; the
        // largest height always wins.
        cardHeight = std::clamp(std::max(wanted, m_sheet->minimumSizeHint().height()), 0, largest);
    } else if (m_sheet->detent() == SheetDetent::Medium) {
        // Medium takes a share of the whole layer height, not of the largest height: 600 px gives
        // 330, capped at 536. Any other detent keeps the largest height.
        cardHeight = std::min(largest, static_cast<int>(height() * kMediumShare));
    }

    const int x = (width() - cardWidth) / 2;
    // A bottom card rests 16 px above the layer's bottom edge: with a 600 px layer and a 330 px
    // card, y is 254.
    const int y = options.placement == SheetPlacement::Centre ? (height() - cardHeight) / 2
                                                              : height() - kBottomMarginPx - cardHeight;
    return QRect(x, y, cardWidth, cardHeight);
}

void SheetLayer::relayout()
{
    if (!m_sheet)
        return;
    QRect card = restingCardRect();
    const int slide = m_sheet->options().placement == SheetPlacement::Centre ? kCentreSlidePx : kBottomSlidePx;
    // At shown 0 the card is the full slide low, at 1 it rests.
    card.translate(0, qRound((1 - shown()) * slide));
    m_sheet->setGeometry(card);
    // The backing is inset 1 px at the sides and by the corner radius at the top and bottom, so
    // its square corners stay hidden inside the card's rounded ones.
    m_body->setGeometry(card.adjusted(1, Sheet::kCornerRadiusPx, -1, -Sheet::kCornerRadiusPx));
    // The backdrop dim and the shadow depend on the entrance value and the card's position, so the
    // layer repaints too.
    update();
}

void SheetLayer::resizeEvent(QResizeEvent*)
{
    relayout();
}

void SheetLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Clamped so the dim and the shadow stay within 0 and full strength whatever value the tween
    // reports.
    const qreal presence = std::clamp(shown(), 0.0, 1.0);
    // A stacked layer dims by 0.3 instead of 0.5.
    const qreal dim = (m_stacked ? kStackedBackdropOpacity : kBackdropOpacity) * presence;
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, static_cast<float>(dim)));
    if (!m_sheet)
        return;
    const QRect card = m_sheet->geometry().translated(0, kShadowDropPx);
    // The pixmap carries a margin of spread + 1 px around the card, so it is drawn that far up and
    // left of the card.
    const QPoint corner = card.topLeft() - QPoint(kShadowSpreadPx + 1, kShadowSpreadPx + 1);
    painter.drawPixmap(corner, shadow(card.size(), presence));
}

const QPixmap& SheetLayer::shadow(const QSize& card, qreal presence)
{
    // Adding 1 keeps qFuzzyCompare working near a presence of 0. The cached presence starts at -1,
    // which a clamped presence never equals, so the first call always draws.
    if (card == m_shadowCard && qFuzzyCompare(presence + 1, m_shadowPresence + 1))
        return m_shadow;
    m_shadowCard = card;
    m_shadowPresence = presence;
    const int margin = kShadowSpreadPx + 1;
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels and tagged with the ratio, so the outlines stay sharp
    // on high-density screens.
    m_shadow = QPixmap((QSizeF(card + QSize(2 * margin, 2 * margin)) * ratio).toSize());
    m_shadow.setDevicePixelRatio(ratio);
    m_shadow.fill(Qt::transparent);
    QPainter painter(&m_shadow);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QRectF outline(QPointF(margin, margin), QSizeF(card));
    for (int spread = 1; spread <= kShadowSpreadPx; ++spread) {
        // Falls off linearly with distance: the first outline gets 18/19 ≈ 0.95, the last 1/19 ≈
        // 0.05.
        const qreal fade = 1.0 - static_cast<qreal>(spread) / (kShadowSpreadPx + 1);
        // At full presence the first outline's alpha is 0.22 × 0.95² × 3/18 ≈ 0.033, and the outer
        // ones fade towards nothing.
        const qreal alpha = kShadowOpacity * presence * fade * fade / kShadowSpreadPx * 3;
        painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha)), 1));
        // The radius grows with the spread, so each outline stays concentric with the card's
        // corners.
        const qreal radius = Sheet::kCornerRadiusPx + spread;
        painter.drawRoundedRect(outline.adjusted(-spread, -spread, spread, spread), radius, radius);
    }
    return m_shadow;
}

void SheetLayer::mousePressEvent(QMouseEvent* event)
{
    // The backdrop swallows every click; outside the card it may close the top sheet.
    event->accept();
    if (!m_sheet || m_sheet->geometry().contains(event->position().toPoint()))
        return;
    // Only the top sheet closes, and only when its options allow a backdrop click to close it.
    if (m_sheet->isOnTop() && m_sheet->options().dismissOnBackdrop)
        m_sheet->close(SheetCloseReason::Backdrop);
}
