#pragma once

#include "audio/SoundEngine.h"
#include "core/Clock.h"
#include "ui/game/FeedbackRules.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

class FeedbackToast;
class OverlayLayer;
class PlayerDeathBanner;
class QWidget;
class WorldState;

// Hosts the feedback over the game screen on its overlay layer: the achievement, quest,
// item, hunger and failure toasts at the top by their rank, and the death banner in the
// middle above them. Each shown toast stands for one event (by identity); when it leaves
// the screen (its time is up, a higher toast took the place, a newer event of its kind
// replaced it, a failure turned 4 s old, or the host went away) its done action runs
// once and acts only on that event. It plays the level-up sound for a new level-up, a new
// achievement and a completed quest, and the thud for a death (again when the respawn
// room arrives).
class FeedbackOverlays final : public QObject {
    Q_OBJECT
public:
    using PlaySound = std::function<void(SoundEngine::Effect effect)>;

    // The layer's top margin: toasts sit this far below the top of the room view.
    static constexpr int kTopInsetPx = 118;
    static constexpr std::chrono::milliseconds kLeave {250};

    FeedbackOverlays(WorldState& world, OverlayLayer& layer, Scheduler& scheduler = TimerScheduler::instance(),
                     PlaySound playSound = {}, QObject* parent = nullptr);
    ~FeedbackOverlays() override;

    // The toast (or banner) of a kind on screen now, if any.
    QWidget* shown(feedback::Kind kind) const;
    FeedbackToast* toast(feedback::Kind kind) const;
    PlayerDeathBanner* deathBanner() const;

    // Looks at the world model again (done on every change of a pending event).
    void refresh();

private:
    struct Shown {
        QPointer<QWidget> view;
        QString identity;
    };

    void refreshOnce();
    void show(feedback::Kind kind, const QString& identity);
    QWidget* makeView(feedback::Kind kind, std::function<void()> onDone);
    void retire(feedback::Kind kind);
    std::function<void()> hungerAction(const HungerWarning& warning, const std::optional<QString>& keyword) const;
    void followInventory();
    void fadeOut(QWidget* view);
    void bindSounds();
    void scheduleFailureCheck();
    void play(SoundEngine::Effect effect);

    QPointer<WorldState> m_world;
    QPointer<OverlayLayer> m_layer;
    Scheduler& m_scheduler;
    PlaySound m_playSound;
    std::map<feedback::Kind, Shown> m_shown;
    std::optional<PlayerDeathEvent> m_lastDeath;
    std::optional<QString> m_hungerKeyword;
    TaskHandle m_failureCheck;
    bool m_refreshing = false;
    bool m_again = false;
    bool m_closing = false;
};
