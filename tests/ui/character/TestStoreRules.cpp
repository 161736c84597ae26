/*
 * Tests StoreRules as plain functions, with no widgets and no world. The tests cover merchant
 * lookup by keyword, the item, closed and more flags, the money texts shown in the balance pill
 * and the status line, trade statuses and commands, and the spoken labels of buy and sell buttons.
 * Helpers build the RoomNPC, ShopItem and CharacterProgress values that the rules read. Most
 * checks are data-driven, one row per case.
 */
#include "ui/character/StoreRules.h"

#include <QTest>

namespace {

RoomNPC npc(const QString& keyword, const QString& title)
{
    RoomNPC character;
    character.keyword = keyword;
    character.title = title;
    return character;
}

ShopItem item(const QString& keyword, const QString& name, const QString& price,
              std::optional<qint64> affordable = std::nullopt)
{
    return ShopItem {keyword, name, price, affordable};
}

CharacterProgress progress(std::optional<QString> money)
{
    CharacterProgress frame;
    frame.money = std::move(money);
    return frame;
}

} // namespace

class TestStoreRules final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void merchantLookup_data();
    void merchantLookup();
    void flags();
    void money_data();
    void money();
    void tradeTexts();
    void spokenLabels_data();
    void spokenLabels();
};

// The lookup ignores letter case, takes the first match and trims nothing. found is the index of
// the expected character, or -1 when none should match, and each character gets the title "npc N"
// to identify it.
void TestStoreRules::merchantLookup_data()
{
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<int>("found");

    QTest::addRow("letter case ignored") << QStringList {"guard", "Bartender"} << "bartender" << 1;
    QTest::addRow("panel keyword in capitals") << QStringList {"bartender"} << "BARTENDER" << 0;
    QTest::addRow("first of two") << QStringList {"bartender", "BARTENDER"} << "bartender" << 0;
    QTest::addRow("nothing trimmed") << QStringList {"bartender"} << " bartender" << -1;
    QTest::addRow("no such character") << QStringList {"guard"} << "bartender" << -1;
    QTest::addRow("no characters") << QStringList {} << "bartender" << -1;
}

void TestStoreRules::merchantLookup()
{
    QFETCH(QStringList, keywords);
    QFETCH(QString, wanted);
    QFETCH(int, found);
    RoomActions room;
    for (int i = 0; i < keywords.size(); ++i)
        room.npcs << npc(keywords.at(i), QStringLiteral("npc %1").arg(i));
    const std::optional<RoomNPC> merchant = StoreRules::merchant(room, wanted);
    // A match is identified by its title, so an index of 2 expects "npc 2" and -1 expects no
    // merchant.
    QCOMPARE(merchant ? merchant->title : QString(), found < 0 ? QString() : QStringLiteral("npc %1").arg(found));
    QCOMPARE(StoreRules::merchant(std::nullopt, wanted), std::nullopt);
}

// A merchant with no lists gives an empty Buy list. An empty sellables list gives zero items
// rather than failing, and no merchant at all also gives zero items.
void TestStoreRules::flags()
{
    RoomNPC merchant = npc("smith", "Smith");
    QCOMPARE(StoreRules::items(merchant, StoreMode::buy), QList<ShopItem>());
    QVERIFY(!StoreRules::isClosed(merchant));
    QVERIFY(!StoreRules::hasMoreItems(merchant, StoreMode::buy));
    merchant.wares = QList<ShopItem> {item("sword", "Iron sword", "30 gold pieces")};
    merchant.sellables = QList<ShopItem> {};
    QCOMPARE(StoreRules::items(merchant, StoreMode::buy).size(), 1);
    QCOMPARE(StoreRules::items(merchant, StoreMode::sell).size(), 0);
    QCOMPARE(StoreRules::items(std::nullopt, StoreMode::buy).size(), 0);

    // Only exactly 1 means closed; 0, 2 and -1 all leave the shop open, and no merchant is never
    // closed.
    for (qint64 closed : {0, 2, -1}) {
        merchant.closed = closed;
        QVERIFY(!StoreRules::isClosed(merchant));
    }
    merchant.closed = 1;
    QVERIFY(StoreRules::isClosed(merchant));
    QVERIFY(!StoreRules::isClosed(std::nullopt));

    // The same rule holds for the more flags: a value of 1 marks a list as cut short and 2 does
    // not, separately for buy and sell.
    merchant.waresMore = 1;
    merchant.sellablesMore = 2;
    QVERIFY(StoreRules::hasMoreItems(merchant, StoreMode::buy));
    QVERIFY(!StoreRules::hasMoreItems(merchant, StoreMode::sell));
    merchant.waresMore = 2;
    merchant.sellablesMore = 1;
    QVERIFY(!StoreRules::hasMoreItems(merchant, StoreMode::buy));
    QVERIFY(StoreRules::hasMoreItems(merchant, StoreMode::sell));

    // Affordability 0 makes a ware unaffordable only when buying; 1 and an empty value do not.
    QVERIFY(StoreRules::isUnaffordable(item("a", "A", "1", 0), StoreMode::buy));
    QVERIFY(!StoreRules::isUnaffordable(item("a", "A", "1", 1), StoreMode::buy));
    QVERIFY(!StoreRules::isUnaffordable(item("a", "A", "1"), StoreMode::buy));
    // What the player sells is never out of reach.
    QVERIFY(!StoreRules::isUnaffordable(item("a", "A", "1", 0), StoreMode::sell));
}

// The data table cannot hold an empty optional, so the text "<absent>" stands for money missing
// from the frame. Empty money is treated like missing money. Unrecognised text, markup included,
// passes through unchanged into all three texts.
void TestStoreRules::money_data()
{
    QTest::addColumn<bool>("hasFrame");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("done");

    QTest::addRow("no progress frame") << false << "" << "—" << "Browse the wares." << "Done.";
    QTest::addRow("no money") << true << "<absent>" << "—" << "Browse the wares." << "Done.";
    QTest::addRow("empty money") << true << "" << "—" << "Browse the wares." << "Done.";
    QTest::addRow("coins") << true << "3 gold pieces and a silver piece" << "3gp 1sp"
                           << "You have 3 gold pieces and a silver piece."
                           << "Done — you have 3 gold pieces and a silver piece.";
    QTest::addRow("nothing") << true << "nothing" << "nothing" << "You have nothing." << "Done — you have nothing.";
    QTest::addRow("unrecognised") << true << "a pouch of <b>beads</b>" << "a pouch of <b>beads</b>"
                                  << "You have a pouch of <b>beads</b>."
                                  << "Done — you have a pouch of <b>beads</b>.";
}

void TestStoreRules::money()
{
    QFETCH(bool, hasFrame);
    QFETCH(QString, money);
    std::optional<CharacterProgress> frame;
    if (hasFrame)
        frame = progress(money == QLatin1StringView("<absent>") ? std::nullopt : std::optional<QString>(money));
    const std::optional<QString> text = StoreRules::money(frame);
    QTEST(StoreRules::balanceText(text), "balance");
    QTEST(StoreRules::statusText(std::nullopt, text), "status");
    QTEST(StoreRules::doneStatus(text), "done");
    // A status already set, such as a trade in progress, takes precedence over the money text.
    QCOMPARE(StoreRules::statusText(QStringLiteral("Selling Apron…"), text), "Selling Apron…");
}

void TestStoreRules::tradeTexts()
{
    const ShopItem sword = item("sword", "Iron sword", "30 gold pieces");
    QCOMPARE(StoreRules::buyingStatus(sword, 3), "Buying 3× Iron sword…");
    QCOMPARE(StoreRules::sellingStatus(sword), "Selling Iron sword…");
    // The commands use the keyword and not the display name; buying puts the quantity between verb
    // and keyword.
    QCOMPARE(StoreRules::buyCommand(sword, 3), "buy 3 sword");
    QCOMPARE(StoreRules::sellCommand(sword), "sell sword");
    QCOMPARE(StoreRules::title(std::nullopt), "Shop");
    QCOMPARE(StoreRules::title(npc("smith", "Bron the Smith")), "Bron the Smith");
    QCOMPARE(StoreRules::subtitle(StoreMode::buy), "Wares");
    QCOMPARE(StoreRules::subtitle(StoreMode::sell), "Selling");
    QCOMPARE(StoreRules::emptyText(StoreMode::buy), "This merchant has nothing for you yet.");
    QCOMPARE(StoreRules::emptyText(StoreMode::sell), "Nothing here they'll buy.");
    QCOMPARE(StoreRules::emptySymbol(StoreMode::buy), "bag");
    QCOMPARE(StoreRules::emptySymbol(StoreMode::sell), "shippingbox");
    QCOMPARE(StoreRules::truncationNote(StoreMode::buy), "Showing the first 30 wares — this merchant stocks more.");
    QCOMPARE(StoreRules::truncationNote(StoreMode::sell), "Showing the first 30 — sell some to reveal the rest.");
}

// A closed shop takes precedence over affordability in the labels. The quantity appears in the buy
// label only when neither flag is set, and the sell label never gets the "can't afford" suffix.
void TestStoreRules::spokenLabels_data()
{
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("unaffordable");
    QTest::addColumn<QString>("buy");
    QTest::addColumn<QString>("sell");

    QTest::addRow("open") << false << false << "Buy 3 Iron sword, 30 gold pieces" << "Sell Iron sword, 30 gold pieces";
    QTest::addRow("unaffordable") << false << true << "Buy Iron sword, 30 gold pieces, can't afford"
                                  << "Sell Iron sword, 30 gold pieces";
    QTest::addRow("closed wins") << true << true << "Buy Iron sword, 30 gold pieces, shop closed"
                                 << "Sell Iron sword, 30 gold pieces, shop closed";
}

void TestStoreRules::spokenLabels()
{
    QFETCH(bool, closed);
    QFETCH(bool, unaffordable);
    const ShopItem sword = item("sword", "Iron sword", "30 gold pieces");
    QTEST(StoreRules::buySpokenLabel(sword, 3, closed, unaffordable), "buy");
    QTEST(StoreRules::sellSpokenLabel(sword, closed), "sell");
}

QTEST_MAIN(TestStoreRules)
#include "TestStoreRules.moc"
