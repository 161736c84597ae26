/*
 * Checks how WorldState.applyPlainText turns server text into model changes: figures arriving and
 * leaving, item toasts, refusals, death, kill markers, darkness and container looks, plus the free
 * helpers splitSpeech and plainDisplayText. Fixture counts writes to inventory, equipment and
 * pending death through observers, so a test can tell whether one text caused exactly one write.
 * items() puts the toast on screen and the queued ones in a single list. Inputs mix tags, brace
 * colour codes and entities to check that lines are cleaned before matching.
 */
#include "world/ServerText.h"

#include "core/FakeClock.h"
#include "support/TempSettings.h"
#include "world/WorldState.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using Kind = ItemActionEvent::Kind;
using ItemList = QList<std::pair<ItemActionEvent::Kind, QString>>;

namespace {

struct Fixture {
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};
    // Counters raised by the observers attached in the constructor, one per observed field.
    int inventoryWrites = 0;
    int equipmentWrites = 0;
    int deathWrites = 0;

    Fixture()
    {
        // Both start as empty values rather than none, so a line that discards them shows up as
        // has_value turning false.
        world.characterInventory = CharacterInventory {};
        world.characterEquipment = CharacterEquipment {};
        // The observers are attached after the initial assignments, so those assignments are not
        // counted.
        world.characterInventory.observe(&world, [this](const auto&) { ++inventoryWrites; });
        world.characterEquipment.observe(&world, [this](const auto&) { ++equipmentWrites; });
        world.pendingDeath.observe(&world, [this](const auto&) { ++deathWrites; });
    }

    // The item toast on screen, then those waiting.
    ItemList items() const
    {
        ItemList out;
        if (const std::optional<ItemActionEvent>& shown = world.pendingItemAction.get())
            out.append({shown->kind, shown->item});
        for (const ItemActionEvent& e : world.itemActionQueue())
            out.append({e.kind, e.item});
        return out;
    }

    // The fake clock in seconds, the unit the travel log's notes carry, so an arrival note's time
    // can be compared against it exactly.
    double nowSeconds() const { return static_cast<double>(scheduler.clock().now().toMSecsSinceEpoch()) / 1000.0; }
};

SceneNPC figure(const QString& id, const QString& title, SceneNPC::TransitionState state)
{
    SceneNPC npc;
    npc.id = id;
    // The keyword is the title's last word in lower case: "a goblin" gives "goblin", "A rat" gives
    // "rat".
    npc.keyword = title.section(QLatin1Char(' '), -1).toLower();
    npc.title = title;
    npc.transitionState = state;
    return npc;
}

RoomObject roomObject(const QString& keyword, const QString& type)
{
    RoomObject o;
    o.keyword = keyword;
    o.type = type;
    return o;
}

} // namespace

class TestServerTextLines final : public QObject {
    Q_OBJECT
private:
    // Clears the private set of refusal keys already reported, so duplicates are counted from a
    // fresh batch.
    static void startBatch(WorldState& world) { world.m_actionFailureBatchKeys.clear(); }

private Q_SLOTS:
    void arrivalAddsAnEnteringFigure()
    {
        Fixture f;
        // Brace colour codes are stripped from the name, leaving the title "A goblin".
        f.world.applyPlainText(QStringLiteral("{Y}A goblin{x} has arrived from the north."));

        QCOMPARE(f.world.sceneNPCs->size(), 1);
        const SceneNPC& goblin = f.world.sceneNPCs->first();
        // Arrival figures get "tp-<keyword>-" plus eight upper-case hex characters.
        QVERIFY2(QRegularExpression(QStringLiteral("^tp-goblin-[0-9A-F]{8}$")).match(goblin.id).hasMatch(),
                 qPrintable(goblin.id));
        QCOMPARE(goblin.keyword, QStringLiteral("goblin"));
        QCOMPARE(goblin.title, QStringLiteral("A goblin"));
        QCOMPARE(goblin.transitionState, SceneNPC::TransitionState::entering(Direction::north));
        QVERIFY(!goblin.canTalk && !goblin.hpPercent && !goblin.questOffer);
        // The movement event carries sequence number 1; each new arrival figure raises it.
        QCOMPARE(f.world.lastNPCMovement.get(),
                 std::optional(NPCMovementEvent {NPCMovementEvent::EventType::arrived, "A goblin", Direction::north, 1}));
        // The arrival note is keyed by the lower-cased title and stamped with the current clock
        // time.
        QCOMPARE(f.world.peerArrivals().notes.value(QStringLiteral("a goblin")),
                 (PeerTravelLog::Note {Direction::north, f.nowSeconds()}));

        // A second arrival gets an id of its own.
        f.world.applyPlainText(QStringLiteral("A goblin has arrived from below."));
        QCOMPARE(f.world.sceneNPCs->size(), 2);
        QVERIFY(f.world.sceneNPCs->at(0).id != f.world.sceneNPCs->at(1).id);
        // "from below" is read as an arrival from down.
        QCOMPARE(f.world.sceneNPCs->at(1).transitionState, SceneNPC::TransitionState::entering(Direction::down));
        QCOMPARE(f.world.npcMovementSeqId(), 2);
    }

    // Rows with no direction expect nothing at all: no figure and no note. The sentence must open
    // the text, must contain "has arrived from" only once and must name a known direction; "the"
    // before the direction is optional.
    void arrivalSentences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<Direction>>("direction");

        QTest::addRow("above is up") << "Rolf has arrived from above." << std::optional<Direction>(Direction::up);
        QTest::addRow("diagonal without the") << "A fox has arrived from southwest."
                                              << std::optional<Direction>(Direction::southwest);
        QTest::addRow("the line must open the text") << "You wave.\nA fox has arrived from the north."
                                                     << std::optional<Direction>();
        QTest::addRow("separator twice") << "A fox has arrived from the north has arrived from the west."
                                         << std::optional<Direction>();
        QTest::addRow("no such direction") << "A fox has arrived from the sky." << std::optional<Direction>();
    }

    void arrivalSentences()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<Direction>, direction);
        Fixture f;
        f.world.applyPlainText(text);
        QCOMPARE(f.world.sceneNPCs->isEmpty(), !direction.has_value());
        QCOMPARE(f.world.peerArrivals().notes.isEmpty(), !direction.has_value());
        if (direction)
            QCOMPARE(f.world.sceneNPCs->first().transitionState, SceneNPC::TransitionState::entering(*direction));
    }

    // A name matching a listed player, ignoring case, gets only a travel note: no figure and no
    // movement event.
    void arrivingPlayerIsOnlyNoted()
    {
        Fixture f;
        f.world.otherPlayers = {ScenePC {"p1", "rolf", std::nullopt}};
        f.world.applyPlainText(QStringLiteral("Rolf has arrived from above."));
        QVERIFY(f.world.sceneNPCs->isEmpty());
        QVERIFY(!f.world.lastNPCMovement->has_value());
        QCOMPARE(f.world.peerArrivals().notes.value(QStringLiteral("rolf")).direction, Direction::up);
    }

    // A departure marks the first standing figure whose keyword matches; the entering figure and
    // any later matches keep their states.
    void departureMarksTheFirstStandingFigure()
    {
        Fixture f;
        f.world.sceneNPCs = {figure("tp-goblin-1", "a goblin", SceneNPC::TransitionState::entering(Direction::west)),
                             figure("ra-goblin-0", "a goblin", SceneNPC::TransitionState::present()),
                             figure("ra-goblin-1", "a goblin", SceneNPC::TransitionState::present())};
        f.world.applyPlainText(QStringLiteral("A goblin leaves east."));
        QCOMPARE(f.world.sceneNPCs->at(0).transitionState, SceneNPC::TransitionState::entering(Direction::west));
        QCOMPARE(f.world.sceneNPCs->at(1).transitionState, SceneNPC::TransitionState::leaving(Direction::east));
        QVERIFY(f.world.sceneNPCs->at(2).transitionState.isPresent());
        QCOMPARE(f.world.lastNPCMovement.get(),
                 std::optional(NPCMovementEvent {NPCMovementEvent::EventType::departed, "A goblin", Direction::east, 1}));
        QCOMPARE(f.world.peerDepartures().notes.value(QStringLiteral("a goblin")).direction, Direction::east);

        // A player leaving has no figure: only the note.
        f.world.applyPlainText(QStringLiteral("Rolf leaves up."));
        QCOMPARE(f.world.peerDepartures().notes.value(QStringLiteral("rolf")).direction, Direction::up);
        QCOMPARE(f.world.npcMovementSeqId(), 1);
    }

    // The last two columns count writes per text: item lines clear the inventory, and equipment
    // lines (wield, wear, hold, use, put on) also clear the equipment. Suffixes such as
    // "two-handedly" or "about your body" are cut from the item. Three gets across "\n" and "\r\n"
    // give three toasts but only one inventory write. Empty items, lines that do not open with
    // "You", and refusals give nothing.
    void itemSentences_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<ItemList>("items");
        QTest::addColumn<int>("inventoryDrops");
        QTest::addColumn<int>("equipmentDrops");

        QTest::addRow("get and a two-handed wield")
            << "You get a torch.<br>You wield a long sword two-handedly."
            << ItemList {{Kind::get, "a torch"}, {Kind::wield, "a long sword"}} << 1 << 1;
        QTest::addRow("wear about") << "You wear a cloak about your body." << ItemList {{Kind::wear, "a cloak"}} << 1 << 1;
        QTest::addRow("start holding") << "You start holding a lantern." << ItemList {{Kind::wear, "a lantern"}} << 1 << 1;
        QTest::addRow("start using") << "You start using a wand." << ItemList {{Kind::wear, "a wand"}} << 1 << 1;
        QTest::addRow("stop using") << "You stop using a shield." << ItemList {{Kind::remove, "a shield"}} << 1 << 1;
        QTest::addRow("give") << "You give a coin to the beggar." << ItemList {{Kind::give, "a coin"}} << 1 << 0;
        QTest::addRow("drop, tags and entities") << "<b>You drop</b> a&nbsp;{R}red{x} stone."
                                                 << ItemList {{Kind::drop, "a red stone"}} << 1 << 0;
        QTest::addRow("put on") << "You put a ring on your finger." << ItemList {{Kind::wear, "a ring"}} << 1 << 1;
        QTest::addRow("three gets, one drop of the frame")
            << "You get a torch.\nYou get a rope.\r\nYou get a map."
            << ItemList {{Kind::get, "a torch"}, {Kind::get, "a rope"}, {Kind::get, "a map"}} << 1 << 0;
        QTest::addRow("an empty item") << "You get  ." << ItemList {} << 0 << 0;
        QTest::addRow("not at the line start") << "Bob says You get a torch." << ItemList {} << 0 << 0;
        QTest::addRow("a refusal is no item") << "You must be in combat to do that." << ItemList {} << 0 << 0;
    }

    void itemSentences()
    {
        QFETCH(QString, html);
        QFETCH(ItemList, items);
        QFETCH(int, inventoryDrops);
        QFETCH(int, equipmentDrops);
        Fixture f;
        f.world.applyPlainText(html);
        QCOMPARE(f.items(), items);
        QCOMPARE(f.inventoryWrites, inventoryDrops);
        QCOMPARE(f.equipmentWrites, equipmentDrops);
        // A written field ends without a value, so it keeps one only when no write happened.
        QCOMPARE(f.world.characterInventory->has_value(), inventoryDrops == 0);
        QCOMPARE(f.world.characterEquipment->has_value(), equipmentDrops == 0);
    }

    void refusalLinesAreReportedOnce()
    {
        Fixture f;
        startBatch(f.world);
        // Surrounding spaces are trimmed, and the identical second line in the same batch is not
        // reported again.
        f.world.applyPlainText(QStringLiteral("  You must be in combat to do that.  \nYou must be in combat to do that."));
        QCOMPARE(f.world.actionFailureSeq(), 1);
        // The raw refusal is shown as a rewritten message, while the echo keeps the trimmed server
        // line as its key.
        QCOMPARE(f.world.pendingActionFailure->value_or(ActionFailureEvent {}).message,
                 QStringLiteral("That move only works mid-fight"));
        QCOMPARE(f.world.actionFailureEcho()->key, QStringLiteral("You must be in combat to do that."));
        QCOMPARE(f.world.actionFailureEcho()->transport, ActionFailureTransport::frame);
    }

    void deathOnce()
    {
        Fixture f;
        // Starts combat so the test can check that death ends it.
        f.world.applyCombatLine(QStringLiteral("hit_me"), {});
        // Three death lines that differ in case and in the final period produce a single write.
        f.world.applyPlainText(QStringLiteral("The troll hits you.\nyou are dead. r.i.p\nYOU ARE DEAD. R.I.P."));
        QCOMPARE(f.deathWrites, 1);
        QCOMPARE(f.world.pendingDeath.get(), std::optional(PlayerDeathEvent {}));
        QVERIFY(!f.world.combatState->isInCombat);

        // While a death is pending a further one is an ordinary line.
        f.world.applyPlainText(QStringLiteral("You are dead. R.I.P"));
        QCOMPARE(f.deathWrites, 1);
    }

    void killMarkersOnlyInCombat()
    {
        Fixture f;
        // Outside combat the kill line neither counts a kill nor schedules any task.
        f.world.applyPlainText(QStringLiteral("You hear the death cry of a rat."));
        QCOMPARE(f.world.killSeqId(), 0);
        QCOMPARE(f.scheduler.pendingCount(), 0);

        f.world.applyCombatLine(QStringLiteral("hit_opponent"), {});
        f.world.combatState.mutate([](CombatState& s) { s.targetKeyword = QStringLiteral("rat"); });
        // In combat against "rat", the line records a kill event for that keyword with sequence 1
        // and ends combat.
        f.world.applyPlainText(QStringLiteral("A rat is dead! You hear its death cry."));
        QCOMPARE(f.world.lastNPCKill.get(), std::optional(NPCKillEvent {"rat", 1}));
        QVERIFY(!f.world.combatState->isInCombat);
    }

    // Only the exact sentence counts, with surrounding spaces and brace codes allowed; any
    // following text or a change of letter case keeps the room lit.
    void darkness_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("dark");
        QTest::addRow("spaces and brace codes") << " {D} It is pitch black. {x}\n" << true;
        QTest::addRow("followed by a sentence") << "It is pitch black. You are likely to be eaten." << false;
        QTest::addRow("another letter case") << "It is Pitch black." << false;
    }

    void darkness()
    {
        QFETCH(QString, html);
        QFETCH(bool, dark);
        Fixture f;
        Room room;
        room.id = QStringLiteral("r1");
        f.world.currentRoomTitle = QStringLiteral("A cellar");
        f.world.currentRoomDescription = QStringLiteral("Damp.");
        f.world.currentLocalRoom = room;
        f.world.roomActions = RoomActions {};
        // Seeds every room field with a value so the dark case can show each one being cleared.
        f.world.currentExits = {Direction::enter};
        f.world.sceneNPCs = {figure("ra-rat-0", "A rat", SceneNPC::TransitionState::present())};

        f.world.applyPlainText(html);
        QCOMPARE(f.world.isPitchBlack.get(), dark);
        if (!dark) {
            QCOMPARE(f.world.currentRoomTitle.get(), QStringLiteral("A cellar"));
            return;
        }
        QVERIFY(f.world.currentRoomTitle->isEmpty());
        QVERIFY(f.world.currentRoomDescription->isEmpty());
        QVERIFY(!f.world.currentLocalRoom->has_value());
        QVERIFY(!f.world.roomActions->has_value());
        QVERIFY(!f.world.roomActionsRoomKey());
        QVERIFY(f.world.sceneNPCs->isEmpty());
        // In darkness the exits become all ten compass and vertical directions, replacing the
        // seeded "enter".
        QCOMPARE(f.world.currentExits.get(),
                 (QList<Direction> {Direction::north, Direction::south, Direction::east, Direction::west, Direction::up,
                                    Direction::down, Direction::northeast, Direction::northwest, Direction::southeast,
                                    Direction::southwest}));
    }

    void containerLooks()
    {
        Fixture f;
        f.world.inspectedContainer = QStringLiteral("chest");
        // After this look into the chest, inspectedContainer is left empty.
        f.world.applyPlainText(QStringLiteral("The chest (here):\n{w}It is empty"));
        QVERIFY(!f.world.inspectedContainer->has_value());

        // Without a room-actions frame nothing is known about containers.
        f.world.applyPlainText(QStringLiteral("A small bag (carried):\n  a apple"));
        QVERIFY(!f.world.inspectedContainer->has_value());

        RoomActions actions;
        // Only the "container" object may match a word of "A small bag": "small" is food and is
        // skipped, and "Bag" matches ignoring case.
        actions.objects = {roomObject("small", "food"), roomObject("Bag", "container")};
        f.world.roomActions = actions;
        f.world.applyPlainText(QStringLiteral("A small bag (carried):\n  a apple"));
        // The frame's own spelling "Bag" is stored, not the word from the text.
        QCOMPARE(f.world.inspectedContainer.get(), std::optional<QString>(QStringLiteral("Bag")));

        // Only texts with a listing marker are read as looks into a container.
        f.world.inspectedContainer = std::nullopt;
        f.world.applyPlainText(QStringLiteral("A small bag lies here."));
        QVERIFY(!f.world.inspectedContainer->has_value());
    }

    // Speech needs a verb such as "says", "asks you" or "tells you", with an optional comma or
    // colon, then one quoted span that ends the text. Tags, brace codes and outer spaces are
    // removed first, but entities are not decoded, so "&#39;" is no quote.
    void speechSplitter_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<std::optional<SpokenLine>>("expected");

        QTest::addRow("says with a comma") << QStringLiteral("Bob says, 'hello there'")
                                           << std::optional(SpokenLine {"Bob", "hello there"});
        QTest::addRow("any letter case") << QStringLiteral("Bob SAYS 'hi'") << std::optional(SpokenLine {"Bob", "hi"});
        QTest::addRow("no speech") << QStringLiteral("Bob waves") << std::optional<SpokenLine>();
        QTest::addRow("tags and brace codes around") << QStringLiteral("  <span class=\"x\">{Y}The guard{x}</span> asks you, \"Papers?\"  ")
                                                     << std::optional(SpokenLine {"The guard", "Papers?"});
        QTest::addRow("tells with a colon") << QStringLiteral("Ann tells you: 'meet me'")
                                            << std::optional(SpokenLine {"Ann", "meet me"});
        QTest::addRow("entities stay") << QStringLiteral("Ann says &#39;hi&#39;") << std::optional<SpokenLine>();
        QTest::addRow("text after the quote") << QStringLiteral("Ann says 'hi' and leaves") << std::optional<SpokenLine>();
    }

    void speechSplitter()
    {
        QFETCH(QString, html);
        QFETCH(std::optional<SpokenLine>, expected);
        QCOMPARE(splitSpeech(html), expected);
    }

    // Cleaning strips tags and brace codes, turns "<br>" into a space, decodes entities such as
    // "&amp;", collapses runs of whitespace and trims the ends; an empty input stays empty.
    void plainDisplayText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");

        QTest::addRow("spaces, line break, colour code") << QStringLiteral("A  dark<br>room{x}") << QStringLiteral("A dark room");
        QTest::addRow("entities and tags") << QStringLiteral(" <b>Fish &amp; chips</b>\n\t here ")
                                           << QStringLiteral("Fish & chips here");
        QTest::addRow("empty") << QString() << QString();
    }

    void plainDisplayText()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        // The slot shares the helper's name and hides it inside the class, so the global scope is
        // named explicitly.
        QCOMPARE(::plainDisplayText(html), expected);
    }
};

// Runs the slots without a GUI application object; the moc include supplies the Q_OBJECT code.
QTEST_GUILESS_MAIN(TestServerTextLines)
#include "TestServerTextLines.moc"
