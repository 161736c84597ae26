/*
 * Exercises the sheet that lists a character's giveable inventory and sends a give command for the
 * tapped row, together with the pure giverules helpers it is built on. Table-driven tests pin
 * firstWord, giveCommand, itemIdentifier, countText and the type filter of giveableItems. The
 * widget tests build a GiveBench per test, present the sheet through GiveItemSheet::present, and
 * drive it by assigning the world's characterInventory and clicking rows. Every command the sheet
 * sends lands in SocialBench::sent, so each check compares that list, in order, with what a tap or
 * a close should produce.
 */
#include "SocialBench.h"
#include "support/ScreenTest.h"
#include "ui/kit/SheetFixture.h"
#include "ui/kit/SheetHost.h"
#include "ui/social/GiveItemRow.h"
#include "ui/social/GiveItemSheet.h"
#include "ui/social/GiveRules.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Items default to a count of 1 and the type "obj", the only type giveableItems offers, so a test
// must pass another type on purpose to see an item filtered out.
InventoryItem item(const QString& title, std::optional<QString> keyword, qint64 count = 1,
                   const QString& type = QStringLiteral("obj"))
{
    InventoryItem i;
    i.title = title;
    i.keyword = std::move(keyword);
    i.count = count;
    i.type = type;
    return i;
}

// Items keep the order given, which onlyObjectsAreOffered relies on when it checks the offered
// list position by position.
CharacterInventory pack(const QList<InventoryItem>& items)
{
    return CharacterInventory {items};
}

// A dark game screen with a sheet host over it.
struct GiveBench {
    // Members are destroyed in reverse declaration order, so screen goes before social and the
    // widgets never outlive the world and scheduler they were handed.
    GiveBench()
    {
        screen.reset(sheetfixture::makeScreen());
        screen->resize(560, 700);
        host = new SheetHost(screen.get(), social.scheduler);
        screen->show();
    }
    GiveItemSheet* present(const QString& name, const QString& token)
    {
        Sheet* sheet = GiveItemSheet::present(*host, social.world, name, token);
        // Flushes pending layout requests so the sheet has its final geometry before a test looks
        // for children or takes a screenshot.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The cast yields null if the content is some other widget, and the tests dereference the
        // result straight away.
        return qobject_cast<GiveItemSheet*>(sheet->content());
    }
    SocialBench social;
    std::unique_ptr<QWidget> screen;
    SheetHost* host = nullptr;
};

} // namespace

class TestGiveItemSheet final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    // Only spaces separate words. Leading spaces are skipped, a tab stays inside the word, and
    // input with no word at all, such as "   ", comes back unchanged rather than empty.
    void firstWordSplitsAtSpacesOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::addRow("plain") << "sword long" << "sword";
        QTest::addRow("leading spaces") << "   bread loaf" << "bread";
        QTest::addRow("tab stays inside") << "rope\tcoil more" << "rope\tcoil";
        QTest::addRow("only spaces") << "   " << "   ";
        QTest::addRow("empty") << "" << "";
    }
    void firstWordSplitsAtSpacesOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QCOMPARE(giverules::firstWord(text), word);
    }

    void giveCommandsAndRowTexts_data()
    {
        QTest::addColumn<InventoryItem>("thing");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("count");
        // The command takes only the first word of the keyword, so "sword long" gives "sword",
        // while the row identifier keeps the whole keyword; a count of 1 shows no count text.
        QTest::addRow("keyword") << item("a long sword", "sword long") << "give sword 2.ann" << "pc_give_item_sword long"
                                 << "";
        // With no keyword the title stands in, and a count of 3 reads "×3".
        QTest::addRow("title when no keyword") << item("bread", std::nullopt, 3) << "give bread 2.ann"
                                               << "pc_give_item_bread" << "×3";
        // An empty keyword is not replaced by the title, so the command gets two spaces and the
        // identifier ends at its prefix.
        QTest::addRow("empty keyword") << item("a pebble", QString(), 2) << "give  2.ann" << "pc_give_item_" << "×2";
    }
    void giveCommandsAndRowTexts()
    {
        QFETCH(InventoryItem, thing);
        QFETCH(QString, command);
        QFETCH(QString, identifier);
        QFETCH(QString, count);
        QCOMPARE(giverules::giveCommand(thing, QStringLiteral("2.ann")), command);
        QCOMPARE(giverules::itemIdentifier(thing), identifier);
        QCOMPARE(giverules::countText(thing.count), count);
    }

    void onlyObjectsAreOffered()
    {
        // No inventory at all offers nothing. Of the four items below, both the "key" type and the
        // capitalised "Obj" are dropped, so the match on "obj" is case sensitive; cup and bowl
        // keep their input order.
        QVERIFY(giverules::giveableItems(std::nullopt).isEmpty());
        const CharacterInventory inventory = pack({item("a key", "key", 1, "key"), item("a cup", "cup"),
                                                   item("gold", "gold", 1, "Obj"), item("a bowl", "bowl")});
        const QList<InventoryItem> offered = giverules::giveableItems(inventory);
        QCOMPARE(offered.size(), 2);
        QCOMPARE(offered.at(0).title, QStringLiteral("a cup"));
        QCOMPARE(offered.at(1).title, QStringLiteral("a bowl"));
    }

    // Asks for the inventory on every presentation; loads, then lists without reopening.
    void loadsThenListsAndGives()
    {
        GiveBench bench;
        GiveItemSheet* sheet = bench.present(QStringLiteral("bob"), QStringLiteral("2.bob"));
        // A fresh bench has no inventory, so presenting sends exactly one request and shows the
        // loading placeholder checked below.
        QCOMPARE(bench.social.sent, QStringList {"inventory"});
        QCOMPARE(bench.host->topSheet()->title(), QStringLiteral("Give to bob"));
        QCOMPARE(bench.host->topSheet()->objectName(), QStringLiteral("pc_give_sheet"));
        QVERIFY(sheet->findChild<QWidget*>(QStringLiteral("pc_give_loading")));
        QVERIFY(!screentest::writeScreenshot(bench.screen.get(), "social", "give_loading").isEmpty());

        // Assigning the inventory on the world refreshes the open sheet in place. Of the five
        // items the "paper" note is filtered out, leaving four rows.
        bench.social.world.characterInventory
            = pack({item("a long sword", "sword long"), item("a loaf of bread", "bread", 3), item("a smooth pebble", "pebble"),
                    item("a healing draught", "draught", 2), item("a note", "note", 1, "paper")});
        QVERIFY(!sheet->findChild<QWidget*>(QStringLiteral("pc_give_loading")));
        QCOMPARE(sheet->findChildren<GiveItemRow*>().size(), 4);
        // The rows were rebuilt after the assignment, so layout is flushed again before the
        // screenshot.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(!screentest::writeScreenshot(bench.screen.get(), "social", "give_items").isEmpty());
        QVERIFY_ACCESSIBLE(bench.host->topSheet());

        auto* bread = sheet->findChild<GiveItemRow*>(QStringLiteral("pc_give_item_bread"));
        QVERIFY(bread);
        // The accessible name joins the row's title and its count text.
        QCOMPARE(bread->accessibleName(), QStringLiteral("a loaf of bread ×3"));
        QTest::mouseClick(bread, Qt::LeftButton);
        // The tap sends the first keyword word and the target token "2.bob", then dismisses the
        // sheet.
        QCOMPARE(bench.social.sent, (QStringList {"inventory", "give bread 2.bob"}));
        QVERIFY(!bench.host->hasSheets());

        // The inventory is now cached on the world, yet this presentation still ends with a fresh
        // request.
        bench.present(QStringLiteral("bob"), QStringLiteral("bob"));
        QCOMPARE(bench.social.sent.constLast(), QStringLiteral("inventory"));
    }

    void emptyInventorySaysSo()
    {
        GiveBench bench;
        // The only item is not an object. Because the inventory is set before presenting, the
        // sheet skips loading and shows its empty state at once.
        bench.social.world.characterInventory = pack({item("a map", "map", 1, "paper")});
        GiveItemSheet* sheet = bench.present(QStringLiteral("Zoë"), QStringLiteral("Zoë"));
        QVERIFY(sheet->findChild<QWidget*>(QStringLiteral("pc_give_empty")));
        QVERIFY(!screentest::writeScreenshot(bench.screen.get(), "social", "give_empty").isEmpty());
    }

    void withoutASenderATapOnlyCloses()
    {
        GiveBench bench;
        // Clearing the send callback leaves nothing to send, but the row tap must still finish and
        // dismiss the sheet.
        bench.social.world.setSendCommand({});
        bench.social.world.characterInventory = pack({item("a cup", "cup")});
        GiveItemSheet* sheet = bench.present(QStringLiteral("bob"), QStringLiteral("bob"));
        // The spy is attached before the click so that the single finished emission is counted.
        QSignalSpy finished(sheet, &GiveItemSheet::finished);
        QTest::mouseClick(sheet->findChild<GiveItemRow*>(QStringLiteral("pc_give_item_cup")), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!bench.host->hasSheets());
        QVERIFY(bench.social.sent.isEmpty());
    }

    void closeSendsNothing()
    {
        GiveBench bench;
        bench.present(QStringLiteral("bob"), QStringLiteral("bob"));
        // Drops the inventory request made by the presentation so that only what the close button
        // sends is measured.
        bench.social.sent.clear();
        QTest::mouseClick(bench.host->topSheet()->findChild<QAbstractButton*>(QStringLiteral("pc_give_sheet_close")),
                          Qt::LeftButton);
        QVERIFY(!bench.host->hasSheets());
        QVERIFY(bench.social.sent.isEmpty());
    }
};

QTEST_MAIN(TestGiveItemSheet)
#include "TestGiveItemSheet.moc"
