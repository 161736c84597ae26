/*
 * Screens the commands and texts that the generated-content service suggests before they become
 * chips. A fixed verb set is built once. The command check rejects control characters, overlong
 * commands, unknown first words and, outside speech, articles. Other service text gets only the
 * looser length-and-line check.
 */
#include "generated/SuggestionFilter.h"

#include "core/Text.h"
#include "world/CommandText.h"

#include <QStringList>

namespace suggestionfilter {

const QSet<QString>& allowedVerbs()
{
    // The set is built on the first call, and every later call returns that same set.
    static const QSet<QString> verbs = [] {
        const QStringList list {QStringLiteral("ask"), QStringLiteral("examine"), QStringLiteral("get"),
            QStringLiteral("drop"), QStringLiteral("open"), QStringLiteral("close"), QStringLiteral("unlock"),
            QStringLiteral("lock"), QStringLiteral("eat"), QStringLiteral("drink"), QStringLiteral("quaff"),
            QStringLiteral("read"), QStringLiteral("give"), QStringLiteral("put"), QStringLiteral("buy"),
            QStringLiteral("list"), QStringLiteral("cast"), QStringLiteral("say"), QStringLiteral("whisper"),
            QStringLiteral("kill"), QStringLiteral("flee"), QStringLiteral("practice"), QStringLiteral("look")};
        return QSet<QString>(list.cbegin(), list.cend());
    }();
    return verbs;
}

bool isAllowedSuggestionCommand(QStringView command)
{
    // This runs on the untrimmed input, so a trailing line break still rejects the command.
    if (CommandText::hasControlCharacter(command))
        return false;
    const QString c = text::lowercased(text::trimmed(command));
    // The length is counted in graphemes after trimming and lowercasing, so an accented letter
    // counts once.
    if (c.isEmpty() || text::graphemeCount(c) > kMaxCommandLength)
        return false;
    const qsizetype space = c.indexOf(QLatin1Char(' '));
    // The verb is everything before the first space, so a bare "look" is its own verb.
    const QString verb = space < 0 ? c : c.left(space);
    if (!allowedVerbs().contains(verb))
        return false;
    // Speech is free text, so only the other verbs are barred from articles. For example, "Get the
    // lamp" becomes "get the lamp", holds " the " and fails, while "get lamp" passes.
    if (verb == QLatin1String("say") || verb == QLatin1String("whisper"))
        return true;
    return !c.contains(QLatin1String(" a ")) && !c.contains(QLatin1String(" the "))
        && !c.contains(QLatin1String(" an "));
}

bool isShortSingleLine(const QString& text)
{
    // There is no verb or article rule here and no trimming, so surrounding spaces count toward
    // the limit.
    return !CommandText::hasControlCharacter(text) && text::graphemeCount(text) <= kMaxCommandLength;
}

} // namespace suggestionfilter
