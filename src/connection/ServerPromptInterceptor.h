#pragma once

#include "connection/AuthPhase.h"

#include <QString>

// Sees the raw text of every server message before the game does. Whether the
// message is then consumed is decided by the connection from the interceptor's
// phase before and after the call: it reaches the game only when the phase was or
// became inGame.
class ServerPromptInterceptor {
public:
    virtual ~ServerPromptInterceptor() = default;

    virtual void intercept(const QString& rawText) = 0;
    virtual AuthPhase authPhase() const = 0;
};
