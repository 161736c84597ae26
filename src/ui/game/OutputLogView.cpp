#include "ui/game/OutputLogView.h"

#include "core/UpdateBatch.h"
#include "ui/game/OutputLogCanvas.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/ScrollBarStyle.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "world/WorldState.h"

#include <QScrollArea>
#include <QVariantAnimation>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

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
    m_toggle->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: 3px 10px;"
                                           " text-align: left; background: transparent; }"
                                           "QToolButton:hover { color: %2; }")
                                .arg(Theme::withOpacity(Qt::white, 0.4).name(QColor::HexArgb),
                                     Theme::withOpacity(Qt::white, 0.7).name(QColor::HexArgb)));
    column->addWidget(m_toggle);
    connect(m_toggle, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("output_log_scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_scroll->verticalScrollBar()->setObjectName(QStringLiteral("output_log_scroll_bar"));
    m_scroll->verticalScrollBar()->setAccessibleName(tr("Scroll the log"));
    scrollbarstyle::apply(m_scroll->verticalScrollBar());
    m_canvas = new OutputLogCanvas;
    m_scroll->setWidget(m_canvas);
    column->addWidget(m_scroll);
    connect(m_canvas, &OutputLogCanvas::linkActivated, this, &OutputLogView::linkActivated);
    connect(m_canvas, &OutputLogCanvas::linkFocusMoved, this, [this](const QRect& rect) {
        if (rect.isValid())
            m_scroll->ensureVisible(rect.center().x(), rect.center().y(), 0, rect.height());
    });

    m_glide = new QVariantAnimation(this);
    m_glide->setDuration(static_cast<int>(kScrollGlide.count()));
    m_glide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_glide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_scroll->verticalScrollBar()->setValue(value.toInt()); });

    setExpanded(false);
    m_canvas->sync(world.outputLog);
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
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const int top = bar->value();
    const bool atNewest = bar->maximum() > 0 && top >= bar->maximum();
    m_scroll->setFixedHeight(expanded ? kExpandedHeightPx : kCollapsedHeightPx);
    // The new height applies now, so the position can be kept: the newest line stays in
    // view when it was, any other place keeps its top.
    for (QWidget* widget = m_scroll; widget; widget = widget->parentWidget())
        if (widget->layout())
            widget->layout()->activate();
    bar->setValue(atNewest ? bar->maximum() : top);
    m_toggle->setIcon(SymbolIcon::icon(expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up"),
                                       Theme::withOpacity(Qt::white, 0.4)));
    m_toggle->setAccessibleName(expanded ? tr("Log, collapse") : tr("Log, expand"));
    m_toggle->setToolTip(expanded ? tr("Shrink the log") : tr("Enlarge the log"));
    if (changed)
        Q_EMIT expandedChanged(expanded);
}

void OutputLogView::follow()
{
    const QList<OutputEntry>& log = m_world.outputLog;
    m_canvas->sync(log);
    const std::optional<qint64> last = log.isEmpty() ? std::nullopt : std::optional<qint64>(log.last().id);
    if (last == m_lastId)
        return;
    m_lastId = last;
    if (!last)
        return;
    // Scrolls to the entry seen now, even when newer ones arrive before it runs.
    const qint64 id = *last;
    m_scheduler.schedule(kScrollDelay, this, [this, id] { scrollToEntry(id); });
}

int OutputLogView::scrollValue() const
{
    return m_scroll->verticalScrollBar()->value();
}

void OutputLogView::scrollToEntry(qint64 id)
{
    const QRect row = m_canvas->rowRect(id);
    if (row.isEmpty())
        return;
    m_scroll->widget()->adjustSize();
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bar->setRange(0, std::max(0, m_canvas->height() - m_scroll->viewport()->height()));
    const int bottomAnchored = row.bottom() + OutputLogCanvas::kInsetY + 1 - m_scroll->viewport()->height();
    const int target = std::clamp(bottomAnchored, bar->minimum(), bar->maximum());
    m_glide->stop();
    if (MotionPreference::reduced() || !isVisible() || bar->value() == target) {
        bar->setValue(target);
        return;
    }
    m_glide->setStartValue(bar->value());
    m_glide->setEndValue(target);
    m_glide->start();
}

bool OutputLogView::isEntryVisible(qint64 id) const
{
    const QRect row = m_canvas->rowRect(id);
    if (row.isEmpty())
        return false;
    const QRect view(0, scrollValue(), m_canvas->width(), m_scroll->viewport()->height());
    return view.contains(row);
}
