/*
 * Renders the two sign-in state types as short strings such as "confirmServerName(Ann)" or
 * "offerCreate(name: Ann)".
 */
#include "ui/signin/SignInState.h"

QString NameCheckState::description() const
{
    switch (kind) {
    case Kind::idle: return QStringLiteral("idle");
    case Kind::checking: return QStringLiteral("checking");
    case Kind::taken: return QStringLiteral("taken");
    case Kind::confirmServerName: return QStringLiteral("confirmServerName(") + serverName + QLatin1Char(')');
    }
    return {};
}

QString SignInPrompt::description() const
{
    // With only two kinds, every kind other than offerCreate prints as confirmTakeover.
    const QString caseName = kind == Kind::offerCreate ? QStringLiteral("offerCreate") : QStringLiteral("confirmTakeover");
    return caseName + QStringLiteral("(name: ") + name + QLatin1Char(')');
}
