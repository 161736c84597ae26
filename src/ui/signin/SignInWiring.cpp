/*
 * Carries out the wiring in order, giving the connection's callbacks the coordinator as a QPointer
 * so they do nothing once it is destroyed.
 */
#include "ui/signin/SignInWiring.h"

#include "connection/MUDConnection.h"
#include "ui/signin/AuthenticationCoordinator.h"

#include <QPointer>

void connectSignIn(MUDConnection& connection, AuthenticationCoordinator& coordinator, ConnectionState& state)
{
    coordinator.setConnection(&connection);
    coordinator.setConnectionState(&state);
    coordinator.observeConnectionState();
    connection.addInterceptor(&coordinator);
    const QPointer<AuthenticationCoordinator> auth(&coordinator);
    // Once the coordinator is gone the check is false, so no keep-alive is sent.
    connection.setIsKeepAliveSafe([auth] { return auth && auth->phase().is(AuthPhase::inGame); });
    connection.setOnReconnect([auth] {
        if (auth)
            auth->handleReconnect();
    });
}
