#pragma once

#include "core/Clock.h"

#include <QAbstractButton>

class Tween;

// The roster's header button: "MEMBERS — n" in gold and a chevron that turns a quarter
// turn to point down while the roster is open, over 0.3 s (at once under reduced motion).
class GuildRosterToggle final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMinimumHeightPx = 44;
    static constexpr int kSpacingPx = 8;
    static constexpr int kChevronPx = 12;
    static constexpr qreal kFocusCornerPx = 6;
    static constexpr std::chrono::milliseconds kTurn {300};

    explicit GuildRosterToggle(Scheduler& scheduler, QWidget* parent = nullptr);

    void setCount(qsizetype count);
    bool isExpanded() const { return m_expanded; }
    // Turns the chevron to the new state; animated unless `animated` is false.
    void setExpanded(bool expanded, bool animated);
    // The chevron's turn right now, in degrees clockwise (90: pointing down).
    qreal chevronAngle() const;
    Tween* turn() const { return m_turn; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshName();

    qsizetype m_count = 0;
    bool m_expanded = true;
    Tween* m_turn = nullptr;
};
