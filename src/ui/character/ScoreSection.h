#pragma once

#include "connection/ScoreRecords.h"
#include "core/Clock.h"
#include "ui/character/ScoreRules.h"

#include <QWidget>

#include <functional>
#include <optional>

class SectionPages;
class SpendPointsButton;

// The character view's Score section: the last score frame as titled groups (identity,
// level, wealth, vitals, attributes, status) with bars for vitals and attributes, and
// the spend call to action on top while points wait. Read-only but for that button; no
// game state of its own.
class ScoreSection final : public QWidget {
    Q_OBJECT
public:
    using Send = std::function<void(const QString& command)>;

    explicit ScoreSection(Send send, QWidget* parent = nullptr, Scheduler& scheduler = TimerScheduler::instance());

    // The latest score frame and purse text (none: no Wealth group).
    void setContent(const std::optional<CharacterScore>& score, const std::optional<QString>& purse);

    SectionPages* pages() const { return m_pages; }
    // The call to action on show ("score_points_cta"), if any.
    SpendPointsButton* spendButton() const { return m_spend; }

private:
    void rebuildList();
    QWidget* rowWidget(const ScoreRules::Row& row);

    Send m_send;
    SectionPages* m_pages = nullptr;
    SpendPointsButton* m_spend = nullptr;
    std::optional<CharacterScore> m_score;
    std::optional<QString> m_purse;
    bool m_built = false;
};
