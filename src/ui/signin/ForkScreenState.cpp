/*
 * Turns connection status and last error into what the start screen shows. Reconnecting takes
 * priority and shows the error text as it is, or a default. A disconnect with an error disables
 * the choices and offers Retry. Anything else keeps the defaults: no line, choices on, no Retry.
 */
#include "ui/signin/ForkScreenState.h"

#include <QCoreApplication>

bool ForkScreenState::isWorldUnreachable(ConnectionStatus status, const std::optional<QString>& lastError)
{
    return status == ConnectionStatus::disconnected && lastError.has_value();
}

ForkScreenState ForkScreenState::from(ConnectionStatus status, const std::optional<QString>& lastError)
{
    ForkScreenState state;
    // Checked first, so a reconnecting state with an error never counts as unreachable.
    if (status == ConnectionStatus::reconnecting) {
        state.statusLine = StatusLine::reconnecting;
        // The connection writes its attempt count here; shown as it is.
        state.statusText = lastError ? *lastError : QCoreApplication::translate("ForkView", "Reconnecting…");
        return state;
    }
    if (isWorldUnreachable(status, lastError)) {
        state.statusLine = StatusLine::unreachable;
        state.statusText = QCoreApplication::translate("ForkView", "Can't reach the world right now.");
        state.choicesEnabled = false;
        state.showsRetry = true;
    }
    return state;
}
