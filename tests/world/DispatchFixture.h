/*
 * Each dispatcher table row gets its own DispatchFixture with a fresh world on virtual time and
 * temporary settings, with the Vale zone loaded. run() applies the row's named starting states in
 * two passes around an optional seed batch. It then clears recorded arrivals, attaches the write
 * counters and handles the batch under test, so only the batch's effects are seen. The probes are
 * three functions, one per area, that each turn a slice of world state into a string. probe() asks
 * them in order and falls back to "unknown probe <name>". The free builder functions return
 * ServerEvent values or frames with fixed defaults, so a row spells out only what differs.
 */
#pragma once

// The dispatcher's test bench: a world model on virtual time with temporary settings and
// a small zone, event builders so that a table row reads like the server's message,
// named starting states, and probes that render the state a row checks as text.

#include "core/FakeClock.h"
#include "support/TempSettings.h"
#include "world/CharacterStore.h"
#include "world/WorldState.h"

#include <QTest>

namespace dispatchtest {

// A small zone: "gate" leads north to the "yard", which leads east to a shrine.
inline const QString kValeZone = QStringLiteral(
    "%zone vale\n"
    "title \"Vale\"\n"
    "%rooms\n"
    "gate\n"
    "title \"Vale Gate\"\n"
    "north to yard;\n"
    "end\n"
    "yard\n"
    "title \"Stable Yard\"\n"
    "south to gate;\n"
    "east to shrine;\n"
    "end\n"
    "shrine\n"
    "title \"Quiet Shrine\"\n"
    "west to yard;\n"
    "end\n"
    "%end\n");

// Event builders, so that a table row reads like the server's message.
inline ServerEvent title(const QString& text, const std::optional<QString>& zone = QStringLiteral("vale"),
                  const QList<Direction>& exits = {})
{
    // The zone defaults to "vale", so a bare title refers to the loaded zone. Pass another zone,
    // or nullopt, to test titles outside it.
    RoomTitleEvent event;
    event.title = text;
    event.zone = zone;
    event.exits = exits;
    return event;
}
inline ServerEvent description(const QString& html) { return RoomDescriptionEvent {html}; }
// Only the hit points are required. Energy and mana default to full at 50 and 20, which the
// "vitals" probe prints as current/max pairs.
inline ServerEvent prompt(qint64 hp, qint64 maxHp, qint64 ep = 50, qint64 maxEp = 50, qint64 mp = 20, qint64 maxMp = 20)
{
    return PromptEvent {hp, maxHp, ep, maxEp, mp, maxMp};
}
inline ServerEvent echo(const QString& command) { return EchoEvent {command}; }
inline ServerEvent say(const QString& channel, const QString& html) { return CommunicationEvent {channel, html}; }
inline ServerEvent plain(const QString& html) { return PlainTextEvent {html}; }
// The combat type defaults to "hit_opponent".
inline ServerEvent combatLine(const QString& html, const QString& type = QStringLiteral("hit_opponent"))
{
    return CombatEvent {type, html};
}

inline CharacterInventory inventory(const QStringList& keywords)
{
    // Each keyword becomes one item whose title is the same keyword.
    CharacterInventory frame;
    for (const QString& keyword : keywords)
        frame.items.append(InventoryItem {.title = keyword, .keyword = keyword});
    return frame;
}
inline CharacterEquipment equipment(const QString& keyword)
{
    // A single "wielded" slot whose title and keyword are both the given word.
    CharacterEquipment frame;
    frame.equipmentSlots.append(EquipmentSlot {.slot = QStringLiteral("wielded"), .title = keyword, .keyword = keyword});
    return frame;
}
inline CharacterSkills skills(bool hasSpellData)
{
    // The skill list always holds "kick" at 40 percent. Only hasSpellData changes between rows.
    CharacterSkills frame;
    frame.hasSpellData = hasSpellData;
    frame.skills.append(SkillEntry {.name = QStringLiteral("kick"), .percent = 40});
    return frame;
}
inline RoomActions roomFrame(std::optional<qint64> race = std::nullopt)
{
    // Both NPCs offer the same quest, once as "Lost Hammer" and once as "lost hammer", so rows can
    // check how quest givers differing only in case are recorded.
    RoomActions frame;
    RoomNPC smith;
    smith.keyword = QStringLiteral("smith");
    smith.title = QStringLiteral("the smith");
    smith.quest = QuestOffer {.available = true, .verb = QStringLiteral("ask"), .name = QStringLiteral("Lost Hammer")};
    RoomNPC groom;
    groom.keyword = QStringLiteral("groom");
    groom.title = QStringLiteral("a groom");
    groom.quest = QuestOffer {.available = true, .verb = QStringLiteral("ask"), .name = QStringLiteral("lost hammer")};
    frame.npcs = {smith, groom};
    // Player info (profession 3, level 12) is added only when a race is given. Without it the
    // frame carries no player.
    if (race)
        frame.player = PlayerInfo {.profession = 3, .level = 12, .race = *race};
    return frame;
}
inline GroupState groupFrame(qint64 ingroup, const QString& memberName = QStringLiteral("<b>Ann</b>"))
{
    // Leader and "you" are both Ann. The member name defaults to HTML-marked text, and the "group"
    // probe prints member names as stored.
    GroupState frame;
    frame.ingroup = ingroup;
    frame.leader = QStringLiteral("Ann");
    frame.you = QStringLiteral("Ann");
    frame.members.append(GroupMember {.memberId = QStringLiteral("1"), .name = memberName});
    return frame;
}
inline GuildState guildFrame(const QString& name)
{
    // The member name and the invite carry markup. The rank is always "member", and the guild name
    // varies by row.
    GuildState frame;
    frame.name = name;
    frame.rank = QStringLiteral("member");
    frame.members.append(GuildMember {.name = QStringLiteral("<i>Ann</i>"), .rank = QStringLiteral("leader")});
    frame.invite = QStringLiteral("<b>Ravens</b>");
    return frame;
}
inline BankState bankFrame(qint64 fee)
{
    // Only the fee varies. The balance is always 12 gold.
    BankState frame;
    frame.feePercent = fee;
    frame.balance.append(CoinAmount {QStringLiteral("gold"), QStringLiteral("g"), 12});
    return frame;
}
inline CraftState craftFrame(const QString& station)
{
    CraftState frame;
    frame.station = station;
    frame.recipes.append(CraftRecipe {.id = QStringLiteral("nail"), .name = QStringLiteral("a nail")});
    return frame;
}
inline RoomActions ratFrame()
{
    RoomActions frame;
    RoomNPC rat;
    rat.keyword = QStringLiteral("rat");
    rat.title = QStringLiteral("a brown rat");
    frame.npcs = {rat};
    return frame;
}
// Player ids are numbered "p1", "p2", … in list order, and the third field is always empty.
inline CharacterPresence presenceOf(const QStringList& names)
{
    CharacterPresence frame;
    for (qsizetype i = 0; i < names.size(); ++i)
        frame.players.append(PresencePlayer {QStringLiteral("p%1").arg(i + 1), names.at(i), std::nullopt});
    return frame;
}
inline ServerEvent roster(const QStringList& entries)
{
    // "name:state" or "name:state:online"
    FriendRoster frame;
    for (const QString& entry : entries) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        frame.friends.append(Friend {.name = parts.at(0), .online = parts.size() > 2, .state = parts.at(1)});
    }
    return FriendsEvent {frame};
}
inline ServerEvent online(const QString& name, bool isOnline = true)
{
    // The friend id is "id-" followed by the name.
    return FriendOnlineFrameEvent {FriendOnline {QStringLiteral("id-") + name, name, isOnline}};
}
inline ServerEvent failure(const QString& message)
{
    // The reason is always "unknown", so rows vary only the message text.
    return ActionFailEvent {ActionFail {.reason = QStringLiteral("unknown"), .message = message}};
}
inline ServerEvent achievements(const QStringList& unlocked)
{
    // The list always has three achievements, "a", "b" and "c", named in upper case. Only those
    // given are unlocked.
    CharacterAchievements frame;
    for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        frame.achievements.append(Achievement {.id = id, .name = id.toUpper(), .unlocked = unlocked.contains(id)});
    return AchievementsEvent {frame};
}
inline ServerEvent quests(const QString& state)
{
    return QuestsEvent {CharacterQuests {{QuestEntry {.name = QStringLiteral("Lost Hammer"), .state = state}}}};
}
inline ServerEvent progress(qint64 xp)
{
    return ProgressEvent {CharacterProgress {.xp = xp, .level = 3}};
}

inline CombatHit hit(const QString& target, qint64 dmg = 5)
{
    // Hits are always against an NPC (isPc 0) at 50 percent health, with damage 5 unless given.
    return CombatHit {.target = target, .isPc = 0, .dmg = dmg, .hpPct = 50};
}

inline ServerEvent guildLine(const QString& from, const QString& text)
{
    // Every line comes from the guild "Wolves", with the same fixed fourth and fifth fields.
    return GtellEvent {GtellFrame {QStringLiteral("Wolves"), from, text, 1, std::nullopt}};
}

inline QString optionalText(const std::optional<QString>& value)
{
    // A missing value prints as "none", so a probe cannot tell it apart from the literal text
    // "none".
    return value ? *value : QStringLiteral("none");
}

// One world model per row.
struct DispatchFixture final {
    // The scheduler and settings must be declared before world, because members are built in
    // declaration order and world is constructed from both.
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};
    // Context object for the arrivals connection and the property observers. It is declared after
    // world, so it is destroyed first and its connections go before the world does.
    QObject observer;
    // Notification counts per property name, read by "writes:<name>" probes. A property never
    // notified reads as 0.
    QHash<QString, int> writes;
    // Room keys sent by roomArrivals while the batch runs.
    QStringList arrivals;

    DispatchFixture()
    {
        // loadZone must return a false value for the zone text. QVERIFY here only ends the
        // constructor, and the failure is recorded against the row.
        QVERIFY(!world.loadZone(kValeZone));
        QObject::connect(&world, &WorldState::roomArrivals, &observer,
                         [this](const QString& key) { arrivals << key; });
    }

    // Counts the assignments of the properties that compare before writing.
    void countWrites()
    {
        // Called by run() after the seed, so the counts cover only the batch. Only the properties
        // listed here can be probed with "writes:".
        count(QStringLiteral("worldTime"), world.worldTime);
        count(QStringLiteral("bankState"), world.bankState);
        count(QStringLiteral("craftState"), world.craftState);
        count(QStringLiteral("groupState"), world.groupState);
        count(QStringLiteral("guildState"), world.guildState);
        count(QStringLiteral("containerSession"), world.containerSession);
        count(QStringLiteral("lastDamageNumber"), world.lastDamageNumber);
        count(QStringLiteral("currentRoomDescription"), world.currentRoomDescription);
        count(QStringLiteral("otherPlayers"), world.otherPlayers);
        count(QStringLiteral("sceneNPCs"), world.sceneNPCs);
        count(QStringLiteral("outputLog"), world.outputLog);
        count(QStringLiteral("characterProgress"), world.characterProgress);
        count(QStringLiteral("friends"), world.friends);
    }

    template <typename T>
    void count(const QString& name, Published<T>& property)
    {
        // The callback ignores the new value and only adds one under the given name for each
        // notification.
        property.observe(&observer, [this, name](const T&) { ++writes[name]; });
    }

    // Starting states that must be in place before the seed batch.
    static bool setsUpBeforeSeed(const QString& name)
    {
        // These states go in before the seed batch. Every other name is applied after the seed, so
        // the seed's events cannot overwrite it.
        static const QStringList early {"identity", "finger", "reading", "scoreEcho", "blocksPrime"};
        return early.contains(name);
    }

    // Named starting states that no event of the batch sets up.
    void setUp(const QString& name)
    {
        WorldState& w = world;
        if (name == QLatin1String("identity")) {
            // An empty name is ignored. A non-empty name not handled here fails the row through
            // QFAIL, which returns only from setUp.
            w.attach(QStringLiteral("h"), QStringLiteral("Ann"));
        } else if (name == QLatin1String("finger")) {
            w.beginFinger(QStringLiteral("Mara"));
        } else if (name == QLatin1String("reading")) {
            w.beginReading(QStringLiteral("book"), false);
        } else if (name == QLatin1String("scoreEcho")) {
            w.armInfoEcho(InfoSurface::score);
        } else if (name == QLatin1String("blocksPrime")) {
            // The callback passed to prime the block list does nothing.
            w.primeBlockList([](const QString&) {});
        } else if (name == QLatin1String("sentTell")) {
            w.recordOutgoingTell(QStringLiteral("Bob"), QStringLiteral("hi"));
        } else if (name == QLatin1String("combat")) {
            w.combatState.mutate([](CombatState& state) { state.isInCombat = true; });
        } else if (name == QLatin1String("armed")) {
            w.armTravel(Direction::north);
        } else if (name == QLatin1String("heading")) {
            w.lastTravelDirection = Direction::north;
        } else if (name == QLatin1String("death")) {
            // A default death event, with no respawn room, so the "respawn" probe reads "none".
            w.pendingDeath = PlayerDeathEvent {};
        } else if (name == QLatin1String("container")) {
            // A fresh random id opens the container session, and "chest" becomes the inspected
            // container.
            w.containerSession = ContainerSession {.id = QUuid::createUuid()};
            w.inspectedContainer = QStringLiteral("chest");
        } else if (name == QLatin1String("players")) {
            w.otherPlayers = {ScenePC {QStringLiteral("p1"), QStringLiteral("Mara"), std::nullopt}};
        } else if (name == QLatin1String("npcs")) {
            SceneNPC npc;
            npc.id = QStringLiteral("ra-0");
            npc.keyword = QStringLiteral("rat");
            w.sceneNPCs = {npc};
        } else if (name == QLatin1String("hits")) {
            // The hit targets "rat" while no matching scene NPC exists, so it is held as a pending
            // hit ("rat:5" in the "pendingHits" probe).
            w.handle({CombatHitEvent {hit(QStringLiteral("rat"))}}); // no figure yet: it waits
        } else if (name == QLatin1String("chat")) {
            w.handle({guildLine(QStringLiteral("Ann"), QStringLiteral("hi"))});
        } else if (!name.isEmpty()) {
            QFAIL(qPrintable(QStringLiteral("unknown setup ") + name));
        }
    }

    // The room, its scene and the scrollback.
    std::optional<QString> sceneProbe(const QString& name)
    {
        const WorldState& w = world;
        if (name.startsWith(QLatin1String("writes:")))
            return QString::number(writes.value(name.mid(7)));
        if (name == QLatin1String("room")) {
            const std::optional<Room>& room = w.currentLocalRoom.get();
            // Printed as "title | zone | room id", with "none" when the title matches no local
            // room.
            return QStringLiteral("%1 | %2 | %3").arg(w.currentRoomTitle.get(), w.currentZoneId.get(),
                                                       room ? room->id : QStringLiteral("none"));
        }
        if (name == QLatin1String("exits")) {
            QStringList words;
            for (const Direction d : w.currentExits.get())
                words << d.shortName();
            return words.join(QLatin1Char(' '));
        }
        if (name == QLatin1String("visited")) {
            QStringList keys = w.visitedRooms->values();
            // Sorted so the output does not depend on the order the visited set returns.
            keys.sort();
            return keys.join(QLatin1Char(' '));
        }
        if (name == QLatin1String("description"))
            return w.currentRoomDescription;
        if (name == QLatin1String("travel")) {
            // The last travel direction's full name, or "none", followed by whether a travel is
            // still armed.
            return QStringLiteral("%1 armed=%2").arg(
                w.lastTravelDirection->has_value() ? w.lastTravelDirection.get()->fullName() : QStringLiteral("none"),
                w.armedTravel() ? QStringLiteral("yes") : QStringLiteral("no"));
        }
        if (name == QLatin1String("kept")) {
            // What a new room empties and a second title of the same room keeps.
            return QStringLiteral("players=%1 hits=%2 craft=%3 npcs=%4")
                .arg(w.otherPlayers->size())
                .arg(w.pendingCombatHits().size())
                .arg(w.craftState->has_value() ? QStringLiteral("yes") : QStringLiteral("no"))
                .arg(w.sceneNPCs->size());
        }
        if (name == QLatin1String("peerLogs"))
            return QStringLiteral("arrivals=%1 departures=%2")
                .arg(w.peerArrivals().notes.size())
                .arg(w.peerDepartures().notes.size());
        if (name == QLatin1String("arrivals"))
            return arrivals.join(QLatin1Char(' '));
        if (name == QLatin1String("respawn"))
            return w.pendingDeath->has_value() ? optionalText(w.pendingDeath.get()->respawnRoom) : QStringLiteral("-");
        if (name == QLatin1String("sheet"))
            return QStringLiteral("session=%1 inspected=%2")
                .arg(w.containerSession->has_value() ? QStringLiteral("open") : QStringLiteral("none"),
                     optionalText(w.inspectedContainer));
        if (name == QLatin1String("pendingHits")) {
            QStringList targets;
            for (const PendingCombatHit& p : w.pendingCombatHits())
                targets << QStringLiteral("%1:%2").arg(p.hit.target).arg(p.hit.dmg);
            return targets.join(QLatin1Char(' '));
        }
        if (name == QLatin1String("players")) {
            QStringList players;
            for (const ScenePC& pc : w.otherPlayers.get())
                players << pc.playerId + QLatin1Char(':') + pc.name;
            return players.join(QLatin1Char(' '));
        }
        if (name == QLatin1String("figures")) {
            QStringList figures;
            for (const SceneNPC& npc : w.sceneNPCs.get())
                figures << (npc.id.startsWith(QLatin1String("tp-")) ? QStringLiteral("tp:") + npc.title : npc.id);
            return figures.join(QLatin1Char(' '));
        }
        if (name == QLatin1String("figureHealth")) {
            QStringList figures;
            for (const SceneNPC& npc : w.sceneNPCs.get())
                figures << npc.id + QLatin1Char(':') + (npc.hpPercent ? QString::number(*npc.hpPercent) : "-");
            return figures.join(QLatin1Char(' ')) + (w.pendingCombatHits().isEmpty() ? "" : " pending");
        }
        if (name == QLatin1String("bubble")) {
            const std::optional<ChatBubbleEvent>& b = w.lastChatBubble.get();
            return b ? QStringLiteral("%1 '%2' #%3 %4")
                           .arg(b->targetId, b->text)
                           .arg(b->sequenceId)
                           .arg(b->isPrivate ? "private" : "public")
                     : QStringLiteral("none");
        }
        if (name == QLatin1String("combat")) {
            const std::optional<NPCKillEvent>& kill = w.lastNPCKill.get();
            return QStringLiteral("%1 kill=%2").arg(w.combatState->isInCombat ? "fighting" : "calm",
                                                     kill ? kill->keyword : QStringLiteral("none"));
        }
        if (name == QLatin1String("log")) {
            // Indexed by the integer value of the entry kind, so this list must follow the kind
            // enum's declaration order. An entry with a channel prints it in parentheses after the
            // kind.
            static const QStringList kinds {"communication", "roomDescription", "echo", "paged", "plain"};
            QStringList lines;
            for (const OutputEntry& entry : w.outputLog.get()) {
                QString kind = kinds.at(static_cast<int>(entry.type.kind));
                if (!entry.type.channel.isEmpty())
                    kind += QLatin1Char('(') + entry.type.channel + QLatin1Char(')');
                lines << kind + QLatin1Char(':') + entry.html;
            }
            return lines.join(QStringLiteral(" | "));
        }
        // nullopt tells probe() to try the next area.
        return std::nullopt;
    }

    // The character, its frames, notices and sheets.
    std::optional<QString> characterProbe(const QString& name)
    {
        const WorldState& w = world;
        if (name == QLatin1String("vitals"))
            return QStringLiteral("%1/%2 %3/%4 %5/%6").arg(w.hp).arg(w.maxHp).arg(w.ep).arg(w.maxEp).arg(w.mp).arg(w.maxMp);
        if (name == QLatin1String("damage")) {
            const std::optional<DamageNumberEvent>& d = w.lastDamageNumber.get();
            return d ? QStringLiteral("%1 %2 #%3").arg(d->targetId).arg(d->amount).arg(d->sequenceId) : QStringLiteral("none");
        }
        if (name == QLatin1String("regen"))
            return w.regen().lastHp ? QString::number(*w.regen().lastHp) : QStringLiteral("none");
        if (name == QLatin1String("frames"))
            return QStringLiteral("inventory=%1 equipment=%2 score=%3 skills=%4")
                .arg(w.characterInventory->has_value() ? "yes" : "no", w.characterEquipment->has_value() ? "yes" : "no",
                     w.characterScore->has_value() ? "yes" : "no", w.characterSkills->has_value() ? "yes" : "no");
        if (name == QLatin1String("target"))
            return QStringLiteral("%1 spell=%2").arg(optionalText(w.combatState->targetKeyword),
                                                      w.combatState->isSpellCombat ? "yes" : "no");
        if (name == QLatin1String("password"))
            return w.passwordMode ? QStringLiteral("on") : QStringLiteral("off");
        if (name == QLatin1String("character"))
            return QStringLiteral("%1 %2 %3").arg(w.playerRace.get()).arg(w.playerProfession).arg(w.playerLevel);
        // Whether room actions are stored, and the room key they were stored for.
        if (name == QLatin1String("roomActions"))
            return QStringLiteral("%1 key=%2").arg(w.roomActions->has_value() ? "stored" : "none",
                                                    optionalText(w.roomActionsRoomKey()));
        if (name == QLatin1String("questGivers")) {
            QStringList pairs;
            for (auto it = w.questGiverKeywords().cbegin(); it != w.questGiverKeywords().cend(); ++it)
                pairs << it.key() + QLatin1Char('=') + it.value();
            // Sorted so the output does not depend on the order the map is walked.
            pairs.sort();
            return pairs.join(QLatin1Char(' '));
        }
        if (name == QLatin1String("xp")) {
            const std::optional<XPGainEvent>& xp = w.lastXPGain.get();
            return xp ? QStringLiteral("%1 #%2").arg(xp->amount).arg(xp->sequenceId) : QStringLiteral("none");
        }
        if (name == QLatin1String("stored"))
            return QStringLiteral("tilemap=%1 daily=%2 tutorial=%3")
                .arg(w.tilemap->has_value() ? QString::number(w.tilemap.get()->w) : QStringLiteral("none"),
                     w.dailyObjective->has_value() ? w.dailyObjective.get()->objective : QStringLiteral("none"),
                     w.tutorialStep->has_value() ? w.tutorialStep.get()->step : QStringLiteral("none"));
        if (name == QLatin1String("worldTime"))
            return w.worldTime->has_value()
                ? QStringLiteral("%1 %2").arg(w.worldTime.get()->hour).arg(w.worldTime.get()->weather)
                : QStringLiteral("none");
        if (name == QLatin1String("bank"))
            return w.bankState->has_value() ? QString::number(w.bankState.get()->feePercent) : QStringLiteral("none");
        if (name == QLatin1String("craft"))
            return w.craftState->has_value() ? w.craftState.get()->station : QStringLiteral("none");
        if (name == QLatin1String("failure")) {
            const std::optional<ActionFailureEvent>& failure = w.pendingActionFailure.get();
            return failure ? QStringLiteral("%1 #%2").arg(failure->message).arg(failure->sequenceId)
                           : QStringLiteral("none");
        }
        if (name == QLatin1String("notices")) {
            // Each pending notice prints "none" when absent. A quest update shows its name and
            // kind name.
            return QStringLiteral("level=%1 achievement=%2 quest=%3")
                .arg(w.pendingLevelUp->has_value() ? QString::number(w.pendingLevelUp.get()->level) : "none",
                     w.pendingAchievement->has_value() ? w.pendingAchievement.get()->name : "none",
                     w.pendingQuestUpdate->has_value()
                         ? w.pendingQuestUpdate.get()->name + QLatin1Char(' ')
                             + QuestUpdate::kindName(w.pendingQuestUpdate.get()->kind)
                         : "none");
        }
        if (name == QLatin1String("sessions")) {
            const std::optional<FingerSession>& finger = w.fingerSession.get();
            const std::optional<ReadingSession>& reading = w.readingSession.get();
            // Finger shows only its phase. Reading shows its HTML once it has content. scoreEcho
            // prints whatever armedInfoEchoes holds for the score surface.
            return QStringLiteral("finger=%1 reading=%2 scoreEcho=%3 blocksPrime=%4")
                .arg(finger ? (finger->phase.kind == FingerSession::Phase::Kind::content ? "content" : "loading") : "none",
                     reading ? (reading->phase.kind == SessionPhase::Kind::content ? reading->phase.html : "loading")
                             : QStringLiteral("none"))
                .arg(w.armedInfoEchoes().value(InfoSurface::score))
                .arg(w.blocksPrimeEchoArmed() ? "armed" : "done");
        }
        return std::nullopt;
    }

    // Players, friends, tells, guild, group and mail.
    std::optional<QString> socialProbe(const QString& name)
    {
        const WorldState& w = world;
        if (name == QLatin1String("group")) {
            const std::optional<GroupState>& g = w.groupState.get();
            // "none" means no group. Otherwise the leader and the member names, separated by
            // commas.
            if (!g)
                return QStringLiteral("none");
            QStringList names;
            for (const GroupMember& m : g->members)
                names << m.name;
            return QStringLiteral("%1 [%2]").arg(optionalText(g->leader), names.join(QLatin1Char(',')));
        }
        if (name == QLatin1String("guild")) {
            const std::optional<GuildState>& g = w.guildState.get();
            if (!g)
                return QStringLiteral("none");
            QStringList names;
            for (const GuildMember& m : g->members)
                names << m.name;
            // Besides the roster and invite, this prints how many items the guild chat holds,
            // dividers included.
            return QStringLiteral("%1 [%2] invite=%3 chat=%4")
                .arg(g->name, names.join(QLatin1Char(',')), optionalText(g->invite))
                .arg(w.guildChat->size());
        }
        if (name == QLatin1String("mail")) {
            QStringList lines;
            for (const MailMessage& m : w.mailbox.get())
                lines << m.from + QLatin1Char(':') + m.body;
            // Each message as "from:body", followed by the separate mail count in parentheses.
            return QStringLiteral("%1 (%2)").arg(lines.join(QLatin1Char(' '))).arg(w.mailCount);
        }
        if (name == QLatin1String("friends")) {
            QStringList entries;
            for (const Friend& entry : w.friends.get())
                entries << QStringLiteral("%1:%2:%3").arg(entry.name, entry.state, entry.online ? "on" : "off");
            return entries.join(QLatin1Char(' '));
        }
        if (name == QLatin1String("moments")) {
            const std::optional<SocialMomentEvent>& shown = w.pendingSocialMoment.get();
            // The social moment on show, how many are queued and the current sequence id.
            return QStringLiteral("shown=%1 waiting=%2 seq=%3")
                .arg(shown ? shown->name : QStringLiteral("none"))
                .arg(w.socialMomentQueue().size())
                .arg(w.socialMomentSeqId());
        }
        if (name == QLatin1String("friendOnline")) {
            const std::optional<FriendOnlineEvent>& shown = w.pendingFriendOnline.get();
            QStringList waiting;
            for (const FriendOnlineEvent& e : w.friendOnlineQueue())
                waiting << QStringLiteral("%1#%2").arg(e.push.name).arg(e.sequenceId);
            return QStringLiteral("shown=%1 waiting=%2")
                .arg(shown ? QStringLiteral("%1#%2").arg(shown->push.name).arg(shown->sequenceId) : QStringLiteral("none"),
                     waiting.join(QLatin1Char(',')));
        }
        if (name == QLatin1String("tells")) {
            QStringList threads;
            // Threads are walked in key order. Each prints its messages with direction and a
            // failed mark, then its unread count, which is 0 when there is no entry.
            for (auto it = w.tellThreads->cbegin(); it != w.tellThreads->cend(); ++it) {
                QStringList messages;
                for (const TellMessage& m : it.value())
                    messages << QStringLiteral("%1 %2%3").arg(m.direction == TellMessage::Direction::incoming ? "in" : "out",
                                                              m.text, m.failed ? " (failed)" : "");
                threads << QStringLiteral("%1[%2] unread=%3").arg(it.key(), messages.join(QStringLiteral(", ")))
                               .arg(w.tellUnread->value(it.key()));
            }
            return threads.join(QLatin1Char(' '));
        }
        if (name == QLatin1String("guildChat")) {
            QStringList lines;
            for (const GuildChatItem& item : w.guildChat.get())
                lines << (item.kind.isDivider() ? QStringLiteral("--") : item.kind.from + QLatin1Char(':') + item.kind.text);
            return QStringLiteral("%1 capable=%2").arg(lines.join(QLatin1Char(' ')), w.guildChatCapable ? "yes" : "no");
        }
        if (name == QLatin1String("recentlyMet")) {
            QStringList names;
            for (const RecentlyMetEntry& entry : w.recentlyMet.get())
                names << entry.name;
            QStringList stored;
            // Stored entries are read back from settings for the social identity, and are empty
            // unless a social identity has been set.
            if (w.socialIdentity->has_value()) {
                for (const RecentlyMetEntry& entry :
                     CharacterStore::loadRecentlyMet(*w.socialIdentity.get(), settings.settings()))
                    stored << entry.name;
            }
            return QStringLiteral("%1 stored=%2").arg(names.join(QLatin1Char(',')), stored.join(QLatin1Char(',')));
        }
        if (name == QLatin1String("blocked"))
            return w.blockedPlayers->has_value() ? w.blockedPlayers.get()->join(QLatin1Char(',')) : QStringLiteral("none");
        return std::nullopt;
    }

    // The state a row checks, as text.
    QString probe(const QString& name)
    {
        // Areas are asked in order, and the first that knows the name answers. An unknown name
        // returns "unknown probe <name>", which fails the row's comparison and shows the name.
        for (const auto area : {&DispatchFixture::sceneProbe, &DispatchFixture::characterProbe,
                                &DispatchFixture::socialProbe}) {
            if (const std::optional<QString> text = (this->*area)(name))
                return *text;
        }
        return QStringLiteral("unknown probe ") + name;
    }

    // Applies the named starting states and the seed, then the batch under observation.
    void run(const QStringList& setup, const QList<ServerEvent>& seed, const QList<ServerEvent>& batch)
    {
        // First pass: only the states that setsUpBeforeSeed names are applied, before the seed.
        for (const QString& name : setup) {
            if (setsUpBeforeSeed(name))
                setUp(name);
        }
        // An empty seed skips handle entirely rather than passing it an empty batch.
        if (!seed.isEmpty())
            world.handle(seed);
        // Second pass: every other state is applied after the seed, so the seed cannot undo it.
        for (const QString& name : setup) {
            if (!setsUpBeforeSeed(name))
                setUp(name);
        }
        // Arrivals are cleared and the counters attached only now, so what the seed did is not
        // seen by the probes for arrivals or writes.
        arrivals.clear();
        countWrites();
        world.handle(batch);
    }
};

} // namespace dispatchtest
