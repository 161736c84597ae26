#pragma once

#include "connection/GuildRecords.h"
#include "connection/SocialRecords.h"
#include "ui/social/FriendRules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The friends panel's decisions without widgets: which body and blocks show, how rows
// read, which menu items a row offers and what each control sends.
namespace friendspanel {

// The panel's body, first case that applies.
enum class Body {
    emptyPage,            // nothing at all: the centred empty state
    emptyWithRecentlyMet, // compact empty state over Recently Met
    list,                 // the main list
};

enum class Block { messages, emptyState, requests, online, offline, sent, recentlyMet };

struct Rosters {
    QList<Friend> incoming;
    QList<Friend> outgoing;
    QList<Friend> online;  // accepted, in name order
    QList<Friend> offline; // accepted, in name order
};

// What the panel reads from the world model for one redraw.
struct PanelInput {
    QList<Friend> friends;
    bool hasThreads = false;       // any tell thread, empty ones included
    bool hasConversations = false; // any thread holding a message
    bool hasRecentlyMet = false;
    bool addFocused = false;
};

Body body(const PanelInput& input);
// The main list's blocks in order (only meaningful for Body::list).
QList<Block> mainListBlocks(const PanelInput& input);
// Splits the roster by state; online and offline sorted by name, case-sensitive, stable.
Rosters rosters(const QList<Friend>& friends);
// Case-sensitive ascending order of canonically normalised names.
bool nameLess(const QString& left, const QString& right);

// "Elf • Level 12", "Level 5", "Online", "wants to be your friend", …
QString statusLine(const Friend& entry);
// A section title as its header shows it: upper case ("ONLINE — 3").
QString sectionHeader(const QString& title);
QString onlineTitle(qsizetype count);
QString offlineTitle(qsizetype count);
QString rowAccessibleName(const Friend& entry);
QString threadAccessibleName(const QString& displayName, qint64 unread);
// The avatar's race: the entry's race when present and not negative.
std::optional<qint64> avatarRace(const Friend& entry);

// A roster change followed by the roster request that redraws the rows.
QStringList friendCommand(const QString& prefix, const QString& name);
QString fingerCommand(const QString& name);
QStringList guildInviteCommands(const QString& name);
// The befriend control always sends "friend <name>", also when accepting.
QStringList befriendCommands(const QString& name);
// The add bar's typed name: the first word, case kept; empty when none.
QString typedFriendName(const QString& field);

// One item of a friend row's menu.
struct MenuItem {
    enum class Kind { message, mail, playerInfo, guildInvite, friendAction, report, block };
    Kind kind;
    QString label;
    QString systemImage;
    QString identifier; // empty where the item has none
    bool isDestructive = false;
    bool dividerBefore = false;
    std::optional<FriendAction> action; // friendAction items only
};

bool offersGuildInvite(const Friend& entry, const std::optional<GuildState>& guild);
QList<MenuItem> friendMenu(const Friend& entry, const QList<Friend>& friends, const std::optional<QStringList>& blocked,
                           const std::optional<GuildState>& guild);

} // namespace friendspanel
