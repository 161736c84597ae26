#pragma once

#include "ui/character/BankArithmetic.h"
#include "ui/character/CraftingRules.h"
#include "ui/character/EquipmentRules.h"
#include "ui/character/InventoryRules.h"
#include "ui/character/StoreRules.h"
#include "ui/sheets/ContainerRules.h"
#include "ui/social/FriendRules.h"
#include "ui/social/FriendsPanelRules.h"
#include "ui/social/GiveRules.h"
#include "ui/social/GroupPanelRules.h"
#include "ui/social/GuildPanelRules.h"
#include "ui/social/MailRules.h"
#include "ui/social/PartyRules.h"
#include "ui/social/PlayerActions.h"
#include "ui/social/WhisperConversation.h"
#include "world/WorldState.h"

#include <QStringList>

#include <functional>

// The lines each panel and sheet of the demo sends when every control it shows for the
// world as it is now is pressed once, worked out by the rules the panels draw and send
// by. Controls that open a composer send what the composer sends with `kSaid`; those
// that act on the world model without a line (Take, Put) are pressed on it. Each works
// on a copy of what it reads: a line sent can drop a frame at once (an inventory after
// a drop), before its answer brings the new one.
namespace democontrols {

inline const QString kSaid = QStringLiteral("Hi!");

using Send = std::function<void(const QString&)>;

// Every item's menu, top to bottom; Drop last, so the other entries act first.
inline void inventory(const WorldState& world, const Send& send)
{
    if (!world.characterInventory.get())
        return;
    const QList<InventoryItem> items = world.characterInventory.get()->items;
    const std::optional<CharacterEquipment> worn = world.characterEquipment.get();
    for (const InventoryItem& item : items) {
        for (const ItemMenuEntry& entry : InventoryRules::menu(item)) {
            if (!entry)
                continue;
            for (const QString& line : InventoryRules::commands(*entry, item, worn))
                send(line);
        }
    }
}

inline void equipment(const WorldState& world, const Send& send)
{
    if (!world.characterEquipment.get())
        return;
    const QList<EquipmentSlot> worn = world.characterEquipment.get()->equipmentSlots;
    for (const EquipmentSlot& slot : worn) {
        for (const ItemMenuEntry& entry : EquipmentRules::menu()) {
            if (entry)
                send(EquipmentRules::command(*entry, slot));
        }
    }
}

// The container sheet: Take on each thing, then Take all.
inline void containerTakes(WorldState& world)
{
    if (!world.containerSession.get())
        return;
    const QList<ContainerRules::Row> rows = ContainerRules::rows(world.containerSession.get()->frame);
    for (const ContainerRules::Row& row : rows) {
        if (row.takeable)
            world.takeFromContainer(row.item.keyword);
    }
    world.takeAllFromContainer();
}

// Its stow picker: Put on each thing carried.
inline void containerPuts(WorldState& world)
{
    if (!world.containerSession.get())
        return;
    const QString keyword = world.containerSession.get()->frame.container.keyword;
    const QList<InventoryItem> items = ContainerRules::stowableItems(world.characterInventory.get(), keyword);
    for (const InventoryItem& item : items)
        world.putInContainer(ContainerRules::stowToken(item));
}

// Buy one of every ware, sell every thing the merchant buys.
inline void store(const WorldState& world, const QString& merchant, const Send& send)
{
    const std::optional<RoomNPC> npc = StoreRules::merchant(world.roomActions.get(), merchant);
    for (const ShopItem& item : StoreRules::items(npc, StoreMode::buy))
        send(StoreRules::buyCommand(item, 1));
    for (const ShopItem& item : StoreRules::items(npc, StoreMode::sell))
        send(StoreRules::sellCommand(item));
}

inline void crafting(const WorldState& world, const Send& send)
{
    if (!world.craftState.get())
        return;
    const QList<CraftRecipe> recipes = world.craftState.get()->recipes;
    for (const CraftRecipe& recipe : recipes) {
        if (!CraftingRules::canCraft(recipe))
            continue;
        for (const QString& line : CraftingRules::commands(recipe))
            send(line);
    }
}

// One coin of each kind in, and one of each kind out.
inline void bank(const WorldState& world, const Send& send)
{
    const std::optional<BankState> state = world.bankState.get();
    for (const BankMode mode : {BankMode::deposit, BankMode::withdraw}) {
        for (const CoinAmount& coin : BankArithmetic::sourceCoins(state, mode)) {
            BankSelection selection;
            selection.mode = mode;
            selection.selectedDenom = coin.denom;
            if (const std::optional<QString> line = BankArithmetic::confirmCommand(state, selection))
                send(*line);
        }
    }
}

// Each friend row's menu (Message, Player Info, the roster action, Report, Block), the
// request buttons, and the mail an offline friend's row leads to.
inline void friends(const WorldState& world, const Send& send)
{
    const QList<Friend> roster = world.friends.get();
    const std::optional<QStringList> blocked = world.blockedPlayers.get();
    const std::optional<GuildState> guild = world.guildState.get();
    for (const Friend& entry : roster) {
        const auto menu = friendspanel::friendMenu(entry, roster, blocked, guild);
        for (const friendspanel::MenuItem& item : menu) {
            using Kind = friendspanel::MenuItem::Kind;
            switch (item.kind) {
            case Kind::message: send(*WhisperConversation::tellCommand(entry.name, kSaid)); break;
            case Kind::mail: send(*mailrules::sendCommand(entry.name, kSaid)); break;
            case Kind::playerInfo: send(friendspanel::fingerCommand(entry.name)); break;
            case Kind::guildInvite:
                for (const QString& line : friendspanel::guildInviteCommands(entry.name))
                    send(line);
                break;
            case Kind::friendAction:
                for (const QString& line : friendspanel::friendCommand(item.action->command, QString()))
                    send(line);
                break;
            case Kind::report: send(friendrules::reportCommand(entry.name, kSaid)); break;
            case Kind::block: send(friendrules::blockCommand(entry.name)); break;
            }
        }
    }
}

// Reply to every note, then delete each from the last, as its number then stands.
inline void mail(const WorldState& world, const Send& send)
{
    const QList<MailMessage> notes = world.mailbox.get();
    for (const MailMessage& note : notes)
        send(*mailrules::sendCommand(note.from, kSaid));
    for (qsizetype number = notes.size(); number >= 1; --number)
        send(mailrules::deleteCommand(number));
}

// Everything the player action menu on `player` does that reaches the server: the
// composer, the give sheet (the first thing carried), the report and the block.
inline void playerMenu(WorldState& world, const ScenePC& player, const Send& send)
{
    PlayerActionCallbacks callbacks;
    callbacks.onCommand = send;
    callbacks.onWhisper = [&send](const QString& token) { send(*WhisperConversation::tellCommand(token, kSaid)); };
    callbacks.onGive = [&world, &send](const ScenePC& pc) {
        const QList<InventoryItem> items = giverules::giveableItems(world.characterInventory.get());
        if (!items.isEmpty())
            send(giverules::giveCommand(items.first(), targetToken(pc, world.otherPlayers.get())));
    };
    callbacks.onReport = [&send](const ScenePC& pc) { send(friendrules::reportCommand(pc.name, kSaid)); };
    callbacks.onBlock = [&send](const ScenePC& pc) { send(friendrules::blockCommand(pc.name)); };
    callbacks.onExamine = [&world](const QString& name) { world.openExamine(name); };
    const PlayerActions actions = PlayerActions::fromWorld(player, world, callbacks);
    for (const QList<PCMenuItem>& section : actions.sections()) {
        for (const PCMenuItem item : section)
            actions.choose(item);
    }
}

// The party bar's and the group panel's member menus, the group chat's quick phrases and
// typed line, and leaving.
inline void group(const WorldState& world, const Send& send)
{
    if (!world.groupState.get())
        return;
    const GroupState group = *world.groupState.get();
    for (const GroupMember& member : group.members) {
        const bool barMenu = partyrules::memberLook(member, group).hasMenu;
        for (const partyrules::MenuEntry& entry : barMenu ? partyrules::memberMenu(member, group)
                                                          : QList<partyrules::MenuEntry>()) {
            if (entry.item == partyrules::MenuItem::whisper)
                send(*WhisperConversation::tellCommand(member.name, kSaid));
            else
                send(partyrules::memberCommand(entry.item, member));
        }
        for (const grouppanel::MenuItem& item : grouppanel::memberMenu(member, group))
            send(item.command);
    }
    for (const QString& phrase : {QStringLiteral("On my way!"), QStringLiteral("Wait here"),
                                  QStringLiteral("Need healing!"), QStringLiteral("Ready?"), kSaid})
        send(*grouppanel::groupTellCommand(phrase));
    if (grouppanel::actionsMenuItem(group).kind == grouppanel::MenuItem::Kind::leave)
        send(grouppanel::leaveCommand());
    else
        for (const QString& line : grouppanel::disbandCommands(group))
            send(line);
}

// The chat line, each other member's menu, then the actions menu.
inline void guild(const WorldState& world, const Send& send)
{
    const std::optional<GuildState> guild = world.guildState.get();
    if (!guild)
        return;
    send(*guildpanel::chatCommand(kSaid));
    for (const GuildMember& member : guild->members) {
        for (const guildpanel::MenuItem& item : guildpanel::memberActions(member, guild, world.socialIdentity.get())) {
            using Kind = guildpanel::MenuItem::Kind;
            switch (item.kind) {
            case Kind::whisper: send(*WhisperConversation::tellCommand(member.name, kSaid)); break;
            case Kind::playerInfo: send(guildpanel::fingerCommand(member.name)); break;
            case Kind::report: send(friendrules::reportCommand(member.name, kSaid)); break;
            case Kind::block: send(friendrules::blockCommand(member.name)); break;
            case Kind::promote:
                for (const QString& line : guildpanel::thenRefresh(QStringLiteral("guild promote ") + member.name))
                    send(line);
                break;
            case Kind::demote:
                for (const QString& line : guildpanel::thenRefresh(QStringLiteral("guild demote ") + member.name))
                    send(line);
                break;
            case Kind::kick:
                for (const QString& line : guildpanel::thenRefresh(QStringLiteral("guild kick ") + member.name))
                    send(line);
                break;
            default: break;
            }
        }
    }
    for (const guildpanel::MenuItem& item : guildpanel::actionsMenu(guild)) {
        if (item.kind == guildpanel::MenuItem::Kind::leave)
            for (const QString& line : guildpanel::thenRefresh(QStringLiteral("guild leave")))
                send(line);
    }
}

// The blocked players' sheet: Unblock on every row.
inline void blocked(const WorldState& world, const Send& send)
{
    const QStringList names = world.blockedPlayers.get().value_or(QStringList());
    for (const QString& name : names)
        send(friendrules::unblockCommand(name));
}

} // namespace democontrols
