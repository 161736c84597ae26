#pragma once

class AuthenticationCoordinator;
class ConnectionState;
class MUDConnection;

// Wires the sign-in to the game connection, in the order the application needs: the
// coordinator gets the connection (held weakly, as its transport) and the shared
// connection state and follows its status; it sees every server message first; the
// connection sends keep-alives only while the phase is inGame; a reconnection restarts
// the sign-in on the new socket. The game's own event handler (connectWorld) and
// coordinator.start() are left to the caller. Replaces earlier keep-alive and
// reconnection handlers; the coordinator is held weakly by both.
void connectSignIn(MUDConnection& connection, AuthenticationCoordinator& coordinator, ConnectionState& state);
