#pragma once

#include "app/ScenePhase.h"

#include <QObject>
#include <QPointer>

#include <functional>

class AuthenticationCoordinator;
class Clock;
class MUDConnection;
class MusicEngine;
class NotificationManager;
class SceneClock;
class WorldState;

// The root view's reactions to the player leaving and coming back. Every change of the
// scene phase reaches the scene clock. Going to the background in the game replaces the
// pending nudges with a fresh plan (outside the game it leaves them alone); becoming
// active removes only "wounds", resumes the music and checks the connection. A level-up
// or a finished tutorial step asks for permission to notify, except under
// "--uitesting".
class BackgroundNudges final : public QObject {
    Q_OBJECT
public:
    struct Parts {
        WorldState& world;
        AuthenticationCoordinator& coordinator;
        NotificationManager& notifications;
        MusicEngine& music;
        SceneClock& sceneClock;
        const Clock& clock;
        // The connection once it exists; nothing before (or under the store fixture).
        std::function<MUDConnection*()> connection;
        bool uiTesting = false;
    };

    explicit BackgroundNudges(Parts parts, QObject* parent = nullptr);

    void scenePhaseChanged(ScenePhase phase);

private:
    void askPermission();

    Parts m_parts;
};
