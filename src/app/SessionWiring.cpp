/*
 * Builds one session's game connection and its command processor as children of `owner`, with
 * autowalk attached to the world model and moving through that processor. It then lets
 * connectSignIn and connectWorld link the connection to the sign-in coordinator and to the world
 * model. enterGame is called separately, on entering the game.
 */
#include "app/SessionWiring.h"

#include "connection/ConnectionState.h"
#include "ui/signin/SignInWiring.h"
#include "world/CommandProcessor.h"
#include "world/WorldState.h"
#include "world/WorldWiring.h"

#include <QPointer>

SessionWiring::Wired SessionWiring::wire(const SessionParts& parts, QObject* owner)
{
    // The connection comes first, because the processor and both connectors take it.
    auto* connection = new MUDConnection(parts.connectionState, parts.scheduler, owner);
    CommandProcessor* processor = makeCommandProcessor(*connection, parts.world, parts.autowalk, owner);

    connectSignIn(*connection, parts.coordinator, parts.connectionState);
    connectWorld(*connection, parts.world);
    return {connection, processor};
}

CommandProcessor* SessionWiring::makeCommandProcessor(AuthTransport& connection, WorldState& world,
                                                      AutowalkController& autowalk, QObject* owner)
{
    auto* processor = new CommandProcessor(&connection, &world, &autowalk, owner);
    // Autowalk can be attached only now, because its move callback comes from the processor.
    autowalk.attach(&world, processor->autowalkMoveCallback());
    return processor;
}

void SessionWiring::enterGame(WorldState& world, CommandProcessor& commandProcessor, const QString& host,
                              const QString& username)
{
    if (!username.isEmpty())
        world.attach(host, username);
    // The processor is held through a QPointer, so a call after it has been destroyed sends
    // nothing.
    world.primeBlockList([processor = QPointer<CommandProcessor>(&commandProcessor)](const QString& line) {
        if (processor)
            processor->send(line, false, CommandOrigin::automatic);
    });
}
