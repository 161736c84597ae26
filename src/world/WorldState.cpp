/*
 * Holds the client's model of the connected character and the world it walks, bound to one
 * scheduler and one settings store for its lifetime. Output lines pass through appendOutput into a
 * log kept under entry and byte bounds. Zones are parsed into a map whose room titles feed an
 * index, and resolveLocalRoom uses that index to place the character when the server gives no
 * usable room id. The room-derived queries (exits, swim, actions, context, descriptions) all read
 * that resolved current room. attach and stampDisconnect read and write per-character values in
 * the store, while resetForLogout clears character data but keeps the loaded world.
 */
#include "world/WorldState.h"

#include "core/Settings.h"
#include "core/Text.h"
#include "data/ZoneLoader.h"
#include "world/CharacterStore.h"

#include <QSettings>

#include <algorithm>

WorldState::WorldState(QObject* parent)
    : WorldState(TimerScheduler::instance(), settings::userSettings(), parent)
{
}

WorldState::WorldState(Scheduler& scheduler, QSettings& store, QObject* parent)
    : ObservableObject(parent)
    , m_store(store)
    , m_scheduler(scheduler)
{
}

WorldState::~WorldState()
{
    // Tasks are bound to this object and die with it; cancelling keeps the scheduler tidy.
    cancelTask(m_scheduler, m_readExpiryTask);
    cancelTask(m_scheduler, m_examineExpiryTask);
    cancelTask(m_scheduler, m_fingerExpiryTask);
    cancelTask(m_scheduler, m_blocksPrimeExpiryTask);
    // The per-surface echo timers are cancelled as well as the four single handles.
    for (TaskHandle& task : m_infoEchoExpiryTasks)
        cancelTask(m_scheduler, task);
}

namespace {

qsizetype textBytes(const QString& text)
{
    // Counts UTF-16 units at the size of a QChar, which is two bytes, so "abc" counts as 6;
    // container overhead is not included.
    return text.size() * qsizetype(sizeof(QChar));
}

// The text cut to at most `maxBytes`, never inside a surrogate pair.
QString cutText(const QString& text, qsizetype maxBytes)
{
    // Odd byte counts round down: with maxBytes 7, three units remain. If the third unit is a high
    // surrogate, the cut moves back to two so a pair is never split.
    qsizetype units = maxBytes / qsizetype(sizeof(QChar));
    if (text.size() <= units)
        return text;
    if (units > 0 && text.at(units - 1).isHighSurrogate())
        --units;
    return text.left(units);
}

} // namespace

void WorldState::appendOutput(const OutputType& type, const QString& html)
{
    // Ids rise by one per line. The text is cut before its bytes are counted, and the last field
    // is the negation of m_applyingOwnAnswer at the moment of appending.
    OutputEntry entry {m_nextOutputId, type, cutText(html, kMaxOutputEntryBytes), m_scheduler.clock().now(),
                       !m_applyingOwnAnswer};
    ++m_nextOutputId;
    m_outputBytes += textBytes(entry.html);
    // Both changes are made in place: a full log costs no copy of itself per line.
    outputLog.mutate([&entry](QList<OutputEntry>& log) { log.append(std::move(entry)); });

    const QList<OutputEntry>& log = outputLog.get();
    // First, enough of the oldest entries are marked to get back under kMaxOutputEntries and their
    // bytes are subtracted. More old entries are then marked only while the byte total is still
    // over kMaxOutputBytes.
    qsizetype drop = std::max<qsizetype>(0, log.size() - kMaxOutputEntries);
    qsizetype bytes = m_outputBytes;
    for (qsizetype i = 0; i < drop; ++i)
        bytes -= textBytes(log.at(i).html);
    // The newest line always stays; on its own it is far below the bound.
    while (bytes > kMaxOutputBytes && drop < log.size() - 1)
        bytes -= textBytes(log.at(drop++).html);
    // Nothing to drop means m_outputBytes already includes the new line and stays as it is.
    if (drop == 0)
        return;
    m_outputBytes = bytes;
    outputLog.mutate([drop](QList<OutputEntry>& entries) { entries.remove(0, drop); });
}

void WorldState::resetForLogout()
{
    // Room
    currentRoomTitle = QString();
    currentZoneId = QString();
    currentExits = {};
    currentLocalRoom = std::nullopt;
    isPitchBlack = false;
    visitedRooms = {};
    outputLog = {};
    m_outputBytes = 0;
    // Vitals
    hp = 0;
    maxHp = 0;
    ep = 0;
    maxEp = 0;
    mp = 0;
    maxMp = 0;
    passwordMode = false;
    // Room actions and character
    roomActions = std::nullopt;
    m_roomActionsRoomKey.reset();
    playerProfession = -1;
    playerLevel = 0;
    playerRace = QStringLiteral("human");
    // Scene
    sceneNPCs = {};
    lastNPCMovement = std::nullopt;
    m_npcMovementSeqId = 0;
    combatState = CombatState {};
    // The stored send function is cleared, so nothing sent through it reaches the old connection.
    m_sendCommand = nullptr;
    lastNPCKill = std::nullopt;
    inspectedContainer = std::nullopt;
    // Frames
    characterInventory = std::nullopt;
    characterEquipment = std::nullopt;
    characterScore = std::nullopt;
    characterSkills = std::nullopt;
    characterProgress = std::nullopt;
    pendingLevelUp = std::nullopt;
    characterAchievements = std::nullopt;
    pendingAchievement = std::nullopt;
    m_achievementQueue.clear();
    lastXPGain = std::nullopt;
    characterQuests = std::nullopt;
    pendingQuestUpdate = std::nullopt;
    m_questUpdateQueue.clear();
    // Social notices and lists
    pendingFriendOnline = std::nullopt;
    m_friendOnlineQueue.clear();
    pendingSocialMoment = std::nullopt;
    m_socialMomentQueue.clear();
    friends = {};
    blockedPlayers = std::nullopt;
    m_blocksPrimeEchoArmed = false;
    m_ownRequests.clear();
    // Cancelled here and also cleared above, so a blocks-prime timer cannot re-arm or touch state
    // after logout.
    cancelTask(m_scheduler, m_blocksPrimeExpiryTask);
    // Per-character stores: unbound from here on
    socialIdentity = std::nullopt;
    mailLastReadTs = 0;
    recentlyMet = {};
    m_lastFrameStampAt = 0;
    // Tells and guild chat
    tellThreads = {};
    tellDisplayNames = {};
    tellUnread = {};
    m_activeTellPeer.reset();
    pendingTellSwitch = std::nullopt;
    m_pendingTellEchoes.clear();
    pendingTellToast = std::nullopt;
    m_tellToastQueue.clear();
    guildChat = {};
    guildChatCapable = false;
    m_gtellReplayLatched = false;
    m_gtellDividerInserted = false;
    m_lastDisconnectAtAttach.reset();
    // Reply arming
    for (TaskHandle& task : m_infoEchoExpiryTasks)
        cancelTask(m_scheduler, task);
    m_infoEchoExpiryTasks.clear();
    m_armedInfoEchoes.clear();
    m_questsFrameSeenForArm = false;
    // Remaining notices
    dailyObjective = std::nullopt;
    currentRoomDescription = QString();
    pendingItemAction = std::nullopt;
    m_itemActionQueue.clear();
    pendingDeath = std::nullopt;
    pendingHungerWarning = std::nullopt;
    m_lastHungerBand.reset();
    // Output ids start again at 0, so an id is unique only within one login.
    m_nextOutputId = 0;
    // The previous character's account data must not show to the next one on this machine.
    mailbox = {};
    mailCount = 0;
    guildState = std::nullopt;
    groupState = std::nullopt;
    bankState = std::nullopt;
    craftState = std::nullopt;
    otherPlayers = {};
    pendingMailRecipient = std::nullopt;
    tutorialStep = std::nullopt;
    // These dismiss calls also cancel the sheets' expiry timers, not only clear the sessions.
    dismissReading();
    dismissExamine();
    dismissFinger();
    // Nor what the last character was doing: the chest it looked into, its last step,
    // the hit, bubble and refusal still on show, where it stood and what it was fighting,
    // the sandbox it walked and how fast it healed. The world (zones, the time of day, who
    // gives quests) and the counters stay.
    containerSession = std::nullopt;
    lastTravelDirection = std::nullopt;
    lastTravelIntent = std::nullopt;
    m_armedTravel = false;
    m_lastRoomSignature.reset();
    m_lastTravelRoomKey.reset();
    m_peerArrivals = {};
    m_peerDepartures = {};
    lastDamageNumber = std::nullopt;
    lastChatBubble = std::nullopt;
    m_pendingCombatHits.clear();
    pendingActionFailure = std::nullopt;
    m_actionFailureBatchKeys.clear();
    m_actionFailureEcho.reset();
    tilemap = std::nullopt;
    m_regen = RegenEstimator {};
}

void WorldState::advanceAchievementToast()
{
    // Shows the next queued achievement, or clears the toast when the queue is empty; the quest
    // toast below works the same way.
    if (m_achievementQueue.isEmpty())
        pendingAchievement = std::nullopt;
    else
        pendingAchievement = m_achievementQueue.takeFirst();
}

void WorldState::advanceQuestUpdateToast()
{
    if (m_questUpdateQueue.isEmpty())
        pendingQuestUpdate = std::nullopt;
    else
        pendingQuestUpdate = m_questUpdateQueue.takeFirst();
}

void WorldState::dismissReading()
{
    cancelTask(m_scheduler, m_readExpiryTask);
    readingSession = std::nullopt;
}

void WorldState::dismissExamine()
{
    cancelTask(m_scheduler, m_examineExpiryTask);
    examineSession = std::nullopt;
}

void WorldState::dismissFinger()
{
    cancelTask(m_scheduler, m_fingerExpiryTask);
    fingerSession = std::nullopt;
}

void WorldState::attach(const QString& host, const QString& character)
{
    const SocialIdentity identity {host, text::lowercased(character)};
    // The last disconnect time is read on every attach, even for the same character; a value of
    // zero or less counts as no record.
    const double lastDisconnect = CharacterStore::readReal(m_store, identity.lastDisconnectKey());
    m_lastDisconnectAtAttach = lastDisconnect > 0 ? std::optional<double>(lastDisconnect) : std::nullopt;
    m_gtellReplayLatched = false;
    // The character name is lower-cased, so a different capitalisation gives the same identity.
    // Re-attaching the same identity keeps the loaded mail stamp and recently-met list.
    if (socialIdentity.get() == identity)
        return;
    socialIdentity = identity;
    mailLastReadTs = CharacterStore::readReal(m_store, identity.mailLastReadKey());
    recentlyMet = CharacterStore::loadRecentlyMet(identity, m_store);
}

void WorldState::stampDisconnect()
{
    if (!socialIdentity->has_value())
        return;
    // Seconds since the epoch from the scheduler's clock, so an injected clock controls the stamp.
    const double now = static_cast<double>(m_scheduler.clock().now().toMSecsSinceEpoch()) / 1000.0;
    CharacterStore::writeReal(m_store, socialIdentity.get()->lastDisconnectKey(), now);
}

std::optional<double> WorldState::secondsUntilFullHealth() const
{
    return m_regen.secondsUntilFull(hp, maxHp);
}

std::optional<ZoneParseError> WorldState::loadZone(const QString& text)
{
    ZoneParseResult result = ZoneLoader::load(text);
    // A parse error is returned as is, leaving the zones and the title index untouched.
    if (const ZoneParseError* error = std::get_if<ZoneParseError>(&result))
        return *error;
    const Zone zone = std::get<Zone>(std::move(result));
    zones.mutate([&zone](ZoneMap& map) { map.insert(zone.id, zone); });
    indexRoomTitles(zone);
    return std::nullopt;
}

void WorldState::indexRoomTitles(const Zone& zone)
{
    // A zone loaded again under the same id takes its old rooms out of the index first;
    // only the titles it added are visited, so loading every zone stays linear.
    QSet<QString>& titles = m_titlesByZone[zone.id];
    for (const QString& title : std::as_const(titles)) {
        const auto entries = m_titleToRoomId.find(title);
        if (entries == m_titleToRoomId.end())
            continue;
        entries->removeIf([&zone](const TitleIndexEntry& entry) { return entry.zone == zone.id; });
        if (entries->isEmpty())
            m_titleToRoomId.erase(entries);
    }
    titles.clear();
    for (auto it = zone.rooms.cbegin(); it != zone.rooms.cend(); ++it) {
        // Each entry keeps the zone id, the room key and a copy of the room. One title can list
        // rooms from several zones, and all of them stay candidates.
        m_titleToRoomId[it->title].append({zone.id, it.key(), *it});
        titles.insert(it->title);
    }
}

std::optional<Room> WorldState::resolveLocalRoom(const std::optional<QString>& roomId, const QString& title,
                                                 const std::optional<QString>& zone, bool travelArmed) const
{
    if (roomId) {
        // The id is split at its last '@', so "hall@north@keep" looks up room "hall@north" in zone
        // "keep". A missing '@', an unknown zone or an unknown room falls through to the title
        // index.
        const qsizetype at = roomId->lastIndexOf(QLatin1Char('@'));
        if (at >= 0) {
            const auto namedZone = zones->constFind(roomId->mid(at + 1));
            if (namedZone != zones->cend()) {
                const auto room = namedZone->rooms.constFind(roomId->left(at));
                if (room != namedZone->rooms.cend())
                    return *room;
            }
        }
    }
    const QList<TitleIndexEntry> candidates = m_titleToRoomId.value(title);
    const QSet<Direction> exits(currentExits->cbegin(), currentExits->cend());
    // Only when travel is armed are the previous room and the travel direction passed along to
    // narrow the candidates; otherwise both are empty.
    return chooseRoomForTitle(title, zone, candidates, exits, travelArmed ? currentLocalRoom.get() : std::nullopt,
                              travelArmed ? lastTravelDirection.get() : std::nullopt, zones);
}

std::optional<Room> WorldState::chooseRoomForTitle(const QString& title, const std::optional<QString>& zone,
                                                   const QList<TitleIndexEntry>& candidates,
                                                   const QSet<Direction>& currentExits,
                                                   const std::optional<Room>& previousRoom,
                                                   const std::optional<Direction>& travelDirection,
                                                   const ZoneMap& zones)
{
    return RoomLookup::chooseRoomForTitle(title, zone, candidates, currentExits, previousRoom, travelDirection, zones);
}

QString WorldState::currentRoomKey() const
{
    // Gives "id@zone" for a resolved room and the bare title otherwise. This differs from the
    // "zone:id" form that currentRoomActions compares against.
    if (const std::optional<Room>& room = currentLocalRoom.get())
        return room->id + QLatin1Char('@') + room->zoneId;
    return currentRoomTitle;
}

std::optional<qint64> WorldState::currentPosition() const
{
    constexpr qint64 kFighting = 7;
    // Combat overrides whatever position the progress frame reports; without combat or progress,
    // no position is known.
    if (combatState->isInCombat)
        return kFighting;
    if (const std::optional<CharacterProgress>& progress = characterProgress.get())
        return progress->position;
    return std::nullopt;
}

std::optional<Room> WorldState::destinationRoom(Direction direction) const
{
    if (!currentLocalRoom->has_value())
        return std::nullopt;
    return RoomLookup::roomBehind(*currentLocalRoom.get(), direction, zones);
}

bool WorldState::exitNeedsSwim(Direction direction) const
{
    // A swim room makes every exit need swimming. Otherwise only a known destination that is a
    // swim room does, and an unknown destination counts as not needing it.
    if (currentLocalRoom->has_value() && currentLocalRoom.get()->sectorType == SectorType::swim)
        return true;
    const std::optional<Room> destination = destinationRoom(direction);
    return destination && destination->sectorType == SectorType::swim;
}

QList<Direction> WorldState::swimExits() const
{
    QList<Direction> out;
    for (const Direction direction : currentExits.get()) {
        if (exitNeedsSwim(direction))
            out.append(direction);
    }
    return out;
}

std::optional<RoomActions> WorldState::currentRoomActions() const
{
    const std::optional<Room>& room = currentLocalRoom.get();
    // Room actions count only when they were recorded for the current room's key; after a move
    // they read as absent until refreshed.
    if (!room || m_roomActionsRoomKey != room->zoneId + QLatin1Char(':') + room->id)
        return std::nullopt;
    return roomActions;
}

std::optional<RoomContext> WorldState::roomContext() const
{
    // An empty room title means no context at all. Exits are given as upper-cased short names, and
    // roles are recorded only for NPCs that have some.
    if (currentRoomTitle->isEmpty())
        return std::nullopt;
    RoomContext context;
    context.roomTitle = currentRoomTitle;
    for (const Direction direction : currentExits.get())
        context.exits.append(direction.shortName().toUpper());
    if (const std::optional<RoomActions> actions = currentRoomActions()) {
        for (const RoomNPC& npc : actions->npcs) {
            context.npcs.append(npc.keyword);
            if (npc.roles && !npc.roles->isEmpty())
                context.npcRoles.insert(npc.keyword, *npc.roles);
        }
        for (const RoomObject& object : actions->objects)
            context.objects.append(object.keyword);
    }
    if (const std::optional<Room>& room = currentLocalRoom.get()) {
        context.roomDescription = room->description;
        context.examinable = RoomLookup::examinable(*room);
    }
    return context;
}

std::optional<QString> WorldState::npcDescription(const QString& keyword) const
{
    return RoomLookup::npcDescription(keyword, currentLocalRoom, currentZoneId, zones);
}

std::optional<QString> WorldState::localDescription(const QString& keyword) const
{
    if (!currentLocalRoom->has_value())
        return std::nullopt;
    return RoomLookup::localDescription(keyword, *currentLocalRoom.get(), zones);
}

namespace {
std::optional<QString> firstKeywordOfType(const std::optional<CharacterInventory>& inventory, const QString& type)
{
    if (!inventory)
        return std::nullopt;
    for (const InventoryItem& item : inventory->items) {
        // The search stops at the first item of the exact type, even if that item has no keyword,
        // in which case the result is empty.
        if (item.objecttype == type)
            return item.keyword;
    }
    return std::nullopt;
}
} // namespace

std::optional<QString> WorldState::firstFoodItem() const
{
    return firstKeywordOfType(characterInventory, QStringLiteral("food"));
}

std::optional<QString> WorldState::firstDrinkItem() const
{
    return firstKeywordOfType(characterInventory, QStringLiteral("drink"));
}

// --- Commands: the travel step armed by the command processor ---

void WorldState::armTravel(Direction direction)
{
    // Counting on past the largest integer starts again at 1 rather than overflowing.
    qint64 next = 1;
    m_travelSeq = text::addChecked(m_travelSeq, 1, next) ? next : 1;
    // Each arming gets a new sequence number, so two steps in the same direction still give
    // different intents.
    lastTravelDirection = direction;
    lastTravelIntent = TravelIntent {direction, m_travelSeq};
    m_armedTravel = true;
}

// --- End of commands ---
