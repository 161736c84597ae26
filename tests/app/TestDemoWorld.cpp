/*
 * Plays the demo world end to end through a DemoSession, one fresh session per test, so no purse,
 * room or inventory carries from one test into the next. Each test signs in, sends typed commands
 * through the wired CommandProcessor and then waits until the published values on WorldState show
 * the answer. The waits use the DEMO_TRY checks, Qt's QTRY checks with DemoSession::kWaitMs, or
 * QTest::qWaitFor, because answers arrive later. Commands are sent in order, and many checks
 * depend on where the previous command left the player.
 */
#include "DemoWorldSession.h"
#include "world/RoomSuggestions.h"

#include <QTest>

#include <QDateTime>

#include <functional>

// The demo world of scripts/demo.sh, played through a session wired as the application
// wires it: any name and password sign in, and its answers carry the frames the client
// reads, for every panel of the game screen.
class TestDemoWorld final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs each private slot as its own test, in the order declared here.
    void signInAndPlay();
    void everyPanelGetsItsAnswer();
    void theShopTakesCoinsUntilThePurseIsEmpty();
    void aShortFightEndsInALevelUp();
    void theSandboxsFigureWalksToItsBoardsEdges();
    void everyRoomOfTheMapAndEveryChipAnswers();
    void thePlayersChoicesChangeTheWorld();
};

void TestDemoWorld::signInAndPlay()
{
    DemoSession session;
    // The name given here becomes the character's name, as the score check further down shows.
    QVERIFY(session.signIn(QStringLiteral("Zephyrine")));
    WorldState& world = *session.world;
    QCOMPARE(session.coordinator->currentUsername(), QStringLiteral("Zephyrine"));
    QCOMPARE(world.currentRoomTitle.get(), QStringLiteral("Temple of the Dawn"));
    QVERIFY(world.characterProgress.get());
    QVERIFY(world.worldTime.get());
    QVERIFY(world.dailyObjective.get());

    CommandProcessor& processor = *session.wired.commandProcessor;
    // Sends one direction and waits for the room title, so a move that never lands fails at the
    // step that caused it.
    const auto walk = [&](const QString& command, const QString& title) {
        processor.send(command);
        DEMO_TRY_COMPARE(world.currentRoomTitle.get(), title);
    };
    // Long forms ("south") and abbreviations ("e", "sw") are both used, so the demo must answer
    // each spelling.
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
    // After the round trip the local map room agrees with the title, not only the title text.
    QCOMPARE(world.currentLocalRoom.get()->title, QStringLiteral("Temple of the Dawn"));

    // The character bears the name signed in with.
    processor.send(QStringLiteral("score"));
    DEMO_TRY_VERIFY(world.characterScore.get());
    // Level 4 at sign-in; the fight test relies on this to expect level 5 after one kill.
    QCOMPARE(world.characterScore.get()->level, 4);
    QCOMPARE(world.characterScore.get()->name, QStringLiteral("Zephyrine"));
    processor.send(QStringLiteral("inventory"));
    DEMO_TRY_VERIFY(world.characterInventory.get());
    QCOMPARE(world.characterInventory.get()->items.size(), 6);
    // Two of the six carried items count as materials; the crafting test consumes such items.
    QCOMPARE(world.characterInventory.get()->materialItems().size(), 2);

    // The ampersand must come back as one plain character once the entry's html is turned into
    // display text, so the escaping of said text is checked.
    processor.send(QStringLiteral("say well met & good morning"));
    // Rescans the whole output log on every call, so the retry sees entries that arrive later.
    const auto said = [&world] {
        for (const OutputEntry& entry : world.outputLog.get()) {
            if (plainDisplayText(entry.html) == QLatin1String("You say, 'well met & good morning'"))
                return true;
        }
        return false;
    };
    DEMO_TRY_VERIFY(said());

    const auto logged = [&session](const QString& start) { return session.logged(start); };
    // The inventory answer also writes its listing into the log, not only into characterInventory.
    DEMO_TRY_VERIFY(logged(QStringLiteral("You are carrying:")));
    processor.send(QStringLiteral("dance"));
    // An unknown verb gets the catch-all "Huh?"; the other tests assert that this reply never
    // appears.
    DEMO_TRY_VERIFY(logged(QStringLiteral("Huh?")));
}

void TestDemoWorld::everyPanelGetsItsAnswer()
{
    // Taken before the session exists, so it is a lower bound for any timestamp the demo gives the
    // mail.
    const qint64 started = QDateTime::currentSecsSinceEpoch();
    DemoSession session;
    QVERIFY(session.signIn(QStringLiteral("Ann")));
    WorldState& w = *session.world;
    CommandProcessor& processor = *session.wired.commandProcessor;
    const auto content = [](const auto& published) {
        const auto& value = published.get();
        // The phase type is taken from whatever session is passed, so one lambda serves the
        // examine, reading and finger sessions; it holds only when a value exists and its phase is
        // content.
        return value && value->phase.kind == std::remove_cvref_t<decltype(value->phase)>::Kind::content;
    };
    // Each command as a panel sends it, from the room where it makes sense (reached by
    // the way given, if any), and what the panel waits for.
    struct Step {
        // Null means stay in the current room.
        const char* way;
        const char* room;
        // Null means the step only moves; its answered function is then empty and never called.
        const char* command;
        // Polled until it holds or the wait runs out.
        std::function<bool()> answered;
    };
    // Order matters: each step starts where the previous one left off, e.g. the "west" step
    // returns to the square so that "southwest" reaches the bank.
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
        // Checked even when no way is given, so a command that moved the player shows up at the
        // next step.
        QTRY_COMPARE_WITH_TIMEOUT(w.currentRoomTitle.get(), QString::fromLatin1(step.room), DemoSession::kWaitMs);
        if (!step.command)
            continue;
        processor.send(QString::fromLatin1(step.command));
        // qWaitFor keeps processing events while polling; the command text is the failure message.
        QVERIFY2(QTest::qWaitFor(step.answered, DemoSession::kWaitMs), step.command);
    }
    // The mail is fresh, not years old: stamped while this test ran, however long it took.
    QVERIFY(w.mailbox->first().ts >= started);
    // Bounded on both sides: the stamp lies between the test's start and now.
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
    // The baker both sells wares and buys items back, which the sale at the end relies on.
    QVERIFY(baker.wares && baker.sellables && !baker.sellables->isEmpty());

    // Every purchase takes the listed price of a loaf (2 copper) from the purse, until it
    // is empty.
    QStringList purses;
    for (int i = 0; i < 6; ++i) {
        processor.send(QStringLiteral("buy 1 bread"));
        // Waits until the purse differs from the last amount seen (12 copper before the first
        // purchase), so each purchase is observed on its own: 12 becomes 10, then 8, and so on.
        DEMO_TRY_VERIFY(w.characterProgress.get()->money != (purses.isEmpty() ? QStringLiteral("12 copper") : purses.last()));
        purses << *w.characterProgress.get()->money;
    }
    // Six loaves at 2 copper each use up exactly the 12 copper held at sign-in.
    QCOMPARE(purses, (QStringList {QStringLiteral("10 copper"), QStringLiteral("8 copper"), QStringLiteral("6 copper"),
                                   QStringLiteral("4 copper"), QStringLiteral("2 copper"), QStringLiteral("0 copper")}));
    processor.send(QStringLiteral("buy 1 pie"));
    // With 0 copper the pie is refused through pendingActionFailure, not through a change to the
    // purse.
    DEMO_TRY_VERIFY(w.pendingActionFailure.get());
    QVERIFY2(w.pendingActionFailure.get()->message.contains(QLatin1String("afford")),
             qPrintable(w.pendingActionFailure.get()->message));
    w.pendingActionFailure = std::nullopt;

    processor.send(QStringLiteral("sell waterskin"));
    // From an empty purse, 3 copper means the waterskin sold for exactly 3.
    DEMO_TRY_COMPARE(w.characterProgress.get()->money, std::optional<QString>(QStringLiteral("3 copper")));
}

void TestDemoWorld::aShortFightEndsInALevelUp()
{
    DemoSession session;
    QVERIFY(session.signIn(QStringLiteral("Ann")));
    WorldState& w = *session.world;
    CommandProcessor& processor = *session.wired.commandProcessor;
    // Both moves are sent before any wait; the processor handles them in order.
    for (const char* way : {"south", "west"})
        processor.send(QString::fromLatin1(way));
    DEMO_TRY_COMPARE(w.currentRoomTitle.get(), QStringLiteral("The Drowsy Otter Inn"));
    // Waits for both inn figures, so the rat is there before the attack is sent.
    DEMO_TRY_VERIFY(w.roomActions.get() && w.roomActions.get()->npcs.size() == 2);

    processor.send(QStringLiteral("kill rat"));
    QTRY_VERIFY_WITH_TIMEOUT(w.combatState->isInCombat, DemoSession::kWaitMs);
    // The target keyword is the word typed after "kill".
    DEMO_TRY_COMPARE(w.combatState->targetKeyword, std::optional<QString>(QStringLiteral("rat")));
    // The blows come over a few seconds, the last one kills.
    QTRY_VERIFY_WITH_TIMEOUT(w.lastNPCKill.get(), DemoSession::kWaitMs);
    // One kill is enough to move from level 4 to 5.
    QTRY_VERIFY_WITH_TIMEOUT(w.pendingLevelUp.get(), DemoSession::kWaitMs);
    QCOMPARE(w.pendingLevelUp.get()->level, 5);
    DEMO_TRY_COMPARE(w.characterProgress.get()->level, 5);
    // The kill also ends combat; no further command is needed.
    QVERIFY(!w.combatState->isInCombat);

    // The next rat is only worth some experience.
    processor.send(QStringLiteral("kill rat"));
    // Polled for the exact total after the second kill, with no level change expected.
    QTRY_VERIFY_WITH_TIMEOUT(w.characterProgress.get()->xp == 5040, DemoSession::kWaitMs);
}

// The sandbox's frames name the board's last column and row: walked into each corner,
// the player stands on that corner's tile, never short of it nor past it.
void TestDemoWorld::theSandboxsFigureWalksToItsBoardsEdges()
{
    DemoSession session;
    QVERIFY(session.signIn(QStringLiteral("Ann")));
    WorldState& w = *session.world;
    CommandProcessor& processor = *session.wired.commandProcessor;
    // Counts stored frames, not changes of value, so a frame that repeats the last one still
    // counts.
    int frames = 0;
    QObject counting;
    // Empty values are stored too but are not counted.
    w.tilemap.observeStored(&counting, [&frames](const std::optional<TilemapState>& map) { frames += map ? 1 : 0; });
    processor.send(QStringLiteral("tmove start"));
    DEMO_TRY_COMPARE(frames, 1);
    const TilemapState first = *w.tilemap.get();
    // The figure starts inside the board, away from every edge.
    QCOMPARE(first.you, (TilemapPoint {5, 4}));
    // More moves than the board is wide, each answered by a frame.
    constexpr int kMoves = 20;
    // Each expected corner depends on where the previous run ended: from (5,4), "1 1" ends at
    // (w,h), "-1 0" at (0,h), "0 -1" at (0,0), "1 -1" at (w,0), and "0 1" keeps x at 0 from the
    // run before it.
    const struct {
        const char* move;
        bool right;
        bool down;
    } corners[] = {{"tmove 1 1", true, true}, {"tmove -1 0", false, true}, {"tmove 0 -1", false, false},
                   {"tmove 1 -1", true, false}, {"tmove -1 -1", false, false}, {"tmove 1 0", true, false},
                   {"tmove -1 1", false, true}, {"tmove 0 1", false, true}};
    for (const auto& corner : corners) {
        // Reset so each run counts only its own frames.
        frames = 0;
        for (int i = 0; i < kMoves; ++i)
            processor.send(QString::fromLatin1(corner.move));
        // A move blocked by the edge must still be answered with a frame, or this count falls
        // short.
        DEMO_TRY_COMPARE(frames, kMoves);
        const TilemapState now = *w.tilemap.get();
        QCOMPARE(now.w, first.w);
        QCOMPARE(now.h, first.h);
        // The far edge is at w and h themselves, so the last column's index equals w.
        QVERIFY2(now.you.x == (corner.right ? now.w : 0) && now.you.y == (corner.down ? now.h : 0),
                 qPrintable(QStringLiteral("%1 ×%2 ends at (%3,%4) on a board of 0…%5 by 0…%6")
                                .arg(QLatin1String(corner.move)).arg(kMoves)
                                .arg(now.you.x).arg(now.you.y).arg(now.w).arg(now.h)));
    }
    // None of the moves, blocked ones included, fell through to the catch-all.
    QVERIFY(!session.logged(QStringLiteral("Huh?")));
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
    // The client must know the zone in order to describe what it shows in each room.
    QVERIFY(zone != w.zones->cend());
    // A tour through every room of the zone, back to the temple.
    const QStringList tour {"south", "northeast", "southwest", "east", "east", "west", "west", "west", "up", "down",
                            "east", "southwest", "northeast", "south", "west", "east", "north", "north"};
    // Seeded with the starting room's id, because the loop records only rooms it arrives in.
    QSet<QString> visited {QStringLiteral("temple")};
    QStringList unknown;
    for (const QString& way : tour) {
        // Empty when no local room is known yet.
        const QString before = w.currentLocalRoom.get() ? w.currentLocalRoom.get()->id : QString();
        processor.send(way);
        // A direction that fails or leads back to the same room fails the step, and the direction
        // is named in the message.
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
        // std::as_const keeps the range-for from detaching the list.
        for (const QString& keyword : std::as_const(keywords)) {
            const std::optional<QString> description = w.localDescription(keyword);
            // Recorded as "room/keyword" so the failure message shows where the gap is.
            if (!description || description->isEmpty())
                unknown << room + QLatin1Char('/') + keyword;
        }
        for (const ActionSuggestion& chip :
             RoomSuggestions::build(w.roomActions.get(), std::nullopt, w.characterProgress.get(), {})) {
            // Intents ("$…") open panels in the client; a fight has a test of its own.
            if (chip.command.startsWith(u'$') || chip.command.startsWith(QLatin1String("kill ")))
                continue;
            // Answers are not awaited here; the final "Huh?" check covers every chip sent along
            // the tour.
            processor.send(chip.command);
        }
    }
    // Compares ids reached with the rooms the zone lists, so a room left out of the tour fails
    // here.
    QCOMPARE(visited.size(), zone->rooms.size());
    // Rooms are visited more than once, so the same gap would otherwise be listed twice.
    unknown.removeDuplicates();
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(u' ')));
    DEMO_TRY_COMPARE(w.currentRoomTitle.get(), QStringLiteral("Temple of the Dawn"));
    processor.send(QStringLiteral("score"));
    // The session still answers after all the chip commands.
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
    // Gives -1 before any inventory arrives and 0 for an item not carried, so a wait for an exact
    // count cannot pass early.
    const auto carried = [&w](const QString& keyword) -> qint64 {
        if (!w.characterInventory.get())
            return -1;
        for (const InventoryItem& item : w.characterInventory.get()->items) {
            if (item.keyword == keyword)
                return item.count;
        }
        return 0;
    };
    // An unset purse reads as an empty string.
    const auto money = [&w] { return w.characterProgress.get()->money.value_or(QString()); };

    processor.send(QStringLiteral("look in chest"));
    DEMO_TRY_VERIFY(w.containerSession.get());
    processor.send(QStringLiteral("get candle from chest"));
    // The "candle" asked for is carried under the keyword "beeswax".
    DEMO_TRY_COMPARE(carried(QStringLiteral("beeswax")), 1);
    DEMO_TRY_COMPARE(w.containerSession.get()->frame.gettableItems().first().count, 2);

    for (const char* way : {"south", "east"})
        processor.send(QString::fromLatin1(way));
    DEMO_TRY_COMPARE(w.currentRoomTitle.get(), QStringLiteral("Oskvale Market"));
    processor.send(QStringLiteral("buy 2 pie"));
    // From the 12 copper held at sign-in: 12 − 2 × 5 = 2, so a pie costs 5.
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
    // Making the torch left 4 sticks and 1 linen.
    QCOMPARE(carried(QStringLiteral("linen")), 1);
    processor.send(QStringLiteral("craft walking_staff"));
    DEMO_TRY_COMPARE(carried(QStringLiteral("staff")), 1);
    processor.send(QStringLiteral("crafting"));
    // The staff used up what a second staff would need, but a torch can still be made.
    DEMO_TRY_COMPARE(offered(), QStringList {"torch"});
    processor.send(QStringLiteral("craft torch"));
    DEMO_TRY_COMPARE(carried(QStringLiteral("torch")), 2);
    processor.send(QStringLiteral("crafting"));
    // After the second torch nothing can be made.
    DEMO_TRY_COMPARE(offered(), QStringList());
    processor.send(QStringLiteral("craft torch"));
    // Asking anyway is answered with a message, not with "Huh?", as the last check confirms.
    DEMO_TRY_VERIFY(session.logged(QStringLiteral("You do not have what that needs.")));

    for (const char* way : {"west", "southwest"})
        processor.send(QString::fromLatin1(way));
    DEMO_TRY_COMPARE(w.currentRoomTitle.get(), QStringLiteral("Oskvale Bank"));
    processor.send(QStringLiteral("deposit 1 copper piece"));
    // The second argument picks the bank side (true) or the purse side (false), as the checks bear
    // out: depositing 1 copper moves the bank to 31 and leaves the purse at 1.
    DEMO_TRY_COMPARE(coins(w, true, QStringLiteral("cp")), 31);
    QCOMPARE(coins(w, false, QStringLiteral("cp")), 1);
    DEMO_TRY_COMPARE(money(), QStringLiteral("1 copper"));
    processor.send(QStringLiteral("withdraw 2 silver piece"));
    DEMO_TRY_COMPARE(coins(w, true, QStringLiteral("sp")), 2);
    // The 2 silver arrive in the purse as copper: 1 + 2 × 10 = 21.
    QCOMPARE(coins(w, false, QStringLiteral("cp")), 21);
    // More than the purse holds is turned down, and nothing moves.
    processor.send(QStringLiteral("deposit 50 copper piece"));
    DEMO_TRY_VERIFY(w.pendingActionFailure.get());
    // 50 is more than the 21 in the purse, so the bank's copper stays at 31.
    QCOMPARE(coins(w, true, QStringLiteral("cp")), 31);
    QVERIFY(!session.logged(QStringLiteral("Huh?")));
}

// QTEST_MAIN supplies main and runs every test slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestDemoWorld)
#include "TestDemoWorld.moc"
