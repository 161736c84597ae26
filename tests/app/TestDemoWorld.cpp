#include "DemoControls.h"
#include "DemoWorld.h"
#include "app/SessionWiring.h"
#include "app/SettingsRules.h"
#include "app/ShellRules.h"
#include "app/ZoneLoading.h"
#include "connection/ConnectionState.h"
#include "connection/MemorySecretStore.h"
#include "core/Clock.h"
#include "support/TempSettings.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/CommandProcessor.h"
#include "world/RoomSuggestions.h"
#include "world/ServerText.h"
#include "ui/social/MailVisit.h"
#include "world/WorldState.h"

#include <QTest>

#include <QDateTime>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A session wired as the application wires it, signed in to the demo world.
struct DemoSession {
    ScriptedServer server;
    TempSettings settings;
    MemorySecretStore secrets;
    TimerScheduler scheduler;
    std::unique_ptr<ConnectionState> state;
    std::unique_ptr<WorldState> world;
    std::unique_ptr<AuthenticationCoordinator> coordinator;
    std::unique_ptr<AutowalkController> autowalk;
    QObject owner;
    SessionWiring::Wired wired;

    // Serves, connects and signs in as `name`; false (with a failed check) on the way.
    bool signIn(const QString& name)
    {
        const std::optional<QString> error = serveDemoWorld(server);
        if (error) {
            QTest::qFail(qPrintable(*error), __FILE__, __LINE__);
            return false;
        }
        state = std::make_unique<ConnectionState>(settings.settings(),
                                                  ServerEndpoint {QStringLiteral("127.0.0.1"), server.port()});
        world = std::make_unique<WorldState>(scheduler, settings.settings());
        coordinator = std::make_unique<AuthenticationCoordinator>(secrets, scheduler);
        autowalk = std::make_unique<AutowalkController>(scheduler);
        wired = SessionWiring::wire({*state, *world, *coordinator, *autowalk, scheduler}, &owner);
        coordinator->start();
        ZoneLoading::loadAll(*world, [](const QString&) {});
        if (!QTest::qWaitFor([this] { return state->status() == ConnectionStatus::connected; }, kWaitMs))
            return false;
        return enterAs(name);
    }

    bool enterAs(const QString& name)
    {
        // As the room view does: the world model's own requests (Take, Put) go out as
        // the player's.
        world->setSendCommand(wired.commandProcessor->playerSender());
        coordinator->chooseSignIn();
        coordinator->signIn(name, kPassword);
        // The game is entered with the first game message; the frames and the room come
        // in the messages after it, so signing in ends with the room's title.
        return QTest::qWaitFor([this] { return coordinator->phase().is(AuthPhase::inGame); }, kWaitMs)
            && QTest::qWaitFor([this] { return !world->currentRoomTitle->isEmpty(); }, kWaitMs);
    }

    // Settings' Sign Out, then signing in again on the start screen.
    bool signOutAndInAs(const QString& name)
    {
        settingsrules::signOut(*world, *coordinator);
        const int connections = server.connectionCount();
        return QTest::qWaitFor([&] { return server.connectionCount() > connections; }, kWaitMs)
            && QTest::qWaitFor([this] { return state->status() == ConnectionStatus::connected; }, kWaitMs)
            && enterAs(name);
    }

    // The server drops the connection; the client reconnects and signs the same
    // character in again by itself.
    bool dropAndComeBack()
    {
        const auto passwords = [this] { return server.receivedTexts().count(kPassword); };
        const qsizetype before = passwords();
        const qsizetype entries = world->outputLog->size();
        // Signed in with the stored password, the character stands in the temple again.
        return server.dropConnection() && QTest::qWaitFor([&] { return passwords() > before; }, kWaitMs)
            && QTest::qWaitFor(
                   [&] {
                       return coordinator->phase().is(AuthPhase::inGame)
                           && state->status() == ConnectionStatus::connected
                           && logged(QStringLiteral("Pale light falls"), entries);
                   },
                   kWaitMs);
    }

    void send(const QStringList& lines)
    {
        for (const QString& line : lines)
            wired.commandProcessor->send(line);
    }

    qint64 carried(const QString& keyword) const
    {
        if (!world->characterInventory.get())
            return -1;
        for (const InventoryItem& item : world->characterInventory.get()->items) {
            if (item.keyword == keyword)
                return item.count;
        }
        return 0;
    }
    QString money() const
    {
        return world->characterProgress.get() ? world->characterProgress.get()->money.value_or(QString()) : QString();
    }
    std::optional<QString> friendState(const QString& name) const
    {
        for (const Friend& entry : world->friends.get()) {
            if (entry.name == name)
                return entry.state;
        }
        return std::nullopt;
    }

    // What a failed check shows: the purse, the pack, the chest, the friends, the last
    // lines of the log.
    QString snapshot() const
    {
        QStringList parts {QStringLiteral("purse: ") + money()};
        if (world->characterInventory.get()) {
            QStringList pack;
            for (const InventoryItem& item : world->characterInventory.get()->items)
                pack << QStringLiteral("%1 %2").arg(item.count).arg(item.keyword.value_or(item.title));
            parts << QStringLiteral("pack: ") + pack.join(u',');
        }
        if (world->containerSession.get()) {
            QStringList chest;
            for (const ContainerItem& item : world->containerSession.get()->frame.items)
                chest << QStringLiteral("%1 %2").arg(item.count).arg(item.keyword);
            parts << QStringLiteral("chest: ") + chest.join(u',');
        }
        QStringList roster;
        for (const Friend& entry : world->friends.get())
            roster << entry.name + u':' + entry.state;
        parts << QStringLiteral("friends: ") + roster.join(u',');
        parts << QStringLiteral("blocked: ") + world->blockedPlayers.get().value_or(QStringList()).join(u',');
        if (world->groupState.get())
            parts << QStringLiteral("in a group: %1").arg(world->groupState.get()->ingroup);
        const QList<OutputEntry>& log = world->outputLog.get();
        for (qsizetype i = std::max<qsizetype>(0, log.size() - 6); i < log.size(); ++i)
            parts << plainDisplayText(log.at(i).html).left(120);
        return parts.join(QStringLiteral(" | "));
    }

    bool logged(const QString& start, qsizetype from = 0) const
    {
        const QList<OutputEntry>& log = world->outputLog.get();
        return std::any_of(log.cbegin() + std::min(from, log.size()), log.cend(), [&start](const OutputEntry& entry) {
            return plainDisplayText(entry.html).startsWith(start);
        });
    }

    // The session runs on real sockets and timers: on a machine busy with a parallel
    // build and test run, an answer can take far longer than Qt's 5 s default wait.
    static constexpr int kWaitMs = 60000;
    static inline const QString kPassword = QStringLiteral("any old password");
};

} // namespace

#define DEMO_TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, DemoSession::kWaitMs)
#define DEMO_TRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, DemoSession::kWaitMs)

// The demo world of scripts/demo.sh, played through a session wired as the application
// wires it: any name and password sign in, and its answers carry the frames the client
// reads, for every panel of the game screen.
class TestDemoWorld final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signInAndPlay();
    void everyPanelGetsItsAnswer();
    void theShopTakesCoinsUntilThePurseIsEmpty();
    void aShortFightEndsInALevelUp();
    void everyRoomOfTheMapAndEveryChipAnswers();
    void thePlayersChoicesChangeTheWorld();
    void everyControlOfAPanelGetsAFittingAnswer_data();
    void everyControlOfAPanelGetsAFittingAnswer();
    void theDailyObjectiveCanBeDone_data();
    void theDailyObjectiveCanBeDone();
    void aCharacterKeepsItsWorld_data();
    void aCharacterKeepsItsWorld();
    void theDemoKeepsItsWord_data();
    void theDemoKeepsItsWord();
};

void TestDemoWorld::signInAndPlay()
{
    DemoSession session;
    QVERIFY(session.signIn(QStringLiteral("Zephyrine")));
    WorldState& world = *session.world;
    QCOMPARE(session.coordinator->currentUsername(), QStringLiteral("Zephyrine"));
    QCOMPARE(world.currentRoomTitle.get(), QStringLiteral("Temple of the Dawn"));
    QVERIFY(world.characterProgress.get());
    QVERIFY(world.worldTime.get());
    QVERIFY(world.dailyObjective.get());

    CommandProcessor& processor = *session.wired.commandProcessor;
    const auto walk = [&](const QString& command, const QString& title) {
        processor.send(command);
        DEMO_TRY_COMPARE(world.currentRoomTitle.get(), title);
    };
    walk(QStringLiteral("south"), QStringLiteral("Oskvale Village Square"));
    QCOMPARE(world.otherPlayers->size(), 1);
    walk(QStringLiteral("e"), QStringLiteral("Oskvale Market"));
    QVERIFY(world.roomActions.get() && world.roomActions.get()->npcs.size() == 1);
    walk(QStringLiteral("west"), QStringLiteral("Oskvale Village Square"));
    walk(QStringLiteral("w"), QStringLiteral("The Drowsy Otter Inn"));
    walk(QStringLiteral("east"), QStringLiteral("Oskvale Village Square"));
    walk(QStringLiteral("sw"), QStringLiteral("Oskvale Bank"));
    walk(QStringLiteral("northeast"), QStringLiteral("Oskvale Village Square"));
    walk(QStringLiteral("north"), QStringLiteral("Temple of the Dawn"));
    QCOMPARE(world.currentLocalRoom.get()->title, QStringLiteral("Temple of the Dawn"));

    // The character bears the name signed in with.
    processor.send(QStringLiteral("score"));
    DEMO_TRY_VERIFY(world.characterScore.get());
    QCOMPARE(world.characterScore.get()->level, 4);
    QCOMPARE(world.characterScore.get()->name, QStringLiteral("Zephyrine"));
    processor.send(QStringLiteral("inventory"));
    DEMO_TRY_VERIFY(world.characterInventory.get());
    QCOMPARE(world.characterInventory.get()->items.size(), 6);
    QCOMPARE(world.characterInventory.get()->materialItems().size(), 2);

    processor.send(QStringLiteral("say well met & good morning"));
    const auto said = [&world] {
        for (const OutputEntry& entry : world.outputLog.get()) {
            if (plainDisplayText(entry.html) == QLatin1String("You say, 'well met & good morning'"))
                return true;
        }
        return false;
    };
    DEMO_TRY_VERIFY(said());

    const auto logged = [&session](const QString& start) { return session.logged(start); };
    DEMO_TRY_VERIFY(logged(QStringLiteral("You are carrying:")));
    processor.send(QStringLiteral("dance"));
    DEMO_TRY_VERIFY(logged(QStringLiteral("Huh?")));
}

void TestDemoWorld::everyPanelGetsItsAnswer()
{
    const qint64 started = QDateTime::currentSecsSinceEpoch();
    DemoSession session;
    QVERIFY(session.signIn(QStringLiteral("Ann")));
    WorldState& w = *session.world;
    CommandProcessor& processor = *session.wired.commandProcessor;
    const auto content = [](const auto& published) {
        const auto& value = published.get();
        return value && value->phase.kind == std::remove_cvref_t<decltype(value->phase)>::Kind::content;
    };
    // Each command as a panel sends it, from the room where it makes sense (reached by
    // the way given, if any), and what the panel waits for.
    struct Step {
        const char* way;
        const char* room;
        const char* command;
        std::function<bool()> answered;
    };
    const QList<Step> steps {
        {nullptr, "Temple of the Dawn", "skills",
         [&] { return w.characterSkills.get() && w.characterSkills.get()->skills.size() == 6; }},
        {nullptr, "Temple of the Dawn", "achievements",
         [&] { return w.characterAchievements.get() && w.characterAchievements.get()->achievements.size() == 4; }},
        {nullptr, "Temple of the Dawn", "equipment",
         [&] { return w.characterEquipment.get() && w.characterEquipment.get()->wieldedItem(); }},
        {nullptr, "Temple of the Dawn", "quests",
         [&] { return w.characterQuests.get() && w.characterQuests.get()->active.size() == 3; }},
        // The objective came with the sign-in; its text says the answer is in.
        {nullptr, "Temple of the Dawn", "daily",
         [&] { return w.dailyObjective.get() && session.logged(QStringLiteral("Today's objective")); }},
        {nullptr, "Temple of the Dawn", "examine altar",
         [&] { return content(w.examineSession) && w.examineSession.get()->phase.html.contains(QLatin1String("granite")); }},
        {nullptr, "Temple of the Dawn", "look in chest",
         [&] { return w.containerSession.get() && w.containerSession.get()->frame.gettableItems().size() == 2; }},
        {"south", "Oskvale Village Square", "read board",
         [&] { return content(w.readingSession) && w.readingSession.get()->phase.html.contains(QLatin1String("Pudding")); }},
        {nullptr, "Oskvale Village Square", "finger Mara",
         [&] { return content(w.fingerSession) && w.fingerSession.get()->phase.lines.contains(QLatin1String("Currently online.")); }},
        {nullptr, "Oskvale Village Square", "friend list", [&] { return w.friends->size() == 3; }},
        {nullptr, "Oskvale Village Square", "mail", [&] { return w.mailbox->size() == 2 && w.mailCount.get() == 2; }},
        {nullptr, "Oskvale Village Square", "group",
         [&] { return w.groupState.get() && w.groupState.get()->members.size() == 3; }},
        {nullptr, "Oskvale Village Square", "guild",
         [&] { return w.guildState.get() && w.guildState.get()->members.size() == 3; }},
        {nullptr, "Oskvale Village Square", "tmove start",
         [&] { return w.tilemap.get() && w.tilemap.get()->others.size() == 1; }},
        {"east", "Oskvale Market", "crafting", [&] { return w.craftState.get() && w.craftState.get()->recipes.size() == 3; }},
        {"west", "Oskvale Village Square", nullptr, {}},
        {"southwest", "Oskvale Bank", "balance", [&] { return w.bankState.get() && w.bankState.get()->balance.size() == 2; }},
    };
    for (const Step& step : steps) {
        if (step.way)
            processor.send(QString::fromLatin1(step.way));
        QTRY_COMPARE_WITH_TIMEOUT(w.currentRoomTitle.get(), QString::fromLatin1(step.room), DemoSession::kWaitMs);
        if (!step.command)
            continue;
        processor.send(QString::fromLatin1(step.command));
        QVERIFY2(QTest::qWaitFor(step.answered, DemoSession::kWaitMs), step.command);
    }
    // The mail is fresh, not years old: stamped while this test ran, however long it took.
    QVERIFY(w.mailbox->first().ts >= started);
    QVERIFY(w.mailbox->first().ts <= QDateTime::currentSecsSinceEpoch());
    // Nothing the panels sent was turned away.
    QVERIFY(!session.logged(QStringLiteral("Huh?")));
}

void TestDemoWorld::theShopTakesCoinsUntilThePurseIsEmpty()
{
    DemoSession session;
    QVERIFY(session.signIn(QStringLiteral("Ann")));
    WorldState& w = *session.world;
    CommandProcessor& processor = *session.wired.commandProcessor;
    processor.send(QStringLiteral("south"));
    DEMO_TRY_COMPARE(w.currentRoomTitle.get(), QStringLiteral("Oskvale Village Square"));
    processor.send(QStringLiteral("east"));
    DEMO_TRY_COMPARE(w.currentRoomTitle.get(), QStringLiteral("Oskvale Market"));
    const RoomNPC& baker = w.roomActions.get()->npcs.first();
    QVERIFY(baker.wares && baker.sellables && !baker.sellables->isEmpty());

    // Every purchase takes the listed price of a loaf (2 copper) from the purse, until it
    // is empty.
    QStringList purses;
    for (int i = 0; i < 6; ++i) {
        processor.send(QStringLiteral("buy 1 bread"));
        DEMO_TRY_VERIFY(w.characterProgress.get()->money != (purses.isEmpty() ? QStringLiteral("12 copper") : purses.last()));
        purses << *w.characterProgress.get()->money;
    }
    QCOMPARE(purses, (QStringList {QStringLiteral("10 copper"), QStringLiteral("8 copper"), QStringLiteral("6 copper"),
                                   QStringLiteral("4 copper"), QStringLiteral("2 copper"), QStringLiteral("0 copper")}));
    processor.send(QStringLiteral("buy 1 pie"));
    DEMO_TRY_VERIFY(w.pendingActionFailure.get());
    QVERIFY2(w.pendingActionFailure.get()->message.contains(QLatin1String("afford")),
             qPrintable(w.pendingActionFailure.get()->message));
    w.pendingActionFailure = std::nullopt;

    processor.send(QStringLiteral("sell waterskin"));
    DEMO_TRY_COMPARE(w.characterProgress.get()->money, std::optional<QString>(QStringLiteral("3 copper")));
}

void TestDemoWorld::aShortFightEndsInALevelUp()
{
    DemoSession session;
    QVERIFY(session.signIn(QStringLiteral("Ann")));
    WorldState& w = *session.world;
    CommandProcessor& processor = *session.wired.commandProcessor;
    for (const char* way : {"south", "west"})
        processor.send(QString::fromLatin1(way));
    DEMO_TRY_COMPARE(w.currentRoomTitle.get(), QStringLiteral("The Drowsy Otter Inn"));
    DEMO_TRY_VERIFY(w.roomActions.get() && w.roomActions.get()->npcs.size() == 2);

    processor.send(QStringLiteral("kill rat"));
    QTRY_VERIFY_WITH_TIMEOUT(w.combatState->isInCombat, DemoSession::kWaitMs);
    DEMO_TRY_COMPARE(w.combatState->targetKeyword, std::optional<QString>(QStringLiteral("rat")));
    // The blows come over a few seconds, the last one kills.
    QTRY_VERIFY_WITH_TIMEOUT(w.lastNPCKill.get(), DemoSession::kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(w.pendingLevelUp.get(), DemoSession::kWaitMs);
    QCOMPARE(w.pendingLevelUp.get()->level, 5);
    DEMO_TRY_COMPARE(w.characterProgress.get()->level, 5);
    QVERIFY(!w.combatState->isInCombat);

    // The next rat is only worth some experience.
    processor.send(QStringLiteral("kill rat"));
    QTRY_VERIFY_WITH_TIMEOUT(w.characterProgress.get()->xp == 5040, DemoSession::kWaitMs);
}

// The map draws the ten rooms of Oskvale: each answers, can be walked to and from, and
// every chip the game screen shows in it gets an answer of its own, not the catch-all.
void TestDemoWorld::everyRoomOfTheMapAndEveryChipAnswers()
{
    DemoSession session;
    QVERIFY(session.signIn(QStringLiteral("Ann")));
    WorldState& w = *session.world;
    CommandProcessor& processor = *session.wired.commandProcessor;
    const auto zone = w.zones->constFind(QStringLiteral("oskvale"));
    QVERIFY(zone != w.zones->cend());
    // A tour through every room of the zone, back to the temple.
    const QStringList tour {"south", "northeast", "southwest", "east", "east", "west", "west", "west", "up", "down",
                            "east", "southwest", "northeast", "south", "west", "east", "north", "north"};
    QSet<QString> visited {QStringLiteral("temple")};
    QStringList unknown;
    for (const QString& way : tour) {
        const QString before = w.currentLocalRoom.get() ? w.currentLocalRoom.get()->id : QString();
        processor.send(way);
        QTRY_VERIFY2_WITH_TIMEOUT(w.currentLocalRoom.get() && w.currentLocalRoom.get()->id != before, qPrintable(way),
                                  DemoSession::kWaitMs);
        visited.insert(w.currentLocalRoom.get()->id);
        QVERIFY(w.roomActions.get());
        // A tap on a figure or a thing examines it from the zone the client ships: it must
        // know everyone and everything the demo puts in the room.
        const QString room = w.currentLocalRoom.get()->id;
        QStringList keywords;
        for (const RoomNPC& npc : w.roomActions.get()->npcs)
            keywords << npc.keyword;
        for (const RoomObject& object : w.roomActions.get()->objects)
            keywords << object.keyword;
        for (const QString& keyword : std::as_const(keywords)) {
            const std::optional<QString> description = w.localDescription(keyword);
            if (!description || description->isEmpty())
                unknown << room + QLatin1Char('/') + keyword;
        }
        for (const ActionSuggestion& chip :
             RoomSuggestions::build(w.roomActions.get(), std::nullopt, w.characterProgress.get(), {})) {
            // Intents ("$…") open panels in the client; a fight has a test of its own.
            if (chip.command.startsWith(u'$') || chip.command.startsWith(QLatin1String("kill ")))
                continue;
            processor.send(chip.command);
        }
    }
    QCOMPARE(visited.size(), zone->rooms.size());
    unknown.removeDuplicates();
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(u' ')));
    DEMO_TRY_COMPARE(w.currentRoomTitle.get(), QStringLiteral("Temple of the Dawn"));
    processor.send(QStringLiteral("score"));
    DEMO_TRY_VERIFY(w.characterScore.get());
    QVERIFY(!session.logged(QStringLiteral("Huh?")));
}

// What the player chooses is what happens: the amount deposited and withdrawn, the price
// of what is bought, the thing taken from the chest, the torch made at the bench.
void TestDemoWorld::thePlayersChoicesChangeTheWorld()
{
    DemoSession session;
    QVERIFY(session.signIn(QStringLiteral("Ann")));
    WorldState& w = *session.world;
    CommandProcessor& processor = *session.wired.commandProcessor;
    const auto carried = [&w](const QString& keyword) -> qint64 {
        if (!w.characterInventory.get())
            return -1;
        for (const InventoryItem& item : w.characterInventory.get()->items) {
            if (item.keyword == keyword)
                return item.count;
        }
        return 0;
    };
    const auto money = [&w] { return w.characterProgress.get()->money.value_or(QString()); };

    processor.send(QStringLiteral("look in chest"));
    DEMO_TRY_VERIFY(w.containerSession.get());
    processor.send(QStringLiteral("get candle from chest"));
    DEMO_TRY_COMPARE(carried(QStringLiteral("beeswax")), 1);
    DEMO_TRY_COMPARE(w.containerSession.get()->frame.gettableItems().first().count, 2);

    for (const char* way : {"south", "east"})
        processor.send(QString::fromLatin1(way));
    DEMO_TRY_COMPARE(w.currentRoomTitle.get(), QStringLiteral("Oskvale Market"));
    processor.send(QStringLiteral("buy 2 pie"));
    DEMO_TRY_COMPARE(money(), QStringLiteral("2 copper"));
    QCOMPARE(carried(QStringLiteral("pie")), 2);
    // The bench offers what the pack can still make.
    const auto offered = [&w] {
        QStringList makes;
        if (w.craftState.get()) {
            for (const CraftRecipe& recipe : w.craftState.get()->recipes) {
                if (recipe.canCraft)
                    makes << recipe.id;
            }
        }
        return makes;
    };
    processor.send(QStringLiteral("crafting"));
    DEMO_TRY_COMPARE(offered(), (QStringList {"torch", "walking_staff"}));
    processor.send(QStringLiteral("craft torch"));
    DEMO_TRY_COMPARE(carried(QStringLiteral("torch")), 1);
    QCOMPARE(carried(QStringLiteral("sticks")), 4);
    QCOMPARE(carried(QStringLiteral("linen")), 1);
    processor.send(QStringLiteral("craft walking_staff"));
    DEMO_TRY_COMPARE(carried(QStringLiteral("staff")), 1);
    processor.send(QStringLiteral("crafting"));
    DEMO_TRY_COMPARE(offered(), QStringList {"torch"});
    processor.send(QStringLiteral("craft torch"));
    DEMO_TRY_COMPARE(carried(QStringLiteral("torch")), 2);
    processor.send(QStringLiteral("crafting"));
    DEMO_TRY_COMPARE(offered(), QStringList());
    processor.send(QStringLiteral("craft torch"));
    DEMO_TRY_VERIFY(session.logged(QStringLiteral("You do not have what that needs.")));

    for (const char* way : {"west", "southwest"})
        processor.send(QString::fromLatin1(way));
    DEMO_TRY_COMPARE(w.currentRoomTitle.get(), QStringLiteral("Oskvale Bank"));
    const auto coins = [&w](bool inBank, const QString& abbrev) -> qint64 {
        if (!w.bankState.get())
            return -1;
        for (const CoinAmount& coin : inBank ? w.bankState.get()->balance : w.bankState.get()->purse) {
            if (coin.abbrev == abbrev)
                return coin.amount;
        }
        return 0;
    };
    processor.send(QStringLiteral("deposit 1 copper piece"));
    DEMO_TRY_COMPARE(coins(true, QStringLiteral("cp")), 31);
    QCOMPARE(coins(false, QStringLiteral("cp")), 1);
    DEMO_TRY_COMPARE(money(), QStringLiteral("1 copper"));
    processor.send(QStringLiteral("withdraw 2 silver piece"));
    DEMO_TRY_COMPARE(coins(true, QStringLiteral("sp")), 2);
    QCOMPARE(coins(false, QStringLiteral("cp")), 21);
    // More than the purse holds is turned down, and nothing moves.
    processor.send(QStringLiteral("deposit 50 copper piece"));
    DEMO_TRY_VERIFY(w.pendingActionFailure.get());
    QCOMPARE(coins(true, QStringLiteral("cp")), 31);
    QVERIFY(!session.logged(QStringLiteral("Huh?")));
}

namespace {

// A panel or sheet of the demo: how to reach it (ways from the temple), what it sends as
// it opens and when it has its answer, then every control it shows pressed once
// (DemoControls.h), and what the world must look like after the answers.
struct PanelCase {
    const char* name;
    QStringList ways;
    QStringList opens;
    std::function<bool(DemoSession&)> opened;
    std::function<void(DemoSession&)> press;
    std::function<bool(DemoSession&)> fitting;
};

democontrols::Send sender(DemoSession& s)
{
    return [&s](const QString& line) { s.wired.commandProcessor->send(line); };
}

bool hasGuildLineFrom(const WorldState& w, const QString& from)
{
    return std::ranges::any_of(w.guildChat.get(), [&from](const GuildChatItem& item) {
        return !item.kind.isDivider() && item.kind.from == from;
    });
}

bool answeredWhisper(const WorldState& w, const QString& peer)
{
    const QList<TellMessage> thread = w.tellThreads->value(peer);
    return std::ranges::any_of(thread, [](const TellMessage& m) { return m.direction == TellMessage::Direction::incoming; })
        && std::ranges::none_of(thread, [](const TellMessage& m) { return m.failed; });
}

std::optional<qint64> skillPercent(const WorldState& w, const QString& name)
{
    if (!w.characterSkills.get())
        return std::nullopt;
    for (const SkillEntry& skill : w.characterSkills.get()->skills) {
        if (skill.name == name)
            return skill.percent;
    }
    return std::nullopt;
}

qint64 coins(const WorldState& w, bool inBank, const QString& abbrev)
{
    if (!w.bankState.get())
        return -1;
    for (const CoinAmount& coin : inBank ? w.bankState.get()->balance : w.bankState.get()->purse) {
        if (coin.abbrev == abbrev)
            return coin.amount;
    }
    return 0;
}

const QList<PanelCase>& panelCases()
{
    using S = DemoSession;
    static const QList<PanelCase> cases {
        {"the chest's sheet", {}, {"inventory", "look in chest"},
         [](S& s) { return s.world->containerSession.get() && s.world->characterInventory.get(); },
         // The stow picker opens on what is carried once the takes are in.
         [](S& s) {
             democontrols::containerTakes(*s.world);
             if (QTest::qWaitFor([&s] { return s.carried(QStringLiteral("beeswax")) == 3; }, DemoSession::kWaitMs))
                 democontrols::containerPuts(*s.world);
         },
         // Everything taken; of what was put back the chest keeps a candle.
         [](S& s) {
             const auto& chest = s.world->containerSession.get();
             return chest && chest->frame.gettableItems().size() == 1 && s.carried(QStringLiteral("beeswax")) == 2
                 && s.money() == QLatin1String("17 copper");
         }},
        {"the baker's shop", {"south", "east"}, {},
         [](S& s) { return StoreRules::merchant(s.world->roomActions.get(), QStringLiteral("baker")).has_value(); },
         [](S& s) { democontrols::store(*s.world, QStringLiteral("baker"), sender(s)); },
         [](S& s) {
             const std::optional<RoomNPC> baker = StoreRules::merchant(s.world->roomActions.get(), QStringLiteral("baker"));
             return StoreRules::items(baker, StoreMode::sell).isEmpty() && s.carried(QStringLiteral("bread")) == 3
                 && s.carried(QStringLiteral("pie")) == 1 && s.money() == QLatin1String("8 copper");
         }},
        {"the workbench", {"south", "east"}, {"crafting"}, [](S& s) { return s.world->craftState.get().has_value(); },
         [](S& s) { democontrols::crafting(*s.world, sender(s)); },
         [](S& s) { return s.carried(QStringLiteral("torch")) == 1 && s.carried(QStringLiteral("staff")) == 1; }},
        {"the bank", {"south", "southwest"}, {"balance"}, [](S& s) { return s.world->bankState.get().has_value(); },
         [](S& s) { democontrols::bank(*s.world, sender(s)); },
         [](S& s) {
             return coins(*s.world, true, QStringLiteral("cp")) == 30 && coins(*s.world, true, QStringLiteral("sp")) == 3
                 && s.money() == QLatin1String("22 copper");
         }},
        // Spend (the skills section and the level-up card both send it).
        {"the skills", {}, {"skills"}, [](S& s) { return s.world->characterSkills.get().has_value(); },
         [](S& s) { s.send({QStringLiteral("practice auto")}); },
         [](S& s) {
             const auto& skills = s.world->characterSkills.get();
             return skills && skills->skillPoints == 0 && skills->abilityPoints == 0
                 && skillPercent(*s.world, QStringLiteral("staff")) == 44
                 && skillPercent(*s.world, QStringLiteral("dodge")) == 37;
         }},
        {"the equipment", {}, {"inventory", "equipment"},
         [](S& s) { return s.world->characterEquipment.get() && s.world->characterInventory.get(); },
         // The section asks again for the frames the answers made stale.
         [](S& s) {
             democontrols::equipment(*s.world, sender(s));
             s.send({"equipment", "inventory"});
         },
         [](S& s) {
             return s.world->characterEquipment.get() && s.world->characterEquipment.get()->equipmentSlots.isEmpty()
                 && s.carried(QStringLiteral("cloak")) == 1 && s.carried(QStringLiteral("boots")) == 1
                 && s.carried(QStringLiteral("staff")) == 1;
         }},
        // Eat, read, hold, then Drop (one of a pile): two sticks and a strip of linen stay.
        {"the inventory", {}, {"inventory", "equipment"},
         [](S& s) { return s.world->characterEquipment.get() && s.world->characterInventory.get(); },
         [](S& s) {
             democontrols::inventory(*s.world, sender(s));
             s.send({"inventory"});
         },
         [](S& s) {
             return s.world->characterInventory.get() && s.world->characterInventory.get()->items.size() == 2
                 && s.carried(QStringLiteral("sticks")) == 4 && s.carried(QStringLiteral("linen")) == 1;
         }},
        {"the friends", {"south"}, {"friend list"}, [](S& s) { return s.world->friends->size() == 3; },
         [](S& s) { democontrols::friends(*s.world, sender(s)); },
         [](S& s) {
             return s.friendState(QStringLiteral("Wren")) == QStringLiteral("accepted")
                 && !s.friendState(QStringLiteral("Mara")) && s.world->blockedPlayers.get()
                 && s.world->blockedPlayers.get()->contains(QStringLiteral("Tobin"));
         }},
        // Blocked at the end, Mara's answer to the whisper is not heard.
        {"Mara's menu", {"south"}, {"inventory", "group"},
         [](S& s) {
             return s.world->otherPlayers->size() == 1 && s.world->groupState.get() && s.world->characterInventory.get();
         },
         [](S& s) { democontrols::playerMenu(*s.world, s.world->otherPlayers->first(), sender(s)); },
         [](S& s) {
             return s.world->blockedPlayers.get() && s.world->blockedPlayers.get()->contains(QStringLiteral("Mara"))
                 && s.logged(QStringLiteral("You wave at Mara.")) && s.logged(QStringLiteral("You fall in behind Mara."))
                 && s.logged(QStringLiteral("Mara shakes her head")) && !s.world->tellThreads->value(QStringLiteral("mara")).isEmpty()
                 && !s.world->tellThreads->value(QStringLiteral("mara")).first().failed;
         }},
        {"the blocked players", {}, {"block Tobin", "block list"},
         [](S& s) { return s.world->blockedPlayers.get() && !s.world->blockedPlayers.get()->isEmpty(); },
         [](S& s) { democontrols::blocked(*s.world, sender(s)); },
         [](S& s) { return s.world->blockedPlayers.get() && s.world->blockedPlayers.get()->isEmpty(); }},
        {"the mail", {}, {"mail"}, [](S& s) { return s.world->mailbox->size() == 2; },
         [](S& s) { democontrols::mail(*s.world, sender(s)); },
         [](S& s) { return s.world->mailbox->isEmpty() && s.world->mailCount.get() == 0; }},
        {"the group", {"south"}, {"group"}, [](S& s) { return s.world->groupState.get().has_value(); },
         [](S& s) { democontrols::group(*s.world, sender(s)); },
         [](S& s) {
             // Out of the group, the world model holds no group.
             return !grouppanel::showsMembers(s.world->groupState.get()) && s.logged(QStringLiteral("Mara tells the group")) && answeredWhisper(*s.world, QStringLiteral("mara"));
         }},
        // The members' menus end in Block: Mara's answer in the chat is not heard.
        {"the guild", {}, {"guild"}, [](S& s) { return s.world->guildState.get().has_value(); },
         [](S& s) { democontrols::guild(*s.world, sender(s)); },
         [](S& s) {
             // Two lookups in a row: one answer fills the card, the other reaches the log.
             const auto& card = s.world->fingerSession.get();
             const bool tobin = s.logged(QStringLiteral("Tobin"))
                 || (card && card->phase.lines.contains(QStringLiteral("Tobin the Carter, a level 3 human.")));
             return hasGuildLineFrom(*s.world, QStringLiteral("Ann")) && tobin && s.world->blockedPlayers.get() && s.world->blockedPlayers.get()->size() == 2
                 && s.logged(QStringLiteral("Mara will not hear of it"));
         }},
    };
    return cases;
}

} // namespace

void TestDemoWorld::everyControlOfAPanelGetsAFittingAnswer_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < panelCases().size(); ++i)
        QTest::addRow("%s", panelCases().at(i).name) << i;
}

// Every control a panel or sheet of the demo shows, pressed once: the world answers each
// line it sends (never with the catch-all) and changes as the answers say.
void TestDemoWorld::everyControlOfAPanelGetsAFittingAnswer()
{
    QFETCH(int, index);
    const PanelCase& panel = panelCases().at(index);
    DemoSession session;
    QVERIFY(session.signIn(QStringLiteral("Ann")));
    session.send(panel.ways);
    session.send(panel.opens);
    QVERIFY2(QTest::qWaitFor([&] { return panel.opened(session); }, DemoSession::kWaitMs), "the panel's opening");
    const qsizetype linesBefore = session.server.receivedTexts().size();
    panel.press(session);
    QVERIFY2(QTest::qWaitFor([&] { return panel.fitting(session); }, DemoSession::kWaitMs),
             qPrintable(session.snapshot()));
    const QStringList pressed = session.server.receivedTexts().mid(linesBefore);
    QVERIFY(!pressed.isEmpty());
    QCOMPARE(session.server.unansweredTexts(), QStringList());
    QVERIFY(!session.logged(QStringLiteral("Huh?")));
}

void TestDemoWorld::theDailyObjectiveCanBeDone_data()
{
    QTest::addColumn<QString>("give");
    QTest::addRow("the innkeeper's chip") << QString();
    QTest::addRow("as the objective says") << QStringLiteral("give bread to innkeeper");
}

// Bread for Hanne: the inn offers the delivery while it is open, she takes one loaf and
// pays, the objective is done, and a second loaf stays in the pack.
void TestDemoWorld::theDailyObjectiveCanBeDone()
{
    QFETCH(QString, give);
    DemoSession session;
    QVERIFY(session.signIn(QStringLiteral("Ann")));
    WorldState& w = *session.world;
    QVERIFY(w.dailyObjective.get() && !w.dailyObjective.get()->done);
    session.send({QStringLiteral("south"), QStringLiteral("west")});
    DEMO_TRY_COMPARE(w.currentRoomTitle.get(), QStringLiteral("The Drowsy Otter Inn"));
    const auto chip = [&w]() -> QString {
        for (const ActionSuggestion& suggestion : RoomSuggestions::build(w.roomActions.get(), std::nullopt, w.characterProgress.get(), {})) {
            if (suggestion.command.startsWith(QLatin1String("give ")))
                return suggestion.command;
        }
        return {};
    };
    QCOMPARE(chip(), QStringLiteral("give bread innkeeper"));
    session.send({give.isEmpty() ? chip() : give});
    DEMO_TRY_VERIFY(w.dailyObjective.get()->done);
    DEMO_TRY_COMPARE(session.carried(QStringLiteral("bread")), 1);
    QCOMPARE(session.money(), QStringLiteral("15 copper"));
    DEMO_TRY_COMPARE(chip(), QString());
    session.send({QStringLiteral("give bread to innkeeper")});
    DEMO_TRY_VERIFY(session.logged(QStringLiteral("Hanne has her bread for today.")));
    QCOMPARE(session.carried(QStringLiteral("bread")), 1);
    QCOMPARE(session.server.unansweredTexts(), QStringList());
}

void TestDemoWorld::aCharacterKeepsItsWorld_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("back");
    QTest::addColumn<bool>("kept");
    QTest::addRow("a dropped connection") << "drop" << "Ann" << true;
    QTest::addRow("signing out and in") << "sign out" << "Ann" << true;
    QTest::addRow("signing in again in other letters") << "sign out" << "ANN" << true;
    QTest::addRow("another character") << "sign out" << "Bea" << false;
}

// The purse, the pack and what is worn, the bank, the chest, the friends, the letters and
// the level stay with the character while the server runs; another starts afresh.
void TestDemoWorld::aCharacterKeepsItsWorld()
{
    QFETCH(QString, how);
    QFETCH(QString, back);
    QFETCH(bool, kept);
    DemoSession session;
    QVERIFY(session.signIn(QStringLiteral("Ann")));
    WorldState& w = *session.world;
    session.send({QStringLiteral("get coin from chest"), QStringLiteral("remove cloak"),
                  QStringLiteral("friend accept Wren"), QStringLiteral("mail delete 1"), QStringLiteral("practice auto"),
                  QStringLiteral("south"), QStringLiteral("southwest"), QStringLiteral("deposit 3 copper piece")});
    DEMO_TRY_COMPARE(coins(w, true, QStringLiteral("cp")), 33);
    QCOMPARE(session.money(), QStringLiteral("10 copper"));

    QVERIFY(how == QLatin1String("drop") ? session.dropAndComeBack() : session.signOutAndInAs(back));
    // What the sign-in brings: the purse and the roster.
    DEMO_TRY_VERIFY(w.characterProgress.get() && !w.friends->isEmpty());
    QCOMPARE(session.money(), kept ? QStringLiteral("10 copper") : QStringLiteral("12 copper"));
    QCOMPARE(session.friendState(QStringLiteral("Wren")).value_or(QString()),
             kept ? QStringLiteral("accepted") : QStringLiteral("incoming"));
    // What the panels ask for.
    session.send({QStringLiteral("equipment"), QStringLiteral("inventory"), QStringLiteral("mail"),
                  QStringLiteral("skills"), QStringLiteral("look in chest")});
    DEMO_TRY_VERIFY(w.containerSession.get() && w.characterSkills.get() && w.characterEquipment.get());
    QCOMPARE(session.carried(QStringLiteral("cloak")), kept ? 1 : 0);
    QCOMPARE(w.characterEquipment.get()->equipmentSlots.size(), kept ? 2 : 3);
    QCOMPARE(w.characterSkills.get()->skillPoints, kept ? 0 : 2);
    QCOMPARE(w.containerSession.get()->frame.gettableItems().last().count, kept ? 4 : 5);
    DEMO_TRY_COMPARE(w.mailbox->size(), kept ? 1 : 2);
    session.send({QStringLiteral("south"), QStringLiteral("southwest"), QStringLiteral("balance")});
    DEMO_TRY_COMPARE(w.currentRoomTitle.get(), QStringLiteral("Oskvale Bank"));
    DEMO_TRY_COMPARE(coins(w, true, QStringLiteral("cp")), kept ? 33 : 30);
    QCOMPARE(session.server.unansweredTexts(), QStringList());
}

namespace {

// One thing the demo says, and the world showing it. `then` is a second step after
// the first step's answer.
struct WordCase {
    const char* name;
    QStringList lines;
    std::function<bool(DemoSession&)> done;
    std::function<void(DemoSession&)> then;
    std::function<bool(DemoSession&)> kept;
};

const QList<WordCase>& wordCases()
{
    using S = DemoSession;
    const auto level = [](S& s) { return s.world->characterProgress.get() ? s.world->characterProgress.get()->level : -1; };
    static const QList<WordCase> cases {
        {"a deposit keeps the level the fight brought", {"south", "west", "kill rat"},
         [level](S& s) { return level(s) == 5 && s.world->pendingLevelUp.get() && !s.world->combatState->isInCombat; },
         [](S& s) { s.send({"east", "southwest", "deposit 2 copper piece"}); },
         [level](S& s) { return coins(*s.world, true, QStringLiteral("cp")) == 32 && level(s) == 5; }},
        {"Wren's accepted request makes her a friend", {"friend list", "friend accept Wren", "friend list"},
         [](S& s) { return s.friendState(QStringLiteral("Wren")) == QStringLiteral("accepted"); }, {}, {}},
        {"a sold waterskin leaves the Sell list", {"south", "east", "sell waterskin"},
         [](S& s) { return s.carried(QStringLiteral("waterskin")) == 0; }, {},
         [](S& s) {
             const std::optional<RoomNPC> baker = StoreRules::merchant(s.world->roomActions.get(), QStringLiteral("baker"));
             const QList<ShopItem> sold = StoreRules::items(baker, StoreMode::sell);
             return sold.size() == 1 && sold.first().keyword == QLatin1String("key");
         }},
        {"buy bread buys a loaf", {"south", "east", "buy bread"},
         [](S& s) { return s.carried(QStringLiteral("bread")) == 3 && s.money() == QLatin1String("10 copper"); }, {}, {}},
        {"the help's deposit and withdrawal", {"south", "southwest", "balance", "deposit 10 copper"},
         [](S& s) { return coins(*s.world, true, QStringLiteral("cp")) == 40; },
         [](S& s) { s.send({"deposit 20 copper", "withdraw 1 gold"}); },
         [](S& s) {
             return s.logged(QStringLiteral("Osric raises an eyebrow: your purse does not hold that much."))
                 && s.logged(QStringLiteral("Osric runs a finger down the ledger: your account holds copper and silver, but no gold."));
         }},
        // Known as a friend from the sign-in on, Mara's card offers no "Add Friend".
        {"Mara's card knows she is a friend", {"south", "finger mara"},
         [](S& s) {
             const auto& card = s.world->fingerSession.get();
             return card && card->phase.kind == WorldState::FingerSession::Phase::Kind::content;
         },
         {},
         [](S& s) {
             const QString name = s.world->fingerSession.get()->name;
             const FriendAddState add = friendrules::resolve(name, s.world->friends.get(), s.world->blockedPlayers.get());
             return add == FriendAddState::hidden && friendrules::actions(name, std::nullopt, add).isEmpty();
         }},
        {"the Social badge clears once the letters are read", {"mail"},
         [](S& s) { return s.world->unreadMailCount() == 2; },
         [](S& s) {
             // Letters stamped afresh on each asking would be new again a second later;
             // the mail panel marks the letters read and asks for the mailbox again.
             const double stamped = s.world->mailbox->first().ts;
             if (!QTest::qWaitFor([stamped] { return QDateTime::currentSecsSinceEpoch() > stamped; },
                                  DemoSession::kWaitMs))
                 return;
             auto* visit = new MailVisit(*s.world, [&s](const QString& line) { s.send({line}); }, s.scheduler, &s.owner);
             visit->open();
             // Answered in order: once the score is in, so is the mailbox asked for before.
             s.send({"score"});
         },
         [](S& s) {
             return s.world->characterScore.get() && s.world->unreadMailCount() == 0
                 && railTitle(RailPane::social, s.world->unreadMailCount(), s.world->unreadTellCount())
                     == QLatin1String("Social");
         }},
        // Sent from the whisper composer, which shows the line as sent at once.
        {"a whisper is answered or refused", {},
         [](S& s) {
             for (const QString& name : {QStringLiteral("Mara"), QStringLiteral("Tobin")}) {
                 auto* composer = new WhisperConversation(WhisperTarget::forName(name), *s.world,
                                                          [&s](const QString& line) { s.send({line}); }, &s.owner);
                 composer->send(democontrols::kSaid);
             }
             return true;
         },
         {},
         [](S& s) {
             if (!answeredWhisper(*s.world, QStringLiteral("mara")))
                 return false;
             const QList<TellMessage> tobin = s.world->tellThreads->value(QStringLiteral("tobin"));
             return tobin.size() == 1 && tobin.first().failed;
         }},
        // The fight's bite leaves the character hurt: Rest heals, Stand gets up.
        {"Rest rests and Stand stands", {"south", "west", "kill rat"},
         [](S& s) { return s.world->pendingLevelUp.get() && !s.world->combatState->isInCombat; },
         [](S& s) {
             for (const char* command : {"rest", "stand"}) {
                 const QList<ActionSuggestion> chips =
                     RoomSuggestions::build(s.world->roomActions.get(), std::nullopt, s.world->characterProgress.get(), {});
                 const bool offered = std::ranges::any_of(chips, [command](const ActionSuggestion& chip) {
                     return chip.command == QLatin1String(command);
                 });
                 if (!offered)
                     return;
                 const qint64 position = *s.world->characterProgress.get()->position;
                 s.send({QString::fromLatin1(command)});
                 if (!QTest::qWaitFor([&] { return *s.world->characterProgress.get()->position != position; },
                                      DemoSession::kWaitMs))
                     return;
             }
         },
         [](S& s) {
             const auto& progress = s.world->characterProgress.get();
             constexpr qint64 kStanding = 8;
             return progress->position == kStanding && progress->hp == progress->maxHp
                 && s.logged(QStringLiteral("You sit down")) && s.logged(QStringLiteral("You clamber to your feet."));
         }},
    };
    return cases;
}

} // namespace

void TestDemoWorld::theDemoKeepsItsWord_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < wordCases().size(); ++i)
        QTest::addRow("%s", wordCases().at(i).name) << i;
}

// What the demo says is what it does: each row once contradicted itself.
void TestDemoWorld::theDemoKeepsItsWord()
{
    QFETCH(int, index);
    const WordCase& word = wordCases().at(index);
    DemoSession session;
    QVERIFY(session.signIn(QStringLiteral("Ann")));
    session.send(word.lines);
    QVERIFY2(QTest::qWaitFor([&] { return word.done(session); }, DemoSession::kWaitMs), qPrintable(session.snapshot()));
    if (word.then)
        word.then(session);
    if (word.kept)
        QVERIFY2(QTest::qWaitFor([&] { return word.kept(session); }, DemoSession::kWaitMs), qPrintable(session.snapshot()));
    QCOMPARE(session.server.unansweredTexts(), QStringList());
}

QTEST_MAIN(TestDemoWorld)
#include "TestDemoWorld.moc"
