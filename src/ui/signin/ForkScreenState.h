#pragma once

#include "connection/ConnectionState.h"

#include <QString>

#include <optional>

// What the start screen shows for the connection as it stands: the status line above the
// choices, whether the choices can be pressed and whether Retry is offered. The world is
// unreachable exactly when the link is down with an error; a disconnection the player
// asked for (no error) is not.
struct ForkScreenState {
    enum class StatusLine { none, reconnecting, unreachable };

    StatusLine statusLine = StatusLine::none;
    QString statusText;
    bool choicesEnabled = true;
    bool showsRetry = false;

    friend bool operator==(const ForkScreenState&, const ForkScreenState&) = default;

    static ForkScreenState from(ConnectionStatus status, const std::optional<QString>& lastError);
    static bool isWorldUnreachable(ConnectionStatus status, const std::optional<QString>& lastError);
};
