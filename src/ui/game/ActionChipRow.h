#pragma once

#include "world/ActionSuggestion.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CapsuleButton;
class KeyedRow;
class QHBoxLayout;
class QScrollArea;

// The row of action chips under the room: the Recall chip pinned at the leading edge,
// the other chips in a row that scrolls sideways (with a slim bar beneath only while
// they overflow; the wheel scrolls it too). A tap reports
// the chip; the host decides what it does (ActionChips::handleTap). Chips are kept by
// their identity and updated in place: a press, the focus and the scroll position
// survive a new list; only a chip that comes or goes is added or taken out.
class ActionChipRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 8;
    static constexpr int kEdgePaddingPx = 12;

    explicit ActionChipRow(QWidget* parent = nullptr);
    ~ActionChipRow() override;

    const QList<ActionSuggestion>& suggestions() const { return m_suggestions; }
    void setSuggestions(const QList<ActionSuggestion>& suggestions);

    // The pinned Recall chip, or none.
    CapsuleButton* pinnedChip() const { return m_pinned; }
    // The scrolling chips, in order.
    QList<CapsuleButton*> scrollingChips() const;
    QScrollArea* scrollArea() const { return m_scroll; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void chipTapped(const ActionSuggestion& chip);

private:
    CapsuleButton* makeChip();
    // The row grows by the scroll bar while the chips overflow and shrinks back after.
    void fitScrollBar();
    void apply(CapsuleButton* button, const ActionSuggestion& chip);

    QList<ActionSuggestion> m_suggestions;
    // What each chip on screen stands for now; a tap reports that.
    QHash<const QWidget*, ActionSuggestion> m_chipFor;
    std::unique_ptr<KeyedRow> m_pinnedRow;
    std::unique_ptr<KeyedRow> m_stripRow;
    QHBoxLayout* m_row = nullptr;
    QWidget* m_pinnedSlot = nullptr;
    QPointer<CapsuleButton> m_pinned;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_strip = nullptr;
    QHBoxLayout* m_stripLayout = nullptr;
    // Places the edge fades after a scroll or resize.
    std::function<void()> m_followEdges;
};
