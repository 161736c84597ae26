// Plays arbitrary input against the world model over the shipped zones: each step
// (separated by 0x1E) is a server message parsed and handled as one batch, a typed
// command sent through the command processor, a walk or recall, virtual time passing
// (which runs the model's expiry tasks), a sign-out or sign-in, or the reads the views
// make. After every step the model's bounds must hold. Crashes, sanitizer reports and
// broken invariants abort.

#include "FuzzSupport.h"
#include "FuzzZones.h"

#include "connection/HTMLResponseParser.h"
#include "connection/MarkupNormalizer.h"
#include "core/FakeClock.h"
#include "world/AutowalkController.h"
#include "world/CommandProcessor.h"
#include "world/HelpIntentRouter.h"
#include "world/RoomSuggestions.h"
#include "world/WorldState.h"

#include <chrono>

namespace {

// Every step kind, by the first byte of the step modulo the count; the rest of the
// values are server messages, the common case.
enum Op : unsigned {
    stepTyped,
    stepTypedInReading,
    stepWalk,
    stepRecall,
    stepPassTime,
    stepSignOut,
    stepSignIn,
    stepRead,
    stepToasts,
};
constexpr unsigned kOpSpace = 24;

// With LARKSPIRE_FUZZ_LONG set (fuzz/run.sh world-long, and the replay in the tests), a
// server message that begins with 0xFF and a count byte n is its remaining bytes
// repeated to (n + 1) KiB, up to 1 MiB for all of an input's: past the 64 KiB cut of one
// scrollback line, not the whole scrollback's 8 MiB (its unit tests cover that). 0xFF
// is a common byte in mutated inputs, so the plain run leaves such messages as they are.
constexpr char kRepeatMark = '\xff';
constexpr qsizetype kRepeatStep = 1024;
constexpr qsizetype kRepeatBudget = 1024 * 1024;

void checkBounds(const WorldState& world)
{
    using fuzz::require;
    require(world.outputLog->size() <= WorldState::kMaxOutputEntries, "scrollback entries");
    qsizetype bytes = 0;
    for (const OutputEntry& entry : world.outputLog.get())
        bytes += entry.html.size() * 2;
    require(bytes <= WorldState::kMaxOutputBytes, "scrollback size");
    require(world.achievementQueue().size() <= WorldState::kMaxQueuedAchievements, "achievement queue");
    require(world.questUpdateQueue().size() <= WorldState::kMaxQueuedQuestUpdates, "quest-update queue");
    require(world.questGiverKeywords().size() <= WorldState::kMaxQuestGivers, "quest givers");
    require(world.pendingCombatHits().size() <= 20, "pending hits");
}

// What the views read, so that every derived value is computed from fuzzed state.
void readLikeTheViews(WorldState& world, const QString& text)
{
    (void)world.sceneObjects();
    (void)world.roomContext();
    (void)world.currentRoomKey();
    (void)world.currentPosition();
    (void)world.secondsUntilFullHealth();
    (void)world.unreadTellCount();
    (void)world.unreadMailCount();
    (void)world.bubbleTargetId(text);
    (void)world.npcDescription(text);
    (void)world.localDescription(text);
    (void)world.takePeerArrival(text);
    (void)world.takePeerDeparture(text);
    (void)buildRoomSuggestions(world.currentRoomActions(), world.inspectedContainer.get(),
                               world.characterProgress.get(), world.swimExits());
}

// One world model over the shipped zones for the whole process: indexing the zones'
// room titles costs more than most inputs. Between inputs it is reset as a sign-out
// resets it, after the tasks the last input left have run (the world schedules only
// one-shot tasks), so each input starts from a signed-out world.
struct SharedWorld {
    FakeScheduler scheduler;
    WorldState world {scheduler, fuzz::scratchSettings()};

    SharedWorld()
    {
        world.zones = fuzz::sampleZones();
        for (const Zone& zone : world.zones.get())
            world.indexRoomTitles(zone);
    }

    void reset()
    {
        constexpr int kMaxLeftoverTasks = 1000;
        for (int i = 0; i < kMaxLeftoverTasks && scheduler.nextDueInMs() >= 0; ++i)
            scheduler.advance(std::chrono::milliseconds(scheduler.nextDueInMs()));
        // Tasks of the last input's command processor died with it; this lets them go.
        scheduler.advance(std::chrono::hours(1));
        world.resetForLogout();
        fuzz::scratchSettings().clear();
    }
};

SharedWorld& sharedWorld()
{
    static SharedWorld shared;
    return shared;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceLogs();
    SharedWorld& shared = sharedWorld();
    FakeScheduler& scheduler = shared.scheduler;
    WorldState& world = shared.world;
    shared.reset();

    fuzz::NullTransport transport;
    HelpIntentRouter router;
    AutowalkController autowalk(scheduler);
    CommandProcessor processor(&transport, &world, &autowalk);
    processor.setHelpRouter(&router);
    autowalk.attach(&world, processor.autowalkMoveCallback());
    world.setSendCommand(processor.playerSender());
    HTMLResponseParser parser;
    static const bool longMessages = qEnvironmentVariableIsSet("LARKSPIRE_FUZZ_LONG");
    fuzz::Repeater repeater(kRepeatMark, kRepeatStep, longMessages ? kRepeatBudget : 0);

    for (const QByteArray& step : fuzz::steps(data, size)) {
        const unsigned op = fuzz::opOf(step) % kOpSpace;
        const QString text = fuzz::textOf(step);
        switch (op) {
        case stepTyped:
            processor.send(text);
            break;
        case stepTypedInReading:
            processor.send(text, true);
            break;
        case stepWalk:
            autowalk.walk(text, !text.isEmpty() && text.front() == u'~');
            break;
        case stepRecall:
            autowalk.recall(text.isEmpty());
            break;
        case stepPassTime:
            scheduler.advance(std::chrono::milliseconds(100) * (text.isEmpty() ? 1 : text.front().unicode() % 200));
            break;
        case stepSignOut:
            world.stampDisconnect();
            world.resetForLogout();
            break;
        case stepSignIn:
            world.attach(QStringLiteral("play.example.org"), text);
            break;
        case stepRead:
            readLikeTheViews(world, text);
            break;
        case stepToasts:
            world.advanceAchievementToast();
            world.advanceQuestUpdateToast();
            world.advanceItemActionToast();
            world.advanceTellToast();
            world.advanceFriendOnlineToast();
            world.advanceSocialMomentToast();
            break;
        default:
            world.handle(parser.parse(normalizeServerMessage(QString::fromUtf8(repeater.expand(step)))));
            break;
        }
        checkBounds(world);
    }
    return 0;
}
