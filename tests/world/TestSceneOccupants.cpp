/*
 * Checks how WorldState assembles what the scene shows: NPC figures rebuilt from room-actions
 * frames, player figures from presence data, drawn objects from zone data and frames, bubble
 * targets and peer travel notes. Every test builds its own Fixture, a WorldState over a
 * FakeScheduler and temporary settings, feeds it frames, zone maps, held combat hits or server
 * text, then reads back sceneNPCs, sceneObjects, presentObjectIds and the travel logs. A sprite
 * manifest written once in initTestCase supplies every sprite the figure and object cases expect
 * to find. Two static helpers write private WorldState members directly so a test can set the
 * frame's room key or queue combat hits without the calls that would normally do so. PeerRoster,
 * PeerTravelLog, raceName and removePlayerStandIns are also checked on their own, without a
 * WorldState.
 */
#include "world/WorldState.h"

#include "core/FakeClock.h"
#include "core/Resources.h"
#include "data/SpriteFixture.h"
#include "support/TempSettings.h"
#include "world/PeerRoster.h"

#include <QJsonArray>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Zone id used by every fixture. The manifest keys carry the same zone after '@', so a figure or
// object with keyword "goblin" or "lamp" is expected to resolve to "goblin@moor" or "lamp@moor".
const QString kZone = QStringLiteral("moor");

// Builds one manifest entry with a single 32 by 32 frame. The keyword field is added only when one
// is given, so the player entries, which are keyed by race name, carry none.
QJsonObject sprite(const QString& file, const QString& keyword = {})
{
    QJsonObject o {{QStringLiteral("file"), file}, {QStringLiteral("frames"), 1},
                   {QStringLiteral("size"), QJsonArray {32, 32}}};
    if (!keyword.isEmpty())
        o.insert(QStringLiteral("keyword"), keyword);
    return o;
}

// Only keyword and title are set; every other RoomNPC field keeps its default, which
// figureFieldsFromTheFrame relies on when it expects a figure to talk unless told otherwise.
RoomNPC roomNpc(const QString& keyword, const QString& title)
{
    RoomNPC npc;
    npc.keyword = keyword;
    npc.title = title;
    return npc;
}

// Builds a figure directly, without rebuildSceneNPCs, so a test can seed sceneNPCs with chosen ids
// and transition states; the state defaults to present.
SceneNPC figure(const QString& id, const QString& keyword, const QString& title,
                SceneNPC::TransitionState state = SceneNPC::TransitionState::present())
{
    SceneNPC npc;
    npc.id = id;
    npc.keyword = keyword;
    npc.title = title;
    npc.transitionState = state;
    return npc;
}

// Keeps the figures' order, so each QCOMPARE on the result checks order as well as membership.
QStringList ids(const QList<SceneNPC>& npcs)
{
    QStringList out;
    for (const SceneNPC& npc : npcs)
        out << npc.id;
    return out;
}

// Callers always pass at least one name, because the first one also becomes the object's title.
GameObject zoneObject(const QString& id, const QStringList& names)
{
    GameObject o;
    o.id = id;
    o.zoneId = kZone;
    o.names = names;
    o.title = names.first();
    return o;
}

// The type defaults to "other"; tests pass "container" or "corpse" to reach the type rules that
// sceneObjects applies to frame-only objects.
RoomObject frameObject(const QString& keyword, const QString& type = QStringLiteral("other"))
{
    RoomObject o;
    o.keyword = keyword;
    o.type = type;
    return o;
}

// Members initialise in declaration order, and the world is built from the scheduler and the
// settings, so those two must stay declared above it.
struct Fixture {
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};

    // Sets the zone before any test body runs, so the zone-suffixed sprite keys and the "moor:r1"
    // frame key line up with the current zone.
    Fixture() { world.currentZoneId = kZone; }

    // A room whose zone file places a lamp, a bucket, a rock and a lantern in it.
    void enterZoneRoom()
    {
        Zone zone;
        zone.id = kZone;
        // The lamp also answers to "lantern" while a separate lantern object exists, which sets up
        // the case where a frame listing "lantern" must pick the lantern's own first name over the
        // lamp's alias.
        for (const GameObject& o : {zoneObject("lamp", {"lamp", "lantern"}), zoneObject("bucket", {"bucket", "pail"}),
                                    zoneObject("rock", {"rock"}), zoneObject("lantern", {"lantern"})})
            zone.objects.insert(o.id, o);
        Room room;
        room.id = QStringLiteral("r1");
        room.zoneId = kZone;
        room.title = QStringLiteral("A meadow");
        // With no frame, presentObjectIds is expected to return exactly this order.
        room.objectIds = {"lamp", "bucket", "rock", "lantern"};
        zone.rooms.insert(room.id, room);
        world.zones = ZoneMap {{kZone, zone}};
        // The room is stored in the zone and also set as current. sceneObjectsFollowEveryChange
        // later edits only the current copy and expects the drawn list to follow it.
        world.currentLocalRoom = room;
    }
};

} // namespace

class TestSceneOccupants final : public QObject {
    Q_OBJECT
private:
    // Owns the temporary manifest for the whole run; cleanupTestCase releases it.
    std::unique_ptr<SpriteFixture> m_sprites;

    // The key names the room the current frame belongs to. The object tests show the frame is used
    // only while this key equals "<zone>:<room>" of the current room, here "moor:r1".
    static void setRoomActionsKey(WorldState& world, std::optional<QString> key) { world.m_roomActionsRoomKey = std::move(key); }
    // Queues a hit together with its arrival time, as if it had come before any figure matched its
    // target; rebuildSceneNPCs is expected to retry these.
    static void holdHit(WorldState& world, const CombatHit& hit, const QDateTime& at)
    {
        world.m_pendingCombatHits.append({hit, at});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The shared catalogue is made once per process, from this manifest.
        m_sprites = std::make_unique<SpriteFixture>();
        // Only the goblin has an NPC sprite, so the statue gets none. Rock and lantern have no
        // object sprite, so they are never drawn. Only three races have player sprites, so race 1
        // has none.
        const QJsonObject manifest {
            {"npcs", QJsonObject {{"goblin@moor", sprite("g.png", "goblin")}}},
            {"objects", QJsonObject {{"lamp@moor", sprite("lamp.png", "lamp")},
                                     {"bucket@moor", sprite("bucket.png", "bucket")},
                                     {"chest@moor", sprite("chest.png", "chest")},
                                     {"corpse@moor", sprite("corpse.png", "corpse")}}},
            {"players", QJsonObject {{"human", sprite("human.png")}, {"half_orc", sprite("half_orc.png")},
                                     {"darkelf", sprite("darkelf.png")}}},
            {"rooms", QJsonObject {}},
        };
        // Every later sprite expectation depends on this write succeeding.
        QVERIFY(m_sprites->write(QStringLiteral("manifest.json"), manifest));
        // Three players prove that the shared SpriteManager has loaded this very manifest before
        // any test runs.
        QCOMPARE(SpriteManager::shared().manifest().players.size(), 3);
    }

    void cleanupTestCase() { m_sprites.reset(); }

    // Ids take the form "ra-<keyword>-<n>", counted per keyword in frame order: guard 0, goblin 0,
    // guard 1, guard 2. "The captain" shares the keyword guard, so it counts as the third guard
    // despite its own title. A second rebuild from the same frame must give the same ids.
    void idsCountPerKeywordAndStayStable()
    {
        Fixture f;
        RoomActions frame;
        frame.npcs = {roomNpc("guard", "A guard"), roomNpc("goblin", "A goblin"), roomNpc("guard", "A guard"),
                      roomNpc("guard", "The captain")};
        f.world.rebuildSceneNPCs(frame);
        QCOMPARE(ids(f.world.sceneNPCs), (QStringList {"ra-guard-0", "ra-goblin-0", "ra-guard-1", "ra-guard-2"}));
        f.world.rebuildSceneNPCs(frame);
        QCOMPARE(ids(f.world.sceneNPCs), (QStringList {"ra-guard-0", "ra-goblin-0", "ra-guard-1", "ra-guard-2"}));
    }

    void figureFieldsFromTheFrame()
    {
        Fixture f;
        RoomNPC goblin = roomNpc("goblin", "A goblin");
        goblin.hpPct = 40;
        goblin.quest = QuestOffer {true, QStringLiteral("quest accept"), QStringLiteral("Lost hat"), std::nullopt};
        RoomNPC mute = roomNpc("statue", "A statue");
        mute.talks = false;
        RoomActions frame;
        frame.npcs = {goblin, mute};
        f.world.rebuildSceneNPCs(frame);

        // The goblin's keyword plus the current zone gives the key "goblin@moor", found in the
        // manifest. The statue has no entry, so both its key and its info stay empty.
        const SceneNPC& first = f.world.sceneNPCs->at(0);
        QCOMPARE(first.spriteKey, std::optional<QString>(QStringLiteral("goblin@moor")));
        QCOMPARE(first.spriteInfo->file, QStringLiteral("g.png"));
        QVERIFY(first.transitionState.isPresent());
        QCOMPARE(first.hpPercent, std::optional<qint64>(40));
        QCOMPARE(first.questOffer, goblin.quest);
        QVERIFY(first.canTalk); // talks unless the frame says otherwise
        const SceneNPC& second = f.world.sceneNPCs->at(1);
        QVERIFY(!second.canTalk);
        QVERIFY(!second.spriteKey && !second.spriteInfo);
    }

    void walkingFiguresAreMergedWithTheFrame()
    {
        Fixture f;
        f.world.sceneNPCs = {
            figure("ra-old-0", "old", "An old man"),
            figure("tp-goblin-1A2B3C4D", "goblin", "A goblin", SceneNPC::TransitionState::entering(Direction::north)),
            figure("ra-rat-0", "rat", "A rat", SceneNPC::TransitionState::leaving(Direction::east)),
            figure("ra-bat-0", "bat", "A bat", SceneNPC::TransitionState::leaving(Direction::up)),
        };
        RoomActions frame;
        // Besides the cases the comment below names, the present old man, whom the frame does not
        // list, is expected to vanish. The second goblin takes index 1 because the entering figure
        // already stands for goblin 0.
        frame.npcs = {roomNpc("goblin", "A goblin"), roomNpc("goblin", "A goblin"), roomNpc("rat", "A rat")};
        f.world.rebuildSceneNPCs(frame);

        // The entering goblin stands for the first; the rat listed again replaces its
        // leaving figure; the bat the frame no longer lists walks on. Walkers come first.
        QCOMPARE(ids(f.world.sceneNPCs), (QStringList {"tp-goblin-1A2B3C4D", "ra-bat-0", "ra-goblin-1", "ra-rat-0"}));
        // The rat's replacement is a standing figure again, no longer leaving.
        QVERIFY(f.world.sceneNPCs->at(3).transitionState.isPresent());
    }

    // The hits are 1 s (rat), 3 s (bat) and 0.5 s (ghost) old. A hit that finds its figure is
    // applied and removed; the 3 s one is dropped as stale; a recent one with no figure stays
    // queued. So the age limit lies above 1 s and no higher than 3 s.
    void pendingHitsAreRetriedAfterARebuild()
    {
        Fixture f;
        const QDateTime now = f.scheduler.clock().now();
        holdHit(f.world, CombatHit {"rat", 0, 5, 70, std::nullopt}, now.addSecs(-1));
        holdHit(f.world, CombatHit {"bat", 0, 9, 10, std::nullopt}, now.addSecs(-3));
        holdHit(f.world, CombatHit {"ghost", 0, 2, 90, std::nullopt}, now.addMSecs(-500));
        RoomActions frame;
        frame.npcs = {roomNpc("rat", "A rat"), roomNpc("bat", "A bat")};
        f.world.rebuildSceneNPCs(frame);

        QCOMPARE(f.world.sceneNPCs->at(0).hpPercent, std::optional<qint64>(70));
        QVERIFY(!f.world.sceneNPCs->at(1).hpPercent); // its hit was too old
        // The rat's hit also posts a damage-number event for the new figure id ra-rat-0, carrying
        // the hit's 5.
        QCOMPARE(f.world.lastDamageNumber.get(), std::optional(DamageNumberEvent {"ra-rat-0", 5, 1}));
        QCOMPARE(f.world.pendingCombatHits().size(), 1);
        QCOMPARE(f.world.pendingCombatHits().first().hit.target, QStringLiteral("ghost"));
        // Applying a held hit also puts the player in combat.
        QVERIFY(f.world.combatState->isInCombat);
    }

    // Indices follow raceTable: 5 is "half-orc", which the manifest keys as "half_orc"; 10 is the
    // last race. Out-of-range or missing races fall back to human and take its sprite. Race 1
    // ("elf") has no manifest entry, so no sprite.
    void playerFiguresFromPresence_data()
    {
        QTest::addColumn<std::optional<qint64>>("race");
        QTest::addColumn<std::optional<QString>>("spriteFile");

        QTest::addRow("half-orc has an underscore key") << std::optional<qint64>(5) << std::optional<QString>("half_orc.png");
        QTest::addRow("last race") << std::optional<qint64>(10) << std::optional<QString>("darkelf.png");
        QTest::addRow("race 11") << std::optional<qint64>(11) << std::optional<QString>("human.png");
        QTest::addRow("race -1") << std::optional<qint64>(-1) << std::optional<QString>("human.png");
        QTest::addRow("no race is the first") << std::optional<qint64>() << std::optional<QString>("human.png");
        QTest::addRow("race without a sprite") << std::optional<qint64>(1) << std::optional<QString>();
    }

    void playerFiguresFromPresence()
    {
        QFETCH(std::optional<qint64>, race);
        QFETCH(std::optional<QString>, spriteFile);
        const ScenePC pc = ScenePC::fromPresence(PresencePlayer {"p7", "<b>Rolf</b> ", race});
        QCOMPARE(pc.playerId, QStringLiteral("p7"));
        QCOMPARE(pc.name, QStringLiteral("Rolf ")); // tags removed, nothing trimmed
        // Compares optionals so that "no sprite" rows are checked as well as file names.
        QCOMPARE(pc.spriteInfo ? std::optional(pc.spriteInfo->file) : std::nullopt, spriteFile);
    }

    // Eleven names for indices 0 to 10; any index above or below that range, including the
    // smallest qint64, maps to "human".
    void raceTable()
    {
        const QStringList expected {"human", "elf", "dwarf", "halfling", "gnome", "half-orc",
                                    "half-ogre", "half-elf", "brownie", "groll", "darkelf"};
        for (qint64 i = 0; i < expected.size(); ++i)
            QCOMPARE(raceName(i), expected.at(i));
        QCOMPARE(raceName(11), QStringLiteral("human"));
        QCOMPARE(raceName(std::numeric_limits<qint64>::min()), QStringLiteral("human"));
    }

    // Only the tp- arrival figure for rolf goes once rolf is a listed player. ra-rolf-0, from the
    // frame, stays even though its keyword matches, and Ann's arrival figure stays because no
    // player ann is listed.
    void playersReplaceArrivalStandIns()
    {
        QList<SceneNPC> npcs {figure("tp-rolf-ABCDEF12", "rolf", "ROLF"), figure("ra-rolf-0", "rolf", "Rolf"),
                              figure("tp-ann-12345678", "ann", "Ann")};
        removePlayerStandIns(npcs, {ScenePC {"p1", "rolf", std::nullopt}});
        QCOMPARE(ids(npcs), (QStringList {"ra-rolf-0", "tp-ann-12345678"}));
    }

    // Expected precedence: "you" in any case gives "__player__"; then a whole-speaker match on
    // another player's name; then a figure's full title, ignoring case; then a figure keyword
    // found among the speaker's words. "Rolf the Baker" hits ra-rolf-0 by title before "baker"
    // could pick ra-baker-0, and the apostrophe in "baker's" splits it into "baker" and "s".
    void bubbleTargets_data()
    {
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<std::optional<QString>>("expected");

        QTest::addRow("you") << "You" << std::optional<QString>("__player__");
        QTest::addRow("you in capitals") << "YOU" << std::optional<QString>("__player__");
        QTest::addRow("a player beats a figure") << "ROLF" << std::optional<QString>("p1");
        QTest::addRow("figure title") << "The City Guard" << std::optional<QString>("ra-guard-0");
        QTest::addRow("title of a later figure") << "Rolf the Baker" << std::optional<QString>("ra-rolf-0");
        QTest::addRow("keyword among the words") << "old fat baker" << std::optional<QString>("ra-baker-0");
        QTest::addRow("non-letters separate words") << "the baker's dog" << std::optional<QString>("ra-baker-0");
        QTest::addRow("nobody") << "a stranger" << std::optional<QString>();
    }

    void bubbleTargets()
    {
        QFETCH(QString, speaker);
        QFETCH(std::optional<QString>, expected);
        Fixture f;
        f.world.otherPlayers = {ScenePC {"p1", "Rolf", std::nullopt}};
        f.world.sceneNPCs = {figure("ra-guard-0", "guard", "The city guard"), figure("ra-rolf-0", "rolf", "Rolf the Baker"),
                             figure("ra-baker-0", "baker", "a baker")};
        QCOMPARE(f.world.bubbleTargetId(speaker), expected);
    }

    // "present" is the zone object ids counted as in the room; "drawn" is what sceneObjects
    // returns. Without a frame for this room every zone object is present, but only lamp and
    // bucket have sprites. A frame for this room limits presence to the objects it lists, matched
    // by name or alias ignoring case, the first name winning over an alias. Objects the frame
    // lists that the zone lacks are drawn from the frame unless they are corpses.
    void sceneObjects_data()
    {
        QTest::addColumn<std::optional<QList<RoomObject>>>("frame");
        QTest::addColumn<bool>("frameOfThisRoom");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("drawn");

        const QStringList all {"lamp", "bucket", "rock", "lantern"};
        QTest::addRow("no frame") << std::optional<QList<RoomObject>>() << false << all << QStringList {"lamp", "bucket"};
        QTest::addRow("frame of another room")
            << std::optional(QList<RoomObject> {frameObject("chest", "container")}) << false << all
            << QStringList {"lamp", "bucket"};
        QTest::addRow("a lamp the frame does not list is not drawn")
            << std::optional(QList<RoomObject> {frameObject("bucket")}) << true << QStringList {"bucket"}
            << QStringList {"bucket"};
        QTest::addRow("an alias confirms") << std::optional(QList<RoomObject> {frameObject("PAIL")}) << true
                                           << QStringList {"bucket"} << QStringList {"bucket"};
        QTest::addRow("first names before aliases")
            << std::optional(QList<RoomObject> {frameObject("lantern")}) << true << QStringList {"lantern"} << QStringList {};
        QTest::addRow("made-up objects, never corpses")
            << std::optional(QList<RoomObject> {frameObject("lamp"), frameObject("chest", "container"),
                                                frameObject("corpse", "corpse")})
            << true << QStringList {"lamp"} << QStringList {"lamp", "chest"};
    }

    void sceneObjects()
    {
        QFETCH(std::optional<QList<RoomObject>>, frame);
        QFETCH(bool, frameOfThisRoom);
        QFETCH(QStringList, present);
        QFETCH(QStringList, drawn);

        Fixture f;
        f.enterZoneRoom();
        // Rows without a frame leave roomActions and its key unset.
        if (frame) {
            RoomActions actions;
            actions.objects = *frame;
            f.world.roomActions = actions;
            // "moor:r2" names another room, so that frame must be ignored.
            setRoomActionsKey(f.world, frameOfThisRoom ? QStringLiteral("moor:r1") : QStringLiteral("moor:r2"));
        }
        QCOMPARE(f.world.presentObjectIds(), present);
        QStringList drawnIds;
        for (const SceneObject& o : f.world.sceneObjects())
            drawnIds << o.object.id;
        QCOMPARE(drawnIds, drawn);
    }

    // The objects are kept between reads (the scene reads them every frame) and must still
    // follow each thing they come from, whichever changes.
    void sceneObjectsFollowEveryChange()
    {
        Fixture f;
        f.enterZoneRoom();
        const auto drawn = [&f] {
            QStringList ids;
            for (const SceneObject& o : f.world.sceneObjects())
                ids << o.object.id;
            return ids;
        };
        QCOMPARE(drawn(), (QStringList {"lamp", "bucket"}));

        // Edits only the current room copy, not the one stored in the zone, and the drawn list
        // follows it.
        f.world.currentLocalRoom.mutate([](std::optional<Room>& room) { room->objectIds = {"bucket"}; });
        QCOMPARE(drawn(), QStringList {"bucket"});

        RoomActions actions;
        actions.objects = {frameObject("chest", "container")};
        f.world.roomActions = actions;
        // The frame exists but no key ties it to a room, so the room's own list still decides.
        QCOMPARE(drawn(), QStringList {"bucket"}); // a frame of no room yet
        setRoomActionsKey(f.world, QStringLiteral("moor:r1"));
        // Once the key matches, the bucket is no longer listed by the frame and drops out, while
        // the chest, unknown to the zone, is drawn from the frame.
        QCOMPARE(drawn(), (QStringList {"chest"}));

        f.world.roomActions.mutate([](std::optional<RoomActions>& frame) { frame->objects.append(frameObject("pail")); });
        // "pail" is the bucket's alias, which brings it back; zone objects are drawn before
        // frame-only ones.
        QCOMPARE(drawn(), (QStringList {"bucket", "chest"}));

        f.world.zones.mutate([](ZoneMap& zones) { zones[kZone].objects.remove(QStringLiteral("bucket")); });
        // The room still lists the bucket's id, but with no zone object behind it nothing is
        // drawn.
        QCOMPARE(drawn(), (QStringList {"chest"}));

        f.world.currentLocalRoom = std::nullopt;
        QVERIFY(drawn().isEmpty());
    }

    // A frame-only object takes its id and sole name from the frame keyword, its zone from the
    // current zone and its title from the frame; the "container" type yields ItemType::other. Its
    // sprite is found by keyword, here chest.png.
    void madeUpObjectFields()
    {
        Fixture f;
        f.enterZoneRoom();
        RoomObject chest = frameObject("chest", "container");
        chest.title = QStringLiteral("an iron chest");
        RoomActions actions;
        actions.objects = {chest};
        f.world.roomActions = actions;
        setRoomActionsKey(f.world, QStringLiteral("moor:r1"));
        const QList<SceneObject> objects = f.world.sceneObjects();
        QCOMPARE(objects.size(), 1);
        GameObject expected;
        expected.id = QStringLiteral("chest");
        expected.zoneId = kZone;
        expected.names = {"chest"};
        expected.title = QStringLiteral("an iron chest");
        expected.itemType = ItemType::other;
        QCOMPARE(objects.first().object, expected);
        QCOMPARE(objects.first().sprite.file, QStringLiteral("chest.png"));

        f.world.currentLocalRoom = std::nullopt;
        QVERIFY(f.world.sceneObjects().isEmpty());
        // Without a current room neither list has anything, even with a matching frame still set.
        QVERIFY(f.world.presentObjectIds().isEmpty());
    }

    void peerRoster()
    {
        PeerRoster roster;
        using Changes = PeerRoster::Changes;
        // Arguments are ids, room and time in seconds. The third Changes field is true on the
        // first report for a room, which lists no arrivals. "c" and "b" arrive together and come
        // back as b, c.
        QCOMPARE(roster.update({"a"}, "r1", 0), (Changes {{}, {}, true}));
        QCOMPARE(roster.update({"a", "c", "b"}, "r1", 1), (Changes {{"b", "c"}, {}, false}));
        QCOMPARE(roster.update({"b"}, "r1", 2), (Changes {{}, {"a", "c"}, false}));
        // a comes back 3.9 s after leaving: not shown arriving again.
        QCOMPARE(roster.update({"a", "b"}, "r1", 5.9), (Changes {{}, {}, false}));
        // At t=6 a leaves again, so its 4 s wait restarts from 6.
        QCOMPARE(roster.update({"b"}, "r1", 6), (Changes {{}, {"a"}, false}));
        // 4 s or more after leaving it arrives again.
        QCOMPARE(roster.update({"a", "b"}, "r1", 10), (Changes {{"a"}, {}, false}));
        // Nothing is remembered as recently gone once a has returned at t=10.
        QVERIFY(roster.lastSeen.isEmpty());
        // A new room reports nobody.
        QCOMPARE(roster.update({"x"}, "r2", 11), (Changes {{}, {}, true}));
        // After a room change the id set is replaced by the new room's ids.
        QCOMPARE(roster.ids, QSet<QString> {"x"});
    }

    void peerTravelLog()
    {
        PeerTravelLog log;
        log.note(QStringLiteral("Rolf"), Direction::north, 100);
        // Lookup trims the name and ignores case, so " ROLF\n" finds "Rolf" 4.9 s after the note;
        // taking a note removes it, so the next take finds nothing.
        QCOMPARE(log.take(QStringLiteral(" ROLF\n"), 104.9), std::optional<Direction>(Direction::north));
        QCOMPARE(log.take(QStringLiteral("rolf"), 104.9), std::optional<Direction>());

        log.note(QStringLiteral("Ann"), Direction::up, 100);
        log.note(QStringLiteral("ann"), Direction::down, 101); // a later note replaces
        // Keys ignore case, so both notes for Ann share one lower-case key.
        QCOMPARE(log.notes.size(), 1);
        // 106 - 101 = 5 s, which is already too old.
        QCOMPARE(log.take(QStringLiteral("Ann"), 106), std::optional<Direction>());
        log.note(QStringLiteral("Bob"), Direction::west, 200);
        log.note(QStringLiteral("Cid"), Direction::east, 205); // drops Bob's note, 5 s old
        // Adding a note drops notes that are 5 s old or more; keys are stored in lower case.
        QCOMPARE(log.notes.keys(), QStringList {"cid"});
    }

    // The scene takes the notes that the server's movement lines left, on the model's clock.
    void theSceneTakesTravelNotes()
    {
        Fixture f;
        // "from above" is noted as an arrival from up; "leaves west" as a departure.
        f.world.applyPlainText(QStringLiteral("Rolf has arrived from above."));
        f.world.applyPlainText(QStringLiteral("Ann leaves west."));
        f.scheduler.advance(4900ms);
        // 4.9 s after the lines, the arrival note is still fresh and the trimmed, case-folded name
        // finds it.
        QCOMPARE(f.world.takePeerArrival(QStringLiteral(" ROLF")), std::optional<Direction>(Direction::up));
        QCOMPARE(f.world.takePeerArrival(QStringLiteral("rolf")), std::optional<Direction>());
        QVERIFY(f.world.peerArrivals().notes.isEmpty());
        f.scheduler.advance(100ms);
        // The clock is now 5.0 s past Ann's line, so the note has expired, and taking clears the
        // log.
        QCOMPARE(f.world.takePeerDeparture(QStringLiteral("Ann")), std::optional<Direction>());
        QVERIFY(f.world.peerDepartures().notes.isEmpty());

        f.world.applyPlainText(QStringLiteral("Ann leaves west."));
        // A new line leaves a fresh note that can be taken at once.
        QCOMPARE(f.world.takePeerDeparture(QStringLiteral("ann")), std::optional<Direction>(Direction::west));
    }

    // An ambient line posts its own bubble between the server's: every bubble gets the
    // next number, whoever posts it.
    void postedBubblesShareTheSequence()
    {
        Fixture f;
        f.world.sceneNPCs = {figure("ra-guard-0", "guard", "A guard")};
        f.world.handle({CommunicationEvent {QStringLiteral("say_other"), QStringLiteral("A guard says 'Halt.'")}});
        // The server's say line is matched to the guard by title and the quoted text becomes the
        // bubble, with sequence number 1.
        QCOMPARE(f.world.lastChatBubble.get(), std::optional(ChatBubbleEvent {"ra-guard-0", "Halt.", 1, false}));

        f.world.postChatBubble(QStringLiteral("ra-guard-0"), QStringLiteral("Nice weather."));
        QCOMPARE(f.world.lastChatBubble.get(), std::optional(ChatBubbleEvent {"ra-guard-0", "Nice weather.", 2, false}));
        // advanceChatSeqId returns the new number, and chatSeqId then reads the same value.
        QCOMPARE(f.world.advanceChatSeqId(), 3);
        QCOMPARE(f.world.chatSeqId(), 3);

        f.world.handle({CommunicationEvent {QStringLiteral("say_other"), QStringLiteral("A guard says 'Move on.'")}});
        // The next server bubble continues after the advanced 3.
        QCOMPARE(f.world.lastChatBubble->value().sequenceId, 4);
    }
};

// Runs the slots without a GUI application object; the moc include provides the Q_OBJECT code for
// the test class.
QTEST_GUILESS_MAIN(TestSceneOccupants)
#include "TestSceneOccupants.moc"
