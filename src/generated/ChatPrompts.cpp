/*
 * Builds the lists of question chips for the conversation sheet from fixed, translated prompts.
 * Role and quest prompts come first, followed by the three general ones; the opening list and the
 * follow-up list are cut from that order.
 */
#include "generated/ChatPrompts.h"

#include <QCoreApplication>

namespace {

constexpr int kMaxOpening = 4;
constexpr int kMaxFollowUpsBeforeBye = 3;

QString tr(const char* text)
{
    return QCoreApplication::translate("ChatPrompts", text);
}

const QList<ChatPrompt>& generalPrompts()
{
    // Built once on first use, so the texts are translated in the language active at that moment.
    static const QList<ChatPrompt> prompts {{QStringLiteral("who"), tr("Who are you?")},
        {QStringLiteral("place"), tr("What is this place?")}, {QStringLiteral("advice"), tr("Any advice for me?")}};
    return prompts;
}

const ChatPrompt& morePrompt()
{
    static const ChatPrompt prompt {QStringLiteral("more"), tr("Tell me more.")};
    return prompt;
}

const ChatPrompt& byePrompt()
{
    static const ChatPrompt prompt {QStringLiteral("bye"), tr("Goodbye.")};
    return prompt;
}

} // namespace

namespace chatprompts {

QList<ChatPrompt> rolePrompts(const QStringList& roles, bool offersQuest)
{
    QList<ChatPrompt> prompts;
    if (roles.contains(QStringLiteral("shopkeeper")))
        prompts.append({QStringLiteral("sell"), tr("What do you sell?")});
    if (roles.contains(QStringLiteral("trainer")))
        prompts.append({QStringLiteral("train"), tr("What can you teach me?")});
    if (offersQuest)
        prompts.append({QStringLiteral("work"), tr("Any work for me?")});
    prompts.append(generalPrompts());
    return prompts;
}

QList<ChatPrompt> openingPrompts(const QStringList& roles, bool offersQuest)
{
    // A shopkeeper and trainer who offers a quest gets sell, train, work, who; "place" and
    // "advice" fall past the limit of four.
    return rolePrompts(roles, offersQuest).mid(0, kMaxOpening);
}

QList<ChatPrompt> followUpPrompts(const QStringList& roles, bool offersQuest, const QSet<QString>& asked, bool offerMore)
{
    QList<ChatPrompt> prompts;
    if (offerMore)
        prompts.append(morePrompt());
    for (const ChatPrompt& prompt : rolePrompts(roles, offersQuest)) {
        // Already asked prompts are matched by their translated question text, not by their id.
        if (!asked.contains(prompt.text))
            prompts.append(prompt);
    }
    // The cut of three includes "more", and "bye" is added after it. Example: a shopkeeper with a
    // quest, "What do you sell?" asked and offerMore set, gives more, work, who, bye.
    prompts = prompts.mid(0, kMaxFollowUpsBeforeBye);
    prompts.append(byePrompt());
    return prompts;
}

} // namespace chatprompts
