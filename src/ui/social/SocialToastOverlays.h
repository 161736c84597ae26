#pragma once

#include "core/Clock.h"
#include "ui/social/SocialToastRules.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class OverlayLayer;
class SocialToastView;
class WorldState;

// Shows at most one social toast on the game layout's overlay (whose top region it
// starts kDistanceFromTopPx below the layout's top): a befriend moment before
// a tell before a friend online, never while the game shows a toast of its own or a
// fresh failure. A toast taken away by a higher one or by the gate keeps its event
// pending and comes back later with its full time; a finished toast advances its queue.
class SocialToastOverlays final : public QObject {
    Q_OBJECT
public:
    // Receives the name of the player a tapped toast names (opens the composer).
    using WhisperAction = std::function<void(const QString& name)>;

    // Clear of the title bar and the scene's north exit.
    static constexpr int kDistanceFromTopPx = 118;

    SocialToastOverlays(OverlayLayer& overlay, WorldState& world, Scheduler& scheduler, WhisperAction onWhisper,
                        QObject* parent = nullptr);
    ~SocialToastOverlays() override;

    SocialToastView* visibleToast() const { return m_toast; }
    std::optional<socialtoast::Choice> visibleChoice() const { return m_choice; }

    // Looks at the world model again (done on every change of the pending events).
    void refresh();

private:
    void show(const socialtoast::Choice& choice);
    void takeDown();
    void scheduleGateCheck();

    QPointer<OverlayLayer> m_overlay;
    QPointer<WorldState> m_world;
    Scheduler& m_scheduler;
    WhisperAction m_onWhisper;
    QPointer<SocialToastView> m_toast;
    std::optional<socialtoast::Choice> m_choice;
    TaskHandle m_gateCheck;
};
