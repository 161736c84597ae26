#pragma once

#include "connection/SkillRecords.h"
#include "core/Clock.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class LevelUpCard;
class OverlayLayer;
class WorldState;

// Lays the level-up card over the game while the world model holds a pending level-up;
// a newer level-up replaces the card. A death ends the card (the banner takes the middle
// of the screen) and holds back a level-up that comes during the banner. A card's end clears the pending level-up only while
// it still holds that card's level-up, so a newer one is never lost. "Spend points"
// clears it too, plays the level-up sound and hands over to spend() (which sends
// "practice auto" and opens the skills).
class LevelUpPresenter final : public QObject {
    Q_OBJECT
public:
    LevelUpPresenter(WorldState* world, OverlayLayer* overlays, std::function<void()> spend,
                     Scheduler& scheduler = TimerScheduler::instance(), QObject* parent = nullptr);

    LevelUpCard* card() const { return m_card; }

private:
    void show(const std::optional<LevelUpData>& pending);
    void dismiss(const LevelUpData& shown);

    QPointer<WorldState> m_world;
    QPointer<OverlayLayer> m_overlays;
    std::function<void()> m_spend;
    Scheduler& m_scheduler;
    QPointer<LevelUpCard> m_card;
};
