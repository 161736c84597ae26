#include "world/WorldState.h"

#include "core/FakeClock.h"
#include "world/CharacterStore.h"
#include "support/TempSettings.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace std::chrono_literals;

namespace {

// A small zone: "gate" leads north to the "yard", which leads east to a shrine.
const QString kValeZone = QStringLiteral(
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
ServerEvent title(const QString& text, const std::optional<QString>& zone = QStringLiteral("vale"),
                  const QList<Direction>& exits = {})
{
    RoomTitleEvent event;
    event.title = text;
    event.zone = zone;
    event.exits = exits;
    return event;
}
ServerEvent description(const QString& html) { return RoomDescriptionEvent {html}; }
ServerEvent prompt(qint64 hp, qint64 maxHp, qint64 ep = 50, qint64 maxEp = 50, qint64 mp = 20, qint64 maxMp = 20)
{
    return PromptEvent {hp, maxHp, ep, maxEp, mp, maxMp};
}
ServerEvent echo(const QString& command) { return EchoEvent {command}; }
ServerEvent say(const QString& channel, const QString& html) { return CommunicationEvent {channel, html}; }
ServerEvent plain(const QString& html) { return PlainTextEvent {html}; }
ServerEvent combatLine(const QString& html, const QString& type = QStringLiteral("hit_opponent"))
{
    return CombatEvent {type, html};
}

CharacterInventory inventory(const QStringList& keywords)
{
    CharacterInventory frame;
    for (const QString& keyword : keywords)
        frame.items.append(InventoryItem {.title = keyword, .keyword = keyword});
    return frame;
}
CharacterEquipment equipment(const QString& keyword)
{
    CharacterEquipment frame;
    frame.equipmentSlots.append(EquipmentSlot {.slot = QStringLiteral("wielded"), .title = keyword, .keyword = keyword});
    return frame;
}
CharacterSkills skills(bool hasSpellData)
{
    CharacterSkills frame;
    frame.hasSpellData = hasSpellData;
    frame.skills.append(SkillEntry {.name = QStringLiteral("kick"), .percent = 40});
    return frame;
}
RoomActions roomFrame(std::optional<qint64> race = std::nullopt)
{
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
    if (race)
        frame.player = PlayerInfo {.profession = 3, .level = 12, .race = *race};
    return frame;
}
GroupState groupFrame(qint64 ingroup, const QString& memberName = QStringLiteral("<b>Ann</b>"))
{
    GroupState frame;
    frame.ingroup = ingroup;
    frame.leader = QStringLiteral("Ann");
    frame.you = QStringLiteral("Ann");
    frame.members.append(GroupMember {.memberId = QStringLiteral("1"), .name = memberName});
    return frame;
}
GuildState guildFrame(const QString& name)
{
    GuildState frame;
    frame.name = name;
    frame.rank = QStringLiteral("member");
    frame.members.append(GuildMember {.name = QStringLiteral("<i>Ann</i>"), .rank = QStringLiteral("leader")});
    frame.invite = QStringLiteral("<b>Ravens</b>");
    return frame;
}
BankState bankFrame(qint64 fee)
{
    BankState frame;
    frame.feePercent = fee;
    frame.balance.append(CoinAmount {QStringLiteral("gold"), QStringLiteral("g"), 12});
    return frame;
}
CraftState craftFrame(const QString& station)
{
    CraftState frame;
    frame.station = station;
    frame.recipes.append(CraftRecipe {.id = QStringLiteral("nail"), .name = QStringLiteral("a nail")});
    return frame;
}
RoomActions ratFrame()
{
    RoomActions frame;
    RoomNPC rat;
    rat.keyword = QStringLiteral("rat");
    rat.title = QStringLiteral("a brown rat");
    frame.npcs = {rat};
    return frame;
}
CharacterPresence presenceOf(const QStringList& names)
{
    CharacterPresence frame;
    for (qsizetype i = 0; i < names.size(); ++i)
        frame.players.append(PresencePlayer {QStringLiteral("p%1").arg(i + 1), names.at(i), std::nullopt});
    return frame;
}
ServerEvent roster(const QStringList& entries)
{
    // "name:state" or "name:state:online"
    FriendRoster frame;
    for (const QString& entry : entries) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        frame.friends.append(Friend {.name = parts.at(0), .online = parts.size() > 2, .state = parts.at(1)});
    }
    return FriendsEvent {frame};
}
ServerEvent online(const QString& name, bool isOnline = true)
{
    return FriendOnlineFrameEvent {FriendOnline {QStringLiteral("id-") + name, name, isOnline}};
}
ServerEvent failure(const QString& message)
{
    return ActionFailEvent {ActionFail {.reason = QStringLiteral("unknown"), .message = message}};
}
ServerEvent achievements(const QStringList& unlocked)
{
    CharacterAchievements frame;
    for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        frame.achievements.append(Achievement {.id = id, .name = id.toUpper(), .unlocked = unlocked.contains(id)});
    return AchievementsEvent {frame};
}
ServerEvent quests(const QString& state)
{
    return QuestsEvent {CharacterQuests {{QuestEntry {.name = QStringLiteral("Lost Hammer"), .state = state}}}};
}
ServerEvent progress(qint64 xp)
{
    return ProgressEvent {CharacterProgress {.xp = xp, .level = 3}};
}

CombatHit hit(const QString& target, qint64 dmg = 5)
{
    return CombatHit {.target = target, .isPc = 0, .dmg = dmg, .hpPct = 50};
}

QString optionalText(const std::optional<QString>& value)
{
    return value ? *value : QStringLiteral("none");
}

} // namespace

class TestWorldDispatcher final : public QObject {
    Q_OBJECT
private:
    struct Fixture {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world {scheduler, settings.settings()};
        QObject observer;
        QHash<QString, int> writes;
        QStringList arrivals;

        Fixture()
        {
            QVERIFY(!world.loadZone(kValeZone));
            QObject::connect(&world, &WorldState::roomArrivals, &observer,
                             [this](const QString& key) { arrivals << key; });
        }

        // Counts the assignments of the properties that compare before writing.
        void countWrites()
        {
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
            property.observe(&observer, [this, name](const T&) { ++writes[name]; });
        }
    };

    // Starting states that must be in place before the seed batch.
    static bool setsUpBeforeSeed(const QString& name)
    {
        static const QStringList early {"identity", "finger", "reading", "scoreEcho", "blocksPrime"};
        return early.contains(name);
    }

    // Named starting states that no event of the batch sets up.
    static void setUp(Fixture& f, const QString& name)
    {
        WorldState& w = f.world;
        if (name == QLatin1String("identity")) {
            w.attach(QStringLiteral("h"), QStringLiteral("Ann"));
        } else if (name == QLatin1String("finger")) {
            w.beginFinger(QStringLiteral("Mara"));
        } else if (name == QLatin1String("reading")) {
            w.beginReading(QStringLiteral("book"), false);
        } else if (name == QLatin1String("scoreEcho")) {
            w.armInfoEcho(InfoSurface::score);
        } else if (name == QLatin1String("blocksPrime")) {
            w.primeBlockList([](const QString&) {});
        } else if (name == QLatin1String("sentTell")) {
            w.recordOutgoingTell(QStringLiteral("Bob"), QStringLiteral("hi"));
        } else if (name == QLatin1String("combat")) {
            w.combatState.mutate([](CombatState& state) { state.isInCombat = true; });
        } else if (name == QLatin1String("armed")) {
            w.m_armedTravel = true;
            w.lastTravelDirection = Direction::north;
        } else if (name == QLatin1String("heading")) {
            w.lastTravelDirection = Direction::north;
        } else if (name == QLatin1String("death")) {
            w.pendingDeath = PlayerDeathEvent {};
        } else if (name == QLatin1String("container")) {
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
            w.m_pendingCombatHits = {PendingCombatHit {hit(QStringLiteral("rat")), w.scheduler().clock().now()}};
        } else if (name == QLatin1String("chat")) {
            w.guildChat = {GuildChatItem {1, GuildChatItem::Kind::line(QStringLiteral("Ann"), QStringLiteral("hi"), 1)}};
            w.m_gtellDividerInserted = true;
        } else if (!name.isEmpty()) {
            QFAIL(qPrintable(QStringLiteral("unknown setup ") + name));
        }
    }

    // The state a row checks, as text.
    static QString probe(Fixture& f, const QString& name)
    {
        const WorldState& w = f.world;
        if (name.startsWith(QLatin1String("writes:")))
            return QString::number(f.writes.value(name.mid(7)));
        if (name == QLatin1String("room")) {
            const std::optional<Room>& room = w.currentLocalRoom.get();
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
            keys.sort();
            return keys.join(QLatin1Char(' '));
        }
        if (name == QLatin1String("description"))
            return w.currentRoomDescription;
        if (name == QLatin1String("travel")) {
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
        if (name == QLatin1String("arrivals"))
            return f.arrivals.join(QLatin1Char(' '));
        if (name == QLatin1String("respawn"))
            return w.pendingDeath->has_value() ? optionalText(w.pendingDeath.get()->respawnRoom) : QStringLiteral("-");
        if (name == QLatin1String("sheet"))
            return QStringLiteral("session=%1 inspected=%2")
                .arg(w.containerSession->has_value() ? QStringLiteral("open") : QStringLiteral("none"),
                     optionalText(w.inspectedContainer));
        if (name == QLatin1String("vitals"))
            return QStringLiteral("%1/%2 %3/%4 %5/%6").arg(w.hp).arg(w.maxHp).arg(w.ep).arg(w.maxEp).arg(w.mp).arg(w.maxMp);
        if (name == QLatin1String("damage")) {
            const std::optional<DamageNumberEvent>& d = w.lastDamageNumber.get();
            return d ? QStringLiteral("%1 %2 #%3").arg(d->targetId).arg(d->amount).arg(d->sequenceId) : QStringLiteral("none");
        }
        if (name == QLatin1String("regen"))
            return w.regen().lastHp ? QString::number(*w.regen().lastHp) : QStringLiteral("none");
        if (name == QLatin1String("log")) {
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
        if (name == QLatin1String("roomActions"))
            return QStringLiteral("%1 key=%2").arg(w.roomActions->has_value() ? "stored" : "none",
                                                    optionalText(w.roomActionsRoomKey()));
        if (name == QLatin1String("questGivers")) {
            QStringList pairs;
            for (auto it = w.questGiverKeywords().cbegin(); it != w.questGiverKeywords().cend(); ++it)
                pairs << it.key() + QLatin1Char('=') + it.value();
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
        if (name == QLatin1String("group")) {
            const std::optional<GroupState>& g = w.groupState.get();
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
            return QStringLiteral("%1 [%2] invite=%3 chat=%4 divider=%5")
                .arg(g->name, names.join(QLatin1Char(',')), optionalText(g->invite))
                .arg(w.guildChat->size())
                .arg(w.gtellDividerInserted() ? "yes" : "no");
        }
        if (name == QLatin1String("mail")) {
            QStringList lines;
            for (const MailMessage& m : w.mailbox.get())
                lines << m.from + QLatin1Char(':') + m.body;
            return QStringLiteral("%1 (%2)").arg(lines.join(QLatin1Char(' '))).arg(w.mailCount);
        }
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
        if (name == QLatin1String("failure")) {
            const std::optional<ActionFailureEvent>& failure = w.pendingActionFailure.get();
            return failure ? QStringLiteral("%1 #%2").arg(failure->message).arg(failure->sequenceId)
                           : QStringLiteral("none");
        }
        if (name == QLatin1String("notices")) {
            return QStringLiteral("level=%1 achievement=%2 quest=%3")
                .arg(w.pendingLevelUp->has_value() ? QString::number(w.pendingLevelUp.get()->level) : "none",
                     w.pendingAchievement->has_value() ? w.pendingAchievement.get()->name : "none",
                     w.pendingQuestUpdate->has_value()
                         ? w.pendingQuestUpdate.get()->name + QLatin1Char(' ')
                             + QuestUpdate::kindName(w.pendingQuestUpdate.get()->kind)
                         : "none");
        }
        if (name == QLatin1String("friends")) {
            QStringList entries;
            for (const Friend& entry : w.friends.get())
                entries << QStringLiteral("%1:%2:%3").arg(entry.name, entry.state, entry.online ? "on" : "off");
            return entries.join(QLatin1Char(' '));
        }
        if (name == QLatin1String("moments")) {
            const std::optional<SocialMomentEvent>& shown = w.pendingSocialMoment.get();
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
            if (w.socialIdentity->has_value()) {
                for (const RecentlyMetEntry& entry :
                     CharacterStore::loadRecentlyMet(*w.socialIdentity.get(), f.settings.settings()))
                    stored << entry.name;
            }
            return QStringLiteral("%1 stored=%2").arg(names.join(QLatin1Char(',')), stored.join(QLatin1Char(',')));
        }
        if (name == QLatin1String("blocked"))
            return w.blockedPlayers->has_value() ? w.blockedPlayers.get()->join(QLatin1Char(',')) : QStringLiteral("none");
        if (name == QLatin1String("sessions")) {
            const std::optional<FingerSession>& finger = w.fingerSession.get();
            const std::optional<ReadingSession>& reading = w.readingSession.get();
            return QStringLiteral("finger=%1 reading=%2 scoreEcho=%3 blocksPrime=%4")
                .arg(finger ? (finger->phase.kind == FingerSession::Phase::Kind::content ? "content" : "loading") : "none",
                     reading ? (reading->phase.kind == SessionPhase::Kind::content ? reading->phase.html : "loading")
                             : QStringLiteral("none"))
                .arg(w.armedInfoEchoes().value(InfoSurface::score))
                .arg(w.blocksPrimeEchoArmed() ? "armed" : "done");
        }
        return QStringLiteral("unknown probe ") + name;
    }

private Q_SLOTS:
    void appliesABatch_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QList<ServerEvent>>("seed");
        QTest::addColumn<QList<ServerEvent>>("batch");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("expected");

        const QString gate = QStringLiteral("Vale Gate");
        const QString yard = QStringLiteral("Stable Yard");
        using L = QList<ServerEvent>;
        const QStringList none;

        // Room titles
        QTest::newRow("title resolves the zone-file room")
            << none << L {} << L {title(yard, QStringLiteral("vale"), {Direction::south, Direction::east})}
            << "room" << "Stable Yard | vale | yard";
        QTest::newRow("title sets the exits") << none << L {}
                                              << L {title(yard, QStringLiteral("vale"), {Direction::south, Direction::east})}
                                              << "exits" << "s e";
        QTest::newRow("title marks the room visited")
            << none << L {title(gate)} << L {title(yard)} << "visited" << "vale:gate vale:yard";
        QTest::newRow("title without a zone keeps the zone")
            << none << L {title(gate)} << L {title(yard, std::nullopt)} << "room" << "Stable Yard | vale | yard";
        QTest::newRow("unknown title has no local room")
            << none << L {} << L {title(QStringLiteral("Nowhere"), QStringLiteral("vale"))} << "room"
            << "Nowhere | vale | none";
        QTest::newRow("unknown title is not visited")
            << none << L {} << L {title(QStringLiteral("Nowhere"), QStringLiteral("vale"))} << "visited" << "";
        QTest::newRow("title then description logs it once")
            << none << L {} << L {title(gate), description(QStringLiteral("A gate."))} << "log"
            << "roomDescription:A gate.";
        QTest::newRow("title then description keeps it")
            << none << L {title(yard), description(QStringLiteral("Old."))}
            << L {title(gate), description(QStringLiteral("A gate."))} << "description" << "A gate.";
        QTest::newRow("new room empties the description")
            << none << L {title(yard), description(QStringLiteral("Old."))} << L {title(gate)} << "description" << "";
        QTest::newRow("same room keeps the description")
            << none << L {title(gate), description(QStringLiteral("A gate."))} << L {title(gate)} << "description"
            << "A gate.";
        QTest::newRow("new room empties players, hits, craft and figures")
            << QStringList {"players", "hits", "npcs"} << L {title(yard), CraftEvent {craftFrame("anvil")}}
            << L {title(gate)} << "kept" << "players=0 hits=0 craft=no npcs=0";
        QTest::newRow("same room keeps all but the figures")
            << QStringList {"players", "hits", "npcs"} << L {title(gate), CraftEvent {craftFrame("anvil")}}
            << L {title(gate)} << "kept" << "players=1 hits=1 craft=yes npcs=0";
        QTest::newRow("same title in another zone is a new room")
            << QStringList {"players"} << L {title(gate)} << L {title(gate, QStringLiteral("other"))} << "kept"
            << "players=0 hits=0 craft=no npcs=0";
        QTest::newRow("arrivals sent for every title")
            << none << L {} << L {title(gate), title(gate), title(QStringLiteral("Nowhere"))} << "arrivals"
            << "gate@vale gate@vale Nowhere";
        QTest::newRow("armed travel keeps the heading")
            << QStringList {"armed"} << L {} << L {title(yard)} << "travel" << "north armed=no";
        QTest::newRow("unarmed title clears the heading")
            << QStringList {"heading"} << L {} << L {title(yard)} << "travel" << "none armed=no";
        QTest::newRow("pending death learns the respawn room")
            << QStringList {"death"} << L {} << L {title(gate), title(yard)} << "respawn" << "Stable Yard";
        QTest::newRow("title closes an open container sheet")
            << QStringList {"container"} << L {} << L {title(gate)} << "sheet" << "session=none inspected=none";
        QTest::newRow("closed sheet is not written again")
            << none << L {} << L {title(gate)} << "writes:containerSession" << "0";
        QTest::newRow("title writes no log line") << none << L {} << L {title(gate)} << "writes:outputLog" << "0";

        // Prompt
        QTest::newRow("prompt stores vitals") << none << L {} << L {prompt(80, 100, 40, 50, 10, 20)} << "vitals"
                                              << "80/100 40/50 10/20";
        QTest::newRow("prompt clamps to a known maximum")
            << none << L {} << L {prompt(120, 100, 60, 50, 30, 20)} << "vitals" << "100/100 50/50 20/20";
        QTest::newRow("prompt without a maximum stands as sent")
            << none << L {} << L {prompt(120, 0, 60, 0, 30, -1)} << "vitals" << "120/0 60/0 30/-1";
        QTest::newRow("prompt in combat shows the drop")
            << QStringList {"combat"} << L {prompt(50, 100)} << L {prompt(42, 100)} << "damage" << "__player__ 8 #1";
        QTest::newRow("drop against a clamped value")
            << QStringList {"combat"} << L {prompt(50, 100)} << L {prompt(140, 30)} << "damage" << "__player__ 20 #1";
        QTest::newRow("prompt out of combat shows none")
            << none << L {prompt(50, 100)} << L {prompt(42, 100)} << "damage" << "none";
        QTest::newRow("rise shows none") << QStringList {"combat"} << L {prompt(50, 100)} << L {prompt(60, 100)}
                                         << "damage" << "none";
        QTest::newRow("no number before a maximum is known")
            << QStringList {"combat"} << L {prompt(50, 0)} << L {prompt(42, 100)} << "damage" << "none";
        QTest::newRow("each drop numbered") << QStringList {"combat"} << L {prompt(50, 100)}
                                            << L {prompt(45, 100), prompt(45, 100), prompt(41, 100)} << "damage"
                                            << "__player__ 4 #2";
        QTest::newRow("prompt feeds the regeneration estimate")
            << none << L {} << L {prompt(120, 100)} << "regen" << "100";
        QTest::newRow("prompt is not logged") << none << L {} << L {prompt(1, 2)} << "writes:outputLog" << "0";

        // Echo
        const L allFrames {InventoryEvent {inventory({"sword"})}, EquipmentEvent {equipment("sword")},
                           ScoreEvent {CharacterScore {}}, SkillsEvent {skills(false)}};
        QTest::newRow("echo logged as received") << none << L {} << L {echo(QStringLiteral("  Look Sword "))} << "log"
                                                 << "echo:  Look Sword ";
        QTest::newRow("wield drops inventory and equipment")
            << none << allFrames << L {echo(QStringLiteral("wield sword"))} << "frames"
            << "inventory=no equipment=no score=yes skills=yes";
        QTest::newRow("getall drops the inventory") << none << allFrames << L {echo(QStringLiteral("getall"))}
                                                    << "frames" << "inventory=no equipment=yes score=yes skills=yes";
        QTest::newRow("verbs match in any case") << none << allFrames << L {echo(QStringLiteral("  DROP coin"))}
                                                 << "frames" << "inventory=no equipment=yes score=yes skills=yes";
        const L spellFrames {ScoreEvent {CharacterScore {}}, SkillsEvent {skills(true)}};
        QTest::newRow("level drops the score, not spell data")
            << none << spellFrames << L {echo(QStringLiteral("level"))} << "frames"
            << "inventory=no equipment=no score=no skills=yes";
        QTest::newRow("level drops skills without spell data")
            << none << allFrames << L {echo(QStringLiteral("Level"))} << "frames"
            << "inventory=yes equipment=yes score=no skills=no";
        QTest::newRow("practice drops skills without spell data")
            << none << allFrames << L {echo(QStringLiteral("practice kick"))} << "frames"
            << "inventory=yes equipment=yes score=yes skills=no";
        QTest::newRow("advance keeps spell data")
            << none << spellFrames << L {echo(QStringLiteral("advance"))} << "frames"
            << "inventory=no equipment=no score=yes skills=yes";
        QTest::newRow("an echo while masked is not logged")
            << none << L {PasswordModeEvent {true}} << L {echo(QStringLiteral("kill sesame"))} << "log" << "";
        QTest::newRow("an echo while masked names no target")
            << none << L {PasswordModeEvent {true}} << L {echo(QStringLiteral("kill sesame"))} << "target"
            << "none spell=no";
        QTest::newRow("an echo after the mask is logged")
            << none << L {PasswordModeEvent {true}}
            << L {PasswordOffEvent {QStringLiteral("ann"), QStringLiteral("L")}, PasswordModeEvent {false},
                  echo(QStringLiteral("look"))}
            << "log" << "echo:look";
        QTest::newRow("look drops nothing") << none << allFrames << L {echo(QStringLiteral("look"))} << "frames"
                                            << "inventory=yes equipment=yes score=yes skills=yes";
        QTest::newRow("kill sets the target") << none << L {} << L {echo(QStringLiteral("Kill Big Rat"))} << "target"
                                              << "big rat spell=no";
        QTest::newRow("hit sets the target") << none << L {echo(QStringLiteral("cast heal"))}
                                             << L {echo(QStringLiteral("hit rat"))} << "target" << "rat spell=no";
        QTest::newRow("kill alone changes nothing") << none << L {echo(QStringLiteral("cast 'bolt' orc"))}
                                                    << L {echo(QStringLiteral("kill  "))} << "target"
                                                    << "orc spell=yes";
        QTest::newRow("cast at a target") << none << L {} << L {echo(QStringLiteral("cast 'fireball' rat"))} << "target"
                                          << "rat spell=yes";
        QTest::newRow("cast without a target sets only the flag")
            << none << L {echo(QStringLiteral("kill orc"))} << L {echo(QStringLiteral("cast heal"))} << "target"
            << "orc spell=yes";
        QTest::newRow("killing is not kill ") << none << L {} << L {echo(QStringLiteral("killing"))} << "target"
                                              << "none spell=no";

        // Communication
        QTest::newRow("speech logged with its channel")
            << none << L {} << L {say(QStringLiteral("say_other"), QStringLiteral("Bob says, 'hi'"))} << "log"
            << "communication(say_other):Bob says, 'hi'";

        QTest::newRow("a player's speech bubbles over the player")
            << none << L {PresenceEvent {presenceOf({"Mara"})}}
            << L {say(QStringLiteral("say_other"), QStringLiteral("Mara says, 'well met'"))} << "bubble"
            << "p1 'well met' #1 public";
        QTest::newRow("own speech bubbles over the player's figure")
            << none << L {} << L {say(QStringLiteral("say_self"), QStringLiteral("You say, 'hi'"))} << "bubble"
            << "__player__ 'hi' #1 public";
        QTest::newRow("a speaker without a figure takes no number")
            << none << L {}
            << L {say(QStringLiteral("say_other"), QStringLiteral("Ghost says, 'boo'")),
                  say(QStringLiteral("shout_self"), QStringLiteral("You shout, 'hey'"))}
            << "bubble" << "__player__ 'hey' #1 public";
        QTest::newRow("a speaker without a figure gets no bubble")
            << none << L {} << L {say(QStringLiteral("say_other"), QStringLiteral("Ghost says, 'boo'"))} << "bubble"
            << "none";
        QTest::newRow("a whisper bubble is private")
            << none << L {PresenceEvent {presenceOf({"Mara"})}}
            << L {say(QStringLiteral("whisper"), QStringLiteral("Mara whispers to you, 'psst'"))} << "bubble"
            << "p1 'psst' #1 private";
        QTest::newRow("a tell bubble is private")
            << none << L {PresenceEvent {presenceOf({"Mara"})}}
            << L {say(QStringLiteral("tell_other"), QStringLiteral("Mara tells you, 'hi'"))} << "bubble"
            << "p1 'hi' #1 private";
        QTest::newRow("a figure of the room can speak")
            << none << L {title(QStringLiteral("Stable Yard")), RoomActionsEvent {ratFrame()}}
            << L {say(QStringLiteral("ask_other"), QStringLiteral("A brown rat asks, 'cheese?'"))} << "bubble"
            << "ra-rat-0 'cheese?' #1 public";
        QTest::newRow("other channels raise no bubble")
            << none << L {} << L {say(QStringLiteral("gossip"), QStringLiteral("You say, 'hi'"))} << "bubble" << "none";

        // Tells
        QTest::newRow("a received tell goes to its thread")
            << none << L {} << L {say(QStringLiteral("tell_other"), QStringLiteral("Bob tells you 'meet me'"))} << "tells"
            << "bob[in meet me] unread=1";
        QTest::newRow("an own tell goes to its thread")
            << none << L {} << L {say(QStringLiteral("tell_self"), QStringLiteral("You tell Bob 'soon'"))} << "tells"
            << "bob[out soon] unread=0";
        QTest::newRow("a whisper is no tell")
            << none << L {} << L {say(QStringLiteral("whisper"), QStringLiteral("Bob whispers to you, 'psst'"))}
            << "tells" << "";
        QTest::newRow("a refusal marks the sent tell failed")
            << QStringList {"sentTell"} << L {} << L {plain(QStringLiteral("<b>Bob</b> ignores you."))} << "tells"
            << "bob[out hi (failed)] unread=0";
        QTest::newRow("a claimed refusal marks nothing")
            << QStringList {"finger", "sentTell"} << L {} << L {plain(QStringLiteral("Bob ignores you."))} << "tells"
            << "bob[out hi] unread=0";
        QTest::newRow("a refusal is still logged")
            << QStringList {"sentTell"} << L {} << L {plain(QStringLiteral("Bob ignores you."))} << "log"
            << "plain:Bob ignores you.";

        // Presence
        QTest::newRow("presence lists the players")
            << none << L {} << L {PresenceEvent {presenceOf({"<b>Mara</b>", "Tom"})}} << "players" << "p1:Mara p2:Tom";
        QTest::newRow("presence removes the players' stand-ins")
            << none << L {plain(QStringLiteral("Mara has arrived from the north."))}
            << L {PresenceEvent {presenceOf({"Mara"})}} << "figures" << "";
        QTest::newRow("empty presence empties the players")
            << none << L {PresenceEvent {presenceOf({"Mara"})}} << L {PresenceEvent {presenceOf({})}} << "players"
            << "";
        QTest::newRow("empty presence leaves the figures")
            << none << L {plain(QStringLiteral("Mara has arrived from the north."))}
            << L {PresenceEvent {presenceOf({})}} << "figures" << "tp:Mara";
        QTest::newRow("empty presence writes no figures")
            << none << L {plain(QStringLiteral("Mara has arrived from the north."))}
            << L {PresenceEvent {presenceOf({})}} << "writes:sceneNPCs" << "0";

        // Friends
        QTest::newRow("roster names without tags")
            << none << L {} << L {roster({"<b>Bob</b>:accepted:on", "Cid:incoming"})} << "friends"
            << "Bob:accepted:on Cid:incoming:off";
        QTest::newRow("a request turned friendship is celebrated")
            << none << L {roster({"bob:outgoing"})} << L {roster({"Bob:accepted"})} << "moments"
            << "shown=Bob waiting=0 seq=1";
        QTest::newRow("an incoming request accepted too")
            << none << L {roster({"Bob:incoming", "Cid:incoming"})} << L {roster({"Bob:accepted", "Cid:accepted"})}
            << "moments" << "shown=Bob waiting=1 seq=2";
        QTest::newRow("the same roster again celebrates nothing")
            << none << L {roster({"bob:outgoing"}), roster({"Bob:accepted"})} << L {roster({"Bob:accepted"})}
            << "moments" << "shown=Bob waiting=0 seq=1";
        QTest::newRow("the first roster celebrates nothing")
            << none << L {} << L {roster({"Bob:accepted"})} << "moments" << "shown=none waiting=0 seq=0";

        // Friend online
        QTest::newRow("a friend online shows a toast")
            << none << L {} << L {online(QStringLiteral("<b>Ann</b>"))} << "friendOnline" << "shown=Ann#1 waiting=";
        QTest::newRow("five online: the newest three wait")
            << none << L {}
            << L {online(QStringLiteral("A")), online(QStringLiteral("B")), online(QStringLiteral("C")),
                  online(QStringLiteral("D")), online(QStringLiteral("E"))}
            << "friendOnline" << "shown=A#1 waiting=C#3,D#4,E#5";
        QTest::newRow("offline raises no toast")
            << none << L {} << L {online(QStringLiteral("Ann"), false)} << "friendOnline" << "shown=none waiting=";
        QTest::newRow("offline updates the friend's flag")
            << none << L {roster({"Ann:accepted:on", "Bob:accepted:on"})}
            << L {online(QStringLiteral("<i>ANN</i>"), false)} << "friends" << "Ann:accepted:off Bob:accepted:on";
        QTest::newRow("online updates the friend's flag")
            << none << L {roster({"Ann:accepted"})} << L {online(QStringLiteral("ann"))} << "friends"
            << "Ann:accepted:on";
        QTest::newRow("an unchanged flag writes nothing")
            << none << L {roster({"Ann:accepted:on"})} << L {online(QStringLiteral("Ann"))} << "writes:friends" << "0";
        QTest::newRow("a stranger's flag writes nothing")
            << none << L {roster({"Ann:accepted"})} << L {online(QStringLiteral("Zed"))} << "writes:friends" << "0";

        // Progress frames
        QTest::newRow("level-up shown") << none << L {} << L {LevelUpEvent {LevelUpData {.level = 5}}} << "notices"
                                        << "level=5 achievement=none quest=none";
        QTest::newRow("equal progress wakes no one") << none << L {progress(10)} << L {progress(10)}
                                                     << "writes:characterProgress" << "0";
        QTest::newRow("changed progress is written") << none << L {progress(10)} << L {progress(11)}
                                                     << "writes:characterProgress" << "1";
        QTest::newRow("the first achievements frame celebrates nothing")
            << none << L {} << L {achievements({"a"})} << "notices" << "level=none achievement=none quest=none";
        QTest::newRow("a newly unlocked achievement is shown")
            << none << L {achievements({"a"})} << L {achievements({"a", "b"})} << "notices"
            << "level=none achievement=B quest=none";
        QTest::newRow("a completed quest is shown") << none << L {quests("ongoing")} << L {quests("complete")}
                                                    << "notices" << "level=none achievement=none quest=Lost Hammer completed";

        // Session claims come before any event is applied
        QTest::newRow("a claimed plain text is not logged")
            << QStringList {"finger"} << L {} << L {plain(QStringLiteral("Mara has arrived from the north."))} << "log"
            << "";
        QTest::newRow("a claimed plain text is still parsed")
            << QStringList {"finger"} << L {} << L {plain(QStringLiteral("Mara has arrived from the north."))}
            << "figures" << "tp:Mara";
        QTest::newRow("the claim fills the sheet")
            << QStringList {"finger"} << L {} << L {plain(QStringLiteral("Mara has arrived from the north."))}
            << "sessions" << "finger=content reading=none scoreEcho=0 blocksPrime=done";
        QTest::newRow("a claimed paged text is skipped")
            << QStringList {"reading"} << L {} << L {PagedContentEvent {QStringLiteral("Chapter one")}} << "log" << "";
        QTest::newRow("the reading sheet takes the paged text")
            << QStringList {"reading"} << L {} << L {PagedContentEvent {QStringLiteral("Chapter one")}} << "sessions"
            << "finger=none reading=Chapter one scoreEcho=0 blocksPrime=done";
        QTest::newRow("unclaimed lines of the batch are logged")
            << QStringList {"reading"} << L {}
            << L {plain(QStringLiteral("You open the book.")), PagedContentEvent {QStringLiteral("Chapter one")}}
            << "log" << "plain:You open the book.";
        QTest::newRow("a held-back score echo is not logged")
            << QStringList {"scoreEcho"} << L {}
            << L {ScoreEvent {CharacterScore {}}, plain(QStringLiteral("You have 80/80 endurance points."))}
            << "log" << "";
        QTest::newRow("an echo is not claimed twice")
            << QStringList {"finger", "scoreEcho"} << L {} << L {plain(QStringLiteral("You have 80/80 endurance points."))}
            << "sessions" << "finger=content reading=none scoreEcho=1 blocksPrime=done";
        QTest::newRow("the block list answer is held back")
            << QStringList {"blocksPrime"} << L {} << L {plain(QStringLiteral("You have not blocked anyone."))} << "log"
            << "";
        QTest::newRow("the block list claim sees the earlier claims")
            << QStringList {"finger", "blocksPrime"} << L {} << L {plain(QStringLiteral("You have not blocked anyone."))}
            << "sessions" << "finger=content reading=none scoreEcho=0 blocksPrime=armed";

        // Container sheet
        const ContainerFrame chest {ContainerInfo {QStringLiteral("chest"), QStringLiteral("a chest"), true}, {}};
        const QString listing = QStringLiteral("A chest (here):<br>  a copper coin");
        QTest::newRow("a container frame opens the sheet")
            << none << L {} << L {ContainerEvent {chest}} << "sheet" << "session=open inspected=none";
        QTest::newRow("the listing beside its frame is dropped")
            << none << L {} << L {ContainerEvent {chest}, plain(listing)} << "log" << "";
        QTest::newRow("the listing before its frame is dropped")
            << none << L {} << L {plain(listing), ContainerEvent {chest}} << "log" << "";
        QTest::newRow("the listing without a frame is logged")
            << none << L {} << L {plain(listing)} << "log" << "plain:A chest (here):<br>  a copper coin";
        QTest::newRow("other text beside a frame is logged")
            << none << L {} << L {ContainerEvent {chest}, plain(QStringLiteral("You open the chest."))} << "log"
            << "plain:You open the chest.";

        // Blocks and the players met
        QTest::newRow("presence records the players met")
            << QStringList {"identity"} << L {}
            << L {title(QStringLiteral("Vale Gate")), PresenceEvent {presenceOf({"Mara", "Old Tom", "Ann"})}}
            << "recentlyMet" << "mara stored=mara";
        QTest::newRow("a block list stored without tags")
            << none << L {} << L {BlocksEvent {BlockList {{"<b>Mara</b>", "Zed"}}}} << "blocked" << "Mara,Zed";
        QTest::newRow("blocking a player met forgets the meeting")
            << QStringList {"identity"} << L {PresenceEvent {presenceOf({"Mara", "Tom"})}}
            << L {BlocksEvent {BlockList {{"<b>MARA</b>"}}}} << "recentlyMet" << "tom stored=tom";

        // Mail
        QTest::newRow("mail without tags, entities decoded")
            << none << L {}
            << L {MailEvent {MailBox {3, {MailMessage {QStringLiteral("<b>Bob</b>"), 1, QStringLiteral("Hi &amp; bye")}}}}}
            << "mail" << "Bob:Hi & bye (3)";

        // Lines that are only logged, and password mode
        QTest::newRow("paged text logged") << none << L {} << L {PagedContentEvent {QStringLiteral("HELP")}} << "log"
                                           << "paged:HELP";
        QTest::newRow("password mode on") << none << L {} << L {PasswordModeEvent {true}} << "password" << "on";
        QTest::newRow("password off ends the mode")
            << none << L {PasswordModeEvent {true}} << L {PasswordOffEvent {QStringLiteral("ann"), QStringLiteral("L")}}
            << "password" << "off";

        // Stored frames
        QTest::newRow("inventory stored") << none << L {} << L {InventoryEvent {inventory({"a"})}} << "frames"
                                          << "inventory=yes equipment=no score=no skills=no";
        QTest::newRow("equipment, score and skills stored")
            << none << L {}
            << L {EquipmentEvent {equipment("a")}, ScoreEvent {CharacterScore {}}, SkillsEvent {skills(true)}}
            << "frames" << "inventory=no equipment=yes score=yes skills=yes";
        QTest::newRow("tilemap, daily and tutorial stored")
            << none << L {}
            << L {TilemapEvent {TilemapState {.w = 9, .h = 9}},
                  DailyEvent {DailyObjective {.kind = 1, .objective = QStringLiteral("Slay rats")}},
                  TutorialEvent {TutorialStep {.step = QStringLiteral("move")}}}
            << "stored" << "tilemap=9 daily=Slay rats tutorial=move";
        QTest::newRow("experience") << none << L {} << L {ExperienceGainEvent {40}, ExperienceGainEvent {40}} << "xp"
                                    << "40 #2";
        QTest::newRow("experience is not logged") << none << L {} << L {ExperienceGainEvent {40}} << "writes:outputLog"
                                                  << "0";

        // Room actions
        QTest::newRow("room actions keyed to the local room")
            << none << L {title(yard)} << L {RoomActionsEvent {roomFrame()}} << "roomActions" << "stored key=vale:yard";
        QTest::newRow("room actions without a local room")
            << none << L {title(QStringLiteral("Nowhere"))} << L {RoomActionsEvent {roomFrame()}} << "roomActions"
            << "stored key=none";
        QTest::newRow("player block sets the character")
            << none << L {} << L {RoomActionsEvent {roomFrame(4)}} << "character" << "gnome 3 12";
        QTest::newRow("race 11 is human") << none << L {RoomActionsEvent {roomFrame(1)}}
                                          << L {RoomActionsEvent {roomFrame(11)}} << "character" << "human 3 12";
        QTest::newRow("race -1 is human") << none << L {RoomActionsEvent {roomFrame(2)}}
                                          << L {RoomActionsEvent {roomFrame(-1)}} << "character" << "human 3 12";
        QTest::newRow("no player block keeps the character")
            << none << L {RoomActionsEvent {roomFrame(1)}} << L {RoomActionsEvent {roomFrame()}} << "character"
            << "elf 3 12";
        QTest::newRow("quest givers, later one wins")
            << none << L {} << L {RoomActionsEvent {roomFrame()}} << "questGivers" << "lost hammer=groom";

        // Compared before writing
        const WorldTime dawn {6, QStringLiteral("rain")};
        QTest::newRow("world time stored") << none << L {} << L {WorldTimeEvent {dawn}} << "worldTime" << "6 rain";
        QTest::newRow("equal world time wakes no one")
            << none << L {WorldTimeEvent {dawn}} << L {WorldTimeEvent {dawn}} << "writes:worldTime" << "0";
        QTest::newRow("new weather is written")
            << none << L {WorldTimeEvent {dawn}} << L {WorldTimeEvent {WorldTime {6, QStringLiteral("clear")}}}
            << "writes:worldTime" << "1";
        QTest::newRow("equal bank wakes no one") << none << L {BankStateEvent {bankFrame(5)}}
                                                 << L {BankStateEvent {bankFrame(5)}} << "writes:bankState" << "0";
        QTest::newRow("changed bank written") << none << L {BankStateEvent {bankFrame(5)}}
                                              << L {BankStateEvent {bankFrame(7)}} << "bank" << "7";
        QTest::newRow("equal craft wakes no one") << none << L {CraftEvent {craftFrame("anvil")}}
                                                  << L {CraftEvent {craftFrame("anvil")}} << "writes:craftState" << "0";
        QTest::newRow("other station written") << none << L {CraftEvent {craftFrame("anvil")}}
                                               << L {CraftEvent {craftFrame("loom")}} << "craft" << "loom";

        // Group and guild
        QTest::newRow("group stored without tags") << none << L {} << L {GroupEvent {groupFrame(1)}} << "group"
                                                   << "Ann [Ann]";
        QTest::newRow("repeated group wakes no one") << none << L {GroupEvent {groupFrame(1)}}
                                                     << L {GroupEvent {groupFrame(1)}} << "writes:groupState" << "0";
        QTest::newRow("same group under other tags wakes no one")
            << none << L {GroupEvent {groupFrame(1)}} << L {GroupEvent {groupFrame(1, QStringLiteral("<i>Ann</i>"))}}
            << "writes:groupState" << "0";
        QTest::newRow("ingroup 0 clears the group") << none << L {GroupEvent {groupFrame(1)}}
                                                    << L {GroupEvent {groupFrame(0)}} << "group" << "none";
        QTest::newRow("ingroup 0 again writes nothing") << none << L {GroupEvent {groupFrame(0)}}
                                                        << L {GroupEvent {groupFrame(0)}} << "writes:groupState" << "0";
        QTest::newRow("ingroup 2 is no group") << none << L {GroupEvent {groupFrame(1)}}
                                               << L {GroupEvent {groupFrame(2)}} << "group" << "none";
        QTest::newRow("guild stored without tags")
            << none << L {} << L {GuildEvent {guildFrame(QStringLiteral("<b>Wolves</b>"))}} << "guild"
            << "Wolves [Ann] invite=Ravens chat=0 divider=no";
        QTest::newRow("another guild empties the chat")
            << QStringList {"chat"} << L {GuildEvent {guildFrame(QStringLiteral("Wolves"))}}
            << L {GuildEvent {guildFrame(QStringLiteral("Bears"))}} << "guild"
            << "Bears [Ann] invite=Ravens chat=0 divider=no";
        QTest::newRow("same guild keeps the chat")
            << QStringList {"chat"} << L {GuildEvent {guildFrame(QStringLiteral("Wolves"))}}
            << L {GuildEvent {guildFrame(QStringLiteral("<b>Wolves</b>"))}} << "guild"
            << "Wolves [Ann] invite=Ravens chat=1 divider=yes";
        QTest::newRow("first guild keeps the chat")
            << QStringList {"chat"} << L {} << L {GuildEvent {guildFrame(QStringLiteral("Wolves"))}} << "guild"
            << "Wolves [Ann] invite=Ravens chat=1 divider=yes";
        QTest::newRow("guild chat line")
            << none << L {}
            << L {GtellEvent {GtellFrame {QStringLiteral("Wolves"), QStringLiteral("<i>Bob</i>"), QStringLiteral("hi &amp; ho"), 5, std::nullopt}}}
            << "guildChat" << "Bob:hi & ho capable=yes";
        QTest::newRow("guild always written") << none << L {GuildEvent {guildFrame(QStringLiteral("Wolves"))}}
                                              << L {GuildEvent {guildFrame(QStringLiteral("Wolves"))}}
                                              << "writes:guildState" << "1";

        // Combat
        QTest::newRow("combat line logged as plain")
            << none << L {} << L {combatLine(QStringLiteral("You slash the rat."))} << "log"
            << "plain:You slash the rat.";
        QTest::newRow("a combat line starts combat")
            << none << L {} << L {combatLine(QStringLiteral("You hit the rat."))} << "combat" << "fighting kill=none";
        QTest::newRow("is dead! records the kill")
            << none << L {echo(QStringLiteral("kill rat"))}
            << L {combatLine(QStringLiteral("You hit the rat.")), combatLine(QStringLiteral("The rat is dead!"))}
            << "combat" << "calm kill=rat";
        QTest::newRow("kills instantly records the kill")
            << none << L {echo(QStringLiteral("kill rat"))}
            << L {combatLine(QStringLiteral("Your blow kills the rat instantly."))} << "combat" << "calm kill=rat";
        QTest::newRow("kills alone is no kill")
            << none << L {echo(QStringLiteral("kill rat"))}
            << L {combatLine(QStringLiteral("The rat kills time."))} << "combat" << "fighting kill=none";
        QTest::newRow("the kill test is case-sensitive")
            << none << L {echo(QStringLiteral("kill rat"))}
            << L {combatLine(QStringLiteral("The rat IS DEAD!"))} << "combat" << "fighting kill=none";
        QTest::newRow("a kill line is still logged")
            << none << L {echo(QStringLiteral("kill rat"))}
            << L {combatLine(QStringLiteral("The rat is dead!"))} << "log" << "echo:kill rat | plain:The rat is dead!";
        QTest::newRow("a title ends combat") << QStringList {"combat"} << L {} << L {title(QStringLiteral("Vale Gate"))}
                                             << "combat" << "calm kill=none";
        QTest::newRow("a hit on a present figure is applied")
            << none << L {title(QStringLiteral("Stable Yard")), RoomActionsEvent {ratFrame()}}
            << L {CombatHitEvent {hit("rat")}} << "figureHealth" << "ra-rat-0:50";
        QTest::newRow("an early hit is applied once its figure comes")
            << none << L {title(QStringLiteral("Stable Yard"))}
            << L {CombatHitEvent {hit("rat")}, RoomActionsEvent {ratFrame()}} << "figureHealth" << "ra-rat-0:50";
        QTest::newRow("a failure frame is shown") << none << L {} << L {failure(QStringLiteral("You can't reach it."))}
                                                  << "failure" << "You can't reach it. #1";
        QTest::newRow("a failure twice in one batch is shown once")
            << none << L {} << L {failure(QStringLiteral("No.")), failure(QStringLiteral("No."))} << "failure" << "No. #1";
        QTest::newRow("the same failure in the next batch is shown again")
            << none << L {failure(QStringLiteral("No."))} << L {failure(QStringLiteral("No."))} << "failure" << "No. #2";
        QTest::newRow("unapplied hits wait") << none << L {}
                                             << L {CombatHitEvent {hit("rat", 1)}, CombatHitEvent {hit("orc", 2)}}
                                             << "pendingHits" << "rat:1 orc:2";

        // Plain text
        QTest::newRow("plain text logged") << none << L {} << L {plain(QStringLiteral("A breeze."))} << "log"
                                           << "plain:A breeze.";
    }

    void appliesABatch()
    {
        QFETCH(QStringList, setup);
        QFETCH(QList<ServerEvent>, seed);
        QFETCH(QList<ServerEvent>, batch);
        QFETCH(QString, probe);
        QFETCH(QString, expected);

        Fixture f;
        for (const QString& name : setup) {
            if (setsUpBeforeSeed(name))
                setUp(f, name);
        }
        if (!seed.isEmpty())
            f.world.handle(seed);
        for (const QString& name : setup) {
            if (!setsUpBeforeSeed(name))
                setUp(f, name);
        }
        f.arrivals.clear();
        f.countWrites();
        f.world.handle(batch);
        QCOMPARE(TestWorldDispatcher::probe(f, probe), expected);
    }

    void theTwentyFirstPendingHitDropsTheOldest()
    {
        Fixture f;
        QList<ServerEvent> batch;
        for (int i = 1; i <= 21; ++i)
            batch << CombatHitEvent {hit(QStringLiteral("rat"), i)};
        f.world.handle(batch);
        QCOMPARE(f.world.pendingCombatHits().size(), 20);
        QCOMPARE(f.world.pendingCombatHits().first().hit.dmg, 2);
        QCOMPARE(f.world.pendingCombatHits().last().hit.dmg, 21);
        QCOMPARE(f.world.pendingCombatHits().last().receivedAt, f.scheduler.clock().now());
    }

    void roomTitleStepsRunInOrder()
    {
        // Observers see the title before the room, the room before the arrival, and the
        // arrival before the peer travel logs are emptied.
        Fixture f;
        QStringList order;
        f.world.currentRoomTitle.observe(&f.observer, [&](const QString& t) { order << "title:" + t; });
        f.world.currentLocalRoom.observe(&f.observer, [&](const std::optional<Room>& r) {
            order << "room:" + (r ? r->id : QStringLiteral("none"));
        });
        f.world.sceneNPCs.observe(&f.observer, [&](const QList<SceneNPC>&) { order << "figures"; });
        f.world.currentRoomDescription.observe(&f.observer, [&](const QString&) { order << "description"; });
        QObject::connect(&f.world, &WorldState::roomArrivals, &f.observer,
                         [&](const QString& key) { order << "arrival:" + key + ":" + f.world.currentRoomTitle.get(); });
        f.world.handle({title(QStringLiteral("Vale Gate")), description(QStringLiteral("A gate."))});
        QCOMPARE(order, (QStringList {"title:Vale Gate", "room:gate", "figures", "description",
                                      "arrival:gate@vale:Vale Gate", "description"}));
        QCOMPARE(f.world.lastTravelRoomKey(), std::optional<QString>(QStringLiteral("gate@vale")));
        QCOMPARE(f.world.lastRoomSignature(), std::optional<QString>(QStringLiteral("vale|Vale Gate")));
    }

    void sessionsClaimBeforeAnyEventIsApplied()
    {
        // The reading sheet takes the paged text at the end of the batch before the
        // prompt at its start changes anything.
        Fixture f;
        f.world.beginReading(QStringLiteral("book"), false);
        QStringList order;
        f.world.hp.observe(&f.observer, [&](const qint64&) { order << "hp"; });
        f.world.readingSession.observe(&f.observer, [&](const std::optional<ReadingSession>& session) {
            order << (session && session->phase.kind == SessionPhase::Kind::content ? "sheet" : "other");
        });
        f.world.handle({prompt(10, 20), PagedContentEvent {QStringLiteral("Chapter one")}});
        QCOMPARE(order, (QStringList {"sheet", "hp"}));
        QVERIFY(f.world.outputLog->isEmpty());
    }

    void theLastSeenStampTrailsByAtMostThirtySeconds()
    {
        Fixture f;
        const QString key = SocialIdentity {QStringLiteral("h"), QStringLiteral("ann")}.lastDisconnectKey();
        f.world.handle({prompt(1, 2)});
        QVERIFY(!f.settings->contains(key)); // no character bound, no stamp

        f.world.attach(QStringLiteral("h"), QStringLiteral("Ann"));
        const double start = static_cast<double>(f.scheduler.clock().now().toMSecsSinceEpoch()) / 1000.0;
        f.world.handle({prompt(1, 2)});
        QCOMPARE(CharacterStore::readReal(f.settings.settings(), key), start);
        QCOMPARE(f.world.lastFrameStampAt(), start);

        f.scheduler.advance(30s); // exactly 30 s later: not yet
        f.world.handle({prompt(1, 2)});
        QCOMPARE(CharacterStore::readReal(f.settings.settings(), key), start);
        f.scheduler.advance(1ms);
        f.world.handle({prompt(1, 2)});
        QCOMPARE(CharacterStore::readReal(f.settings.settings(), key), start + 30.001);

        // After a logout reset the next bound character stamps at once.
        f.world.resetForLogout();
        f.world.attach(QStringLiteral("h"), QStringLiteral("Ann"));
        f.scheduler.advance(1s);
        f.world.handle({prompt(1, 2)});
        QCOMPARE(CharacterStore::readReal(f.settings.settings(), key), start + 31.001);
    }

    void everyBatchStartsWithNoFailureKeys()
    {
        Fixture f;
        f.world.m_actionFailureBatchKeys.insert(QStringLiteral("old"));
        f.world.handle({prompt(1, 2)});
        QVERIFY(f.world.actionFailureBatchKeys().isEmpty());
    }

    void aHugeHitPointDropShowsNoNumber()
    {
        Fixture f;
        setUp(f, QStringLiteral("combat"));
        f.world.handle({prompt(std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max())});
        f.world.handle({prompt(std::numeric_limits<qint64>::min(), 0)});
        QVERIFY(!f.world.lastDamageNumber->has_value());
        QCOMPARE(f.world.hp.get(), std::numeric_limits<qint64>::min());
    }
};

QTEST_GUILESS_MAIN(TestWorldDispatcher)
#include "TestWorldDispatcher.moc"
