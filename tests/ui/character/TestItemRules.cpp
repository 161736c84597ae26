/*
 * Data-driven Qt tests that pin the item rules behind the character screen. InventoryRules maps an
 * item's type column to an icon and a context menu, ItemActions supplies each action's label,
 * symbol and destructive flag, and InventoryRules and EquipmentRules turn an action on an item
 * into game command text. Items are built with carried, worn and wielding, and menus are flattened
 * to words by menuText so a whole menu compares as one string. The wield case also reads the
 * current equipment to decide whether a remove must come before the wield. The remaining tests
 * cover the list body state, grouping, count badges and spoken row descriptions.
 */
#include "ItemRecords.h"
#include "ui/character/EquipmentRules.h"
#include "ui/character/InventoryRules.h"

#include <QTest>

using namespace items;
using Body = InventoryRules::Body;
using EquipmentBody = EquipmentRules::Body;

namespace {

// A menu as words: action identifiers, "|" for a divider.
QString menuText(const QList<ItemMenuEntry>& entries)
{
    // Each entry is an optional action and an empty one is a divider printed as "|", so examine,
    // divider, hold, divider, drop reads "examine | hold | drop", and two dividers with nothing
    // between read "| |" as in the key and material rows.
    QStringList words;
    for (const ItemMenuEntry& entry : entries)
        words << (entry ? ItemActions::identifierName(*entry) : QStringLiteral("|"));
    return words.join(QLatin1Char(' '));
}

// Lets a plain string column express a missing type: the sentinel "<absent>" becomes nullopt,
// while "" stays a present but empty type, so the last objectTypes row tests a different case from
// the first.
std::optional<QString> typeColumn(const QString& raw)
{
    return raw == QLatin1String("<absent>") ? std::nullopt : std::optional(raw);
}

} // namespace

// Registers std::optional<QString> with the meta-type system so QTest can use it as a column type
// in targetWords_data and wield_data.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestItemRules final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void objectTypes_data();
    void objectTypes();
    void onlyCarriedObjectsHaveAMenu();
    void actionTable_data();
    void actionTable();
    void targetWords_data();
    void targetWords();
    void wield_data();
    void wield();
    void bodies();
    void groups();
    void badgesAndDescriptions_data();
    void badgesAndDescriptions();
    void equipment();
};

void TestItemRules::objectTypes_data()
{
    QTest::addColumn<QString>("objecttype");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("menu");
    const auto row = [](const char* type, const char* symbol, const char* menu) {
        QTest::addRow("%s", type) << QString::fromLatin1(type) << QString::fromLatin1(symbol)
                                  << QString::fromLatin1(menu);
    };
    // Type matching is exact and case-sensitive: "Weapon" and "" fall back to the same cube icon
    // and examine | hold | drop menu as a missing type. Spell-book, corpse and treasure share that
    // fallback menu, and corpse still gets its own icon, while key and material get no middle
    // action at all.
    row("<absent>", "cube.fill", "examine | hold | drop");
    row("weapon", "bolt.fill", "examine | wield hold | drop");
    row("armor", "shield.lefthalf.filled", "examine | wear | drop");
    row("shield", "shield.lefthalf.filled", "examine | wear | drop");
    row("worn", "shield.lefthalf.filled", "examine | wear | drop");
    row("food", "fork.knife", "examine | eat | drop");
    row("drink", "waterbottle.fill", "examine | drink | drop");
    row("potion", "flask", "examine | quaff | drop");
    row("container", "shippingbox.fill", "examine | look_in open | drop");
    row("note", "doc.text.fill", "examine | read | drop");
    row("scroll", "doc.text.fill", "examine | recite | drop");
    row("spell-book", "doc.text.fill", "examine | hold | drop");
    row("light", "flame.fill", "examine | light hold | drop");
    row("key", "key.fill", "examine | | drop");
    row("material", "diamond.fill", "examine | | drop");
    row("corpse", "xmark.bin.fill", "examine | hold | drop");
    row("treasure", "cube.fill", "examine | hold | drop");
    row("Weapon", "cube.fill", "examine | hold | drop");
    row("", "cube.fill", "examine | hold | drop");
}

void TestItemRules::objectTypes()
{
    QFETCH(QString, objecttype);
    QFETCH(QString, symbol);
    QFETCH(QString, menu);
    QCOMPARE(InventoryRules::iconName(typeColumn(objecttype)), symbol);
    // Only the type varies here; title and keyword are fixed, so the menu depends on the type
    // alone.
    QCOMPARE(menuText(InventoryRules::menu(carried("a thing", "thing", typeColumn(objecttype)))), menu);
}

void TestItemRules::onlyCarriedObjectsHaveAMenu()
{
    // carried's sixth argument is varied through "", "money", "Obj" and "obj "; each yields an
    // empty menu, including the near-misses that differ only in case or a trailing space, while
    // the item built without that argument (next check) has a menu.
    for (const char* type : {"", "money", "Obj", "obj "})
        QVERIFY(InventoryRules::menu(carried("a thing", "thing", "weapon", 1, {}, QString::fromLatin1(type))).isEmpty());
    QVERIFY(!InventoryRules::menu(carried("a thing", "thing", "weapon")).isEmpty());
}

void TestItemRules::actionTable_data()
{
    QTest::addColumn<ItemAction>("action");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("destructive");
    // destructive defaults to false; only drop and remove pass true below.
    const auto row = [](ItemAction action, const char* label, const char* symbol, const char* command,
                        bool destructive = false) {
        QTest::addRow("%s", label) << action << QString::fromUtf8(label) << QString::fromLatin1(symbol)
                                   << QString::fromLatin1(command) << destructive;
    };
    row(ItemAction::examine, "Examine", "eye", "examine bread");
    row(ItemAction::hold, "Hold", "hand.raised", "hold bread");
    row(ItemAction::wear, "Wear", "tshirt", "wear bread");
    row(ItemAction::eat, "Eat", "fork.knife", "eat bread");
    row(ItemAction::drink, "Drink", "cup.and.saucer", "drink bread");
    row(ItemAction::quaff, "Quaff", "flask", "quaff bread");
    // Look In is the one two-word action: its command is "look in bread" with a space, whereas
    // menuText prints its identifier as look_in.
    row(ItemAction::lookIn, "Look In", "shippingbox", "look in bread");
    row(ItemAction::open, "Open", "lock.open", "open bread");
    row(ItemAction::read, "Read", "doc.text", "read bread");
    row(ItemAction::recite, "Recite", "doc.text", "recite bread");
    row(ItemAction::light, "Light", "flame", "light bread");
    row(ItemAction::drop, "Drop", "trash", "drop bread", true);
    row(ItemAction::remove, "Remove", "xmark.circle", "remove bread", true);
}

void TestItemRules::actionTable()
{
    QFETCH(ItemAction, action);
    QFETCH(QString, label);
    QFETCH(QString, symbol);
    QFETCH(QString, command);
    QFETCH(bool, destructive);
    QCOMPARE(ItemActions::label(action), label);
    QCOMPARE(ItemActions::symbolName(action), symbol);
    QCOMPARE(ItemActions::isDestructive(action), destructive);
    // Each action yields exactly one command aimed at the keyword "bread", not the title;
    // equipment is nullopt because only wield consults it.
    QCOMPARE(InventoryRules::commands(action, carried("a loaf of bread", "bread", "food"), std::nullopt),
             QStringList {command});
    // Wield sits outside the table because its command list depends on equipment and is covered by
    // wield_data.
    QCOMPARE(ItemActions::label(ItemAction::wield), "Wield");
    QCOMPARE(ItemActions::symbolName(ItemAction::wield), "hammer");
}

void TestItemRules::targetWords_data()
{
    QTest::addColumn<std::optional<QString>>("keyword");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("examine");
    // The keyword is sent verbatim whenever it is present, keeping case and suffixes like ".2";
    // the title is used only when the keyword is nullopt, and an empty keyword still beats the
    // title, giving "examine " with a trailing space.
    QTest::addRow("keyword") << std::optional<QString>("bread") << "a loaf of bread" << "examine bread";
    QTest::addRow("keyword kept as given") << std::optional<QString>("Bread.2") << "bread" << "examine Bread.2";
    QTest::addRow("no keyword: whole title") << std::optional<QString>() << "a rusty key" << "examine a rusty key";
    QTest::addRow("empty keyword wins over the title") << std::optional<QString>("") << "a rusty key" << "examine ";
}

void TestItemRules::targetWords()
{
    QFETCH(std::optional<QString>, keyword);
    QFETCH(QString, title);
    QFETCH(QString, examine);
    QCOMPARE(InventoryRules::commands(ItemAction::examine, carried(title, keyword), std::nullopt),
             QStringList {examine});
    // The same target rule holds for a worn item through EquipmentRules::command.
    QCOMPARE(EquipmentRules::command(ItemAction::examine, worn("held", title, keyword)), examine);
}

void TestItemRules::wield_data()
{
    QTest::addColumn<std::optional<CharacterEquipment>>("equipment");
    QTest::addColumn<std::optional<QString>>("keyword");
    QTest::addColumn<QStringList>("sent");
    using E = std::optional<CharacterEquipment>;
    using K = std::optional<QString>;
    const K sword("sword");
    // When another keyworded weapon is wielded, it is removed by its keyword first and the wield
    // follows: two commands in that order.
    QTest::addRow("another weapon in hand") << E(wielding(K("axe"))) << sword << QStringList {"remove axe", "wield sword"};
    QTest::addRow("wielded keyword sent as given") << E(wielding(K("Great-Axe"))) << sword
                                                   << QStringList {"remove Great-Axe", "wield sword"};
    // Keywords compare without regard to case: "SWORD" in hand matches "sword", so no remove is
    // sent.
    QTest::addRow("same weapon, other case") << E(wielding(K("SWORD"))) << sword << QStringList {"wield sword"};
    QTest::addRow("no equipment frame") << E() << sword << QStringList {"wield sword"};
    QTest::addRow("nothing wielded") << E(CharacterEquipment {}) << sword << QStringList {"wield sword"};
    QTest::addRow("wield slot without keyword") << E(wielding(K())) << sword << QStringList {"wield sword"};
    // Only the first wield slot is consulted: here it has no keyword, so the axe in the later
    // "dual wield" slot is not removed.
    QTest::addRow("only the first wield slot counts")
        << E(CharacterEquipment {{worn("wielded", "a stick"), worn("dual wield", "an axe", "axe")}}) << sword
        << QStringList {"wield sword"};
    // Slot names match without regard to case, so "Wielded Primary" counts as a wield slot and its
    // axe is removed.
    QTest::addRow("slot name in any case") << E(CharacterEquipment {{worn("Wielded Primary", "an axe", "axe")}})
                                           << sword << QStringList {"remove axe", "wield sword"};
    // With no keyword on the carried weapon, the wield falls back to its title, while the remove
    // still uses the wielded keyword.
    QTest::addRow("item without keyword") << E(wielding(K("axe"))) << K()
                                          << QStringList {"remove axe", "wield a notched blade"};
}

void TestItemRules::wield()
{
    QFETCH(std::optional<CharacterEquipment>, equipment);
    QFETCH(std::optional<QString>, keyword);
    QFETCH(QStringList, sent);
    QCOMPARE(InventoryRules::commands(ItemAction::wield, carried("a notched blade", keyword, "weapon"), equipment),
             sent);
}

void TestItemRules::bodies()
{
    using I = std::optional<CharacterInventory>;
    using P = std::optional<QString>;
    const CharacterInventory nothing;
    const CharacterInventory bread {{carried("a loaf of bread", "bread", "food")}};
    // With no inventory frame the body stays loading whatever the second argument holds; an empty
    // inventory is the empty body only when that argument is nullopt, and a present string alone
    // is enough to show the list.
    QCOMPARE(InventoryRules::body(I(), P()), Body::loading);
    QCOMPARE(InventoryRules::body(I(), P("No coins")), Body::loading);
    QCOMPARE(InventoryRules::body(nothing, P()), Body::empty);
    QCOMPARE(InventoryRules::body(nothing, P("No coins")), Body::list);
    QCOMPARE(InventoryRules::body(bread, P()), Body::list);
}

void TestItemRules::groups()
{
    const InventoryItem bread = carried("a loaf of bread", "bread", "food");
    const InventoryItem ore = carried("a lump of iron ore", "ore", "material");
    const InventoryItem key = carried("a key");
    const InventoryItem hide = carried("a tanned hide", "hide", "material");
    using Group = InventoryRules::Group;

    // An empty inventory gives no groups at all, not one empty group.
    QVERIFY(InventoryRules::groups(CharacterInventory {}).isEmpty());
    // Without any "material" item everything sits in one untitled group in input order.
    QCOMPARE(InventoryRules::groups(CharacterInventory {{bread, key}}), (QList<Group> {Group {"", {bread, key}}}));
    // Once both kinds are present the groups get titles, Items first and Crafting Supplies second,
    // each keeping its items' input order (ore before hide).
    QCOMPARE(InventoryRules::groups(CharacterInventory {{ore, bread, hide, key}}),
             (QList<Group> {Group {"Items", {bread, key}}, Group {"Crafting Supplies", {ore, hide}}}));
    // A materials-only inventory still gets the Crafting Supplies title, unlike the items-only
    // case.
    QCOMPARE(InventoryRules::groups(CharacterInventory {{hide, ore}}),
             (QList<Group> {Group {"Crafting Supplies", {hide, ore}}}));
    // "Material" is not a material: the match is exact.
    const InventoryItem odd = carried("a shard", "shard", "Material");
    QCOMPARE(InventoryRules::groups(CharacterInventory {{odd}}), (QList<Group> {Group {"", {odd}}}));
}

void TestItemRules::badgesAndDescriptions_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("spoken");
    QTest::addRow("one") << qint64(1) << QStringList() << "" << "a loaf";
    // Counts of 1, 0 and negative all give no badge and no count in the description; the badge
    // starts at 2.
    QTest::addRow("none") << qint64(0) << QStringList() << "" << "a loaf";
    QTest::addRow("negative") << qint64(-3) << QStringList() << "" << "a loaf";
    QTest::addRow("two") << qint64(2) << QStringList() << "x2" << "a loaf, x2";
    // The largest qint64 prints in full in both the badge and the description.
    QTest::addRow("huge") << qint64(9223372036854775807) << QStringList() << "x9223372036854775807"
                          << "a loaf, x9223372036854775807";
    // The description is the title, then ", x<count>", then after another comma each flag in
    // parentheses, separated by spaces.
    QTest::addRow("flags") << qint64(3) << QStringList {"glowing", "humming"} << "x3"
                           << "a loaf, x3, (glowing) (humming)";
}

void TestItemRules::badgesAndDescriptions()
{
    QFETCH(qint64, count);
    QFETCH(QStringList, flags);
    QFETCH(QString, badge);
    QFETCH(QString, spoken);
    QCOMPARE(InventoryRules::countBadge(count), badge);
    QCOMPARE(InventoryRules::rowDescription(carried("a loaf", "loaf", "food", count, flags)), spoken);
}

void TestItemRules::equipment()
{
    // The equipment body has the same three states: nullopt is loading, a frame with no slots is
    // empty, and one slot shows the list even when its item has no keyword.
    QCOMPARE(EquipmentRules::body(std::nullopt), EquipmentBody::loading);
    QCOMPARE(EquipmentRules::body(CharacterEquipment {}), EquipmentBody::empty);
    QCOMPARE(EquipmentRules::body(wielding(std::nullopt)), EquipmentBody::list);
    // The equipment menu is fixed and takes no item.
    QCOMPARE(menuText(EquipmentRules::menu()), "examine | remove");
    // Remove targets the keyword when present and otherwise the full title.
    QCOMPARE(EquipmentRules::command(ItemAction::remove, worn("about body", "a wool cloak", "cloak")), "remove cloak");
    QCOMPARE(EquipmentRules::command(ItemAction::remove, worn("about body", "a wool cloak")), "remove a wool cloak");
    // Descriptions prefix the slot name and a colon; an empty slot name drops the prefix entirely.
    QCOMPARE(EquipmentRules::rowDescription(worn("about body", "a wool cloak", "cloak", {"magic", "humming"})),
             "about body: a wool cloak, (magic) (humming)");
    QCOMPARE(EquipmentRules::rowDescription(worn("", "a ring")), "a ring");
    // Pins the exported slot column width; changing the constant fails this test.
    QCOMPARE(EquipmentRules::kSlotColumnPx, 132);
}

// These rules need no widgets, so the GUI-less main creates only a core application.
QTEST_GUILESS_MAIN(TestItemRules)
#include "TestItemRules.moc"
