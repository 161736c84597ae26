/*
 * Provides the text behind one-shot notices: the names of quest kinds, which also form quest
 * identities, and the translated warning for a hunger or thirst band.
 */
#include "connection/GameNotices.h"

#include <QCoreApplication>

QString QuestUpdate::kindName(Kind kind)
{
    switch (kind) {
    case Kind::started:
        return QStringLiteral("started");
    case Kind::completed:
        return QStringLiteral("completed");
    }
    // Reached only for a value outside the two enumerators; it gives an empty name.
    return {};
}

QString QuestUpdate::id() const
{
    // For example, "Rat hunt|completed".
    return name + u'|' + kindName(kind);
}

QString HungerWarning::message() const
{
    // Every warning is translated under the "HungerWarning" context.
    const auto tr = [](const char* source) { return QCoreApplication::translate("HungerWarning", source); };
    if (isFood) {
        switch (band) {
        case 1:
            return tr("You're getting hungry \u2014 health won't recover until you eat.");
        case 2:
            return tr("You're very hungry \u2014 health won't recover until you eat.");
        // Any band other than 1 or 2, including 0 or a negative one, gets the strongest message.
        default:
            return tr("You're starving \u2014 eat something to heal again.");
        }
    }
    switch (band) {
    case 1:
        return tr("You're getting thirsty \u2014 stamina won't recover until you drink.");
    case 2:
        return tr("You're very thirsty \u2014 stamina won't recover until you drink.");
    default:
        return tr("You're parched \u2014 drink something to regain your strength.");
    }
}
