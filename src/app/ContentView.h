#pragma once

#include "app/GameLayout.h"
#include "app/ScenePhase.h"
#include "app/ShellRules.h"
#include "app/ShellServices.h"
#include "app/ShellViews.h"
#include "connection/MUDConnection.h"
#include "ui/signin/AuthPhaseState.h"
#include "world/CommandProcessor.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class AudioSystem;
class AuthenticationCoordinator;
class BackgroundNudges;
class DesktopNotifier;
class NotificationManager;
class AutowalkController;
class CommandProcessor;
class ConnectionState;
class InterfaceSettings;
class MUDConnection;
class QStackedWidget;
class Tween;
class WorldState;

// The root view of the one window. It owns the session's long-lived objects, created
// once: the connection state, the world model, the sign-in coordinator, autowalk, the
// interface settings and the audio; and, set once by the wiring (or a fixture), the
// connection and the command processor. The first time it is shown it runs the
// start-up: the wiring, then, once the window has drawn its first frame (which needs
// none of them), sprites, sound and music, the coordinator's start (stored credentials,
// the socket) and the zone files. A fixture gets sprites, sound and music first. It
// shows the loading screen until the connection exists, then the sign-in flow, and the
// game layout while the sign-in phase is inGame; it reacts to each change of that phase.
// The same player signed in again (after a reconnection) gets back the game layout they
// left, as they left it; another player, or one after Sign Out or Use Different Account,
// a fresh one over a world model cleared of the last character.
class ContentView final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kScreenFade {500};
    // A window never exposed (started minimised) starts its session after this anyway.
    static constexpr std::chrono::milliseconds kFirstFrameGrace {1000};

    explicit ContentView(ShellServices services, ShellViews views = ShellViews::standard(), QWidget* parent = nullptr);
    ~ContentView() override;

    // Runs once, on the first show; later calls do nothing. Its second half (sprites,
    // sound, music, the coordinator's start and the zone files) runs after the first
    // frame, or on the next turn of the event loop when the view is not on screen.
    void startUp();
    bool isInitialized() const { return m_initialized; }
    bool isSessionStarted() const { return m_sessionStarted; }

    // A fixture's way in: the connection and the processor it made (children of this
    // view). The first pair set stays for the life of the view.
    void adoptSession(MUDConnection* connection, CommandProcessor* commandProcessor);
    // Every zone file of the application into the world model, with its console line.
    void loadZones();
    // A fixture found its harness wrong: the message, and the process is to end with a
    // failure status (the application does so once the start-up returns).
    void failStartUp(const QString& message);
    const std::optional<QString>& startUpError() const { return m_startUpError; }
    // The window is closing: the audio output closes now, while every widget is whole.
    // Closing it can run a nested event loop, in which any timer of the session may fire;
    // inside the window's teardown that timer would find half of it gone. Later calls do
    // nothing; the destructor calls it first in case nobody did.
    void closeDown();

    ConnectionState& connectionState() const { return *m_connectionState; }
    WorldState& world() const { return *m_world; }
    AuthenticationCoordinator& coordinator() const { return *m_coordinator; }
    AutowalkController& autowalk() const { return *m_autowalk; }
    InterfaceSettings& interfaceSettings() const { return *m_settings; }
    AudioSystem& audio() const { return *m_audio; }
    ShellState& shellState() const { return *m_shellState; }
    NotificationManager& notifications() const { return *m_notifications; }
    // Follows the window once the start-up has run; nothing before.
    ScenePhaseWatcher* scenePhaseWatcher() const { return m_scenePhase; }
    Scheduler& scheduler() const { return *m_services.scheduler; }
    const LaunchFlags& flags() const { return *m_services.flags; }
    MUDConnection* connection() const { return m_connection; }
    CommandProcessor* commandProcessor() const { return m_commandProcessor; }

    RootScreen rootScreen() const { return m_shown; }
    QWidget* currentScreen() const;
    // The game layout while it is shown.
    GameLayout* gameLayout() const { return m_gameLayout; }
    // The game layout the player left for a new sign-in, hidden, kept for their return.
    GameLayout* keptGameLayout() const { return m_keptLayout; }
    QWidget* signInFlow() const { return m_signInFlow; }

Q_SIGNALS:
    // The window shows another screen (after the switch, before its fade ends).
    void rootScreenChanged(RootScreen screen);
    void startUpFailed(const QString& message);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wireConnection();
    void startSessionAfterFirstFrame();
    void stopWatchingFrames();
    void startSession();
    void prepareSpritesAndSound();
    void phaseChanged(const AuthPhaseState& before, const AuthPhaseState& after);
    void noteGameEntry();
    void endPlayerSession();
    void updateRootScreen();
    void keepOrDropLeftLayout(GameLayout* layout);
    void dropLayout(GameLayout* layout);
    void dropKeptLayout();
    void restoreKeptFocus();
    QWidget* screenFor(RootScreen screen);
    void fadeIn(QWidget* screen);
    void watchScenePhase();
    GameLayout* makeGameLayout();

    ShellServices m_services;
    ShellViews m_views;
    // Declared in the order they must be created; they are destroyed in reverse, so the
    // connection and the processor go before the objects they hold on to.
    std::unique_ptr<ConnectionState> m_connectionState;
    // The recovery of a reconnection that took the game screen away, for when the same
    // player is back on it: the banner ends its "Back online." when it is hidden.
    std::optional<QDateTime> m_recoveryToCarry;
    std::unique_ptr<WorldState> m_world;
    std::unique_ptr<AuthenticationCoordinator> m_coordinator;
    std::unique_ptr<AutowalkController> m_autowalk;
    std::unique_ptr<InterfaceSettings> m_settings;
    std::unique_ptr<AudioSystem> m_audio;
    std::unique_ptr<ShellState> m_shellState;
    std::unique_ptr<DesktopNotifier> m_notifier;
    std::unique_ptr<NotificationManager> m_notifications;
    std::unique_ptr<BackgroundNudges> m_nudges;
    QPointer<MUDConnection> m_connection;
    QPointer<CommandProcessor> m_commandProcessor;

    QStackedWidget* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    QPointer<QWidget> m_signInFlow;
    QPointer<QWidget> m_storeFixture;
    QPointer<GameLayout> m_gameLayout;
    // The player of the last game entered since the world model was last cleared.
    std::optional<GamePlayer> m_player;
    // The game layout that player left when a reconnection restarted the sign-in, hidden
    // in the stack with everything in it (the typed line, the log's place, open sheets),
    // and the control that had the keyboard then.
    QPointer<GameLayout> m_keptLayout;
    QPointer<QWidget> m_keptFocus;
    QPointer<ScenePhaseWatcher> m_scenePhase;
    Tween* m_fade = nullptr;
    RootScreen m_shown = RootScreen::loading;
    AuthPhaseState m_lastPhase;
    bool m_initialized = false;
    bool m_sessionStarted = false;
    QList<QPointer<QWidget>> m_firstFrameWatched;
    std::optional<QString> m_startUpError;
};
