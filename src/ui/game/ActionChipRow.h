#pragma once

#include "world/ActionSuggestion.h"

#include <QWidget>

#include <functional>

class CapsuleButton;
class QHBoxLayout;
class QScrollArea;

// The row of action chips under the room: the Recall chip pinned at the leading edge,
// the other chips in a row that scrolls sideways without scroll bars. A tap reports
// the chip; the host decides what it does (ActionChips::handleTap).
class ActionChipRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 8;
    static constexpr int kEdgePaddingPx = 12;

    explicit ActionChipRow(QWidget* parent = nullptr);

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
    CapsuleButton* makeChip(const ActionSuggestion& chip);

    QList<ActionSuggestion> m_suggestions;
    QHBoxLayout* m_row = nullptr;
    QWidget* m_pinnedSlot = nullptr;
    CapsuleButton* m_pinned = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_strip = nullptr;
    QHBoxLayout* m_stripLayout = nullptr;
    bool m_built = false;
    // Places the edge fades after a scroll or resize.
    std::function<void()> m_followEdges;
};
