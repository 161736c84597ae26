/*
 * Checks that the room-action records decode from JSON, that payloads with missing or wrongly
 * typed fields are rejected, and that encoding writes back what was read. A table of rows pairs a
 * type name with a JSON payload and an expected pass or fail. decode() uses that type name to pick
 * the matching decoder through the shared record test kit. The other slots each test one
 * behaviour: empty versus absent optional lists, markup stripped from character titles but kept in
 * object titles, the snake_case keys written on encode, and full round trips. Each slot builds its
 * own input, so the slots can run in any order.
 */
#include "connection/RoomActions.h"

#include "RecordTestKit.h"

#include <QTest>

namespace {
// A room-actions payload holding one character with the given fields.
QByteArray withNpc(const QByteArray& npcFields)
{
    // The fields are spliced in right after the keyword, so npcFields must not start with a comma
    // or repeat keyword. The rest of the room is valid, so a failing row fails only because of the
    // NPC fields.
    return R"({"npcs":[{"keyword":"guard",)" + npcFields + R"(}],"objects":[],"doors":[]})";
}
} // namespace

class TestRoomActions final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decode_data()
    {
        // Each row gives a type name, a JSON payload and whether decoding should succeed. The NPC
        // rows below add these three values by hand because their label prefix differs from the
        // type name "RoomActions" that selects the decoder.
        addDecodeColumns();
        const char* r = "RoomActions";
        addDecodeRow(r, "three empty lists", R"({"npcs":[],"objects":[],"doors":[]})", true);
        addDecodeRow(r, "player and affordances", R"({"npcs":[],"objects":[],"doors":[],"player":{"profession":2,"level":7,"race":1},"affordances":[{"verb":"pray","command":"pray","label":"Pray","object":"altar"}]})", true);
        // Unknown keys such as weather are ignored, and null is treated as absent for the optional
        // player and affordances.
        addDecodeRow(r, "null optionals, unknown key", R"({"npcs":[],"objects":[],"doors":[],"player":null,"affordances":null,"weather":"rain"})", true);
        // doors is required like npcs and objects: both a missing key and null fail, unlike the
        // optional player and affordances.
        addDecodeRow(r, "no doors", R"({"npcs":[],"objects":[]})", false);
        addDecodeRow(r, "doors null", R"({"npcs":[],"objects":[],"doors":null})", false);
        // The nested player needs all three of profession, level and race.
        addDecodeRow(r, "player missing race", R"({"npcs":[],"objects":[],"doors":[],"player":{"profession":2,"level":7}})", false);
        addDecodeRow(r, "affordance without label", R"({"npcs":[],"objects":[],"doors":[],"affordances":[{"verb":"pray","command":"pray"}]})", false);
        // When present, object must be a string, so a number fails the whole room.
        addDecodeRow(r, "affordance object as number", R"({"npcs":[],"objects":[],"doors":[],"affordances":[{"verb":"v","command":"c","label":"l","object":1}]})", false);
        addDecodeRow(r, "not an object", "[]", false);

        const char* n = "RoomNPC in RoomActions";
        // Only keyword and title are required for an NPC, and an empty title still counts as
        // present.
        QTest::addRow("%s: minimal", n) << "RoomActions" << withNpc(R"("title":"A guard")") << true;
        QTest::addRow("%s: empty title", n) << "RoomActions" << withNpc(R"("title":"")") << true;
        QTest::addRow("%s: all optionals", n) << "RoomActions" << withNpc(R"("title":"A <b>guard</b>","roles":["shopkeeper","protected"],"hp_pct":90,"talks":true,"quest":{"available":true,"verb":"ask guard quest","name":"Patrol","deliver":{"keyword":"captain","name":"the captain"}},"wares":[{"keyword":"sword","name":"a sword","price":"12 gold","affordable":0}],"sellables":[{"keyword":"pelt","name":"a pelt","price":"3 copper"}],"closed":0,"wares_more":1,"sellables_more":0)") << true;
        QTest::addRow("%s: null optionals", n) << "RoomActions" << withNpc(R"("title":"g","roles":null,"hp_pct":null,"talks":null,"quest":null,"wares":null,"sellables":null,"closed":null,"wares_more":null,"sellables_more":null)") << true;
        // Only the snake_case keys are read, so camelCase lookalikes with the wrong types are
        // ignored as unknown rather than rejected.
        QTest::addRow("%s: hpPct key ignored", n) << "RoomActions" << withNpc(R"("title":"g","hpPct":"x","waresMore":"y")") << true;
        QTest::addRow("%s: no title", n) << "RoomActions" << withNpc(R"("talks":true)") << false;
        // Types are checked strictly both ways: talks must be a JSON boolean, so 1 fails, while
        // affordable and wares_more must be numbers, so true or false fails.
        QTest::addRow("%s: talks as 1", n) << "RoomActions" << withNpc(R"("title":"g","talks":1)") << false;
        QTest::addRow("%s: hp_pct as string", n) << "RoomActions" << withNpc(R"("title":"g","hp_pct":"90")") << false;
        QTest::addRow("%s: price as number", n) << "RoomActions" << withNpc(R"("title":"g","wares":[{"keyword":"s","name":"n","price":12}])") << false;
        QTest::addRow("%s: affordable as bool", n) << "RoomActions" << withNpc(R"("title":"g","wares":[{"keyword":"s","name":"n","price":"1","affordable":false}])") << false;
        // A quest offer needs its verb, and a deliver target needs its name as well as its
        // keyword.
        QTest::addRow("%s: quest without verb", n) << "RoomActions" << withNpc(R"("title":"g","quest":{"available":true,"name":"q"})") << false;
        QTest::addRow("%s: deliver without name", n) << "RoomActions" << withNpc(R"("title":"g","quest":{"available":true,"verb":"v","name":"q","deliver":{"keyword":"k"}})") << false;
        QTest::addRow("%s: role as number", n) << "RoomActions" << withNpc(R"("title":"g","roles":[1])") << false;
        QTest::addRow("%s: wares_more as bool", n) << "RoomActions" << withNpc(R"("title":"g","wares_more":true)") << false;

        const char* o = "RoomObject";
        // An object needs keyword, type and flags, with flags allowed to be empty. title and cmode
        // are optional strings.
        addDecodeRow(o, "minimal", R"({"keyword":"chest","type":"container","flags":[]})", true);
        addDecodeRow(o, "title and cmode, unknown key", R"({"keyword":"boat","type":"container","flags":["take"],"title":"a <i>boat</i>","cmode":"enter","weight":5})", true);
        addDecodeRow(o, "no flags", R"({"keyword":"chest","type":"container"})", false);
        addDecodeRow(o, "cmode as number", R"({"keyword":"chest","type":"container","flags":[],"cmode":1})", false);

        const char* d = "RoomDoor";
        // A door needs all three strings, and a null state counts as missing. The direction is not
        // case-checked here, so "N" passes.
        addDecodeRow(d, "full", R"({"dir":"N","state":"locked","name":"gate"})", true);
        addDecodeRow(d, "no name", R"({"dir":"n","state":"closed"})", false);
        addDecodeRow(d, "state null", R"({"dir":"n","state":null,"name":"gate"})", false);

        const char* q = "QuestOffer";
        // deliver is optional on a quest offer, but available must be a real boolean.
        addDecodeRow(q, "without deliver", R"({"available":false,"verb":"ask guard quest","name":"Patrol"})", true);
        addDecodeRow(q, "available as string", R"({"available":"yes","verb":"v","name":"n"})", false);
    }
    void decode()
    {
        // The type column of every decode row must match one of these names to select its decoder.
        checkDecodeRow({
            {QStringLiteral("RoomActions"), decoderOf<RoomActions>()},
            {QStringLiteral("RoomObject"), decoderOf<RoomObject>()},
            {QStringLiteral("RoomDoor"), decoderOf<RoomDoor>()},
            {QStringLiteral("QuestOffer"), decoderOf<QuestOffer>()},
        });
    }

    void emptyRoom()
    {
        const auto room = decodeJson<RoomActions>(R"({"npcs":[],"objects":[],"doors":[]})");
        QVERIFY(room);
        QVERIFY(room->npcs.isEmpty() && room->objects.isEmpty() && room->doors.isEmpty());
        // Optional fields that are left out stay unset instead of becoming empty values.
        QVERIFY(!room->player);
        QVERIFY(!room->affordances);

        const auto emptyAffordances = decodeJson<RoomActions>(R"({"npcs":[],"objects":[],"doors":[],"affordances":[]})");
        QVERIFY(emptyAffordances->affordances && emptyAffordances->affordances->isEmpty());
        // An empty affordances list is kept apart from an absent one, so the two rooms compare
        // unequal even though both have no affordances.
        QVERIFY(!(*room == *emptyAffordances));
    }

    void npcTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        // Each span from a less-than sign to the next greater-than sign with at least one
        // character between them is removed. Nothing else changes: no trimming, no entity decoding
        // and no collapsing of spaces.
        QTest::addRow("one word in a span") << QStringLiteral("the <span class='x'>old</span> guard") << QStringLiteral("the old guard");
        QTest::addRow("spaces after a tag kept") << QStringLiteral("<b>Bob</b>  the baker") << QStringLiteral("Bob  the baker");
        QTest::addRow("lone less-than stays") << QStringLiteral("a < b") << QStringLiteral("a < b");
        QTest::addRow("empty brackets stay") << QStringLiteral("a <> b") << QStringLiteral("a <> b");
        QTest::addRow("entities not decoded") << QStringLiteral("Tom &amp; Jerry") << QStringLiteral("Tom &amp; Jerry");
        QTest::addRow("no trimming") << QStringLiteral(" <i>x</i> ") << QStringLiteral(" x ");
        // The span runs across the line break: "<b\nc>" is removed, leaving "a" and "b".
        QTest::addRow("tag across a line break") << QStringLiteral("a<b\nc>b") << QStringLiteral("ab");
        // The first less-than sign matches through the first greater-than sign, so "<<b>" is
        // removed and the second ">" stays, giving ">x".
        QTest::addRow("nested brackets") << QStringLiteral("<<b>>x") << QStringLiteral(">x");
        QTest::addRow("empty") << QString() << QString();
    }
    void npcTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        // Building the object directly means titles containing quotes or line breaks need no JSON
        // escaping. The keyword "k" fills the other required field.
        QJsonObject npc {{QStringLiteral("keyword"), QStringLiteral("k")}, {QStringLiteral("title"), title}};
        const auto decoded = RoomNPC::fromJson(npc);
        QVERIFY(decoded);
        QCOMPARE(decoded->title, expected);
        // Written as stored, already stripped.
        QCOMPARE(decoded->toJson().value(QStringLiteral("title")).toString(), expected);
    }

    void objectTitleKeepsMarkup()
    {
        const auto object = decodeJson<RoomObject>(R"({"keyword":"k","type":"note","flags":[],"title":"a <b>note</b>"})");
        QVERIFY(object);
        // Unlike NPC titles, object titles are stored with their markup untouched.
        QCOMPARE(object->title, QStringLiteral("a <b>note</b>"));
    }

    void npcFieldsAndKeys()
    {
        const auto room = decodeJson<RoomActions>(withNpc(R"("title":"g","hp_pct":40,"wares_more":1,"sellables_more":0,"wares":[{"keyword":"s","name":"n","price":"1"}])"));
        QVERIFY(room);
        const RoomNPC& npc = room->npcs.first();
        QCOMPARE(npc.hpPct, 40);
        QCOMPARE(npc.waresMore, 1);
        QCOMPARE(npc.sellablesMore, 0);
        // Optional fields that were not sent stay unset, including roles and sellables, which are
        // lists.
        QVERIFY(!npc.quest && !npc.talks && !npc.roles && !npc.sellables);
        // affordable was not sent for this ware, so it decodes as false.
        QVERIFY(!npc.wares->first().affordable);

        const QJsonObject json = npc.toJson();
        // Only fields that hold a value are written, using the snake_case wire names.
        // sellables_more is written even though it is 0 because it was set. QJsonObject keeps its
        // keys sorted, which gives the alphabetical order here.
        QCOMPARE(json.keys(), QStringList({"hp_pct", "keyword", "sellables_more", "title", "wares", "wares_more"}));
        // Decoding the encoded object must give back an equal NPC, so encode and decode use the
        // same key names.
        QCOMPARE(RoomNPC::fromJson(json), npc);
    }

    void questOfferEncoding()
    {
        const QuestOffer offer {true, QStringLiteral("ask guard quest"), QStringLiteral("Patrol"), std::nullopt};
        // deliver is left out when unset, so only the three set keys appear.
        QCOMPARE(offer.toJson().keys(), QStringList({"available", "name", "verb"}));
        QuestOffer delivering = offer;
        delivering.deliver = DeliverTarget {QStringLiteral("captain"), QStringLiteral("the captain")};
        QCOMPARE(delivering.toJson().value(QStringLiteral("deliver")).toObject().value(QStringLiteral("keyword")).toString(),
                 QStringLiteral("captain"));
        // The nested deliver target must also survive the round trip for the two offers to compare
        // equal.
        QCOMPARE(QuestOffer::fromJson(delivering.toJson()), delivering);
    }

    void fullRoundTrip()
    {
        // Designated initializers leave every field that is not named at its default, so the NPC's
        // hp_pct, quest, wares and the rest stay unset.
        const RoomActions room {
            .npcs = {RoomNPC {.keyword = QStringLiteral("smith"), .title = QStringLiteral("the smith"),
                              .roles = QList<QString> {QStringLiteral("shopkeeper")}, .talks = false,
                              .sellables = QList<ShopItem> {}, .closed = 1}},
            .objects = {RoomObject {.keyword = QStringLiteral("anvil"), .type = QStringLiteral("other"), .flags = {}}},
            .doors = {RoomDoor {QStringLiteral("north"), QStringLiteral("closed"), QStringLiteral("door")}},
            .player = PlayerInfo {1, 2, 3},
            .affordances = QList<RoomAffordance> {RoomAffordance {QStringLiteral("rest"), QStringLiteral("rest"), QStringLiteral("Rest"), std::nullopt}},
        };
        const QJsonObject json = room.toJson();
        // A present but empty sellables list is written as an empty array rather than dropped.
        // This is what lets the round trip keep it apart from an absent list.
        QCOMPARE(json.value(QStringLiteral("npcs")).toArray().first().toObject().value(QStringLiteral("sellables")), QJsonValue(QJsonArray()));
        QCOMPARE(RoomActions::fromJson(json), room);
    }
};

// The records need no windowing, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestRoomActions)
#include "TestRoomActions.moc"
