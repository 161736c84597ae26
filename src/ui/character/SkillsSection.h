#pragma once

#include "connection/SkillRecords.h"
#include "core/Clock.h"

#include <QWidget>

#include <functional>
#include <optional>

class SectionPages;
class SpendPointsButton;

// The character view's Skills section: the last skills frame grouped by category (best
// learned first), each entry with its percentage, a bar coloured by band, its rating and
// a mark when it can be practised; the spend call to action on top while points wait.
// No game state of its own.
class SkillsSection final : public QWidget {
    Q_OBJECT
public:
    using Send = std::function<void(const QString& command)>;

    explicit SkillsSection(Send send, QWidget* parent = nullptr, Scheduler& scheduler = TimerScheduler::instance());

    void setSkills(const std::optional<CharacterSkills>& skills);

    SectionPages* pages() const { return m_pages; }
    // The call to action on show ("skills_points_banner"), if any.
    SpendPointsButton* spendButton() const { return m_spend; }

private:
    void rebuildList();
    QWidget* entryRow(const SkillEntry& entry);

    Send m_send;
    SectionPages* m_pages = nullptr;
    SpendPointsButton* m_spend = nullptr;
    std::optional<CharacterSkills> m_skills;
    bool m_built = false;
};
