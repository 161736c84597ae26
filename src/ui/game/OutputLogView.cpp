#include "ui/game/OutputLogView.h"

#include "core/UpdateBatch.h"
#include "ui/game/LowerPanelSizing.h"
#include "ui/game/OutputLogCanvas.h"
#include "ui/kit/AccessibleChangeFilter.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/ScrollBarStyle.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "world/WorldState.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// A screen reader hears where the glide ends, not each of its steps.
static_assert(OutputLogView::kScrollGlide < AccessibleChangeFilter::kValueSettle);

namespace {

constexpr int kToggleInsetXPx = 10;
constexpr int kToggleInsetYPx = 3;

QFont toggleFont()
{
    QFont font = Theme::monoFont();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

OutputLogView::OutputLogView(WorldState& world, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_world(world)
    , m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("output_log"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("log_toggle"));
    m_toggle->setText(tr("Log"));
    m_toggle->setFont(toggleFont());
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_toggle->setIconSize(QSize(10, 10));
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: %3px %4px;"
                                           " text-align: left; background: transparent; }"
                                           "QToolButton:hover { color: %2; }")
                                .arg(Theme::withOpacity(Qt::white, 0.4).name(QColor::HexArgb),
                                     Theme::withOpacity(Qt::white, 0.7).name(QColor::HexArgb))
                                .arg(kToggleInsetYPx)
                                .arg(kToggleInsetXPx));
    // One line of its face between the insets, whatever the face.
    m_toggle->setFixedHeight(2 * kToggleInsetYPx + QFontMetrics(toggleFont()).height());
    column->addWidget(m_toggle);
    connect(m_toggle, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("output_log_scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->verticalScrollBar()->setObjectName(QStringLiteral("output_log_scroll_bar"));
    m_scroll->verticalScrollBar()->setAccessibleName(tr("Scroll the log"));
    scrollbarstyle::apply(m_scroll->verticalScrollBar());
    m_canvas = new OutputLogCanvas;
    m_scroll->setWidget(m_canvas);
    m_scroll->viewport()->installEventFilter(this);
    column->addWidget(m_scroll);
    connect(m_canvas, &OutputLogCanvas::linkActivated, this, &OutputLogView::linkActivated);
    connect(m_canvas, &OutputLogCanvas::linkFocusMoved, this, [this](const QRect& rect) {
        if (rect.isValid())
            m_scroll->ensureVisible(rect.center().x(), rect.center().y(), 0, rect.height());
    });
    connect(m_canvas, &OutputLogCanvas::rowsNeedLayout, this, &OutputLogView::scheduleSettle);
    // At once: a paint at the new width before it would lay out rows at estimated places,
    // and the rows the view is then put back on a second time.
    connect(m_canvas, &OutputLogCanvas::widthChanged, this, [this] {
        if (m_settling)
            scheduleSettle();
        else
            settle();
    });
    connect(m_canvas, &OutputLogCanvas::scrollKeyPressed, this, &OutputLogView::scrollByKey);
    connect(m_canvas, &OutputLogCanvas::focusChanged, this, &OutputLogView::showFocus);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &OutputLogView::scrolled);
    showFocus(false);

    // The glide runs from where the view was to where its entry is at each step: rows
    // laid out on the way, or leaving at the cap, move the entry under it.
    m_glide = new QVariantAnimation(this);
    m_glide->setDuration(static_cast<int>(kScrollGlide.count()));
    m_glide->setEasingCurve(QEasingCurve::OutCubic);
    m_glide->setStartValue(0.0);
    m_glide->setEndValue(1.0);
    connect(m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { glideStep(value.toReal()); });
    connect(m_glide, &QVariantAnimation::finished, this, [this] {
        if (const std::optional<qint64> id = std::exchange(m_glideTarget, std::nullopt))
            land(*id, true);
    });

    setExpanded(false);
    // Rows are laid out once the log is on screen with its width.
    syncRows();
    settle();
    if (!world.outputLog->isEmpty())
        m_lastId = world.outputLog->last().id;
    // A burst of lines is laid out and scrolled to once, at its end.
    world.outputLog.observeStored(this, [this](const QList<OutputEntry>&) {
        UpdateBatch::request(this, 0, [this] { follow(); });
    });
}

OutputLogView::~OutputLogView() = default;

void OutputLogView::setExpanded(bool expanded)
{
    const bool changed = expanded != m_expanded;
    m_expanded = expanded;
    m_scroll->setFixedHeight(allowedScrollHeight());
    // The new height applies now, and with it the view keeps its newest line or its top
    // (eventFilter).
    for (QWidget* widget = m_scroll; widget; widget = widget->parentWidget())
        if (widget->layout())
            widget->layout()->activate();
    keepAnchor();
    m_toggle->setIcon(SymbolIcon::icon(expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up"),
                                       Theme::withOpacity(Qt::white, 0.4)));
    m_toggle->setAccessibleName(expanded ? tr("Log, collapse") : tr("Log, expand"));
    m_toggle->setToolTip(expanded ? tr("Shrink the log") : tr("Enlarge the log"));
    if (changed)
        Q_EMIT expandedChanged(expanded);
}

void OutputLogView::setHeightAllowance(int px)
{
    m_heightAllowance = px;
    const int height = allowedScrollHeight();
    if (height == m_scroll->height() && height == m_scroll->minimumHeight())
        return;
    m_scroll->setFixedHeight(height);
}

int OutputLogView::scrollHeight() const
{
    return m_scroll->minimumHeight();
}

int OutputLogView::allowedScrollHeight() const
{
    return std::clamp(m_heightAllowance, leastHeightNow(), mostHeightNow());
}

int OutputLogView::leastHeightNow() const
{
    // Expanded, the log stays taller than collapsed at its fullest.
    return m_expanded ? kCollapsedHeightPx : leastScrollHeight();
}

int OutputLogView::mostHeightNow() const
{
    return std::max(leastHeightNow(), m_expanded ? kExpandedHeightPx : kCollapsedHeightPx);
}

bool OutputLogView::eventFilter(QObject* watched, QEvent* event)
{
    // The view changed height: the scroll bar's range follows only after this, so the
    // position is put right here, before anything is drawn.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        const int before = resize->oldSize().height();
        const int after = resize->size().height();
        if (before >= 0 && before != after && !m_settling) {
            QScrollBar* bar = m_scroll->verticalScrollBar();
            const QList<OutputEntry>& log = m_world.outputLog;
            const QRect newest = log.isEmpty() ? QRect() : m_canvas->rowRect(log.last().id);
            const int newestEnd = newest.isEmpty() ? m_canvas->height() : newest.bottom() + 1;
            const int value =
                lowerpanel::scrollAfterHeightChange(bar->value(), m_canvas->height(), newestEnd, before, after);
            bar->setRange(0, std::max(0, m_canvas->height() - after));
            bar->setValue(value);
            keepAnchor();
        }
    }
    return QWidget::eventFilter(watched, event);
}

int OutputLogView::leastScrollHeight()
{
    return OutputLogCanvas::heightForLines(kLeastLines);
}

void OutputLogView::syncRows()
{
    m_canvas->sync(m_world.outputLog);
    if (!m_canvas->isBehind(m_world.outputLog) || m_syncPending)
        return;
    m_syncPending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_syncPending = false;
        syncRows();
        settle();
    }, Qt::QueuedConnection);
}

void OutputLogView::follow()
{
    const QList<OutputEntry>& log = m_world.outputLog;
    syncRows();
    settle();
    const std::optional<qint64> last = log.isEmpty() ? std::nullopt : std::optional<qint64>(log.last().id);
    if (last == m_lastId)
        return;
    m_lastId = last;
    if (!last)
        return;
    // Scrolls to the entry seen now, even when newer ones arrive before it runs.
    const qint64 id = *last;
    m_newestScroll = {id, m_scheduler.clock().now().addMSecs(kScrollDelay.count())};
    m_scheduler.schedule(kScrollDelay, this, [this, id] {
        // When a newer line's scroll is due as well, it runs straight after this one and
        // nothing is drawn in between: laying out the rows this one ends on (a long row
        // can take milliseconds) would only hold up the window.
        const bool overtaken = m_newestScroll && m_newestScroll->first != id
            && m_newestScroll->second <= m_scheduler.clock().now();
        scrollTo(id, !overtaken);
    });
}

int OutputLogView::scrollValue() const
{
    return m_scroll->verticalScrollBar()->value();
}

void OutputLogView::scrollToEntry(qint64 id)
{
    scrollTo(id, true);
}

void OutputLogView::scrollTo(qint64 id, bool layOutFirst)
{
    // A line that came while a large scrollback is still being rendered: the rest is
    // rendered now.
    if (m_canvas->rowRect(id).isEmpty() && m_canvas->isBehind(m_world.outputLog)) {
        m_canvas->sync(m_world.outputLog, -1);
        settle();
    }
    const std::optional<int> estimate = bottomValueFor(id);
    if (!estimate)
        return;
    m_glide->stop();
    m_glideTarget.reset();
    // A glide lays out the rows it passes and those it ends on as they come into view, a
    // frame at a time, and follows them; a jump lays out the rows it ends on first.
    if (!MotionPreference::reduced() && isVisible() && scrollValue() != *estimate) {
        m_glideTarget = id;
        m_glideFrom = scrollValue();
        m_glide->start();
        return;
    }
    land(id, layOutFirst);
}

std::optional<int> OutputLogView::bottomValueFor(qint64 id)
{
    const QRect row = m_canvas->rowRect(id);
    if (row.isEmpty())
        return std::nullopt;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const int viewHeight = m_scroll->viewport()->height();
    bar->setRange(0, std::max(0, m_canvas->height() - viewHeight));
    return std::clamp(row.bottom() + OutputLogCanvas::kInsetY + 1 - viewHeight, bar->minimum(), bar->maximum());
}

void OutputLogView::glideStep(qreal progress)
{
    if (!m_glideTarget)
        return;
    const std::optional<int> target = bottomValueFor(*m_glideTarget);
    if (!target) {
        // Its row left the log: a newer line's scroll takes over.
        m_glide->stop();
        m_glideTarget.reset();
        return;
    }
    m_scroll->verticalScrollBar()->setValue(m_glideFrom + static_cast<int>(std::lround((*target - m_glideFrom) * progress)));
}

void OutputLogView::land(qint64 id, bool layOutFirst)
{
    const QRect estimate = m_canvas->rowRect(id);
    if (estimate.isEmpty())
        return;
    // The rows the scroll ends on are laid out first, so that it ends where they are.
    const int viewHeight = m_scroll->viewport()->height();
    if (layOutFirst && m_canvas->isVisible()) {
        m_settling = true;
        if (m_canvas->layOutRows(estimate.bottom() + 1 - viewHeight, estimate.bottom() + 1))
            applyAnchor();
        m_settling = false;
    }
    if (const std::optional<int> target = bottomValueFor(id))
        m_scroll->verticalScrollBar()->setValue(*target);
    keepAnchor();
}

bool OutputLogView::isEntryVisible(qint64 id) const
{
    const QRect row = m_canvas->rowRect(id);
    if (row.isEmpty())
        return false;
    const QRect view(0, scrollValue(), m_canvas->width(), m_scroll->viewport()->height());
    return view.contains(row);
}

void OutputLogView::scheduleSettle()
{
    if (m_settling || m_settlePending)
        return;
    m_settlePending = true;
    QMetaObject::invokeMethod(this, &OutputLogView::settle, Qt::QueuedConnection);
}

void OutputLogView::settle()
{
    if (m_settling)
        return;
    m_settling = true;
    m_settlePending = false;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const int viewHeight = m_scroll->viewport()->height();
    // Laying out rows moves the ones below, and holding the anchor may bring others into
    // view: a few rounds settle it, as estimates are close.
    constexpr int kRounds = 4;
    applyAnchor();
    for (int round = 0; round < kRounds && m_canvas->isVisible(); ++round) {
        if (!m_canvas->layOutRows(bar->value(), bar->value() + viewHeight))
            break;
        applyAnchor();
    }
    m_canvas->keepLayoutsNear(bar->value(), bar->value() + viewHeight, m_glideTarget);
    m_settling = false;
    keepAnchor();
}

void OutputLogView::applyAnchor()
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const int viewHeight = m_scroll->viewport()->height();
    bar->setRange(0, std::max(0, m_canvas->height() - viewHeight));
    if (!m_anchor)
        return;
    if (const std::optional<int> value = m_canvas->scrollValueFor(*m_anchor, viewHeight))
        bar->setValue(std::clamp(*value, bar->minimum(), bar->maximum()));
}

void OutputLogView::keepAnchor()
{
    // A log not on screen has no view to hold; it keeps the one it had.
    if (m_settling || !m_canvas->isVisible())
        return;
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    const int viewHeight = m_scroll->viewport()->height();
    // A view that shows the newest line's end follows it, whatever its rows do next (the
    // scroll to a new line leaves the bottom inset below the view); any other keeps its top.
    const QList<OutputEntry>& log = m_world.outputLog;
    const QRect newest = log.isEmpty() ? QRect() : m_canvas->rowRect(log.last().id);
    const bool following = bar->value() >= bar->maximum() || (!newest.isEmpty() && newest.bottom() < bar->value() + viewHeight);
    m_anchor = m_canvas->anchorAt(bar->value(), viewHeight, following);
}

void OutputLogView::scrolled()
{
    // A move to the end while rows wait to be put right is most likely the range cut
    // short under the view, not the player's: the anchor holds.
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    if (m_settling || (m_settlePending && bar->value() >= bar->maximum()))
        return;
    keepAnchor();
    scheduleSettle();
}

void OutputLogView::scrollByKey(int key)
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    m_glide->stop();
    m_glideTarget.reset();
    switch (key) {
    case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_Home: bar->setValue(bar->minimum()); break;
    case Qt::Key_End: bar->setValue(bar->maximum()); break;
    default: break;
    }
    keepAnchor();
}

void OutputLogView::showFocus(bool focused)
{
    // A ring around the log while it has the keyboard; the border is always there, so
    // the rows do not move when it lights up.
    const QColor ring = focused ? Theme::gold() : QColor(Qt::transparent);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: 1px solid %1;"
                                           " border-radius: 3px; }"
                                           "QScrollArea > QWidget > QWidget { background: transparent; }")
                                .arg(ring.name(QColor::HexArgb)));
}
