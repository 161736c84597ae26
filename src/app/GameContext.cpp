/*
 * Sends player commands through the command processor with player origin; reading commands pass
 * true instead of false, and crafting sends each recipe command in order.
 */
#include "app/GameContext.h"

#include "ui/character/CraftingRules.h"
#include "world/CommandProcessor.h"

void GameContext::send(const QString& command) const
{
    commandProcessor.send(command, false, CommandOrigin::player);
}

void GameContext::continueReading(const QString& command) const
{
    commandProcessor.send(command, true, CommandOrigin::player);
}

void GameContext::craft(const CraftRecipe& recipe) const
{
    for (const QString& command : CraftingRules::commands(recipe))
        send(command);
}
