#pragma once

#include "connection/Records.h"
#include "world/SceneFigures.h"

#include <QList>
#include <QString>

// The made-up game state of the interface-automation fixtures, one function per record
// they write. Automation finds elements by these texts and numbers, so every value is
// fixed; the sample world holds the rooms, objects and sprites they name.
namespace fixturedata {

inline const QString kRoomKey = QStringLiteral("temple@oskvale");
inline const QString kDefaultRoomTitle = QStringLiteral("The Grand Temple Square of Northern Karnhold");
inline const QString kPlayerId = QStringLiteral("p-harness-you");
inline const QString kLunaId = QStringLiteral("p-harness-luna");
inline const QString kKaneId = QStringLiteral("p-harness-kane");

// A progress frame; money, food and drink bands absent unless given.
CharacterProgress progress(qint64 xp, qint64 level, qint64 intoLevel, qint64 forLevel, qint64 hp, qint64 maxHp,
                           std::optional<qint64> streak, std::optional<QString> money = std::nullopt);

// The in-game shop: Sam the bartender with one ware and one thing he buys.
RoomActions shopActions();
// The bank; `empty` (first visit) wins over `noPurse`.
BankState bank(bool empty, bool noPurse);

QList<Friend> socialFriends();
CharacterPresence presence(const QString& id, const QString& name, qint64 race);
QList<MailMessage> mails(double now);
Friend oneFriend(const QString& name, qint64 race, qint64 level, bool online, const QString& state);

GuildState guildInvite();
GuildState guild(bool leader);
// Luna and Kane as figures of the room.
QList<ScenePC> lunaAndKane();
GroupState group(bool leader);

CharacterInventory characterPanelInventory();
CharacterScore characterPanelScore();
CharacterSkills characterPanelSkills();
CharacterInventory containerInventory(bool onlyTheBag);
ContainerFrame openBag();

// A figure built as the world model builds one from room actions.
SceneNPC figure(const QString& keyword, int index, const QString& title, const QString& spriteZone);
RoomActions corpse(const QString& keyword);
RoomActions rabbitQuestGiver();

// The page of "The Thief's Handbook" the reading fixture shows: 304 characters.
QString handbookPage();

// The store fixture's merchant and the purse before and after a trade.
RoomActions storeActions(bool closed, bool truncated);
inline const QString kStorePurse = QStringLiteral("7 copper pieces and an iron piece");
inline const QString kStorePurseAfterTrade = QStringLiteral("3 copper pieces");
ActionFail handsFull();

} // namespace fixturedata
