// The world model's scene figures and objects: rebuilt from room-actions frames,
// merged with figures still walking in or out, and joined with the zone files; and the
// scene's own writes (travel notes it takes, bubbles it posts).

#include "world/WorldState.h"

#include "core/Text.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// Waiting combat hits older than this many milliseconds are given up.
constexpr qint64 kPendingHitLifetimeMs = 2000;

// Travel notes are stamped in seconds of the model's clock.
double secondsOf(const QDateTime& time)
{
    return static_cast<double>(time.toMSecsSinceEpoch()) / 1000.0;
}

QString pairKey(const QString& keyword, const QString& title)
{
    // Keyword and title are joined by code point 1. This keeps keyword ab with title c apart from
    // keyword a with title bc, unless a name contains that code point itself.
    return keyword + QChar(0x0001) + title;
}

// Runs of letters; every other character separates.
QSet<QString> letterWords(const QString& s)
{
    QSet<QString> words;
    QString current;
    // The loop works on code points, so letters outside the basic plane count too; orc-guard 2
    // gives {orc, guard}.
    for (const uint c : s.toUcs4()) {
        const auto cp = static_cast<char32_t>(c);
        if (QChar::isLetter(cp)) {
            current.append(QString::fromUcs4(&cp, 1));
        } else if (!current.isEmpty()) {
            words.insert(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        words.insert(current);
    return words;
}

} // namespace

void WorldState::rebuildSceneNPCs(const RoomActions& frame)
{
    QList<SceneNPC> transitioning;
    QHash<QString, qint64> enteringByPair;
    for (const SceneNPC& npc : sceneNPCs.get()) {
        // Only figures walking in or out are kept from the old list; present ones are rebuilt from
        // the frame.
        if (npc.transitionState.isPresent())
            continue;
        transitioning.append(npc);
        // Entering figures are counted per keyword and title, so that each can stand in for one
        // character the frame lists.
        if (npc.transitionState.kind == SceneNPC::TransitionState::Kind::entering)
            ++enteringByPair[pairKey(npc.keyword, npc.title)];
    }

    QSet<QString> seenPairs;
    QHash<QString, qint64> keywordCounts;
    QList<SceneNPC> fresh;
    for (const RoomNPC& npc : frame.npcs) {
        const QString key = pairKey(npc.keyword, npc.title);
        seenPairs.insert(key);
        // The count advances for every character, also one an entering figure stands for.
        const QString id = QStringLiteral("ra-") + npc.keyword + QLatin1Char('-')
            + QString::number(keywordCounts[npc.keyword]++);
        auto entering = enteringByPair.find(key);
        // Suppose the frame lists two guards with one title and one guard of that pair is
        // entering. The first is taken by the entering figure, so its id ra-guard-0 goes unused,
        // and the second becomes the fresh figure ra-guard-1.
        if (entering != enteringByPair.end() && *entering > 0) {
            --*entering;
            continue;
        }
        // The sprite is looked up by keyword and current zone; without a match, the figure gets no
        // sprite key or info.
        const std::optional<SpriteManager::SpriteMatch> sprite =
            SpriteManager::shared().npcSprite(npc.keyword, std::optional<QString>(currentZoneId.get()));
        SceneNPC figure;
        figure.id = id;
        figure.keyword = npc.keyword;
        figure.title = npc.title;
        if (sprite) {
            figure.spriteKey = sprite->key;
            figure.spriteInfo = sprite->sprite;
        }
        figure.transitionState = SceneNPC::TransitionState::present();
        figure.hpPercent = npc.hpPct;
        figure.questOffer = npc.quest;
        // A character whose frame doesn't say whether it talks can be talked to.
        figure.canTalk = npc.talks.value_or(true);
        fresh.append(std::move(figure));
    }

    // A leaving figure whose character the frame still lists gives way to the frame's.
    QList<SceneNPC> rebuilt;
    for (const SceneNPC& npc : std::as_const(transitioning)) {
        if (npc.transitionState.isLeaving() && seenPairs.contains(pairKey(npc.keyword, npc.title)))
            continue;
        rebuilt.append(npc);
    }
    // Transitioning figures come first, then the fresh figures in frame order.
    rebuilt.append(fresh);
    sceneNPCs = std::move(rebuilt);

    retryPendingCombatHits();
}

void WorldState::retryPendingCombatHits()
{
    if (m_pendingCombatHits.isEmpty())
        return;
    const QDateTime now = m_scheduler.clock().now();
    // The member list is emptied first, then replaced with only the hits younger than 2000 ms that
    // applyCombatHit still rejects. A hit received 2500 ms ago is dropped without a retry.
    const QList<PendingCombatHit> waiting = std::exchange(m_pendingCombatHits, {});
    QList<PendingCombatHit> remaining;
    for (const PendingCombatHit& pending : waiting) {
        if (pending.receivedAt.msecsTo(now) > kPendingHitLifetimeMs)
            continue;
        if (!applyCombatHit(pending.hit))
            remaining.append(pending);
    }
    m_pendingCombatHits = std::move(remaining);
}

std::optional<QString> WorldState::bubbleTargetId(const QString& speaker) const
{
    const QString name = text::lowercased(speaker);
    if (name == QLatin1String("you"))
        return kPlayerFigureId;
    // Players match only by their whole name, compared in lowercase.
    for (const ScenePC& player : otherPlayers.get()) {
        if (text::lowercased(player.name) == name)
            return player.playerId;
    }
    // A character matches by its whole title, or when any letter word of the speaker is its
    // keyword, so the old guard finds keyword guard. The first match in list order wins.
    const QSet<QString> words = letterWords(name);
    for (const SceneNPC& npc : sceneNPCs.get()) {
        if (text::lowercased(npc.title) == name || words.contains(text::lowercased(npc.keyword)))
            return npc.id;
    }
    return std::nullopt;
}

QStringList WorldState::presentObjectIds() const
{
    const std::optional<Room>& room = currentLocalRoom.get();
    if (!room)
        return {};
    const auto zone = zones->constFind(room->zoneId);
    const QString roomKey = room->zoneId + QLatin1Char(':') + room->id;
    // The zone's object list is returned unchanged when there are no room actions for this room or
    // the room's zone is unknown.
    if (!roomActions->has_value() || m_roomActionsRoomKey != roomKey || zone == zones->cend())
        return room->objectIds;

    QHash<QString, qint64> counts;
    for (const RoomObject& object : roomActions.get()->objects)
        ++counts[text::lowercased(object.keyword)];

    const QStringList& ids = room->objectIds;
    std::vector<bool> confirmed(static_cast<size_t>(ids.size()), false);
    const auto takeName = [&counts](const QString& name) {
        auto it = counts.find(text::lowercased(name));
        if (it == counts.end() || *it <= 0)
            return false;
        --*it;
        return true;
    };
    // First names first, so an object named by its main word is not robbed by another's alias.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // Suppose the frame lists one chest, object A is named {chest} and object B is named {box,
        // chest}. A takes the chest here, so B finds the count spent in the next pass and is left
        // out.
        const auto object = zone->objects.constFind(ids.at(i));
        if (object != zone->objects.cend() && !object->names.isEmpty() && takeName(object->names.first()))
            confirmed[static_cast<size_t>(i)] = true;
    }
    // An object not yet confirmed tries its other names in order and stops at the first one still
    // counted.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (confirmed[static_cast<size_t>(i)])
            continue;
        const auto object = zone->objects.constFind(ids.at(i));
        if (object == zone->objects.cend())
            continue;
        for (qsizetype n = 1; n < object->names.size(); ++n) {
            if (takeName(object->names.at(n))) {
                confirmed[static_cast<size_t>(i)] = true;
                break;
            }
        }
    }

    QStringList result;
    // The result keeps the room's own order of object ids.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (confirmed[static_cast<size_t>(i)])
            result.append(ids.at(i));
    }
    return result;
}

QList<SceneObject> WorldState::sceneObjects() const
{
    const SceneObjectsMemo* memo = m_sceneObjectsMemo ? &*m_sceneObjectsMemo : nullptr;
    // The memo holds while the room, zones and room actions keep their revisions and the actions
    // belong to the same room key; any change rebuilds the list.
    if (memo && memo->room == currentLocalRoom.revision() && memo->zones == zones.revision()
        && memo->actions == roomActions.revision() && memo->actionsRoomKey == m_roomActionsRoomKey)
        return memo->objects;
    m_sceneObjectsMemo = SceneObjectsMemo {currentLocalRoom.revision(), zones.revision(), roomActions.revision(),
                                           m_roomActionsRoomKey, makeSceneObjects()};
    return m_sceneObjectsMemo->objects;
}

QList<SceneObject> WorldState::makeSceneObjects() const
{
    const std::optional<Room>& room = currentLocalRoom.get();
    if (!room)
        return {};
    const SpriteManager& sprites = SpriteManager::shared();
    QSet<QString> drawn;
    QList<SceneObject> result;

    const auto zone = zones->constFind(room->zoneId);
    if (zone != zones->cend()) {
        // Zone objects come first, but only those confirmed present and with a sprite found under
        // id@zone. An object without a sprite is neither drawn nor marked.
        for (const QString& id : presentObjectIds()) {
            const auto object = zone->objects.constFind(id);
            if (object == zone->objects.cend())
                continue;
            const std::optional<SpriteManager::SpriteInfo> sprite =
                sprites.objectSprite(id + QLatin1Char('@') + room->zoneId);
            if (!sprite)
                continue;
            result.append({*object, *sprite});
            if (!object->names.isEmpty())
                drawn.insert(text::lowercased(object->names.first()));
        }
    }

    const QString roomKey = room->zoneId + QLatin1Char(':') + room->id;
    // Frame objects are added only when the actions belong to the current room.
    if (roomActions->has_value() && m_roomActionsRoomKey == roomKey) {
        for (const RoomObject& frameObject : roomActions.get()->objects) {
            const QString keyword = text::lowercased(frameObject.keyword);
            // Corpses are the scene's own business (its kill handling draws them).
            if (frameObject.type == QLatin1String("corpse") || drawn.contains(keyword))
                continue;
            const std::optional<SpriteManager::SpriteMatch> sprite =
                sprites.objectSprite(frameObject.keyword, std::optional<QString>(room->zoneId));
            if (!sprite)
                continue;
            // Marking the keyword also keeps a second frame object with the same keyword from
            // being drawn twice.
            drawn.insert(keyword);
            // An object the zone file lacks is built from the frame alone: its keyword serves as
            // id and only name, and as title when the frame gives none.
            GameObject made;
            made.id = frameObject.keyword;
            made.zoneId = room->zoneId;
            made.names = {frameObject.keyword};
            made.title = frameObject.title.value_or(frameObject.keyword);
            made.itemType = ItemType::other;
            result.append({made, sprite->sprite});
        }
    }
    return result;
}

std::optional<Direction> WorldState::takePeerArrival(const QString& name)
{
    // The lookup is given the current time in seconds, as secondsOf computes it.
    return m_peerArrivals.take(name, secondsOf(m_scheduler.clock().now()));
}

std::optional<Direction> WorldState::takePeerDeparture(const QString& name)
{
    return m_peerDepartures.take(name, secondsOf(m_scheduler.clock().now()));
}

void WorldState::postChatBubble(const QString& targetId, const QString& text, bool isPrivate)
{
    // Each bubble gets its sequence number from advanceChatSeqId.
    lastChatBubble = ChatBubbleEvent {targetId, text, advanceChatSeqId(), isPrivate};
}
