/*
 * Turns one property of the world model into one line of text, so tests can compare it with a
 * table of expected values. Each function reads its property through the model's getter and only
 * reads the world, so they can be called in any order. An absent optional property gives "-",
 * while an empty list gives an empty string. The opt and yes helpers write absent optional fields
 * as "-" and flags as "true" or "false", so every field keeps its place in a row.
 */
#pragma once

#include "world/WorldState.h"

#include <QStringList>

// One property of the world model as one line of text, for tables of expected values.
namespace digest {

// Only absence gives "-": a present zero reads "0", so a table can tell the two apart.
inline QString opt(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QStringLiteral("-");
}

// A present value passes through unchanged.
inline QString opt(const std::optional<QString>& value)
{
    return value ? *value : QStringLiteral("-");
}

inline QString yes(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

inline QString progress(const WorldState& world)
{
    const std::optional<CharacterProgress>& p = world.characterProgress.get();
    if (!p)
        return QStringLiteral("-");
    // Each chained arg fills the lowest-numbered placeholder still left, so the calls must follow
    // the order %1 to %10. The last call fills %7 to %10 at once from the four optional fields,
    // e.g. "... streak 3 money - food - drink -".
    return QStringLiteral("xp %1 level %2 %3/%4 hp %5/%6 streak %7 money %8 food %9 drink %10")
        .arg(p->xp).arg(p->level).arg(p->xpIntoLevel).arg(p->xpForLevel).arg(p->hp).arg(p->maxHp)
        .arg(opt(p->streak), opt(p->money), opt(p->foodband), opt(p->drinkband));
}

// The roster is a plain list, not an optional, so an empty roster gives an empty string rather
// than "-".
inline QString friends(const WorldState& world)
{
    QStringList rows;
    for (const Friend& f : world.friends.get())
        rows << QStringLiteral("%1 %2 %3 %4 %5").arg(f.name, opt(f.race), opt(f.level),
                                                     f.online ? QStringLiteral("on") : QStringLiteral("off"), f.state);
    return rows.join(QStringLiteral("; "));
}

inline QString players(const WorldState& world)
{
    QStringList rows;
    // " sprite" is added only when the player has sprite info; otherwise the row is just the id
    // and the name.
    for (const ScenePC& pc : world.otherPlayers.get())
        rows << pc.playerId + QLatin1Char(' ') + pc.name + (pc.spriteInfo ? QStringLiteral(" sprite") : QString());
    return rows.join(QStringLiteral("; "));
}

inline QString guild(const WorldState& world)
{
    const std::optional<GuildState>& g = world.guildState.get();
    if (!g)
        return QStringLiteral("-");
    QStringList members;
    for (const GuildMember& m : g->members)
        members << QStringLiteral("%1 %2 %3").arg(m.name, m.rank, m.online ? QStringLiteral("on") : QStringLiteral("off"));
    // A pending list that is present is comma-joined, so an empty one gives nothing after
    // "pending", while an absent one gives "-".
    return QStringLiteral("name '%1' rank %2 invite %3 pending %4 members %5")
        .arg(g->name, opt(g->rank), opt(g->invite), g->pending ? g->pending->join(u',') : QStringLiteral("-"),
             members.join(QStringLiteral(", ")));
}

inline QString group(const WorldState& world)
{
    const std::optional<GroupState>& g = world.groupState.get();
    if (!g)
        return QStringLiteral("-");
    QStringList members;
    for (const GroupMember& m : g->members) {
        members << QStringLiteral("%1 %2 l%3 r%4 hp%5 pos%6 here%7 on%8 npc%9")
                       .arg(m.memberId, m.name, opt(m.level), opt(m.race), opt(m.hpPct), opt(m.pos), opt(m.here),
                            opt(m.online), opt(m.npc));
    }
    // ingroup goes through its own arg call before the three strings fill %2 to %4.
    return QStringLiteral("in %1 you %2 leader %3: %4")
        .arg(g->ingroup).arg(opt(g->you), opt(g->leader), members.join(QStringLiteral(", ")));
}

inline QString actions(const WorldState& world)
{
    const std::optional<RoomActions>& a = world.roomActions.get();
    if (!a)
        return QStringLiteral("-");
    QStringList parts;
    for (const RoomNPC& npc : a->npcs) {
        QStringList wares;
        // Missing wares or sellables read as an empty list, and each item is written
        // keyword=name@price/affordable.
        for (const ShopItem& item : npc.wares.value_or(QList<ShopItem>()))
            wares << QStringLiteral("%1=%2@%3/%4").arg(item.keyword, item.name, item.price, opt(item.affordable));
        QStringList sellables;
        for (const ShopItem& item : npc.sellables.value_or(QList<ShopItem>()))
            sellables << QStringLiteral("%1=%2@%3/%4").arg(item.keyword, item.name, item.price, opt(item.affordable));
        parts << QStringLiteral("npc %1 '%2' %3 hp%4 closed %5 more %6 wares %7 sells %8")
                     .arg(npc.keyword, npc.title, npc.roles.value_or(QStringList()).join(u','), opt(npc.hpPct),
                          opt(npc.closed), opt(npc.waresMore), wares.join(u','), sellables.join(u','));
    }
    // Objects come after all the NPCs, in the order the model lists them.
    for (const RoomObject& object : a->objects)
        parts << QStringLiteral("object %1 %2").arg(object.keyword, object.type);
    return parts.join(QStringLiteral("; "));
}

inline QString inventory(const WorldState& world)
{
    const std::optional<CharacterInventory>& inv = world.characterInventory.get();
    if (!inv)
        return QStringLiteral("-");
    QStringList rows;
    for (const InventoryItem& item : inv->items)
        rows << QStringLiteral("%1 x%2 %3 %4").arg(item.title).arg(item.count).arg(opt(item.keyword), opt(item.objecttype));
    return rows.join(QStringLiteral("; "));
}

inline QString figures(const WorldState& world)
{
    QStringList rows;
    for (const SceneNPC& npc : world.sceneNPCs.get())
        rows << QStringLiteral("%1 '%2' %3%4").arg(npc.id, npc.title, opt(npc.spriteKey),
                                                   npc.canTalk ? QStringLiteral(" talks") : QString());
    return rows.join(QStringLiteral("; "));
}

inline QString bank(const WorldState& world)
{
    const std::optional<BankState>& b = world.bankState.get();
    if (!b)
        return QStringLiteral("-");
    const auto coins = [](const QList<CoinAmount>& list) {
        QStringList parts;
        for (const CoinAmount& c : list)
            parts << QStringLiteral("%1 %2").arg(c.amount).arg(c.abbrev);
        return parts.join(u',');
    };
    QStringList denominations;
    for (const Denomination& d : b->denominations)
        denominations << QStringLiteral("%1=%2").arg(d.abbrev).arg(d.relative);
    return QStringLiteral("fee %1 first %2 balance %3 purse %4 denominations %5")
        .arg(QString::number(b->feePercent), yes(b->firstRun), coins(b->balance), coins(b->purse), denominations.join(u','));
}

inline QString identity(const WorldState& world)
{
    const std::optional<SocialIdentity>& id = world.socialIdentity.get();
    // Host and character are joined by a bar; no identity gives "-".
    return id ? id->host + QLatin1Char('|') + id->character : QStringLiteral("-");
}

inline QString exits(const WorldState& world)
{
    QStringList words;
    // Exits keep the model's order and are written by their full names.
    for (const Direction direction : world.currentExits.get())
        words << direction.fullName();
    return words.join(u',');
}

inline QString phase(const SessionPhase& phase)
{
    switch (phase.kind) {
    case SessionPhase::Kind::loading:
        return QStringLiteral("loading");
    case SessionPhase::Kind::error:
        return QStringLiteral("error");
    // Content breaks out to the line below, which records only the page's length in characters,
    // not its markup; e.g. 120 characters gives "content 120 chars".
    case SessionPhase::Kind::content:
        break;
    }
    return QStringLiteral("content %1 chars").arg(phase.html.size());
}

} // namespace digest
