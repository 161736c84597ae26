#pragma once

#include "connection/GuildRecords.h"
#include "ui/social/FriendAddState.h"
#include "world/SceneFigures.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class WorldState;

// The entries of a player's action menu, in the menu's order of declaration.
enum class PCMenuItem {
    whisper,
    addFriend,
    acceptFriendRequest,
    requestPending,
    greet,
    playerInfo,
    examine,
    follow,
    assist,
    removeFromGroup,
    addToGroup,
    give,
    report,
    block,
};

// How one entry looks: label, symbol, whether it is destructive, and the prefix of its
// identifier (the player's name as received follows it).
struct PCMenuItemLook {
    QString label;
    QString symbol;
    bool destructive = false;
    QString identifierPrefix;
};

PCMenuItemLook pcMenuItemLook(PCMenuItem item);

// The word that addresses `player` in a command among everyone in the room: the name as
// received, or "N.name" when several share the name (any case) and the player is the
// Nth of them (N from 2).
QString targetToken(const ScenePC& player, const QList<ScenePC>& among);

// What the presenter does with a chosen action. Commands are finished lines; the rest
// open sheets or dialogs (whisper takes the token, examine the name as received).
struct PlayerActionCallbacks {
    std::function<void(const QString&)> onCommand;
    std::function<void(const QString&)> onExamine;
    std::function<void(const QString&)> onWhisper;
    std::function<void(const ScenePC&)> onGive;
    std::function<void(const ScenePC&)> onBlock;
    std::function<void(const ScenePC&)> onReport;
    std::function<void(const ScenePC&)> onFriend;
};

// Everything the user can do to another player in the room, decided from the inputs it
// is given and nothing else: which entries, in which sections, and what choosing one
// does. Built anew each time a menu is drawn.
//
// Usage (the room scene and the chip row):
//     PlayerActions actions = PlayerActions::fromWorld(player, world, callbacks);
//     ThemedMenu* menu = playeractionmenu::create(actions, parent);   // PlayerActionMenu.h
//     // or, without widgets: actions.sections(), actions.identifier(item), actions.choose(item)
class PlayerActions final {
public:
    PlayerActions(ScenePC player, QList<ScenePC> players, std::optional<GroupState> group, FriendAddState addState,
                  PlayerActionCallbacks callbacks);

    // From the world model as it is now; befriending re-reads the model when chosen and
    // holds it weakly, so a model gone by then sends nothing.
    static PlayerActions fromWorld(const ScenePC& player, WorldState& world, PlayerActionCallbacks callbacks);

    // Five sections, each never empty.
    static QList<QList<PCMenuItem>> sections(FriendAddState addState, bool isMember, bool isLeader);
    QList<QList<PCMenuItem>> sections() const;

    // By member id equal to the player id, never by name; empty ids never match.
    bool isGroupMember() const;
    bool isLeader() const;

    const ScenePC& player() const { return m_player; }
    FriendAddState addState() const { return m_addState; }
    QString token() const { return targetToken(m_player, m_players); }
    QString identifier(PCMenuItem item) const;
    bool isEnabled(PCMenuItem item) const { return item != PCMenuItem::requestPending; }

    // The game line an entry sends itself ("follow 2.ann"); empty for entries that
    // call back instead (whisper, befriend, examine, give, report, block).
    QString commandFor(PCMenuItem item) const;

    // Runs the entry's action; a disabled entry does nothing.
    void choose(PCMenuItem item) const;

    // Sends "friend <name>" and "friend list" when the model, read now, still offers a
    // request or an acceptance; a new request also queues the request-sent moment.
    static void befriend(const ScenePC& player, WorldState* world, const std::function<void(const QString&)>& onCommand);

private:
    void send(const QString& line) const;

    ScenePC m_player;
    QList<ScenePC> m_players;
    std::optional<GroupState> m_group;
    FriendAddState m_addState;
    PlayerActionCallbacks m_callbacks;
};
