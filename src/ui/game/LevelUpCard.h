#pragma once

#include "connection/SkillRecords.h"
#include "core/Clock.h"

#include <QWidget>
#include <chrono>
#include <functional>

class Tween;

// The card that congratulates the player on a new level: a star, "LEVEL UP!", the new
// level and, when there are points to spend, "Spend points" and "Later". It removes
// itself through onDone after 6.0 s (2.2 s without actions), and calls onDone at once
// when taken away earlier. It sends nothing; the host decides what both closures do.
class LevelUpCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDisplayWithActions {6000};
    static constexpr std::chrono::milliseconds kDisplayWithoutActions {2200};
    static constexpr std::chrono::milliseconds kStarDelay {120};
    static constexpr int kCornerRadiusPx = 14;
    static constexpr int kGlowPx = 16;

    LevelUpCard(const LevelUpData& data, std::function<void()> onDone, std::function<void()> onSpend,
                QWidget* parent = nullptr, Scheduler& scheduler = TimerScheduler::instance());
    ~LevelUpCard() override;

    // "3 skill + 1 ability points to spend"; negative counts count as none.
    static QString pointsText(const LevelUpData& data);
    static bool hasActions(const LevelUpData& data, bool canSpend);
    static std::chrono::milliseconds displayTime(bool hasActions);

    const LevelUpData& data() const { return m_data; }
    bool hasActions() const { return m_hasActions; }
    // The star's entrance, 0 (small and turned) to 1 (full size, upright).
    qreal starProgress() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildContent();
    void finishWait();

    LevelUpData m_data;
    std::function<void()> m_onDone;
    std::function<void()> m_onSpend;
    Scheduler& m_scheduler;
    bool m_hasActions = false;
    bool m_waitOver = false;
    TaskHandle m_wait;
    Tween* m_star = nullptr;
    QWidget* m_starView = nullptr;
};
