#pragma once

#include "core/Clock.h"
#include "ui/game/OutputLogCanvas.h"

#include <QDateTime>
#include <QWidget>

#include <memory>
#include <optional>

class QScrollArea;
class QToolButton;
class QVariantAnimation;
class WorldState;

// The game screen's scrollback: the "Log" toggle row over a scrolling area of the world
// model's log, 76 px high, or 280 px while expanded. Rows are drawn from the rendered
// entry cache and follow the log by entry id, so a new line costs one rendering, not a
// rebuild; only the rows in view are laid out. While rows change height (laid out for
// the first time, or at a new width) the view stays put: on its last row when it was at
// the bottom, else on the row at its top; so too when the view itself changes height (a
// row of the panel comes or goes, the window is resized): one that showed the newest
// line keeps showing it. A new last entry is scrolled into view 50 ms
// after it arrives (never on first display). Command links only emit linkActivated; the
// host routes them. A host short of height may allow the log less: collapsed down to
// kLeastLines whole lines of its text (it scrolls), expanded down to the collapsed height.
class OutputLogView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCollapsedHeightPx = 76;
    static constexpr int kExpandedHeightPx = 280;
    static constexpr int kLeastLines = 3;
    static constexpr std::chrono::milliseconds kScrollDelay {50};
    // The glide to a new line; none under reduced motion.
    static constexpr std::chrono::milliseconds kScrollGlide {100};

    OutputLogView(WorldState& world, Scheduler& scheduler, QWidget* parent = nullptr);
    ~OutputLogView() override;

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // The most the scroll area may take, within the floor of its state.
    void setHeightAllowance(int px);
    // The scroll area's height now.
    int scrollHeight() const;
    // The least the scroll area takes collapsed: kLeastLines lines of the log's face.
    static int leastScrollHeight();
    // The least and the most the scroll area takes in its state now.
    int leastHeightNow() const;
    int mostHeightNow() const;

    OutputLogCanvas* canvas() const { return m_canvas; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QToolButton* toggle() const { return m_toggle; }
    // The scroll position, and the entry whose bottom sits at the view's bottom.
    int scrollValue() const;
    // Whether the entry's row is wholly in view.
    bool isEntryVisible(qint64 id) const;
    // Scrolls so the entry's row ends at the bottom of the view.
    void scrollToEntry(qint64 id);

Q_SIGNALS:
    void expandedChanged(bool expanded);
    void linkActivated(const QString& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Scrolls as scrollToEntry does: a glide, or a jump that lays out the rows it ends on
    // first unless a newer line's scroll follows in the same turn.
    void scrollTo(qint64 id, bool layOutFirst);
    // Puts the entry's row at the bottom of the view now.
    void land(qint64 id, bool layOutFirst);
    // One step of the glide, towards where the entry's row is now.
    void glideStep(qreal progress);
    // The scroll position that puts the entry's row at the bottom (as placed now); none
    // when it is not in the log.
    std::optional<int> bottomValueFor(qint64 id);
    void follow();
    // Brings the rows in line with the log; what the render budget leaves follows in the
    // next turns.
    void syncRows();
    // Lays out the rows in view and holds the view on its anchor.
    void settle();
    void scheduleSettle();
    void applyAnchor();
    void keepAnchor();
    void scrolled();
    void scrollByKey(int key);
    void showFocus(bool focused);
    int allowedScrollHeight() const;

    WorldState& m_world;
    Scheduler& m_scheduler;
    QToolButton* m_toggle = nullptr;
    QScrollArea* m_scroll = nullptr;
    OutputLogCanvas* m_canvas = nullptr;
    QVariantAnimation* m_glide = nullptr;
    std::optional<qint64> m_lastId;
    std::optional<OutputLogCanvas::Anchor> m_anchor;
    // The entry the glide is taking the view to.
    std::optional<qint64> m_glideTarget;
    int m_glideFrom = 0;
    // The newest line's scroll and when it is due.
    std::optional<std::pair<qint64, QDateTime>> m_newestScroll;
    bool m_expanded = false;
    int m_heightAllowance = kExpandedHeightPx;
    bool m_settling = false;
    bool m_settlePending = false;
    bool m_syncPending = false;
};
