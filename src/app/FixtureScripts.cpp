/*
 * Drives the in-game fixture's timeline. Each run method queues steps on the scheduler through
 * at(), and each step either hands the world model a batch of events or writes one of its one-shot
 * fields directly. at() holds the world through a QPointer and skips any step whose world is gone,
 * which lets the step bodies dereference the world without their own check. runBubbles and
 * runCelebrationCycle queue themselves again at their end, so they keep repeating as long as the
 * scheduler runs steps bound to this object.
 */
#include "app/FixtureScripts.h"

#include "app/FixtureData.h"
#include "core/Clock.h"
#include "world/WorldState.h"

using std::chrono::milliseconds;

namespace {

// Added to the cycle number so that each celebration's kill and XP events carry their own
// sequence; cycle 3, for example, gives 990003.
constexpr qint64 kCelebrationSequenceBase = 990000;
constexpr int kBacklogLines = 12;
constexpr double kBacklogSpanSeconds = 600;

GtellFrame gtell(const QString& from, const QString& text, double ts, std::optional<bool> replay)
{
    return {QStringLiteral("ravens"), from, text, ts, replay};
}

} // namespace

FixtureScripts::FixtureScripts(WorldState& world, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_world(&world)
    , m_scheduler(scheduler)
{
}

// The step is bound to this object as the scheduler's context, and the world pointer is checked
// when the step runs, not when it is scheduled.
void FixtureScripts::at(milliseconds offset, std::function<void()> step)
{
    const QPointer<WorldState> world = m_world;
    m_scheduler.schedule(offset, this, [world, step = std::move(step)] {
        if (world)
            step();
    });
}

// The scheduler clock's time in seconds with a millisecond fraction, the unit the gtell timestamps
// use.
double FixtureScripts::now() const
{
    return static_cast<double>(m_scheduler.clock().now().toMSecsSinceEpoch()) / 1000.0;
}

void FixtureScripts::runFriendOnline()
{
    at(milliseconds(2000), [world = m_world] {
        world->handle({FriendOnlineFrameEvent {{QStringLiteral("p-luna"), QStringLiteral("luna"), true}}});
    });
}

void FixtureScripts::runGuildChat()
{
    // Both steps carry the time the backlog arrived.
    auto stamp = std::make_shared<double>(0);
    // The stamp is shared so that the later step reuses the time read here instead of reading the
    // clock again.
    at(milliseconds(1000), [this, world = m_world, stamp] {
        *stamp = now();
        // The batch opens with an empty replay frame before the backlog lines.
        QList<ServerEvent> batch {GtellEvent {gtell(QString(), QString(), 0, true)}};
        for (int i = 0; i < kBacklogLines; ++i) {
            batch.append(GtellEvent {gtell(i % 2 == 0 ? QStringLiteral("bravo") : QStringLiteral("charlie"),
                                           QStringLiteral("backlog line %1").arg(i),
                                           *stamp - (kBacklogSpanSeconds - i), true)});
        }
        world->handle(batch);
    });
    // The live line has no replay flag and carries the stamp itself, which makes it newer than
    // every backlog line.
    at(milliseconds(3000), [world = m_world, stamp] {
        world->handle({GtellEvent {
            gtell(QStringLiteral("bravo"), QStringLiteral("fresh from the field"), *stamp, std::nullopt)}});
    });
}

void FixtureScripts::runSocialMoment()
{
    at(milliseconds(3000), [world = m_world] {
        const Friend wren = fixturedata::oneFriend(QStringLiteral("wren"), 4, 5, true, QStringLiteral("accepted"));
        world->handle({FriendsEvent {FriendRoster {{wren}}}});
    });
}

// Only "above" and "below" change; any other word, such as "north", is returned as given.
QString FixtureScripts::departureWord(const QString& direction)
{
    if (direction == QLatin1String("above"))
        return QStringLiteral("up");
    if (direction == QLatin1String("below"))
        return QStringLiteral("down");
    return direction;
}

void FixtureScripts::runPeerArrival(const QString& direction, std::function<bool()> departs)
{
    at(milliseconds(2500), [this, world = m_world, direction, departs = std::move(departs)] {
        world->handle({PlainTextEvent {QStringLiteral("Tamsin has arrived from the %1.").arg(direction)},
                       PresenceEvent {fixturedata::presence(QStringLiteral("p-tamsin"), QStringLiteral("Tamsin"), 0)}});
        // With no departs callback, or one that returns false, Tamsin stays in the room.
        if (!departs || !departs())
            return;
        // The departure is scheduled only from inside the arrival step, so it can never run before
        // the arrival. Its presence frame lists no players for the room.
        at(milliseconds(4000), [world, direction] {
            world->handle({PlainTextEvent {QStringLiteral("Tamsin leaves %1.").arg(departureWord(direction))},
                           PresenceEvent {CharacterPresence {fixturedata::kRoomKey, {}}}});
        });
    });
}

// All four lines go out as "tell_other" events, the group line included, at 2, 2.5, 8 and 14 s.
void FixtureScripts::runTells()
{
    const QList<std::pair<int, QString>> lines {
        {2000, QStringLiteral("Luna tells you 'meet me at the temple?'")},
        {2500, QStringLiteral("Kane tells the group 'not for the thread'")},
        {8000, QStringLiteral("Luna tells you 'second thought - bring rope'")},
        {14000, QStringLiteral("Kane tells you 'got a minute?'")},
    };
    for (const auto& [offset, html] : lines) {
        at(milliseconds(offset), [world = m_world, html = html] {
            world->handle({CommunicationEvent {QStringLiteral("tell_other"), html}});
        });
    }
}

void FixtureScripts::postBubble(const QString& speaker, const QString& text)
{
    // The world check is needed here as well, because this method is public and can be called
    // outside at().
    if (!m_world)
        return;
    const qint64 sequence = m_world->advanceChatSeqId();
    m_world->lastChatBubble = ChatBubbleEvent {speaker, text, sequence, false};
}

// Two bubbles 0.7 s apart, then the whole run is queued again after kBubbleRun.
void FixtureScripts::runBubbles(bool edge)
{
    const QString speaker = edge ? kEdgeSpeaker : kPlayerSpeaker;
    const QString first = edge
        ? QStringLiteral("A man gets hungry in his old age -- could you bring me a loaf of bread?")
        : QStringLiteral("So you'd like to become a protected citizen under the laws of Karnhold?");
    const QString second = edge ? QStringLiteral("You likely have one already -- if not, the food store is west "
                                                 "and north. Here's a coin for it.")
                                : QStringLiteral("And this is a second line that waited its turn in the queue.");
    at(milliseconds(1000), [this, speaker, first] { postBubble(speaker, first); });
    at(milliseconds(1700), [this, speaker, second] { postBubble(speaker, second); });
    at(kBubbleRun, [this, edge] { runBubbles(edge); });
}

// The kill and the XP gain share one sequence. The quest completion follows at 5 s, then a
// level-up at 8.5 s to level cycle + 5 (cycle 0 reaches level 5, cycle 1 level 6), before the next
// cycle is queued.
void FixtureScripts::runCelebrationCycle(qint64 cycle)
{
    const qint64 sequence = cycle + kCelebrationSequenceBase;
    at(milliseconds(2000), [world = m_world, sequence] {
        world->lastNPCKill = NPCKillEvent {QStringLiteral("rabbit"), sequence};
        world->lastXPGain = XPGainEvent {250, sequence};
    });
    at(milliseconds(5000), [world = m_world] {
        world->pendingQuestUpdate = QuestUpdate {QStringLiteral("A Demo Errand"), QuestUpdate::Kind::completed};
    });
    at(milliseconds(8500), [world = m_world, cycle] {
        world->pendingLevelUp = LevelUpData {cycle + 5, 0, 0};
    });
    at(kCelebrationRun, [this, cycle] { runCelebrationCycle(cycle + 1); });
}
