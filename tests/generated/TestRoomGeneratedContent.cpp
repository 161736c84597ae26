/*
 * Tests generated content for the room view. Static helpers for assembling chips, the temple check
 * and the ambient setting are called directly. The rest go through a Fixture that wires a world, a
 * fake HTTP server and the content object, with a client factory that counts its calls. Tests set
 * world fields, call a content method, then read back the suggestion list or the world's last chat
 * bubble, and clientsMade shows whether anything asked for a client. The ambient speaker tests
 * check their ids against SceneLayout's stacking.
 */
#include "core/FakeClock.h"
#include "generated/RoomGeneratedContent.h"
#include "support/FakeHttpService.h"
#include "support/TempSettings.h"
#include "world/SceneLayout.h"
#include "world/WorldState.h"

#include <QSet>
#include <QTest>

#include <memory>

// The room view's share: chips assembled with at most three new generated ones and
// Recall last, the ambient tick's guards, the characters offered and the bubble made.
class TestRoomGeneratedContent final : public QObject {
    Q_OBJECT

private:
    // Members are built in declaration order, so the scheduler and settings exist before the
    // world, and the world before the content built on it.
    struct Fixture {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world {scheduler, settings.settings()};
        FakeHttpService http;
        RoomGeneratedContent content {world, [] { return QStringLiteral("localhost"); }, scheduler};
        // Counts factory calls; zero means the content never asked for a client.
        int clientsMade = 0;

        Fixture()
        {
            http.listen();
            content.setClientFactory([this](QObject* parent) {
                ++clientsMade;
                return new GeneratedContentClient(std::optional(http.baseUrl()), scheduler, parent);
            });
        }
    };

    // The label equals the command so lists can be compared by command alone.
    static ActionSuggestion chip(const QString& command, ActionSuggestion::Source source)
    {
        ActionSuggestion s;
        s.label = command;
        s.command = command;
        s.source = source;
        return s;
    }

    static SceneNPC figure(const QString& id, const QString& keyword, bool canTalk)
    {
        SceneNPC npc;
        npc.id = id;
        npc.keyword = keyword;
        npc.title = keyword;
        npc.canTalk = canTalk;
        npc.spriteInfo = SpriteManager::SpriteInfo {};
        return npc;
    }

private Q_SLOTS:
    void assemble()
    {
        using S = ActionSuggestion::Source;
        const QList<ActionSuggestion> base {chip(QStringLiteral("look"), S::deterministic), chip(QStringLiteral("read sign"), S::deterministic)};
        const QList<ActionSuggestion> generated {chip(QStringLiteral("look"), S::llm), chip(QStringLiteral("get key"), S::llm),
            chip(QStringLiteral("get key"), S::llm), chip(QStringLiteral("read sign"), S::llm), chip(QStringLiteral("eat bread"), S::llm),
            chip(QStringLiteral("drink water"), S::llm)};
        // Base chips keep their order, and generated ones whose command a base chip has are
        // dropped. Of the rest (get key, get key, eat bread, drink water) three are kept, the
        // repeat included, and with true Recall goes last.
        const QList<ActionSuggestion> list = RoomGeneratedContent::assembleSuggestions(base, generated, true);
        QStringList commands;
        for (const ActionSuggestion& s : list)
            commands.append(s.command);
        QCOMPARE(commands, (QStringList {"look", "read sign", "get key", "get key", "eat bread", "$recall"}));
        QCOMPARE(list.last().intent, std::optional(ActionIntent::recall()));
        // With no generated chips and false, only the two base chips come back.
        QCOMPARE(RoomGeneratedContent::assembleSuggestions(base, {}, false).size(), 2);
    }

    void temple_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("sacred");
        QTest::addColumn<bool>("atTemple");
        // Only a sacred room whose title contains temple, in any case, counts. A sacred grove and
        // plain temple ruins do not, and no room at all never does.
        QTest::addRow("sacred temple") << "The TEMPLE of Dawn" << true << true;
        QTest::addRow("sacred grove") << "Holy Grove" << true << false;
        QTest::addRow("plain temple") << "Temple ruins" << false << false;
    }
    void temple()
    {
        QFETCH(QString, title);
        QFETCH(bool, sacred);
        QFETCH(bool, atTemple);
        Room room;
        room.title = title;
        if (sacred)
            room.flags.insert(RoomFlag::sacred);
        QCOMPARE(RoomGeneratedContent::isAtTemple(room), atTemple);
        QVERIFY(!RoomGeneratedContent::isAtTemple(std::nullopt));
    }

    void refreshNeedsARoom()
    {
        Fixture f;
        // With no current room title, refreshing makes no client.
        f.content.refreshGeneratedSuggestions();
        QCOMPARE(f.clientsMade, 0);
        f.world.currentRoomTitle = QStringLiteral("Hall");
        f.http.enqueueJson(R"({"suggestions":[{"label":"Read","command":"read sign"}],"cached":false,"model":"m"})");
        f.content.refreshGeneratedSuggestions();
        // Once past the service's debounce, the one queued answer becomes the only generated chip
        // and appears in the assembled list too.
        f.scheduler.advance(LLMSuggestionService::kDebounce);
        QTRY_COMPARE(f.content.suggestions().suggestions->size(), 1);
        QCOMPARE(f.clientsMade, 1);
        QVERIFY(f.content.currentSuggestions().contains(f.content.suggestions().suggestions->first()));
    }

    void ambientGuards()
    {
        Fixture f;
        f.world.currentRoomTitle = QStringLiteral("Hall");
        f.world.sceneNPCs = {figure(QStringLiteral("n1"), QStringLiteral("Guard"), true)};
        // Neither of these flag pairs asks for a client; the (true, false) call below does.
        f.content.ambientTick(false, false);
        QCOMPARE(f.clientsMade, 0);
        f.content.ambientTick(true, true);
        QCOMPARE(f.clientsMade, 0);
        f.http.enqueueJson(R"({"lines":["Move along."],"cached":false,"model":"m"})");
        f.content.ambientTick(true, false);
        QCOMPARE(f.clientsMade, 1);
        // The batch arrives after the first tick, but no bubble shows yet.
        QTRY_COMPARE(f.content.ambient().batchCount(), 1);
        QVERIFY(!f.world.lastChatBubble.get());
        // After two more ticks a line from the batch is shown over n1.
        f.content.ambientTick(true, false);
        f.content.ambientTick(true, false);
        const std::optional<ChatBubbleEvent> second = f.world.lastChatBubble;
        QVERIFY(second);
        QCOMPARE(second->targetId, QStringLiteral("n1"));
        QCOMPARE(second->text, QStringLiteral("Move along."));
        QVERIFY(!second->isPrivate);
        // The bubble carries the world's current chat sequence number, which by then is at least
        // 2.
        QCOMPARE(f.world.chatSeqId(), second->sequenceId);
        QVERIFY(second->sequenceId >= 2);
    }

    void ambientCharacters()
    {
        Fixture f;
        RoomActions actions;
        RoomNPC guard;
        guard.keyword = QStringLiteral("guard");
        guard.roles = QStringList {QStringLiteral("trainer")};
        RoomNPC twin = guard;
        twin.keyword = QStringLiteral("GUARD");
        twin.roles = QStringList {QStringLiteral("banker")};
        // Two room entries share a keyword up to case, with different roles.
        actions.npcs = {guard, twin};
        f.world.roomActions = actions;
        f.world.sceneNPCs = {figure(QStringLiteral("a"), QStringLiteral("Guard"), true),
            figure(QStringLiteral("b"), QStringLiteral("cat"), true), figure(QStringLiteral("c"), QStringLiteral("mute"), false)};
        const QList<AmbientNPC> npcs = f.content.ambientNPCs();
        // The mute figure is not offered. Guard takes the roles of the first entry matching its
        // keyword in any case, and cat, having no entry, gets none.
        QCOMPARE(npcs.size(), 2);
        QCOMPARE(npcs.at(0).roles, QStringList {QStringLiteral("trainer")});
        QCOMPARE(npcs.at(1).roles, QStringList {});
    }

    // A line for a character drawn inside a stack goes to the figure the stack shows,
    // which is the one the scene draws bubbles over; a lone character keeps its own.
    void ambientLineFindsTheShownFigure_data()
    {
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<QString>("target");
        QTest::addRow("stack's own figure") << "g1" << "g1";
        QTest::addRow("inside the stack") << "g2" << "g1";
        QTest::addRow("last of the stack") << "g3" << "g1";
        QTest::addRow("pair, not a stack") << "r2" << "r2";
        QTest::addRow("alone") << "cat" << "cat";
        QTest::addRow("gone from the room") << "ghost" << "ghost";
    }
    void ambientLineFindsTheShownFigure()
    {
        QFETCH(QString, speaker);
        QFETCH(QString, target);
        Fixture f;
        SceneNPC rat = figure(QStringLiteral("r1"), QStringLiteral("rat"), true);
        SceneNPC otherRat = rat;
        otherRat.id = QStringLiteral("r2");
        // The three goblins, matched in any case, stack and show as g1; the two rats stay apart.
        f.world.sceneNPCs = {figure(QStringLiteral("g1"), QStringLiteral("goblin"), true),
            figure(QStringLiteral("g2"), QStringLiteral("Goblin"), true), figure(QStringLiteral("cat"), QStringLiteral("cat"), true),
            figure(QStringLiteral("g3"), QStringLiteral("goblin"), true), rat, otherRat};
        // An id the scene lacks, ghost, keeps its own target.
        f.content.deliverAmbientLine(speaker, QStringLiteral("Grr."));
        const std::optional<ChatBubbleEvent> bubble = f.world.lastChatBubble;
        QVERIFY(bubble);
        QCOMPARE(bubble->targetId, target);
        QCOMPARE(bubble->text, QStringLiteral("Grr."));
    }

    // The scene draws six figures; a character past them would mutter where no one sees
    // it, so only drawn characters (a stack's members with it) are offered.
    void ambientSpeakersAreDrawn_data()
    {
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<QStringList>("mute");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("offered");
        const QStringList eight {"ann", "bo", "cy", "di", "ed", "flo", "gus", "hal"};
        // Only the first six of eight are offered.
        QTest::addRow("room of eight") << eight << QStringList {} << QString()
                                       << QStringList {"ann", "bo", "cy", "di", "ed", "flo"};
        // Fighting hal draws it in the sixth place, dropping flo.
        QTest::addRow("the fought one is drawn in the last place")
            << eight << QStringList {} << "hal" << QStringList {"ann", "bo", "cy", "di", "ed", "hal"};
        // The three rats make one figure, so the six are ann, the rats, bo, cy, di and ed. All
        // three rats are offered, in scene order, and flo is not.
        QTest::addRow("a stack is one figure for all its members")
            << QStringList {"ann", "rat#1", "bo", "rat#2", "rat#3", "cy", "di", "ed", "flo"} << QStringList {} << QString()
            << QStringList {"ann", "rat#1", "bo", "rat#2", "rat#3", "cy", "di", "ed"};
        // Mute bo is not offered but still fills a place, so flo stays out and only five are
        // offered.
        QTest::addRow("a mute figure still takes its place")
            << eight << QStringList {"bo"} << QString() << QStringList {"ann", "cy", "di", "ed", "flo"};
        QTest::addRow("six or fewer are all drawn") << eight.first(3) << QStringList {} << QString() << eight.first(3);
    }
    void ambientSpeakersAreDrawn()
    {
        QFETCH(QStringList, keywords);
        QFETCH(QStringList, mute);
        QFETCH(QString, focus);
        QFETCH(QStringList, offered);
        Fixture f;
        f.world.currentRoomTitle = QStringLiteral("Hall");
        QList<SceneNPC> figures;
        for (const QString& name : keywords) {
            // "rat#2": the second of several rats, one title.
            SceneNPC npc = figure(name, name.section(QLatin1Char('#'), 0, 0), !mute.contains(name));
            figures << npc;
        }
        f.world.sceneNPCs = figures;
        // The combat state is copied, changed and assigned back whole.
        if (!focus.isEmpty()) {
            CombatState state = f.world.combatState;
            state.targetKeyword = focus;
            f.world.combatState = state;
        }
        QStringList ids;
        for (const AmbientNPC& npc : f.content.ambientNPCs())
            ids << npc.id;
        QCOMPARE(ids, offered);

        // Whoever is picked, the line lands on a figure the scene draws.
        QSet<QString> drawn;
        // The figures the scene draws, found by the same stacking, focus and limit.
        for (const NPCStack& stack : SceneLayout::stackNPCs(figures, f.world.combatState->targetKeyword,
                                                            SceneLayout::kMaxShownFigures))
            drawn.insert(stack.id());
        for (const QString& id : std::as_const(ids)) {
            f.content.deliverAmbientLine(id, QStringLiteral("Hm."));
            // QVERIFY2 names the id on failure.
            QVERIFY2(drawn.contains(f.world.lastChatBubble.get()->targetId), qPrintable(id));
        }
    }

    void ambientSetting()
    {
        TempSettings settings;
        // On by default; false stored under mud_ambient_chatter turns it off.
        QVERIFY(RoomGeneratedContent::isAmbientEnabled(settings.settings()));
        settings.settings().setValue(QStringLiteral("mud_ambient_chatter"), false);
        QVERIFY(!RoomGeneratedContent::isAmbientEnabled(settings.settings()));
    }
};

QTEST_GUILESS_MAIN(TestRoomGeneratedContent)
#include "TestRoomGeneratedContent.moc"
