/*
 * Tests the inventory and equipment records through Qt Test: JSON decoding and encoding, identity
 * strings, equality, and the filters for material, stowable and wielded items. decode_data lists
 * JSON payloads, each labelled with a type name and an expected outcome. decode hands that
 * name-to-decoder map to the kit, so each row reaches the matching decoder. The other tests build
 * records directly with designated initializers. The item and keywords helpers turn filter results
 * into plain string lists. Each data-driven test pairs a _data slot that adds rows with a slot
 * that fetches and checks them.
 */
#include "connection/InventoryRecords.h"

#include "RecordTestKit.h"

#include <QTest>

namespace {
// Fixes title "Thing", count 1 and empty flags, so only keyword, type and objecttype differ
// between test items.
InventoryItem item(std::optional<QString> keyword, const QString& type, std::optional<QString> objecttype = std::nullopt)
{
    return InventoryItem {.title = QStringLiteral("Thing"), .type = type, .count = 1, .keyword = keyword,
                          .objecttype = objecttype, .flags = {}};
}

// Keeps item order and writes "-" for a missing keyword, so a filter result compares as one list:
// items with keywords "sword" and none give {"sword", "-"}.
QStringList keywords(const QList<InventoryItem>& items)
{
    QStringList out;
    for (const InventoryItem& i : items)
        out << i.keyword.value_or(QStringLiteral("-"));
    return out;
}
} // namespace

// Qt Test runs each private slot as a test, and runs a slot's _data partner first to supply its
// rows.
class TestInventoryRecords final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decode_data()
    {
        addDecodeColumns();
        const char* inv = "CharacterInventory";
        addDecodeRow(inv, "empty items", R"({"items":[]})", true);
        addDecodeRow(inv, "full item", R"({"items":[{"title":"Long Sword","type":"obj","count":1,"keyword":"sword","objecttype":"weapon","flags":["magic"]}]})", true);
        // Extra keys are tolerated both inside an item ("weight") and at top level ("gold").
        addDecodeRow(inv, "unknown keys ignored", R"({"items":[{"title":"a","type":"obj","count":1,"flags":[],"weight":3}],"gold":5})", true);
        addDecodeRow(inv, "null optionals", R"({"items":[{"title":"a","type":"obj","count":1,"keyword":null,"objecttype":null,"flags":[]}]})", true);
        addDecodeRow(inv, "missing items", R"({})", false);
        addDecodeRow(inv, "items null", R"({"items":null})", false);
        // The flags array is required even though keyword and objecttype may be absent or null.
        addDecodeRow(inv, "item without flags", R"({"items":[{"title":"a","type":"obj","count":1}]})", false);
        // count must be a JSON integer: the string "3" and the number 1.5 are both rejected.
        addDecodeRow(inv, "count as string", R"({"items":[{"title":"a","type":"obj","count":"3","flags":[]}]})", false);
        addDecodeRow(inv, "count fractional", R"({"items":[{"title":"a","type":"obj","count":1.5,"flags":[]}]})", false);
        addDecodeRow(inv, "keyword as number", R"({"items":[{"title":"a","type":"obj","count":1,"keyword":7,"flags":[]}]})", false);
        addDecodeRow(inv, "flag not a string", R"({"items":[{"title":"a","type":"obj","count":1,"flags":[1]}]})", false);
        // The second item lacks count, and the whole payload fails rather than yielding only the
        // first item.
        addDecodeRow(inv, "one bad item of two", R"({"items":[{"title":"a","type":"obj","count":1,"flags":[]},{"title":"b","type":"obj","flags":[]}]})", false);
        addDecodeRow(inv, "payload not an object", R"([])", false);

        const char* eq = "CharacterEquipment";
        addDecodeRow(eq, "empty slots", R"({"slots":[]})", true);
        addDecodeRow(eq, "full slot", R"({"slots":[{"slot":"wielded","title":"A dagger","keyword":"dagger","flags":[]}]})", true);
        addDecodeRow(eq, "null keyword, unknown key", R"({"slots":[{"slot":"head","title":"A cap","keyword":null,"flags":[],"ac":2}]})", true);
        addDecodeRow(eq, "missing slots", R"({})", false);
        // Equipment keeps the same rules: title and flags are required, and keyword may be null
        // but not another JSON type.
        addDecodeRow(eq, "slot without title", R"({"slots":[{"slot":"head","flags":[]}]})", false);
        addDecodeRow(eq, "slot without flags", R"({"slots":[{"slot":"head","title":"A cap"}]})", false);
        addDecodeRow(eq, "keyword as bool", R"({"slots":[{"slot":"head","title":"A cap","keyword":true,"flags":[]}]})", false);
    }
    void decode()
    {
        // The map keys match the first value of each decode_data row, which selects the decoder
        // for that row.
        checkDecodeRow({
            {QStringLiteral("CharacterInventory"), decoderOf<CharacterInventory>()},
            {QStringLiteral("CharacterEquipment"), decoderOf<CharacterEquipment>()},
        });
    }

    // Both a null keyword and an absent objecttype decode to empty optionals, and flags keep their
    // JSON order.
    void decodedFields()
    {
        const auto inv = decodeJson<CharacterInventory>(
            R"({"items":[{"title":"Long Sword","type":"obj","count":3,"keyword":null,"flags":["a","b"]}]})");
        QVERIFY(inv);
        QCOMPARE(inv->items.size(), 1);
        const InventoryItem& i = inv->items.first();
        QCOMPARE(i.title, QStringLiteral("Long Sword"));
        QCOMPARE(i.count, 3);
        QVERIFY(!i.keyword);
        QVERIFY(!i.objecttype);
        QCOMPARE(i.flags, QList<QString>({QStringLiteral("a"), QStringLiteral("b")}));

        const auto eq = decodeJson<CharacterEquipment>(R"({"slots":[{"slot":"body","title":"Mail","keyword":"mail","flags":[]}]})");
        QVERIFY(eq);
        QCOMPARE(eq->equipmentSlots.first().keyword, QStringLiteral("mail"));
    }

    void encoding()
    {
        const InventoryItem noKeyword = item(std::nullopt, QStringLiteral("obj"));
        const QJsonObject json = noKeyword.toJson();
        // An empty optional is left out of the encoded object rather than written as null, while
        // flags is still written as an array when empty.
        QVERIFY(!json.contains(QStringLiteral("keyword")));
        QVERIFY(!json.contains(QStringLiteral("objecttype")));
        QVERIFY(json.value(QStringLiteral("flags")).isArray());
        const CharacterEquipment equipment {.equipmentSlots = {EquipmentSlot {.slot = QStringLiteral("head"), .title = QStringLiteral("Cap")}}};
        QVERIFY(equipment.toJson().value(QStringLiteral("slots")).isArray());
        // The slot's keyword and flags are left at their defaults, and the record must still
        // survive encoding and decoding unchanged.
        QCOMPARE(CharacterEquipment::fromJson(equipment.toJson()), equipment);
    }

    // An item id joins keyword or title, type and count with colons, e.g. "sword", "obj", 3 gives
    // "sword:obj:3". A slot id is keyword or slot name, then title.
    void identities_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        auto inv = [](std::optional<QString> keyword, qint64 count) {
            InventoryItem i {.title = QStringLiteral("Long Sword"), .type = QStringLiteral("obj"), .count = count, .keyword = keyword};
            // The id is computed here in the _data slot, so identities only compares two strings.
            return i.id();
        };
        QTest::addRow("item with keyword") << inv(QStringLiteral("sword"), 3) << QStringLiteral("sword:obj:3");
        QTest::addRow("item without keyword") << inv(std::nullopt, 3) << QStringLiteral("Long Sword:obj:3");
        // A negative count is printed with its sign and is not rejected.
        QTest::addRow("item with negative count") << inv(QStringLiteral("sword"), -2) << QStringLiteral("sword:obj:-2");
        auto slot = [](std::optional<QString> keyword) {
            return EquipmentSlot {.slot = QStringLiteral("wielded"), .title = QStringLiteral("A dagger"), .keyword = keyword}.id();
        };
        QTest::addRow("slot with keyword") << slot(QStringLiteral("dagger")) << QStringLiteral("dagger:A dagger");
        QTest::addRow("slot without keyword") << slot(std::nullopt) << QStringLiteral("wielded:A dagger");
    }
    void identities()
    {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QCOMPARE(id, expected);
    }

    void materialSplit()
    {
        const CharacterInventory inv {.items = {
                                          item(QStringLiteral("ore"), QStringLiteral("obj"), QStringLiteral("material")),
                                          item(QStringLiteral("cap"), QStringLiteral("obj"), QStringLiteral("Material")),
                                          item(QStringLiteral("bread"), QStringLiteral("obj")),
                                          item(QStringLiteral("hide"), QStringLiteral("obj"), QStringLiteral("material")),
                                          item(QStringLiteral("axe"), QStringLiteral("obj"), QStringLiteral("weapon")),
                                      }};
        // Only objecttype exactly "material" counts; "Material" and a missing objecttype both go
        // to the non-material list, and both lists keep input order.
        QCOMPARE(keywords(inv.materialItems()), QStringList({"ore", "hide"}));
        // Case matters: "Material" is no crafting supply.
        QCOMPARE(keywords(inv.nonMaterialItems()), QStringList({"cap", "bread", "axe"}));

        // A default-constructed inventory has no items, and every filter returns an empty list.
        const CharacterInventory empty;
        QVERIFY(empty.materialItems().isEmpty());
        QVERIFY(empty.nonMaterialItems().isEmpty());
        QVERIFY(empty.stowableItems(QStringLiteral("bag")).isEmpty());
    }

    void stowableItems_data()
    {
        QTest::addColumn<QString>("container");
        QTest::addColumn<QStringList>("expected");
        // The container's own keyword is dropped by a case-insensitive whole-word match: "Bag"
        // removes "bag" but keeps "bags".
        QTest::addRow("container Bag excludes bag only") << QStringLiteral("Bag") << QStringList({"bags", "-", "étui"});
        QTest::addRow("container bags") << QStringLiteral("bags") << QStringList({"bag", "-", "étui"});
        // The case-insensitive match also covers non-ASCII letters: "ÉTUI" removes "étui".
        QTest::addRow("non-ASCII lower-casing") << QStringLiteral("ÉTUI") << QStringList({"bag", "bags", "-"});
        // An empty container keyword removes nothing, and the item without a keyword stays as "-".
        QTest::addRow("empty container keyword") << QString() << QStringList({"bag", "bags", "-", "étui"});
    }
    void stowableItems()
    {
        QFETCH(QString, container);
        QFETCH(QStringList, expected);
        // Only type "obj" qualifies: "Obj" and "money" never do.
        const CharacterInventory inv {.items = {
                                          item(QStringLiteral("bag"), QStringLiteral("obj")),
                                          item(QStringLiteral("bags"), QStringLiteral("obj")),
                                          item(QStringLiteral("coins"), QStringLiteral("money")),
                                          item(QStringLiteral("cloak"), QStringLiteral("Obj")),
                                          item(std::nullopt, QStringLiteral("obj")),
                                          item(QStringLiteral("étui"), QStringLiteral("obj")),
                                      }};
        // Of the six items, "coins" (type "money") and "cloak" (type "Obj") never appear, so at
        // most four come back, in input order.
        QCOMPARE(keywords(inv.stowableItems(container)), expected);
    }

    void wieldedItem_data()
    {
        QTest::addColumn<QList<EquipmentSlot>>("worn");
        QTest::addColumn<QString>("expected"); // "-" for none
        auto s = [](const char* slot, std::optional<QString> keyword) {
            return EquipmentSlot {.slot = QString::fromUtf8(slot), .title = QStringLiteral("t"), .keyword = keyword};
        };
        // In these rows, any slot name containing "wield" in any letter case counts, including
        // "two-handed wield".
        QTest::addRow("no slots") << QList<EquipmentSlot> {} << "-";
        QTest::addRow("no wield slot") << QList<EquipmentSlot> {s("head", QStringLiteral("cap"))} << "-";
        QTest::addRow("Wielded capitalised") << QList<EquipmentSlot> {s("head", QStringLiteral("cap")), s("Wielded", QStringLiteral("sword"))} << "sword";
        QTest::addRow("two-handed wield") << QList<EquipmentSlot> {s("two-handed wield", QStringLiteral("maul"))} << "maul";
        QTest::addRow("first decides") << QList<EquipmentSlot> {s("WIELD", QStringLiteral("axe")), s("wielded", QStringLiteral("sword"))} << "axe";
        // Only the first wield slot is checked: with no keyword it yields none, even though a
        // later wield slot has "sword".
        QTest::addRow("first has no keyword") << QList<EquipmentSlot> {s("wielded", std::nullopt), s("wield", QStringLiteral("sword"))} << "-";
    }
    void wieldedItem()
    {
        QFETCH(QList<EquipmentSlot>, worn);
        QFETCH(QString, expected);
        const CharacterEquipment equipment {.equipmentSlots = worn};
        // "-" stands for no wielded item.
        QCOMPARE(equipment.wieldedItem().value_or(QStringLiteral("-")), expected);
    }

    void equality()
    {
        const InventoryItem a = item(QStringLiteral("sword"), QStringLiteral("obj"));
        InventoryItem b = a;
        QCOMPARE(a, b);
        // flags takes part in equality, so adding one flag makes the copies unequal.
        b.flags = {QStringLiteral("glowing")};
        QVERIFY(!(a == b));
        InventoryItem c = a;
        // An empty string and an empty optional are different values here.
        c.objecttype = QString();
        QVERIFY(!(a == c)); // an empty text is not none
    }
};

// Gives a main that runs the suite without a GUI application. The moc include supplies the
// Q_OBJECT code for this class, since it is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestInventoryRecords)
#include "TestInventoryRecords.moc"
