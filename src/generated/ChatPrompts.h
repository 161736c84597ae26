#pragma once

#include "world/ChatPrompt.h"

#include <QList>
#include <QSet>
#include <QStringList>

// The questions the conversation sheet offers as chips: by the character's roles, by
// whether it offers a quest, and by what the player has already asked.
namespace chatprompts {

// "sell" (shopkeeper), "train" (trainer), "work" (quest), then "who", "place", "advice".
QList<ChatPrompt> rolePrompts(const QStringList& roles, bool offersQuest);
// Before anything has been said: the role prompts, at most four.
QList<ChatPrompt> openingPrompts(const QStringList& roles, bool offersQuest);
// After an answer: "more" (after a real reply), unasked role prompts, at most three in
// all, then "bye".
QList<ChatPrompt> followUpPrompts(const QStringList& roles, bool offersQuest, const QSet<QString>& asked, bool offerMore);

} // namespace chatprompts
