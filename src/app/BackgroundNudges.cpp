/*
 * Reacts to two kinds of change. A level-up or a finished tutorial step stored in the world model
 * leads to a permission request. Each scene phase change leads to clock, notification, music and
 * connection work. Every collaborator comes through the Parts bundle, which holds references, so
 * they must outlive this object.
 */
#include "app/BackgroundNudges.h"

#include "app/NotificationManager.h"
#include "app/NudgePlan.h"
#include "audio/MusicEngine.h"
#include "connection/MUDConnection.h"
#include "core/Clock.h"
#include "core/Logging.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/SceneClock.h"
#include "world/WorldState.h"

BackgroundNudges::BackgroundNudges(Parts parts, QObject* parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    // An empty optional, which clears the stored level-up, asks for nothing.
    m_parts.world.pendingLevelUp.observeStored(this, [this](const std::optional<LevelUpData>& levelUp) {
        if (levelUp)
            askPermission();
    });
    m_parts.world.tutorialStep.observeStored(this, [this](const std::optional<TutorialStep>& step) {
        if (step && step->done)
            askPermission();
    });
}

void BackgroundNudges::askPermission()
{
    if (!m_parts.uiTesting)
        m_parts.notifications.requestAuthorizationIfNeeded();
}

void BackgroundNudges::scenePhaseChanged(ScenePhase phase)
{
    qCInfo(lcApp).noquote() << "[App] scene phase" << scenePhaseName(phase);
    // Both background and inactive count as not active for the scene clock.
    m_parts.sceneClock.setActive(phase == ScenePhase::active, m_parts.clock.now());
    switch (phase) {
    case ScenePhase::background:
        // The plan is built from the world's facts at the moment of leaving.
        if (m_parts.coordinator.phase().is(AuthPhase::inGame))
            m_parts.notifications.schedule(planNudges(NudgeFacts::of(m_parts.world)));
        break;
    case ScenePhase::active:
        m_parts.notifications.removePending(QStringLiteral("wounds"));
        m_parts.music.resume();
        // The function may be unset or may return null before the connection exists; both skip the
        // check.
        if (MUDConnection* connection = m_parts.connection ? m_parts.connection() : nullptr)
            connection->checkConnection();
        break;
    case ScenePhase::inactive:
        break;
    }
}
