/*
 * Tests the scene area in two layers. Data-driven rows check the free rules in scenearea: the
 * transition chosen from travel direction and reduced motion, shop and banker lookup by keyword,
 * chat-target assembly and the player-context sentence. The later tests drive a real SceneArea
 * through AreaFixture, which records every scene widget its factory makes and runs on the sample
 * world's scheduler. Time then moves only when a test advances that scheduler. Each widget test
 * fixes the motion preference with a scoped choice before building the fixture, then moves the
 * player with travel and checks scene count, transition and geometry.
 */
#include "ui/game/SceneArea.h"
#include "ui/game/SceneAreaRules.h"

#include "core/FakeClock.h"
#include "support/TempSettings.h"
#include "ui/kit/MotionPreference.h"
#include "world/SampleWorld.h"

#include <QTest>

using namespace scenearea;

// Registers SceneTransition with the meta-type system so it can serve as a QTest data column and
// be read back with QFETCH.
Q_DECLARE_METATYPE(SceneTransition)

namespace {

// Sets only keyword, title and roles, leaving wares and quest at their defaults; the "neither
// roles nor wares" rows rely on that.
RoomNPC npc(const QString& keyword, const QString& title, std::optional<QStringList> roles = std::nullopt)
{
    RoomNPC character;
    character.keyword = keyword;
    character.title = title;
    character.roles = roles;
    return character;
}

// Objects are appended in the given keyword order, and chatTargetCaps reads roomEntities back in
// that same order.
RoomActions roomWith(QList<RoomNPC> npcs, QStringList objectKeywords = {})
{
    RoomActions room;
    room.npcs = std::move(npcs);
    for (const QString& keyword : objectKeywords) {
        RoomObject object;
        object.keyword = keyword;
        room.objects.append(object);
    }
    return room;
}

// The completed entry comes first and the ongoing one second, so a passing test shows only the
// ongoing quest is used: "Rat Hunt" appears in the context and the quest action, and "Old errand"
// never does.
CharacterQuests questsWith(const QString& ongoing)
{
    CharacterQuests quests;
    quests.active.append(QuestEntry {QStringLiteral("Old errand"), QStringLiteral("complete"), {}});
    quests.active.append(QuestEntry {ongoing, QStringLiteral("ongoing"), {}});
    return quests;
}

} // namespace

class TestSceneArea final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void transitionByDirection_data();
    void transitionByDirection();
    void examineRouting_data();
    void examineRouting();
    void bankerTest();
    void chatTargetCaps();
    void chatTargetExitsFillTheList();
    void playerContext_data();
    void playerContext();
    void chatTargetWithoutRoomActions();
    void sceneReplacedPerRoomKey();
    void eastSlidesInFromTheRight();
    void reducedMotionFades();
};

// North-ward directions slide from the top, south-ward ones from the bottom, east from the
// trailing edge, west from the leading edge, up and down scale, and enter, exit or no direction
// fade. The last two rows show that reduced motion turns a slide or a scale into a fade.
void TestSceneArea::transitionByDirection_data()
{
    QTest::addColumn<std::optional<Direction>>("direction");
    QTest::addColumn<bool>("reduce");
    QTest::addColumn<SceneTransition>("expected");
    QTest::addRow("north") << std::optional<Direction>(Direction::north) << false << SceneTransition::fromTop;
    QTest::addRow("northeast") << std::optional<Direction>(Direction::northeast) << false << SceneTransition::fromTop;
    QTest::addRow("northwest") << std::optional<Direction>(Direction::northwest) << false << SceneTransition::fromTop;
    QTest::addRow("south") << std::optional<Direction>(Direction::south) << false << SceneTransition::fromBottom;
    QTest::addRow("southwest") << std::optional<Direction>(Direction::southwest) << false << SceneTransition::fromBottom;
    QTest::addRow("east") << std::optional<Direction>(Direction::east) << false << SceneTransition::fromTrailing;
    QTest::addRow("west") << std::optional<Direction>(Direction::west) << false << SceneTransition::fromLeading;
    QTest::addRow("up") << std::optional<Direction>(Direction::up) << false << SceneTransition::scaleUp;
    QTest::addRow("down") << std::optional<Direction>(Direction::down) << false << SceneTransition::scaleDown;
    QTest::addRow("enter") << std::optional<Direction>(Direction::enter) << false << SceneTransition::fade;
    QTest::addRow("exit") << std::optional<Direction>(Direction::exit) << false << SceneTransition::fade;
    QTest::addRow("none") << std::optional<Direction>() << false << SceneTransition::fade;
    QTest::addRow("east, reduced motion") << std::optional<Direction>(Direction::east) << true << SceneTransition::fade;
    QTest::addRow("up, reduced motion") << std::optional<Direction>(Direction::up) << true << SceneTransition::fade;
}

void TestSceneArea::transitionByDirection()
{
    QFETCH(std::optional<Direction>, direction);
    QFETCH(bool, reduce);
    QFETCH(SceneTransition, expected);
    QCOMPARE(sceneTransition(direction, reduce), expected);
}

// Keywords match regardless of case, and the result keeps the character's own spelling ("bAKER"
// gives "Baker"). A character counts as a shop only if its roles hold "shopkeeper" spelled exactly
// so, or if wares is set. Only the first character with the keyword is judged, so a later namesake
// that is a shopkeeper gives no result.
void TestSceneArea::examineRouting_data()
{
    QTest::addColumn<RoomActions>("room");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<std::optional<QString>>("shop");
    const QStringList shopkeeper {QStringLiteral("shopkeeper")};
    RoomNPC emptyWares = npc(QStringLiteral("Peddler"), QStringLiteral("a peddler"));
    // Set to an empty list rather than left unset; the row expects this alone to make the peddler
    // a shop.
    emptyWares.wares = QList<ShopItem>();
    QTest::addRow("shopkeeper, other letter case")
        << roomWith({npc(QStringLiteral("Baker"), QStringLiteral("the baker"), shopkeeper)}) << QStringLiteral("bAKER")
        << std::optional<QString>(QStringLiteral("Baker"));
    QTest::addRow("empty wares list, no roles") << roomWith({emptyWares}) << QStringLiteral("peddler")
                                                << std::optional<QString>(QStringLiteral("Peddler"));
    QTest::addRow("neither roles nor wares") << roomWith({npc(QStringLiteral("guard"), QStringLiteral("a guard"))})
                                             << QStringLiteral("guard") << std::optional<QString>();
    QTest::addRow("role spelled otherwise")
        << roomWith({npc(QStringLiteral("smith"), QStringLiteral("a smith"), QStringList {QStringLiteral("Shopkeeper")})})
        << QStringLiteral("smith") << std::optional<QString>();
    QTest::addRow("first of two namesakes decides")
        << roomWith({npc(QStringLiteral("man"), QStringLiteral("a man")), npc(QStringLiteral("man"), QStringLiteral("a merchant"), shopkeeper)})
        << QStringLiteral("man") << std::optional<QString>();
    QTest::addRow("no character with the keyword")
        << roomWith({npc(QStringLiteral("baker"), QStringLiteral("the baker"), shopkeeper)}) << QStringLiteral("fountain")
        << std::optional<QString>();
}

void TestSceneArea::examineRouting()
{
    QFETCH(RoomActions, room);
    QFETCH(QString, keyword);
    QFETCH(std::optional<QString>, shop);
    QCOMPARE(shopKeyword(room, keyword), shop);
    // Without any room actions, every keyword yields no shop.
    QCOMPARE(shopKeyword(std::nullopt, keyword), std::optional<QString>());
}

// Unlike shopKeyword, this expects true even though the first "clerk" has no roles: a later
// case-insensitive match with "banker" among its roles is enough. Role names are not keywords, so
// "guard" is false.
void TestSceneArea::bankerTest()
{
    const QStringList roles {QStringLiteral("guard"), QStringLiteral("banker")};
    const RoomActions room = roomWith({npc(QStringLiteral("clerk"), QStringLiteral("a clerk")),
                                       npc(QStringLiteral("Clerk"), QStringLiteral("the bank clerk"), roles)});
    QVERIFY(isBanker(room, QStringLiteral("CLERK")));
    QVERIFY(!isBanker(room, QStringLiteral("guard")));
    QVERIFY(!isBanker(std::nullopt, QStringLiteral("clerk")));
}

void TestSceneArea::chatTargetCaps()
{
    ChatTargetInputs inputs;
    // The keyword differs in case from the sage's "sage"; roles and quest are still taken from
    // that character.
    inputs.keyword = QStringLiteral("Sage");
    inputs.name = QStringLiteral("the sage");
    QList<RoomNPC> npcs {npc(QStringLiteral("sage"), QStringLiteral("the sage"), QStringList {QStringLiteral("teacher")})};
    npcs.first().quest = QuestOffer {true, QStringLiteral("ask"), QStringLiteral("Lost Tome"), std::nullopt};
    for (int i = 0; i < 10; ++i)
        npcs.append(npc(QStringLiteral("npc%1").arg(i), QStringLiteral("Person %1").arg(i)));
    inputs.room = roomWith(npcs, {QStringLiteral("fountain"), QStringLiteral("bench"), QStringLiteral("sign"),
                                  QStringLiteral("lamp"), QStringLiteral("well")});
    inputs.exits = {Direction::north, Direction::northeast};
    inputs.roomTitle = QStringLiteral("Market Square");
    // With eleven characters and five objects, the target's own entry is left out of the entities.
    const NPCChatTarget target = makeChatTarget(inputs);
    QCOMPARE(target.roles, QStringList {QStringLiteral("teacher")});
    QCOMPARE(target.roomTitle, std::optional<QString>(QStringLiteral("Market Square")));
    QCOMPARE(target.roomDescription, std::optional<QString>());
    // Ten titles (Person 0 to Person 9) plus the first two objects make twelve; "sign", "lamp" and
    // "well" are dropped.
    QCOMPARE(target.roomEntities.size(), 12);
    QCOMPARE(target.roomEntities.at(9), QStringLiteral("Person 9"));
    QCOMPARE(target.roomEntities.mid(10), (QStringList {QStringLiteral("fountain"), QStringLiteral("bench")}));
    // Eight entries: go north and go northeast first, then "look" at npc0 through npc5.
    QCOMPARE(target.actionableTargets.size(), 8);
    QCOMPARE(target.actionableTargets.at(1),
             (ActionableTarget {QStringLiteral("go"), QStringLiteral("northeast"), QStringLiteral("Go Northeast")}));
    QCOMPARE(target.actionableTargets.at(2),
             (ActionableTarget {QStringLiteral("look"), QStringLiteral("npc0"), QStringLiteral("Look at Person 0")}));
    QCOMPARE(target.actionableTargets.last().target, QStringLiteral("npc5"));
    QVERIFY(target.npcQuest);
    QCOMPARE(target.npcQuest->name, QStringLiteral("Lost Tome"));
    // Every call draws a fresh id, even for identical inputs.
    QVERIFY(makeChatTarget(inputs).id != target.id);
}

// Gives the room one guard and an ongoing quest, but offers every direction as an exit.
void TestSceneArea::chatTargetExitsFillTheList()
{
    ChatTargetInputs inputs;
    inputs.keyword = QStringLiteral("sage");
    inputs.room = roomWith({npc(QStringLiteral("guard"), QStringLiteral("a guard"))});
    for (Direction direction : Direction::allCases())
        inputs.exits.append(direction);
    inputs.quests = questsWith(QStringLiteral("Rat Hunt"));
    const NPCChatTarget target = makeChatTarget(inputs);
    // The test expects twelve entries, all of kind "go", so neither the guard nor the quest gets
    // an entry.
    QCOMPARE(target.actionableTargets.size(), 12);
    for (const ActionableTarget& t : target.actionableTargets)
        QCOMPARE(t.kind, QStringLiteral("go"));
    // The label capitalises the direction name: exit becomes "Go Exit".
    QCOMPARE(target.actionableTargets.last().label, QStringLiteral("Go Exit"));
}

// The sentence is "a level N race", then " profession" when one is set, then ", working on a task:
// quest" for the ongoing quest. An empty race still leaves its separating space, giving "a level 0
// ".
void TestSceneArea::playerContext_data()
{
    QTest::addColumn<qint64>("level");
    QTest::addColumn<QString>("race");
    QTest::addColumn<std::optional<QString>>("profession");
    QTest::addColumn<QString>("quest");
    QTest::addColumn<QString>("expected");
    QTest::addRow("level and race") << qint64(7) << QStringLiteral("elf") << std::optional<QString>() << QString()
                                    << QStringLiteral("a level 7 elf");
    QTest::addRow("profession") << qint64(3) << QStringLiteral("dwarf") << std::optional<QString>(QStringLiteral("Warrior"))
                                << QString() << QStringLiteral("a level 3 dwarf Warrior");
    QTest::addRow("quest") << qint64(12) << QStringLiteral("human") << std::optional<QString>() << QStringLiteral("Rat Hunt")
                           << QStringLiteral("a level 12 human, working on a task: Rat Hunt");
    QTest::addRow("empty race still present") << qint64(0) << QString() << std::optional<QString>() << QString()
                                              << QStringLiteral("a level 0 ");
}

void TestSceneArea::playerContext()
{
    QFETCH(qint64, level);
    QFETCH(QString, race);
    QFETCH(std::optional<QString>, profession);
    QFETCH(QString, quest);
    QFETCH(QString, expected);
    ChatTargetInputs inputs;
    inputs.level = level;
    inputs.race = race;
    inputs.professionName = profession;
    // Rows with no quest leave quests unset entirely, rather than giving a list with no ongoing
    // entry.
    if (!quest.isEmpty())
        inputs.quests = questsWith(quest);
    QCOMPARE(scenearea::playerContext(inputs), expected);
    // The chat target carries the same sentence that playerContext returns.
    QCOMPARE(makeChatTarget(inputs).playerContext, std::optional<QString>(expected));
}

void TestSceneArea::chatTargetWithoutRoomActions()
{
    ChatTargetInputs inputs;
    inputs.keyword = QStringLiteral("ghost");
    // Room actions are left unset; there is one exit and one ongoing quest.
    inputs.exits = {Direction::up};
    inputs.quests = questsWith(QStringLiteral("Rat Hunt"));
    const NPCChatTarget target = makeChatTarget(inputs);
    QVERIFY(target.roles.isEmpty());
    QVERIFY(!target.npcQuest);
    QVERIFY(target.roomEntities.isEmpty());
    QVERIFY(!target.roomTitle);
    // Two entries: go up, then a quest entry with an empty target labelled with the ongoing quest.
    QCOMPARE(target.actionableTargets.size(), 2);
    QCOMPARE(target.actionableTargets.last(),
             (ActionableTarget {QStringLiteral("quest"), QString(), QStringLiteral("Your task: Rat Hunt")}));
}

namespace {

// The factory stores each scene in a QPointer, so a deleted scene shows up as null in made. The
// area is sized to 400 by 300 and shown, so geometry checks compare against a real rect.
struct AreaFixture {
    SampleWorld sample {{QStringLiteral("oskvale")}};
    QList<QPointer<QWidget>> made;
    std::unique_ptr<SceneArea> area;

    AreaFixture()
    {
        // Stands in the square before the area exists; the tests expect exactly one scene made
        // during construction.
        sample.standIn(QStringLiteral("square@oskvale"));
        sample.world.currentZoneId = QStringLiteral("oskvale");
        area = std::make_unique<SceneArea>(
            sample.world,
            [this](QWidget* parent) {
                auto* scene = new QWidget(parent);
                made.append(scene);
                return scene;
            },
            sample.scheduler);
        area->resize(400, 300);
        area->show();
    }

    // The direction is set before standIn moves the player, so the area can read it when the room
    // changes.
    void travel(Direction direction, const QString& key)
    {
        sample.world.lastTravelDirection = direction;
        sample.standIn(key);
    }
};

} // namespace

void TestSceneArea::sceneReplacedPerRoomKey()
{
    MotionPreference::ScopedChoice motion(false);
    AreaFixture f;
    QCOMPARE(f.made.size(), 1);
    QCOMPARE(f.area->roomKey(), f.sample.world.currentRoomKey());
    // The same room again (same title): the scene stays.
    f.sample.standIn(QStringLiteral("square@oskvale"));
    QCOMPARE(f.made.size(), 1);
    const QString before = f.area->roomKey();
    f.travel(Direction::north, QStringLiteral("temple@oskvale"));
    QVERIFY(f.area->roomKey() != before);
    QCOMPARE(f.made.size(), 2);
    QCOMPARE(f.area->scene(), f.made.last());
    // The replaced scene is deleted by deferred delete, and flushing those events here turns its
    // QPointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(f.made.first().isNull());
    QCOMPARE(f.area->lastTransition(), SceneTransition::fromTop);
    // After 400 ms the slide has ended and the new scene fills the whole area.
    f.sample.scheduler.advance(std::chrono::milliseconds(400));
    QVERIFY(!f.area->isTransitioning());
    QCOMPARE(f.area->scene()->geometry(), f.area->rect());
}

void TestSceneArea::eastSlidesInFromTheRight()
{
    MotionPreference::ScopedChoice motion(false);
    AreaFixture f;
    f.travel(Direction::east, QStringLiteral("temple@oskvale"));
    QVERIFY(f.area->isTransitioning());
    QCOMPARE(f.area->lastTransition(), SceneTransition::fromTrailing);
    // Advances the fake scheduler 160 ms into the slide.
    f.sample.scheduler.advance(std::chrono::milliseconds(160));
    const QRect half = f.area->scene()->geometry();
    // Mid-slide the left edge lies strictly inside the 400-pixel width, and the failure message
    // prints it. The top stays 0, so the scene moves only sideways.
    QVERIFY2(half.left() > 0 && half.left() < 400, qPrintable(QString::number(half.left())));
    QCOMPARE(half.top(), 0);
    // By 360 ms in total the slide is done.
    f.sample.scheduler.advance(std::chrono::milliseconds(200));
    QCOMPARE(f.area->scene()->geometry(), f.area->rect());
}

void TestSceneArea::reducedMotionFades()
{
    MotionPreference::ScopedChoice motion(true);
    AreaFixture f;
    f.travel(Direction::up, QStringLiteral("temple@oskvale"));
    QCOMPARE(f.area->lastTransition(), SceneTransition::fade);
    // Nothing moves or grows; the new room only fades in.
    f.sample.scheduler.advance(std::chrono::milliseconds(160));
    // At 160 ms the fade is still running, yet the scene already fills the area.
    QVERIFY(f.area->isTransitioning());
    QCOMPARE(f.area->scene()->geometry(), f.area->rect());
    f.sample.scheduler.advance(std::chrono::milliseconds(200));
    // By 360 ms the fade has ended.
    QVERIFY(!f.area->isTransitioning());
}

QTEST_MAIN(TestSceneArea)
#include "TestSceneArea.moc"
