#pragma once

#include "connection/QuestRecords.h"
#include "core/Clock.h"

#include <QWidget>

#include <optional>

class PanelRow;
class QLabel;
class SectionPages;

// The character view's Awards section: how many achievements are unlocked, then every
// achievement of the last frame in the server's order, locked ones dimmed behind a
// lock. Read-only; no game state of its own.
class AchievementsSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kLockedOpacity = 0.65;
    static constexpr int kSymbolColumnPx = 26;

    explicit AchievementsSection(QWidget* parent = nullptr, Scheduler& scheduler = TimerScheduler::instance());

    // "3 of 12 unlocked".
    static QString countText(const CharacterAchievements& achievements);

    void setAchievements(const std::optional<CharacterAchievements>& achievements);

    SectionPages* pages() const { return m_pages; }
    QLabel* countLabel() const { return m_count; }
    // One row per achievement, in frame order.
    const QList<PanelRow*>& rows() const { return m_rows; }

private:
    QWidget* buildHeader();
    PanelRow* achievementRow(const Achievement& achievement);

    QWidget* m_header = nullptr;
    QLabel* m_count = nullptr;
    SectionPages* m_pages = nullptr;
    QList<PanelRow*> m_rows;
    std::optional<CharacterAchievements> m_achievements;
    bool m_built = false;
};
