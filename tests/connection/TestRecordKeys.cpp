// Each record read from JSON with a distinct value under every key: a key read into
// the wrong field (even one of the same type, maxHp for maxMana) fails, as does a key
// written back under another name.
#include "connection/Records.h"

#include "RecordTestKit.h"

#include <QJsonObject>
#include <QTest>

#include <functional>

namespace {

using Check = std::function<void()>;

// Compact output keeps each record on a single line of the failure message.
QString compactJson(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Parses the table's JSON, decodes it as T and compares it with the record built field by field.
// When T can write itself back, it also checks that each key read from the JSON is written back
// with the same value.
template <typename T>
void checkKeys(const char* json, const T& expected)
{
    const QJsonValue value = parseJson(json);
    // QVERIFY2 returns only from checkKeys, and the failure is still recorded against the running
    // row.
    QVERIFY2(value.isObject(), "the table's JSON does not parse");
    const std::optional<T> decoded = T::fromJson(value);
    QVERIFY2(decoded, "the record was rejected");
    // A C++20 requires-expression selects the branch at compile time, so types without toJson get
    // only the equality check.
    if constexpr (requires { expected.toJson(); }) {
        QVERIFY2(*decoded == expected, qPrintable(QStringLiteral("read %1\nwanted %2")
                                                      .arg(compactJson(decoded->toJson()), compactJson(expected.toJson()))));
        // Written back, each value sits under the key it was read from.
        const QJsonObject written = expected.toJson();
        const QJsonObject read = value.toObject();
        // written.value on a missing key gives an undefined value, which never equals a read one,
        // so a key renamed on writing fails here.
        for (auto it = read.constBegin(); it != read.constEnd(); ++it)
            QVERIFY2(written.value(it.key()) == it.value(), qPrintable(QStringLiteral("written key ") + it.key()));
        // Equal sizes after every read key matched mean toJson writes no extra keys.
        QCOMPARE(written.size(), read.size());
    } else {
        QVERIFY(*decoded == expected);
    }
}

} // namespace

// Registers std::function as a metatype so that it can serve as a QTest data column.
Q_DECLARE_METATYPE(Check)

class TestRecordKeys final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row wraps a checkKeys call for its own record type in a lambda, so records of different
    // types share one column and one test slot.
    void eachKeyFillsItsField_data()
    {
        QTest::addColumn<Check>("check");
    // The numbers are all different, for example maxHp 50 against maxMana 20 and the seven
    // attributes 11 to 17, so reading any key into another field of the same type breaks equality.
    QTest::addRow("CharacterScore") << Check([] {
        checkKeys<CharacterScore>(R"json({"name":"Ann","title":"the Brave","alignment":350,"alignmentLabel":"good","race":"Elf","gender":"female","level":5,"age":19,"exp":1200,"expToLevel":300,"hp":40,"maxHp":50,"mana":10,"maxMana":20,"endurance":30,"maxEndurance":35,"flags":["sanctuary"],"position":"standing","playingTime":"3 days","deaths":2,"skillPoints":3,"abilityPoints":4,"attributes":{"strength":11,"dexterity":12,"constitution":13,"charisma":14,"brain":15,"magic":16,"divine":17}})json",
                         CharacterScore {.name = "Ann", .title = "the Brave", .alignment = 350, .alignmentLabel = "good",
                        .race = "Elf", .gender = "female", .level = 5, .age = 19, .exp = 1200, .expToLevel = 300,
                        .hp = 40, .maxHp = 50, .mana = 10, .maxMana = 20, .endurance = 30, .maxEndurance = 35,
                        .flags = {"sanctuary"}, .position = "standing", .playingTime = "3 days", .deaths = 2,
                        .skillPoints = 3, .abilityPoints = 4,
                        .attributes = CharacterAttributes {.strength = 11, .dexterity = 12, .constitution = 13,
                                                           .charisma = 14, .brain = 15, .magic = 16, .divine = 17}});
    });
    QTest::addRow("CharacterProgress") << Check([] {
        checkKeys<CharacterProgress>(R"json({"xp":100,"level":2,"xpIntoLevel":40,"xpForLevel":80,"hp":10,"maxHp":20,"streak":3,"position":7,"money":"12 gold","foodband":1,"drinkband":4})json",
                         CharacterProgress {.xp = 100, .level = 2, .xpIntoLevel = 40, .xpForLevel = 80, .hp = 10, .maxHp = 20,
                           .streak = 3, .position = 7, .money = "12 gold", .foodband = 1, .drinkband = 4});
    });
    QTest::addRow("CharacterSkills") << Check([] {
        checkKeys<CharacterSkills>(R"json({"skillPoints":6,"abilityPoints":9,"hasSpellData":true,"skills":[{"name":"parry","percent":45,"rating":"fair","category":"weapon","canPractice":false,"command":"parry","target":"enemy","when":"fighting"}]})json",
                         CharacterSkills {.skillPoints = 6, .abilityPoints = 9, .hasSpellData = true,
                         .skills = {SkillEntry {.name = "parry", .percent = 45, .rating = "fair", .category = "weapon",
                                                .canPractice = false, .command = "parry", .target = "enemy",
                                                .when = "fighting"}}});
    });
    QTest::addRow("LevelUpData") << Check([] {
        checkKeys<LevelUpData>(R"json({"level":8,"skillPoints":2,"abilityPoints":1})json",
                         LevelUpData {.level = 8, .skillPoints = 2, .abilityPoints = 1});
    });
    QTest::addRow("CharacterInventory") << Check([] {
        checkKeys<CharacterInventory>(R"json({"items":[{"title":"Long Sword","type":"obj","count":3,"keyword":"sword","objecttype":"weapon","flags":["sharp"]}]})json",
                         CharacterInventory {.items = {InventoryItem {.title = "Long Sword", .type = "obj", .count = 3,
                                                      .keyword = "sword", .objecttype = "weapon", .flags = {"sharp"}}}});
    });
    QTest::addRow("CharacterEquipment") << Check([] {
        // The JSON key "slots" fills the field equipmentSlots, so key and field names differ here
        // and the key check catches a mapping by field name.
        checkKeys<CharacterEquipment>(R"json({"slots":[{"slot":"wielded","title":"a dagger","keyword":"dagger","flags":["glowing"]}]})json",
                         CharacterEquipment {.equipmentSlots = {EquipmentSlot {.slot = "wielded", .title = "a dagger",
                                                               .keyword = "dagger", .flags = {"glowing"}}}});
    });
    QTest::addRow("CharacterQuests") << Check([] {
        checkKeys<CharacterQuests>(R"json({"active":[{"name":"Rats","state":"ongoing","description":"Clear the cellar"}]})json",
                         CharacterQuests {.active = {QuestEntry {.name = "Rats", .state = "ongoing", .description = "Clear the cellar"}}});
    });
    QTest::addRow("CharacterAchievements") << Check([] {
        checkKeys<CharacterAchievements>(R"json({"achievements":[{"id":"first-blood","name":"First Blood","description":"Win a fight","unlocked":true}]})json",
                         CharacterAchievements {.achievements = {Achievement {.id = "first-blood", .name = "First Blood",
                                                                 .description = "Win a fight", .unlocked = true}}});
    });
    QTest::addRow("DailyObjective") << Check([] {
        checkKeys<DailyObjective>(R"json({"kind":3,"objective":"Catch a fish","done":false})json",
                         DailyObjective {.kind = 3, .objective = "Catch a fish", .done = false});
    });
    QTest::addRow("TutorialStep") << Check([] {
        checkKeys<TutorialStep>(R"json({"step":"move","index":2,"count":5,"instruction":"Walk north","target":"north","done":true})json",
                         TutorialStep {.step = "move", .index = 2, .count = 5, .instruction = "Walk north", .target = "north",
                      .done = true});
    });
    QTest::addRow("CharacterPresence") << Check([] {
        checkKeys<CharacterPresence>(R"json({"room":"Square","players":[{"id":"p7","name":"Rolf","race":4}]})json",
                         CharacterPresence {.room = "Square", .players = {PresencePlayer {.id = "p7", .name = "Rolf", .race = 4}}});
    });
    QTest::addRow("FriendRoster") << Check([] {
        checkKeys<FriendRoster>(R"json({"friends":[{"name":"Bea","race":2,"level":9,"online":true,"state":"accepted"}]})json",
                         FriendRoster {.friends = {Friend {.name = "Bea", .race = 2, .level = 9, .online = true, .state = "accepted"}}});
    });
    QTest::addRow("FriendOnline") << Check([] {
        checkKeys<FriendOnline>(R"json({"id":"f3","name":"Cid","online":true})json",
                         FriendOnline {.id = "f3", .name = "Cid", .online = true});
    });
    QTest::addRow("BlockList") << Check([] {
        checkKeys<BlockList>(R"json({"blocks":["Dax"]})json",
                         BlockList {.blocks = {"Dax"}});
    });
    QTest::addRow("MailBox") << Check([] {
        // The fractional parts .5 and .25 are exact in binary, so the timestamps survive reading
        // and writing back and compare equal.
        checkKeys<MailBox>(R"json({"count":4,"mail":[{"from":"Eve","ts":1700000000.5,"body":"Hello"}]})json",
                         MailBox {.count = 4, .mail = {MailMessage {.from = "Eve", .ts = 1700000000.5, .body = "Hello"}}});
    });
    QTest::addRow("GuildState") << Check([] {
        checkKeys<GuildState>(R"json({"name":"Wardens","rank":"officer","members":[{"name":"Fay","rank":"leader","online":true}],"invite":"Rangers","pending":["Gil"]})json",
                         GuildState {.name = "Wardens", .rank = "officer",
                    .members = {GuildMember {.name = "Fay", .rank = "leader", .online = true}}, .invite = "Rangers",
                    .pending = QList<QString> {"Gil"}});
    });
    QTest::addRow("GtellFrame") << Check([] {
        checkKeys<GtellFrame>(R"json({"guild":"Wardens","from":"Hal","text":"Muster at dawn","ts":1700000100.25,"replay":true})json",
                         GtellFrame {.guild = "Wardens", .from = "Hal", .text = "Muster at dawn", .ts = 1700000100.25, .replay = true});
    });
    QTest::addRow("GroupState") << Check([] {
        // The snake_case keys hp_pct and id fill hpPct and memberId, and the member's small
        // integers are all different from each other.
        checkKeys<GroupState>(R"json({"ingroup":1,"leader":"Ivy","you":"Jon","members":[{"id":"m1","name":"Ivy","level":12,"race":3,"hp_pct":77,"pos":8,"here":1,"online":2,"npc":0}]})json",
                         GroupState {.ingroup = 1, .leader = "Ivy", .you = "Jon",
                    .members = {GroupMember {.memberId = "m1", .name = "Ivy", .level = 12, .race = 3, .hpPct = 77,
                                             .pos = 8, .here = 1, .online = 2, .npc = 0}}});
    });
    QTest::addRow("RoomActions") << Check([] {
        // The snake_case keys hp_pct, wares_more and sellables_more fill camelCase fields, and the
        // nested quest offer, deliver target, wares and affordances are each checked whole.
        checkKeys<RoomActions>(R"json({"npcs":[{"keyword":"smith","title":"the smith","roles":["shopkeeper"],"hp_pct":90,"talks":true,"quest":{"available":false,"verb":"ask smith","name":"Lost Hammer","deliver":{"keyword":"groom","name":"the groom"}},"wares":[{"keyword":"axe","name":"an axe","price":"10 gold","affordable":0}],"sellables":[{"keyword":"pelt","name":"a pelt","price":"2 gold","affordable":1}],"closed":0,"wares_more":1,"sellables_more":2}],"objects":[{"keyword":"chest","type":"container","flags":["take"],"title":"an oak chest","cmode":"enter"}],"doors":[{"dir":"n","state":"closed","name":"gate"}],"player":{"profession":2,"level":6,"race":1},"affordances":[{"verb":"pray","command":"pray altar","label":"Pray","object":"altar"}]})json",
                         RoomActions {
            .npcs = {RoomNPC {.keyword = "smith", .title = "the smith", .roles = QList<QString> {"shopkeeper"},
                              .hpPct = 90, .talks = true,
                              .quest = QuestOffer {.available = false, .verb = "ask smith", .name = "Lost Hammer",
                                                   .deliver = DeliverTarget {.keyword = "groom", .name = "the groom"}},
                              .wares = QList<ShopItem> {{.keyword = "axe", .name = "an axe", .price = "10 gold",
                                                         .affordable = 0}},
                              .sellables = QList<ShopItem> {{.keyword = "pelt", .name = "a pelt", .price = "2 gold",
                                                             .affordable = 1}},
                              .closed = 0, .waresMore = 1, .sellablesMore = 2}},
            .objects = {RoomObject {.keyword = "chest", .type = "container", .flags = {"take"}, .title = "an oak chest",
                                    .cmode = "enter"}},
            .doors = {RoomDoor {.dir = "n", .state = "closed", .name = "gate"}},
            .player = PlayerInfo {.profession = 2, .level = 6, .race = 1},
            .affordances = QList<RoomAffordance> {{.verb = "pray", .command = "pray altar", .label = "Pray",
                                                   .object = "altar"}}});
    });
    QTest::addRow("CombatHit") << Check([] {
        // Designated initializers follow declaration order, so the fields here run in a different
        // order from the JSON keys; the check goes by key, not by position.
        checkKeys<CombatHit>(R"json({"target":"rat","dmg":7,"attacker":"guard","is_pc":1,"hp_pct":64})json",
                         CombatHit {.target = "rat", .isPc = 1, .dmg = 7, .hpPct = 64, .attacker = "guard"});
    });
    QTest::addRow("ActionFail") << Check([] {
        checkKeys<ActionFail>(R"json({"reason":"hands_full","message":"Your hands are full.","carry":5,"limit":8,"need":3})json",
                         ActionFail {.reason = "hands_full", .message = "Your hands are full.", .carry = 5, .limit = 8, .need = 3});
    });
    QTest::addRow("TilemapState") << Check([] {
        checkKeys<TilemapState>(R"json({"w":20,"h":15,"you":{"x":3,"y":4},"others":[{"id":"t1","name":"Kai","x":6,"y":9}]})json",
                         TilemapState {.w = 20, .h = 15, .you = TilemapPoint {.x = 3, .y = 4},
                      .others = {TilemapPeer {.id = "t1", .name = "Kai", .x = 6, .y = 9}}});
    });
    QTest::addRow("WorldTime") << Check([] {
        checkKeys<WorldTime>(R"json({"hour":17,"weather":"rain"})json",
                         WorldTime {.hour = 17, .weather = "rain"});
    });
    QTest::addRow("BankState") << Check([] {
        checkKeys<BankState>(R"json({"feePercent":7,"balance":[{"denom":"gold","abbrev":"g","amount":40}],"purse":[{"denom":"silver","abbrev":"s","amount":12}],"denominations":[{"denom":"copper","abbrev":"c","relative":1}],"firstRun":true})json",
                         BankState {.feePercent = 7, .balance = {CoinAmount {.denom = "gold", .abbrev = "g", .amount = 40}},
                   .purse = {CoinAmount {.denom = "silver", .abbrev = "s", .amount = 12}},
                   .denominations = {Denomination {.denom = "copper", .abbrev = "c", .relative = 1}}, .firstRun = true});
    });
    QTest::addRow("CraftState") << Check([] {
        checkKeys<CraftState>(R"json({"station":"forge","recipes":[{"id":"r-nail","name":"Nails","needs":"iron","skill":"smithing","quality":"fine","known":true,"can_craft":false}]})json",
                         CraftState {.station = "forge",
                    .recipes = {CraftRecipe {.id = "r-nail", .name = "Nails", .needs = "iron", .skill = "smithing",
                                             .quality = "fine", .known = true, .canCraft = false}}});
    });
    QTest::addRow("ContainerFrame") << Check([] {
        checkKeys<ContainerFrame>(R"json({"container":{"keyword":"sack","title":"a sack","open":true},"items":[{"keyword":"coin","title":"a coin","gettable":false,"count":6}]})json",
                         ContainerFrame {.container = ContainerInfo {.keyword = "sack", .title = "a sack", .open = true},
                        .items = {ContainerItem {.keyword = "coin", .title = "a coin", .gettable = false, .count = 6}}});
    });
    }
    // Runs the row's lambda, which does all checks for its record type.
    void eachKeyFillsItsField()
    {
        QFETCH(Check, check);
        check();
    }
};

// The GUI-less main creates a core application without widgets, which is all that JSON decoding
// needs.
QTEST_GUILESS_MAIN(TestRecordKeys)
#include "TestRecordKeys.moc"
