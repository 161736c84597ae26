#pragma once

#include "connection/MUDConnection.h"
#include "world/AutowalkController.h"

class AuthenticationCoordinator;
class CommandProcessor;
class ConnectionState;
class Scheduler;
class WorldState;

// The long-lived objects of a session that the wiring links. They belong to the root
// view and outlive what the wiring makes.
struct SessionParts {
    ConnectionState& connectionState;
    WorldState& world;
    AuthenticationCoordinator& coordinator;
    AutowalkController& autowalk;
    Scheduler& scheduler;
};

// Links a session once: the game connection, the command processor with autowalk's
// move callback, the sign-in (connectSignIn: the coordinator as the connection's one
// prompt interceptor, keep-alives only in the game, reconnections restarting the
// dialogue) and server events to the world model. Every closure installed on the
// connection holds what it calls weakly, so the connection keeps nothing alive and a
// dead target makes it do nothing.
// Storing the results and starting the coordinator are left to the caller, in that
// order, so the sign-in screens exist before the first phase change.
class SessionWiring final {
public:
    struct Wired {
        MUDConnection* connection = nullptr;
        CommandProcessor* commandProcessor = nullptr;
    };

    SessionWiring() = delete;

    // Steps 1 to 9 of the wiring; the new objects are children of `owner`.
    static Wired wire(const SessionParts& parts, QObject* owner);

    // The processor over the connection, the world model and autowalk (all held weakly),
    // with autowalk attached to the world model and sending its steps through it.
    static CommandProcessor* makeCommandProcessor(AuthTransport& connection, WorldState& world,
                                                  AutowalkController& autowalk, QObject* owner);

    // On entering the game: binds the character's stores unless the name is empty, then
    // sends "block list" once, as an automatic command.
    static void enterGame(WorldState& world, CommandProcessor& commandProcessor, const QString& host,
                          const QString& username);
};
