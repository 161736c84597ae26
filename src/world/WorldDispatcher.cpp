// The world event dispatcher: every server message reaches the model here as one batch,
// and this file owns the order in which a batch is applied and the rule of each case.
#include "world/WorldState.h"

#include "connection/Markup.h"
#include "core/Text.h"
#include "world/ActionFailureText.h"
#include "world/CharacterStore.h"
#include "world/SceneOccupants.h"
#include "world/ServerText.h"
#include "world/SheetText.h"
#include "world/SocialNames.h"

#include <QScopeGuard>

#include <algorithm>
#include <array>

namespace {

// Minimum gap, in seconds, between two writes of the last-seen stamp to the store.
constexpr double kLastSeenStampSeconds = 30.0;
// Cap on hit frames kept waiting for their figure; the oldest are dropped first.
constexpr qsizetype kMaxPendingCombatHits = 20;

// Commands after which the server's inventory frame no longer holds.
constexpr std::array<QLatin1StringView, 12> kInventoryVerbs {
    QLatin1StringView("get"), QLatin1StringView("drop"), QLatin1StringView("give"), QLatin1StringView("put"),
    QLatin1StringView("buy"), QLatin1StringView("sell"), QLatin1StringView("sacrifice"), QLatin1StringView("eat"),
    QLatin1StringView("drink"), QLatin1StringView("quaff"), QLatin1StringView("light"), QLatin1StringView("open"),
};
// Commands after which neither the inventory nor the equipment frame holds.
constexpr std::array<QLatin1StringView, 4> kEquipmentVerbs {
    QLatin1StringView("wear"), QLatin1StringView("wield"), QLatin1StringView("remove"), QLatin1StringView("hold"),
};
// Channels whose lines may show as a chat bubble over the speaker's figure.
constexpr std::array<QLatin1StringView, 9> kSpeechChannels {
    QLatin1StringView("say_self"), QLatin1StringView("say_other"), QLatin1StringView("ask_self"),
    QLatin1StringView("ask_other"), QLatin1StringView("shout_self"), QLatin1StringView("shout_other"),
    QLatin1StringView("whisper"), QLatin1StringView("tell_self"), QLatin1StringView("tell_other"),
};
// The speech channels whose bubble is posted as private.
constexpr std::array<QLatin1StringView, 3> kPrivateChannels {
    QLatin1StringView("tell_self"), QLatin1StringView("tell_other"), QLatin1StringView("whisper"),
};

// A plain prefix test with no word boundary, so "lightning" counts as starting with "light".
template <size_t N>
bool beginsWithAny(const QString& text, const std::array<QLatin1StringView, N>& prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&text](QLatin1StringView prefix) { return text.startsWith(prefix); });
}

// Exact, case-sensitive equality with one of the words.
template <size_t N>
bool isOneOf(const QString& text, const std::array<QLatin1StringView, N>& words)
{
    return std::any_of(words.begin(), words.end(), [&text](QLatin1StringView word) { return text == word; });
}

// A maximum of 0 or less is not known yet, so the value stands as sent.
qint64 clampToMaximum(qint64 value, qint64 maximum)
{
    // Example: value 120 with maximum 100 gives 100; with maximum 0 it stays 120.
    return maximum >= 1 && maximum < value ? maximum : value;
}

double secondsSinceEpoch(const QDateTime& time)
{
    // Milliseconds are turned into fractional seconds, the unit the stored stamps use.
    return static_cast<double>(time.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

// The per-case rules. A nested type, so that it reads and writes the model's private
// bookkeeping without widening the public surface.
struct WorldState::Dispatch {
    static void stampLastSeen(WorldState& w);
    static QSet<qsizetype> claimReplies(WorldState& w, const QList<ServerEvent>& events);
    // batchHasContainer tells whether any event of the batch is a container frame; only the
    // plain-text rule uses it.
    static void apply(WorldState& w, const ServerEvent& event, bool batchHasContainer);

    static void roomTitle(WorldState& w, const RoomTitleEvent& event);
    static void prompt(WorldState& w, const PromptEvent& event);
    static void echo(WorldState& w, const EchoEvent& event);
    static void communication(WorldState& w, const CommunicationEvent& event);
    static void roomActions(WorldState& w, const RoomActions& frame);
    static void presence(WorldState& w, const CharacterPresence& frame);
    static void friendOnline(WorldState& w, const FriendOnline& frame);
    static void group(WorldState& w, const GroupState& frame);
    static void combatLine(WorldState& w, const CombatEvent& event);
    static void combatHit(WorldState& w, const CombatHit& hit);
    static void actionFail(WorldState& w, const ActionFail& frame);
    static void xpGain(WorldState& w, const ExperienceGainEvent& event);
    // The plain-text rule gets the same batch-wide flag as apply, whatever the position of the
    // container frame.
    static void plainText(WorldState& w, const PlainTextEvent& event, bool batchHasContainer);

    // Frames that repeat often wake no observer when nothing changed.
    template <typename T>
    static void writeIfChanged(Published<std::optional<T>>& property, const T& value)
    {
        // Compares the held optional with the new value; the assignment, and any notice it sends,
        // happens only on a difference.
        if (property.get() != value)
            property = value;
    }
};

// Each batch runs in a fixed order before any event is applied: clear the per-batch failure keys,
// stamp last-seen, let open sheets claim their replies, and split the batch among the client's own
// requests. Claimed events then skip the normal rules, except for the plain-text pass that tracks
// who came and went.
void WorldState::handle(const QList<ServerEvent>& events)
{
    // Clearing first keeps failure keys from an earlier batch out of this one.
    m_actionFailureBatchKeys.clear();
    Dispatch::stampLastSeen(*this);
    const QSet<qsizetype> claimed = Dispatch::claimReplies(*this, events);
    // shares is read with the same index as events: per event, whether it belongs to the client's
    // own request and which typed line it answers.
    const QList<OwnRequests::Share> shares = m_ownRequests.answers(events, m_scheduler.clock().monotonicMs());
    // Resets both answer fields on every exit from handle, so they never carry over into code run
    // outside a batch.
    const auto ownAnswerApplied = qScopeGuard([this] {
        m_applyingOwnAnswer = false;
        m_answeringLine.reset();
    });
    // Computed once, up front, so a plain text that precedes the container frame in the same batch
    // is cut as well.
    const bool batchHasContainer = std::any_of(events.cbegin(), events.cend(), [](const ServerEvent& event) {
        return event.kind() == ServerEvent::Kind::container;
    });
    for (qsizetype i = 0; i < events.size(); ++i) {
        const ServerEvent& event = events.at(i);
        // Each event belongs to the answer running where it stands in the message.
        m_applyingOwnAnswer = shares.at(i).own;
        m_answeringLine = shares.at(i).line;
        // Unclaimed events take their normal rule through apply.
        if (!claimed.contains(i)) {
            Dispatch::apply(*this, event, batchHasContainer);
            continue;
        }
        // A sheet took the line, but who came and went in it still counts.
        if (const PlainTextEvent* text = event.getIf<PlainTextEvent>())
            applyPlainText(text->html);
    }
}

// Maps each quest name, lower-cased, to the keyword of the character offering it. touch marks the
// name as recent and returns the names it pushed out, and their entries are removed from the map.
void WorldState::recordQuestGivers(const RoomActions& frame)
{
    for (const RoomNPC& npc : frame.npcs) {
        // Characters without a quest are skipped.
        if (!npc.quest)
            continue;
        const QString name = text::lowercased(npc.quest->name);
        m_questGiverKeywords.insert(name, npc.keyword);
        for (const QString& stale : m_questGiverRecency.touch(name))
            m_questGiverKeywords.remove(stale);
    }
}

void WorldState::Dispatch::stampLastSeen(WorldState& w)
{
    const std::optional<SocialIdentity>& identity = w.socialIdentity.get();
    // Nothing is stamped until a character is known.
    if (!identity)
        return;
    const double now = secondsSinceEpoch(w.m_scheduler.clock().now());
    // Example: with the last stamp at 1000 s, a batch at 1020 s writes nothing, while one at 1031
    // s writes and moves the mark to 1031.
    if (now - w.m_lastFrameStampAt > kLastSeenStampSeconds) {
        w.m_lastFrameStampAt = now;
        CharacterStore::writeReal(w.m_store, identity->lastDisconnectKey(), now);
    }
}

// Reading, examine and finger sessions claim first. The info and block-list echoes are then each
// given the claims made so far, so they can tell which events are already taken.
QSet<qsizetype> WorldState::Dispatch::claimReplies(WorldState& w, const QList<ServerEvent>& events)
{
    // At most one of the first three sessions is open, so they need not see each other's claims.
    QSet<qsizetype> claimed;
    for (const std::optional<qsizetype> index :
         {w.claimReadingReply(events), w.claimExamineReply(events), w.claimFingerReply(events)}) {
        if (index)
            claimed.insert(*index);
    }
    if (const std::optional<qsizetype> index = w.claimInfoEcho(events, claimed))
        claimed.insert(*index);
    if (const std::optional<qsizetype> index = w.claimBlockListEcho(events, claimed))
        claimed.insert(*index);
    return claimed;
}

// One case per event kind, each returning at once. Simple frames are stored directly; the rest go
// to their own rule or to a model method.
void WorldState::Dispatch::apply(WorldState& w, const ServerEvent& event, bool batchHasContainer)
{
    using Kind = ServerEvent::Kind;
    switch (event.kind()) {
    case Kind::roomTitle:
        roomTitle(w, event.get<RoomTitleEvent>());
        return;
    case Kind::roomDescription: {
        const QString& html = event.get<RoomDescriptionEvent>().html;
        // The description is kept as the current one and also appended to the log.
        w.currentRoomDescription = html;
        w.appendOutput(OutputType::roomDescription(), html);
        return;
    }
    case Kind::prompt:
        prompt(w, event.get<PromptEvent>());
        return;
    case Kind::echo:
        echo(w, event.get<EchoEvent>());
        return;
    case Kind::communication:
        communication(w, event.get<CommunicationEvent>());
        return;
    case Kind::pagedContent:
        w.appendOutput(OutputType::paged(), event.get<PagedContentEvent>().html);
        return;
    case Kind::passwordMode:
        // The frame's own flag decides here, while passwordOff below always clears it.
        w.passwordMode = event.get<PasswordModeEvent>().on;
        return;
    case Kind::passwordOff:
        w.passwordMode = false;
        return;
    case Kind::roomActions:
        roomActions(w, event.get<RoomActionsEvent>().record);
        return;
    case Kind::inventory:
        // These frames replace the stored value outright, without the equality check that world
        // time, bank and craft go through below.
        w.characterInventory = event.get<InventoryEvent>().record;
        return;
    case Kind::equipment:
        w.characterEquipment = event.get<EquipmentEvent>().record;
        return;
    case Kind::score:
        w.characterScore = event.get<ScoreEvent>().record;
        return;
    case Kind::skills:
        w.characterSkills = event.get<SkillsEvent>().record;
        return;
    case Kind::progress:
        w.applyProgressFrame(event.get<ProgressEvent>().record);
        return;
    case Kind::levelUp:
        w.applyLevelUpFrame(event.get<LevelUpEvent>().record);
        return;
    case Kind::achievements:
        w.applyAchievementsFrame(event.get<AchievementsEvent>().record);
        return;
    case Kind::quests:
        w.applyQuestsFrame(event.get<QuestsEvent>().record);
        return;
    case Kind::daily:
        w.dailyObjective = event.get<DailyEvent>().record;
        return;
    case Kind::tutorial:
        w.tutorialStep = event.get<TutorialEvent>().record;
        return;
    case Kind::presence:
        presence(w, event.get<PresenceEvent>().record);
        return;
    case Kind::friends:
        w.applyFriendRoster(event.get<FriendsEvent>().record);
        return;
    case Kind::friendOnline:
        friendOnline(w, event.get<FriendOnlineFrameEvent>().record);
        return;
    case Kind::blocks:
        w.applyBlockList(event.get<BlocksEvent>().record);
        return;
    case Kind::mail:
        w.applyMailFrame(event.get<MailEvent>().record);
        return;
    case Kind::guild:
        w.applyGuildFrame(event.get<GuildEvent>().record);
        return;
    case Kind::gtell:
        w.applyGuildChat(event.get<GtellEvent>().record);
        return;
    case Kind::group:
        group(w, event.get<GroupEvent>().record);
        return;
    case Kind::combat:
        combatLine(w, event.get<CombatEvent>());
        return;
    case Kind::combatHit:
        combatHit(w, event.get<CombatHitEvent>().record);
        return;
    case Kind::actionFail:
        actionFail(w, event.get<ActionFailEvent>().record);
        return;
    case Kind::xpGain:
        xpGain(w, event.get<ExperienceGainEvent>());
        return;
    case Kind::tilemap:
        w.tilemap = event.get<TilemapEvent>().record;
        return;
    case Kind::worldTime:
        writeIfChanged(w.worldTime, event.get<WorldTimeEvent>().record);
        return;
    case Kind::bankState:
        writeIfChanged(w.bankState, event.get<BankStateEvent>().record);
        return;
    case Kind::craft:
        writeIfChanged(w.craftState, event.get<CraftEvent>().record);
        return;
    case Kind::container:
        w.applyContainerFrame(event.get<ContainerEvent>().record);
        return;
    case Kind::plainText:
        plainText(w, event.get<PlainTextEvent>(), batchHasContainer);
        return;
    }
}

void WorldState::Dispatch::roomTitle(WorldState& w, const RoomTitleEvent& event)
{
    // An armed travel is used up by this one title and handed to room resolution; a title with no
    // armed travel clears the last direction.
    const bool travelArmed = w.m_armedTravel;
    if (travelArmed)
        w.m_armedTravel = false;
    else
        w.lastTravelDirection = std::nullopt;

    w.currentRoomTitle = event.title;
    if (event.zone)
        w.currentZoneId = *event.zone;
    w.currentExits = event.exits;
    // A fresh title resets darkness, whatever the room was before.
    w.isPitchBlack = false;

    w.currentLocalRoom = w.resolveLocalRoom(event.roomId, event.title, event.zone, travelArmed);
    if (const std::optional<Room>& room = w.currentLocalRoom.get()) {
        // Visited rooms are keyed as "zone:id".
        const QString visited = room->zoneId + QLatin1Char(':') + room->id;
        w.visitedRooms.mutate([&visited](QSet<QString>& rooms) { rooms.insert(visited); });
    }

    // Scene figures are cleared on every title, even when the room stays the same.
    w.sceneNPCs = {};

    // The signature is zone and title, with an absent zone counting as empty. Only a change of it
    // clears other players, waiting hits, the description and the craft state, so a new title for
    // the same room keeps them.
    const QString signature = event.zone.value_or(QString()) + QLatin1Char('|') + event.title;
    if (w.m_lastRoomSignature != signature) {
        w.m_lastRoomSignature = signature;
        w.otherPlayers = {};
        w.m_pendingCombatHits.clear();
        w.currentRoomDescription = QString();
        w.craftState = std::nullopt;
    }

    // Every title that comes while a death is pending overwrites its respawn room.
    if (w.pendingDeath->has_value()) {
        PlayerDeathEvent death = *w.pendingDeath.get();
        death.respawnRoom = event.title;
        w.pendingDeath = std::move(death);
    }

    // A title closes any inspected container and the container sheet.
    w.inspectedContainer = std::nullopt;
    if (w.containerSession->has_value())
        w.containerSession = std::nullopt;

    // Any running fight ends with a room title.
    if (w.combatState->isInCombat)
        w.endCombat();

    const QString roomKey = w.currentRoomKey();
    // Emitted on every title, even when the room key did not change.
    Q_EMIT w.roomArrivals(roomKey);

    // Arrivals and departures collected so far are reset only when the room key changes.
    if (w.m_lastTravelRoomKey != roomKey) {
        w.m_lastTravelRoomKey = roomKey;
        w.m_peerArrivals = {};
        w.m_peerDepartures = {};
    }
}

void WorldState::Dispatch::prompt(WorldState& w, const PromptEvent& event)
{
    // Each value is clamped to its maximum when that maximum is known; the maxima themselves are
    // stored as sent.
    const qint64 newHp = clampToMaximum(event.hp, event.maxHp);
    const qint64 newEp = clampToMaximum(event.ep, event.maxEp);
    const qint64 newMp = clampToMaximum(event.mp, event.maxMp);

    qint64 drop = 0;
    // A drop too large for 64 bits (hostile prompt values) shows no number.
    const bool dropped = newHp < w.hp && !__builtin_sub_overflow(w.hp.get(), newHp, &drop);
    // Example: hp falling from 80 to 65 in a fight, with a stored maxHp of 100, posts a damage
    // number of 15 on the player's figure. Nothing is posted outside a fight, on a heal, or while
    // the stored maximum is below 1.
    if (w.combatState->isInCombat && w.maxHp >= 1 && dropped) {
        ++w.m_damageSeqId;
        w.lastDamageNumber = DamageNumberEvent {kPlayerFigureId, drop, w.m_damageSeqId};
    }

    w.hp = newHp;
    w.maxHp = event.maxHp;
    w.ep = newEp;
    w.maxEp = event.maxEp;
    w.mp = newMp;
    w.maxMp = event.maxMp;

    // Regeneration tracking is fed the clamped hp together with the clock's time.
    w.m_regen.observe(newHp, w.m_scheduler.clock().now());
}

void WorldState::Dispatch::echo(WorldState& w, const EchoEvent& event)
{
    // What the player typed while the field was masked is a secret: it reaches neither
    // the scrollback nor the combat bar, and drops no frame.
    if (w.passwordMode)
        return;

    // Matching uses the trimmed, lower-cased command, while the log below still gets the command
    // as typed.
    const QString command = text::lowercased(text::trimmed(event.command));

    // The verb groups are checked in order and only the first that matches applies. The frames it
    // clears stay empty until the server sends new ones.
    if (beginsWithAny(command, kInventoryVerbs)) {
        w.characterInventory = std::nullopt;
    } else if (beginsWithAny(command, kEquipmentVerbs)) {
        w.characterInventory = std::nullopt;
        w.characterEquipment = std::nullopt;
    } else if (command.startsWith(QLatin1StringView("level"))) {
        w.characterScore = std::nullopt;
        w.dropSkillsUnlessSpellData();
    } else if (command.startsWith(QLatin1StringView("practice")) || command.startsWith(QLatin1StringView("advance"))) {
        w.dropSkillsUnlessSpellData();
    }

    if (command.startsWith(QLatin1StringView("kill ")) || command.startsWith(QLatin1StringView("hit "))) {
        // The rest after the first space, as typed; the trim leaves it non-empty.
        const QString target = command.mid(command.indexOf(QLatin1Char(' ')) + 1);
        if (!target.isEmpty()) {
            w.combatState.mutate([&target](CombatState& state) {
                state.targetKeyword = target;
                state.isSpellCombat = false;
            });
        }
    } else if (command.startsWith(QLatin1StringView("cast "))) {
        // Example: "cast fireball goblin" splits into three parts and targets "goblin". "cast
        // heal" keeps the old target but still marks the fight as spell combat.
        const QStringList parts = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        w.combatState.mutate([&parts](CombatState& state) {
            if (parts.size() >= 3)
                state.targetKeyword = parts.last();
            state.isSpellCombat = true;
        });
    }

    w.appendOutput(OutputType::echo(), event.command);
}

void WorldState::Dispatch::communication(WorldState& w, const CommunicationEvent& event)
{
    // Every communication line is logged first, whatever else happens with it.
    w.appendOutput(OutputType::communication(event.type), event.html);

    if (isOneOf(event.type, kSpeechChannels)) {
        // A speaker with no figure in the scene gets no bubble and uses no number.
        if (const std::optional<SpokenLine> spoken = splitSpeech(event.html)) {
            if (const std::optional<QString> target = w.bubbleTargetId(spoken->speaker)) {
                // Private channels, tells and whispers, post their bubble marked as private.
                w.postChatBubble(*target, spoken->text, isOneOf(event.type, kPrivateChannels));
            }
        }
    }

    // A whisper is no tell.
    if (event.type == QLatin1StringView("tell_self") || event.type == QLatin1StringView("tell_other"))
        w.handleTellLine(event.type, event.html);
}

void WorldState::Dispatch::roomActions(WorldState& w, const RoomActions& frame)
{
    // The frame is tied to the local room known at this moment; with no local room, that tie is
    // cleared.
    w.roomActions = frame;
    if (const std::optional<Room>& room = w.currentLocalRoom.get())
        w.m_roomActionsRoomKey = room->zoneId + QLatin1Char(':') + room->id;
    else
        w.m_roomActionsRoomKey.reset();
    if (frame.player) {
        w.playerProfession = frame.player->profession;
        w.playerLevel = frame.player->level;
        w.playerRace = ::raceName(frame.player->race);
    }
    w.recordQuestGivers(frame);
    // Quest givers are recorded before the scene figures are rebuilt from the same frame.
    w.rebuildSceneNPCs(frame);
}

void WorldState::Dispatch::presence(WorldState& w, const CharacterPresence& frame)
{
    QList<ScenePC> players;
    players.reserve(frame.players.size());
    for (const PresencePlayer& player : frame.players)
        players.append(ScenePC::fromPresence(player));
    w.otherPlayers = players;
    // An empty list still replaces the players but leaves the scene figures as they are.
    if (!players.isEmpty())
        w.sceneNPCs.mutate([&players](QList<SceneNPC>& npcs) { removePlayerStandIns(npcs, players); });
    w.recordRecentlyMet(players);
}

void WorldState::Dispatch::friendOnline(WorldState& w, const FriendOnline& frame)
{
    // The toast half first: a friend coming online queues a notice, at most three waiting.
    w.enqueueFriendOnlineToast(frame);
    w.applyFriendOnlineToRoster(frame);
}

void WorldState::Dispatch::group(WorldState& w, const GroupState& frame)
{
    std::optional<GroupState> next;
    // Only ingroup 1 makes a group; any other value yields none. Members are stripped of tags, and
    // the value is written only on a difference, so a repeated frame wakes nothing.
    if (frame.ingroup == 1) {
        next = GroupState {1, frame.leader, frame.you, stripGroupMemberTags(frame.members)};
    }
    if (w.groupState.get() != next)
        w.groupState = std::move(next);
}

void WorldState::Dispatch::combatLine(WorldState& w, const CombatEvent& event)
{
    // applyCombatLine marks the fight as running, so a death line that arrives first still counts
    // as a kill.
    w.applyCombatLine(event.type, event.html);
    if (w.combatState->isInCombat) {
        // Two wordings end a fight as a kill: "is dead!", or a line holding both "kills" and
        // "instantly".
        if (event.html.contains(QLatin1StringView("is dead!")))
            w.recordKill();
        else if (event.html.contains(QLatin1StringView("kills")) && event.html.contains(QLatin1StringView("instantly")))
            w.recordKill();
    }
    w.appendOutput(OutputType::plain(), event.html);
}

void WorldState::Dispatch::combatHit(WorldState& w, const CombatHit& hit)
{
    if (w.applyCombatHit(hit))
        return;
    // Example: with 20 waiting, one is removed from the front, so the list holds 20 after the
    // append. With 25 waiting, six are removed.
    if (w.m_pendingCombatHits.size() >= kMaxPendingCombatHits)
        w.m_pendingCombatHits.remove(0, w.m_pendingCombatHits.size() - kMaxPendingCombatHits + 1);
    // A hit whose target figure is not standing yet waits here, together with the time it arrived.
    w.m_pendingCombatHits.append(PendingCombatHit {hit, w.m_scheduler.clock().now()});
}

void WorldState::Dispatch::actionFail(WorldState& w, const ActionFail& frame)
{
    // A frame's failure is reported by the frame road, with the key derived from the frame and the
    // frame's own message.
    w.reportActionFailure(actionFailureFrameMessage(frame), frame.message, ActionFailureTransport::frame);
}

void WorldState::Dispatch::xpGain(WorldState& w, const ExperienceGainEvent& event)
{
    // Each gain gets a fresh sequence number, so two equal amounts still count as two events.
    ++w.m_xpSeqId;
    w.lastXPGain = XPGainEvent {event.amount, w.m_xpSeqId};
}

void WorldState::Dispatch::plainText(WorldState& w, const PlainTextEvent& event, bool batchHasContainer)
{
    // The sheet shows the container's frame in place of the server's own listing; the
    // answer that came with it (a take, a put, a refusal) is the player's to read.
    const QString html = batchHasContainer ? textBeforeContainerListing(event.html) : event.html;
    // An empty result from a non-empty text means the listing was all there was, so nothing is
    // logged; an event that was empty to begin with still goes through.
    if (html.isEmpty() && !event.html.isEmpty())
        return;
    w.applyPlainText(html);
    // The tell acknowledgement is given the text without its tags, while the log gets the mark-up.
    w.acknowledgeTell(withoutTags(html));
    w.appendOutput(OutputType::plain(), html);
}
