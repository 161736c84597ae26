#pragma once

#include "connection/SocialRecords.h"
#include "ui/social/FriendAddState.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One roster action offered for a name, with the complete command that performs it.
struct FriendAction {
    QString id;
    QString label;
    QString systemImage;
    QString command;
    bool isDestructive = false;
    // Present when the action is confirmed in a dialog with this title first.
    std::optional<QString> confirmTitle;

    friend bool operator==(const FriendAction&, const FriendAction&) = default;
};

// The relationship rules every social surface shares: pure functions of the roster and
// the block list, so rows, sheets and the room's chips agree.
namespace friendrules {

// Blocked (any case) hides; else the first roster entry matching without regard to case
// decides by its exact state.
FriendAddState resolve(const QString& name, const QList<Friend>& friends, const std::optional<QStringList>& blocked);
// The actions for a name in display order; `state` is its roster entry's state, if any.
QList<FriendAction> actions(const QString& name, const std::optional<QString>& state, FriendAddState addState);
// The player-pictures key of a server race number: out of range or absent is human; the
// hyphen of the half-races becomes an underscore.
QString avatarSpriteKey(std::optional<qint64> raceIndex);
// The race word for rows and headers ("half-orc"); out of range or absent is human.
QString raceKey(std::optional<qint64> raceIndex);

// Block and report texts; commands always carry the name unchanged.
QString blockCommand(const QString& name);
QString unblockCommand(const QString& name);
// "flag <name> <reason>"; the reason is cleaned to one line first.
QString reportCommand(const QString& name, const QString& reason);

} // namespace friendrules
