#pragma once

class AuthenticationCoordinator;
class ConnectionState;
class Scheduler;
class SceneClock;

// What every sign-in screen is built over: the application's one coordinator, the shared
// connection state, and the time sources of its timers and decorations (fakes in tests).
// All of them outlive the screens.
struct SignInScreenContext {
    AuthenticationCoordinator& coordinator;
    ConnectionState& connectionState;
    Scheduler& scheduler;
    SceneClock& sceneClock;
};
