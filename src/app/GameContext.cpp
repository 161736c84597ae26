#include "app/GameContext.h"

#include "world/CommandProcessor.h"

void GameContext::send(const QString& command) const
{
    commandProcessor.send(command, false, CommandOrigin::player);
}

void GameContext::continueReading(const QString& command) const
{
    commandProcessor.send(command, true, CommandOrigin::player);
}

void GameContext::craft(const QString& recipeId) const
{
    send(QStringLiteral("craft ") + recipeId);
    send(QStringLiteral("crafting"));
}
