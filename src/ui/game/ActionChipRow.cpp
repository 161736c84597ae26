/*
 * Builds the action chip row: a slot at the leading edge for the first Recall chip, and a scroll
 * area whose strip holds every other chip between two stretches. setSuggestions splits the list
 * and syncs each part through a KeyedRow keyed by chip identifier. apply records in m_chipFor what
 * each button stands for, so the single click handler made in makeChip reports whatever that
 * button shows now. Two EdgeFade overlays follow the scroll bar's value and range, and the event
 * filter moves them on resize and turns the wheel into sideways scrolling. fitScrollBar grows the
 * scroll area by the bar's height only while the chips overflow.
 */
#include "ui/game/ActionChipRow.h"

#include "ui/game/ActionChips.h"
#include "ui/game/CapsuleButton.h"

#include "ui/kit/KeyedRow.h"
#include "ui/kit/Theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Width of each edge fade, in pixels.
constexpr int kFadePx = 20;
// The scroll handle is the primary text colour at this opacity.
constexpr qreal kScrollHandleOpacity = 0.35;

// The scrolling chips melt into the panel at an edge beyond which more chips wait, so
// a chip cut by the edge reads as "more this way". It stays in place and paints only
// then: showing and hiding it would tell screen readers of a control that is none.
class EdgeFade final : public QWidget {
public:
    // A child of the scroll area, so it floats over the viewport rather than scrolling with the
    // chips.
    EdgeFade(QScrollArea* scroll, Qt::Edge edge)
        : QWidget(scroll)
        , m_edge(edge)
    {
        // Clicks and taps pass through the fade to the chip under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void follow(const QScrollArea& scroll)
    {
        const QScrollBar* bar = scroll.horizontalScrollBar();
        // The leading edge has more once scrolled away from the start, the trailing edge until the
        // end is reached: with range 0–120 and value 0, only the trailing fade shows.
        const bool more = m_edge == Qt::LeftEdge ? bar->value() > bar->minimum() : bar->value() < bar->maximum();
        // The trailing fade hugs the right side: a 300 px wide area puts it at x 280.
        const int x = m_edge == Qt::LeftEdge ? 0 : scroll.width() - kFadePx;
        setGeometry(x, 0, kFadePx, scroll.height());
        // A repaint is asked for only when the state flips.
        if (more != m_more) {
            m_more = more;
            update();
        }
        // Keeps the fade above the scroll area's other children, such as the viewport.
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Nothing is painted while no chips lie beyond this edge.
        if (!m_more)
            return;
        QPainter painter(this);
        // The gradient runs from the edge inwards: opaque background at the edge, clear towards
        // the chips.
        QLinearGradient fade(m_edge == Qt::LeftEdge ? QPointF(0, 0) : QPointF(width(), 0),
                             m_edge == Qt::LeftEdge ? QPointF(width(), 0) : QPointF(0, 0));
        fade.setColorAt(0, Theme::background());
        fade.setColorAt(1, Theme::withOpacity(Theme::background(), 0));
        painter.fillRect(rect(), fade);
    }

private:
    Qt::Edge m_edge;
    bool m_more = false;
};

} // namespace

ActionChipRow::ActionChipRow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("suggestion_row"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(kSpacingPx);

    m_pinnedSlot = new QWidget(this);
    auto* pinnedLayout = new QHBoxLayout(m_pinnedSlot);
    pinnedLayout->setContentsMargins(kEdgePaddingPx, 0, 0, 0);
    m_row->addWidget(m_pinnedSlot);
    // Hidden until setSuggestions finds a Recall chip.
    m_pinnedSlot->hide();
    m_pinnedRow = std::make_unique<KeyedRow>(pinnedLayout);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("suggestion_scroll"));
    m_scroll->setAccessibleName(tr("Actions"));
    // Tab moves through the chips themselves, not the area holding them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A slim bar appears under chips that overflow the row, so the mouse reaches every one.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar* sideways = m_scroll->horizontalScrollBar();
    sideways->setObjectName(QStringLiteral("suggestion_scroll_bar"));
    sideways->setAccessibleName(tr("Scroll actions"));
    // No arrow buttons (zero width), a transparent track, and side margins matching the chips'
    // edge padding.
    sideways->setStyleSheet(
        QStringLiteral("QScrollBar:horizontal { background: transparent; height: 8px; margin: 2px %1px; }"
                       "QScrollBar::handle:horizontal { background: %2; border-radius: 2px; min-width: 32px; }"
                       "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
                       "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }")
            .arg(kEdgePaddingPx)
            .arg(Theme::withOpacity(Theme::textPrimary(), kScrollHandleOpacity).name(QColor::HexArgb)));
    // Starts at the chips' height; fitScrollBar adds the bar's height while the chips overflow.
    m_scroll->setFixedHeight(CapsuleButton::kMinHeightPx);
    // The strip fills the viewport's width when the chips fit, so the two equal stretches centre
    // them.
    m_scroll->setWidgetResizable(true);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_strip = new QWidget;
    m_stripLayout = new QHBoxLayout(m_strip);
    m_stripLayout->setContentsMargins(kEdgePaddingPx, 0, kEdgePaddingPx, 0);
    m_stripLayout->setSpacing(kSpacingPx);
    // The chips sit between two stretches.
    m_stripLayout->addStretch(1);
    m_stripLayout->addStretch(1);
    m_stripRow = std::make_unique<KeyedRow>(m_stripLayout, 1);
    m_scroll->setWidget(m_strip);
    m_strip->setAutoFillBackground(false); // setWidget turned it on
    m_row->addWidget(m_scroll, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The fades are created after the viewport and strip so they start above them.
    auto* leading = new EdgeFade(m_scroll, Qt::LeftEdge);
    auto* trailing = new EdgeFade(m_scroll, Qt::RightEdge);
    const auto follow = [this, leading, trailing] {
        leading->follow(*m_scroll);
        trailing->follow(*m_scroll);
    };
    // Both a scroll and a change of range (chips added, removed or resized) move the fades.
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this, follow);
    connect(sideways, &QScrollBar::rangeChanged, this, &ActionChipRow::fitScrollBar);
    // The scroll area is watched for resizes, its viewport for the wheel.
    m_scroll->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    // Kept so the event filter can place the fades on a resize.
    m_followEdges = follow;
}

// A resize is not consumed; it only places the fades. The wheel is taken over only while there is
// something to scroll sideways, otherwise it passes on.
bool ActionChipRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll && event->type() == QEvent::Resize && m_followEdges)
        m_followEdges();
    // The wheel's usual turn moves the row sideways: there is nothing to scroll up or down.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel
        && m_scroll->horizontalScrollBar()->maximum() > 0) {
        // The horizontal bar moves by the wheel's turn; returning true keeps the viewport from
        // handling it too.
        QCoreApplication::sendEvent(m_scroll->horizontalScrollBar(), event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// With no overflow (maximum 0) the height is the chip height alone; otherwise it adds the bar's
// hinted height.
void ActionChipRow::fitScrollBar()
{
    const QScrollBar* bar = m_scroll->horizontalScrollBar();
    const int height = CapsuleButton::kMinHeightPx + (bar->maximum() > 0 ? bar->sizeHint().height() : 0);
    // Nothing changes when both height and minimum already match, so an unchanged range does not
    // trigger another layout pass.
    if (m_scroll->height() == height && m_scroll->minimumHeight() == height)
        return;
    m_scroll->setFixedHeight(height);
    // sizeHint reads the minimum height, so the layout must ask again.
    updateGeometry();
}

ActionChipRow::~ActionChipRow() = default;

// Only the first Recall chip is pinned; any later one is dropped, and the others keep their order.
// For look, $recall, north, $recall: pinned holds the first $recall, scrolling holds look and
// north.
void ActionChipRow::setSuggestions(const QList<ActionSuggestion>& suggestions)
{
    m_suggestions = suggestions;
    QList<ActionSuggestion> pinned;
    QList<ActionSuggestion> scrolling;
    for (const ActionSuggestion& chip : suggestions) {
        if (chip.command != ActionChips::kRecallCommand)
            scrolling << chip;
        else if (pinned.isEmpty())
            pinned << chip;
    }
    // Cleared before both syncs so a button taken out no longer reports, and apply refills the map
    // for every button that stays.
    m_chipFor.clear();
    const auto sync = [this](KeyedRow& row, const QList<ActionSuggestion>& chips) {
        QStringList keys;
        for (const ActionSuggestion& chip : chips)
            keys << ActionChips::identifier(chip);
        // Each returned button is paired with the chip at the same index.
        const QList<QWidget*> buttons = row.sync(keys, [this](int) { return makeChip(); });
        for (int i = 0; i < buttons.size(); ++i)
            apply(static_cast<CapsuleButton*>(buttons.at(i)), chips.at(i));
        return buttons;
    };
    const QList<QWidget*> pinnedButtons = sync(*m_pinnedRow, pinned);
    // m_pinned is a QPointer, so it becomes null if the button is destroyed.
    m_pinned = pinnedButtons.isEmpty() ? nullptr : static_cast<CapsuleButton*>(pinnedButtons.first());
    m_pinnedSlot->setVisible(m_pinned != nullptr);
    sync(*m_stripRow, scrolling);
    // The row's width hint depends on both strip and pinned slot.
    updateGeometry();
}

// The click looks up m_chipFor at the time of the click, so a button reused for a new list reports
// its current chip; a button missing from the map emits nothing.
CapsuleButton* ActionChipRow::makeChip()
{
    auto* button = new CapsuleButton(QString(), QString());
    connect(button, &QAbstractButton::clicked, this, [this, button] {
        const auto found = m_chipFor.constFind(button);
        if (found != m_chipFor.cend())
            Q_EMIT chipTapped(*found);
    });
    return button;
}

// Text, accessible name and symbol are set only when they differ, so an unchanged chip keeps its
// geometry and does not repeat its name to screen readers.
void ActionChipRow::apply(CapsuleButton* button, const ActionSuggestion& chip)
{
    m_chipFor.insert(button, chip);
    button->setObjectName(ActionChips::identifier(chip));
    if (button->text() != chip.label) {
        button->setText(chip.label);
        button->updateGeometry();
    }
    // Qt tells screen readers of every name set, changed or not.
    if (button->accessibleName() != chip.label)
        button->setAccessibleName(chip.label);
    if (button->symbol() != chip.icon)
        button->setSymbol(chip.icon);
    button->setLook(ActionChips::look(chip));
}

// Layout items are walked in order; the stretches hold no widget and fall out of the cast.
QList<CapsuleButton*> ActionChipRow::scrollingChips() const
{
    QList<CapsuleButton*> chips;
    for (int i = 0; i < m_stripLayout->count(); ++i) {
        if (auto* chip = qobject_cast<CapsuleButton*>(m_stripLayout->itemAt(i)->widget()))
            chips << chip;
    }
    return chips;
}

// Width is the strip's hint, plus the pinned slot and one gap when a Recall chip is pinned; height
// follows fitScrollBar's minimum.
QSize ActionChipRow::sizeHint() const
{
    int width = m_strip->sizeHint().width();
    if (m_pinned)
        width += m_pinnedSlot->sizeHint().width() + kSpacingPx;
    return {width, m_scroll->minimumHeight()};
}
