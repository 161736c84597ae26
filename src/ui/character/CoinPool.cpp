/*
 * Shows a titled list of coin amounts, rebuilt wholesale from m_coins on every change. rebuild
 * deletes the rows, hairlines and placeholder bars it created earlier, which are tracked in
 * m_shown. It then lays out one of three states: placeholder bars while the coins are absent, the
 * empty label for an empty list, or one CoinRow per coin with hairlines and a summary line. The
 * summary and empty labels are created once and only moved in and out of the body layout. pulse
 * drives a Tween whose value paintEvent turns into a green tint behind everything.
 */
#include "ui/character/CoinPool.h"

#include "ui/character/BankArithmetic.h"
#include "ui/character/BankPanelModel.h"
#include "ui/character/CoinRow.h"
#include "ui/character/PanelLook.h"
#include "ui/kit/MotionCurve.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kPlaceholderCount = 2;

// A rounded bar standing in for a row while the data loads.
class PlaceholderBar final : public QWidget {
public:
    explicit PlaceholderBar(QWidget* parent)
        : QWidget(parent)
    {
        // Fixed height, while stretching across the pool's width.
        setFixedHeight(CoinPool::kPlaceholderHeightPx);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(rect()), CoinPool::kPlaceholderRadiusPx, CoinPool::kPlaceholderRadiusPx);
        // Filled in the theme's surface colour with corners of 3 px.
        painter.fillPath(bar, Theme::surface());
    }
};

} // namespace

CoinPool::CoinPool(const Texts& texts, QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_texts(texts)
    , m_scheduler(scheduler)
    , m_glow(new Tween(scheduler, this))
{
    setObjectName(texts.idPrefix);
    setAccessibleName(texts.title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kInsetPx, kInsetPx, kInsetPx, kInsetPx);
    column->setSpacing(kSpacingPx);
    // The title is created empty and then given the pool's title.
    QLabel* title = panellook::lineLabel(QString(), Theme::labelFont(), Theme::textSecondary(), this);
    title->setText(texts.title);
    column->addWidget(title);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    column->addLayout(m_body);
    // The stretch below the body keeps rows at the top when the pool is taller than its content.
    column->addStretch(1);
    m_summary = panellook::lineLabel(QString(), Theme::labelFont(), Theme::gold(), this);
    // With an idPrefix of "pool", the two labels are named "pool_summary" and "pool_empty".
    m_summary->setObjectName(texts.idPrefix + QStringLiteral("_summary"));
    m_empty = panellook::lineLabel(QString(), Theme::labelFont(), Theme::textTertiary(), this);
    m_empty->setObjectName(texts.idPrefix + QStringLiteral("_empty"));
    m_empty->setText(texts.emptyText);
    // Each tween step repaints, so the glow is redrawn as it rises and fades.
    connect(m_glow, &Tween::valueChanged, this, qOverload<>(&QWidget::update));
    // m_coins starts absent, so the first build shows the placeholders.
    rebuild();
}

void CoinPool::setCoins(const std::optional<QList<CoinAmount>>& coins)
{
    // Absent and an empty list compare unequal, so loading to empty still rebuilds. Identical
    // lists keep the existing rows.
    if (coins == m_coins)
        return;
    m_coins = coins;
    rebuild();
}

QString CoinPool::summaryText() const
{
    return m_summary->isVisibleTo(this) ? m_summary->text() : QString();
}

void CoinPool::rebuild()
{
    // Only created widgets are deleted. The summary and empty labels are reused, so they are
    // detached and hidden instead.
    for (QWidget* widget : std::as_const(m_shown))
        delete widget;
    m_shown.clear();
    m_body->removeWidget(m_summary);
    m_body->removeWidget(m_empty);
    // Labels taken out of the layout are still children of the pool and would otherwise stay
    // visible at their old place.
    m_summary->hide();
    m_empty->hide();
    if (!m_coins) {
        // Absent coins mean the data is still loading, so two placeholder bars are shown.
        for (int i = 0; i < kPlaceholderCount; ++i) {
            auto* bar = new PlaceholderBar(this);
            m_body->addWidget(bar);
            // Children added to a pool that is already visible are not shown automatically.
            bar->show();
            m_shown << bar;
        }
        // With 4 px spacing, the bars sit 8 px apart with 4 px above and below.
        m_body->setSpacing(2 * kSpacingPx);
        m_body->setContentsMargins(0, kSpacingPx, 0, kSpacingPx);
        return;
    }
    // Rows sit flush, and the hairlines between them do the separating.
    m_body->setSpacing(0);
    m_body->setContentsMargins(0, 0, 0, 0);
    if (m_coins->isEmpty()) {
        m_body->addWidget(m_empty);
        m_empty->setContentsMargins(0, kSpacingPx, 0, kSpacingPx);
        m_empty->show();
        return;
    }
    // No hairline follows a row whose denom matches the last coin's: gold, silver, copper gets
    // lines after gold and silver only.
    const QString lastDenom = m_coins->last().denom;
    for (const CoinAmount& coin : std::as_const(*m_coins)) {
        auto* row = new CoinRow(coin, m_texts.context, this);
        m_body->addWidget(row);
        row->show();
        m_shown << row;
        if (coin.denom != lastDenom) {
            QWidget* line = panellook::hairline(this);
            m_body->addWidget(line);
            line->show();
            m_shown << line;
        }
    }
    m_summary->setText(BankArithmetic::poolSummary(*m_coins));
    // "≈ 30c 4s" read aloud is symbols and letters.
    m_summary->setAccessibleName(BankArithmetic::poolSummaryAccessibilityLabel(*m_coins, m_texts.context));
    // A 4 px gap separates the summary from the last row.
    m_summary->setContentsMargins(0, kSpacingPx, 0, 0);
    m_body->addWidget(m_summary);
    m_summary->show();
}

void CoinPool::pulse()
{
    // A pending fade is cancelled, and the rise starts from the current glow, so a pulse during
    // another one continues without a jump.
    cancelTask(m_scheduler, m_fade);
    m_glow->startFromCurrent(1, MotionCurve::easeOut(BankPanelModel::kFlashRise));
    // After the hold, the fade runs to 0. The handle is cleared first, so a later cancel does not
    // refer to a finished task.
    m_fade = m_scheduler.schedule(BankPanelModel::kFlashFallDelay, this, [this] {
        m_fade = {};
        m_glow->startFromCurrent(0, MotionCurve::easeIn(BankPanelModel::kFlashFall));
    });
}

qreal CoinPool::glow() const
{
    return m_glow->value();
}

void CoinPool::paintEvent(QPaintEvent*)
{
    const qreal lit = glow();
    // At rest nothing is painted, and the rows draw over the bare background.
    if (lit <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadiusPx, kCornerRadiusPx);
    // The opacity scales with the glow: at 0.5 it is 0.22 × 0.5 = 0.11.
    painter.fillPath(shape, Theme::withOpacity(Theme::positive(), kFlashOpacity * lit));
}
