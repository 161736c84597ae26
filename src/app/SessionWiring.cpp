#include "app/SessionWiring.h"

#include "connection/ConnectionState.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/CommandProcessor.h"
#include "world/WorldState.h"
#include "world/WorldWiring.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

SessionWiring::Wired SessionWiring::wire(const SessionParts& parts, QObject* owner)
{
    auto* connection = new MUDConnection(parts.connectionState, parts.scheduler, owner);
    CommandProcessor* processor = makeCommandProcessor(*connection, parts.world, parts.autowalk, owner);

    AuthenticationCoordinator& coordinator = parts.coordinator;
    coordinator.setConnection(connection);
    coordinator.setConnectionState(&parts.connectionState);
    coordinator.observeConnectionState();
    connection->addInterceptor(&coordinator);
    connection->setIsKeepAliveSafe(keepAliveAllowed(&coordinator));
    connectWorld(*connection, parts.world);
    connection->setOnReconnect(reconnectHandler(&coordinator));
    return {connection, processor};
}

CommandProcessor* SessionWiring::makeCommandProcessor(AuthTransport& connection, WorldState& world,
                                                      AutowalkController& autowalk, QObject* owner)
{
    auto* processor = new CommandProcessor(&connection, &world, &autowalk, owner);
    autowalk.attach(&world, processor->autowalkMoveCallback());
    return processor;
}

MUDConnection::KeepAlivePolicy SessionWiring::keepAliveAllowed(AuthenticationCoordinator* coordinator)
{
    return [auth = QPointer<AuthenticationCoordinator>(coordinator)] {
        // The phase is published on the main thread and read only there.
        Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
        return auth && auth->phase().is(AuthPhase::inGame);
    };
}

MUDConnection::ReconnectHandler SessionWiring::reconnectHandler(AuthenticationCoordinator* coordinator)
{
    return [auth = QPointer<AuthenticationCoordinator>(coordinator)] {
        if (auth)
            auth->handleReconnect();
    };
}

void SessionWiring::enterGame(WorldState& world, CommandProcessor& commandProcessor, const QString& host,
                              const QString& username)
{
    if (!username.isEmpty())
        world.attach(host, username);
    world.primeBlockList([processor = QPointer<CommandProcessor>(&commandProcessor)](const QString& line) {
        if (processor)
            processor->send(line, false, CommandOrigin::automatic);
    });
}
