/*
 * Tests the row of player chips built from a SocialBench world's other players. It covers which
 * names earn a chip, how a cap on visible chips sends the rest to an overflow chip and its menu,
 * and how each chip's action menu uses numbered selectors and the block list. It also checks
 * keyboard and mouse opening of that menu, that existing chips survive while the room changes, and
 * that the row hides when no chip remains. The helpers build numbered players and read back names
 * or chip object names, so every check compares plain string lists.
 */
#include "SocialBench.h"
#include "support/ScreenTest.h"
#include "support/ShownWindow.h"
#include "ui/kit/ButtonKeys.h"
#include "ui/kit/ThemedMenu.h"
#include "ui/social/SocialChip.h"
#include "ui/social/PlayerChipRow.h"
#include "ui/social/PlayerChipRules.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

namespace {

// Builds players in list order with ids "1", "2" and so on, so an id always matches the name's
// position; {"Ann", "Bo"} gives ids "1" and "2".
QList<ScenePC> named(const QStringList& names)
{
    QList<ScenePC> players;
    for (qsizetype i = 0; i < names.size(); ++i)
        players.append(SocialBench::pc(QString::number(i + 1), names.at(i)));
    return players;
}

// Keeps input order, so comparisons also check that filtering does not reorder players.
QStringList namesOf(const QList<ScenePC>& players)
{
    QStringList names;
    for (const ScenePC& player : players)
        names << player.name;
    return names;
}

// The popup menu shown, if any.
QMenu* openMenu()
{
    // A popup QMenu is a top-level window of its own, not a child of the row, so the search walks
    // the application's top-level widgets.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
            return menu;
    }
    return nullptr;
}

// The popup menu a click opened, if any (and closes it).
bool closeOpenMenu()
{
    // Returns true only when a visible menu was found and closed, which lets a caller assert that
    // a click really opened one.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu*>(top) && top->isVisible()) {
            top->close();
            return true;
        }
    }
    return false;
}

// Object names follow the row's chip order, "pc_chip_<name>" for players and "pc_chip_overflow"
// last, so one comparison checks both membership and order.
QStringList identifiersOf(const PlayerChipRow& row)
{
    QStringList identifiers;
    for (const SocialChip* chip : row.chips())
        identifiers << chip->objectName();
    return identifiers;
}

} // namespace

class TestPlayerChipRow final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        // Return and Enter press buttons as on the game screen.
        ButtonKeys::watchApplication();
    }

    void onlyLetterNamesGetChips_data()
    {
        QTest::addColumn<QStringList>("room");
        QTest::addColumn<QStringList>("visible");
        QTest::addRow("none") << QStringList {} << QStringList {};
        // An empty name, digits, a space, an apostrophe, a hyphen and a dot each cost a name its
        // chip.
        QTest::addRow("marks and digits") << QStringList {"", "Bob2", "Ann Lee", "o'Neil", "Jean-Luc", "J.R"}
                                          << QStringList {};
        QTest::addRow("accents count, order kept") << QStringList {"Zoë", "bob", "R2", "Ann"}
                                                   << QStringList {"Zoë", "bob", "Ann"};
    }
    // Calls the filtering rule directly, without building any widgets.
    void onlyLetterNamesGetChips()
    {
        QFETCH(QStringList, room);
        QFETCH(QStringList, visible);
        QCOMPARE(namesOf(playerchips::visiblePlayers(named(room))), visible);
    }

    void overflowGathersTheRest_data()
    {
        QTest::addColumn<int>("players");
        QTest::addColumn<int>("maxVisible");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("overflow");
        // Columns are room size, cap, chips shown and overflow text; five players with a cap of
        // three show Ann, Bob and Cid plus "+2 players". A cap of zero sends everyone to overflow,
        // and a negative cap acts as zero.
        QTest::addRow("exactly three") << 3 << 3 << 3 << "";
        QTest::addRow("four") << 4 << 3 << 3 << "+1 players";
        QTest::addRow("five") << 5 << 3 << 3 << "+2 players";
        QTest::addRow("none of their own") << 2 << 0 << 0 << "+2 players";
        QTest::addRow("negative is none") << 1 << -4 << 0 << "+1 players";
    }
    void overflowGathersTheRest()
    {
        QFETCH(int, players);
        QFETCH(int, maxVisible);
        QFETCH(int, shown);
        QFETCH(QString, overflow);
        const QStringList letters {"Ann", "Bob", "Cid", "Dag", "Eve"};
        SocialBench bench;
        // first(players) takes the leading names, so no row may ask for more than the five
        // letters.
        bench.world.otherPlayers = named(letters.first(players));
        // The third argument is the cap on player chips; the overflow chip comes on top of it.
        PlayerChipRow row(bench.world, bench.callbacks(), maxVisible);
        QStringList expected;
        for (int i = 0; i < shown; ++i)
            expected << QStringLiteral("pc_chip_") + letters.at(i);
        if (!overflow.isEmpty())
            expected << QStringLiteral("pc_chip_overflow");
        QCOMPARE(identifiersOf(row), expected);
        if (!overflow.isEmpty()) {
            QCOMPARE(row.chips().constLast()->text(), overflow);
            // The test takes ownership of the returned menu and deletes it at scope end.
            std::unique_ptr<ThemedMenu> menu(row.overflowMenu());
            QStringList submenus;
            for (const QAction* action : menu->actions())
                submenus << action->text();
            // Each overflow action is titled with a player name, in room order; four players with
            // three shown leave {"Dag"}.
            QCOMPARE(submenus, letters.mid(shown, players - shown));
        } else {
            // With no overflow chip the row returns no overflow menu at all.
            QVERIFY(!row.overflowMenu());
        }
    }

    // Selectors count everyone in the room, chips or not; a blocked player keeps a chip.
    void chipMenusAddressNamesakesAndFollowTheModel()
    {
        SocialBench bench;
        // R2 earns no chip but still counts when numbering selectors, and "Ann" and "ann" match
        // each other, so the second one is addressed as "2.ann".
        bench.world.otherPlayers = {SocialBench::pc("1", "Ann"), SocialBench::pc("2", "R2"), SocialBench::pc("3", "ann")};
        // The blocked name differs only in case from both Anns; both keep their chips, but "ann"
        // loses Add friend.
        bench.world.blockedPlayers = QStringList {"ANN"};
        PlayerChipRow row(bench.world, bench.callbacks());
        QCOMPARE(identifiersOf(row), (QStringList {"pc_chip_Ann", "pc_chip_ann"}));
        std::unique_ptr<ThemedMenu> menu(row.actionMenu(SocialBench::pc("3", "ann")));
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("pc_menu_addfriend_ann")));
        menu->findChild<QAction*>(QStringLiteral("pc_menu_follow_ann"))->trigger();
        menu->findChild<QAction*>(QStringLiteral("pc_menu_whisper_ann"))->trigger();
        // Follow goes out as a game command and whisper through its own callback, both carrying
        // the selector rather than the bare name.
        QCOMPARE(bench.calls, (QStringList {"command:follow 2.ann", "whisper:2.ann"}));

        // The menu is rebuilt from the world on each request, so clearing the block list brings
        // Add friend back without rebuilding the row.
        bench.world.blockedPlayers = QStringList {};
        std::unique_ptr<ThemedMenu> redrawn(row.actionMenu(SocialBench::pc("3", "ann")));
        QVERIFY(redrawn->findChild<QAction*>(QStringLiteral("pc_menu_addfriend_ann")));
    }

    void aChipOpensItsMenuOnItsFirstItem_data()
    {
        QTest::addColumn<int>("opener");
        QTest::addColumn<bool>("keyAtOnce");
        const struct {
            const char* name;
            int opener; // the key pressed on the chip, none for a click
        } openers[] = {{"Return", Qt::Key_Return}, {"Space", Qt::Key_Space}, {"a click", 0}};
        for (const auto& opener : openers) {
            // Three openers times two timings give six rows. keyAtOnce skips waiting for the menu
            // to settle before the first key.
            QTest::addRow("%s", opener.name) << opener.opener << false;
            QTest::addRow("%s, a key at once", opener.name) << opener.opener << true;
        }
    }
    // Return, Space or a click on a chip opens the menu on its first item, so the first
    // key moves from there or runs it, even pressed before the menu has settled.
    void aChipOpensItsMenuOnItsFirstItem()
    {
        QFETCH(int, opener);
        QFETCH(bool, keyAtOnce);
        SocialBench bench;
        bench.world.otherPlayers = {SocialBench::pc("7", "Mara")};
        QWidget window;
        // The window owns the row, so it is deleted with the window at the end of the test.
        auto* row = new PlayerChipRow(bench.world, bench.callbacks(), 3, &window);
        QVERIFY(windowtest::showActive(&window, QSize(400, 80)));
        // The row needs real geometry before the chip's centre can be clicked.
        row->resize(window.size());
        // value(0) yields null rather than failing when there is no chip, so the QVERIFY below
        // reports it.
        SocialChip* chip = row->chips().value(0);
        QVERIFY(chip);
        if (opener != 0) {
            // Focus must be on the chip so the key reaches it and not the window.
            chip->setFocus(Qt::TabFocusReason);
            QTest::keyClick(window.windowHandle(), Qt::Key(opener));
        } else {
            // The chip's centre is mapped into window coordinates, since the click is sent to the
            // window's handle.
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, chip->mapTo(&window, chip->rect().center()));
        }
        QMenu* menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(menu->accessibleName(), QStringLiteral("Actions for Mara"));
        QStringList items;
        // Only visible, enabled, non-separator actions are kept, matching the items that Up and
        // Down visit.
        for (const QAction* action : menu->actions()) {
            if (action->isVisible() && action->isEnabled() && !action->isSeparator())
                items << action->objectName();
        }
        // At least two items are needed so that Down has somewhere to move.
        QVERIFY(items.size() >= 2);
        QCOMPARE(items.constFirst(), QStringLiteral("pc_menu_whisper_Mara"));
        if (!keyAtOnce) {
            // The menu may set its active action after showing, so this polls until it appears.
            QTRY_VERIFY(menu->activeAction());
            QCOMPARE(menu->activeAction()->objectName(), items.at(0));
        }
        // The keys go on in the menu: Down and Up move, Return runs the item.
        QTest::keyClick(window.windowHandle(), Qt::Key_Down);
        // Even when the key came at once, Down must land on the second item, which proves the
        // first item was already active.
        QVERIFY(menu->activeAction());
        QCOMPARE(menu->activeAction()->objectName(), items.at(1));
        QTest::keyClick(window.windowHandle(), Qt::Key_Up);
        QCOMPARE(menu->activeAction()->objectName(), items.at(0));
        QTest::keyClick(window.windowHandle(), Qt::Key_Return);
        // With a single Mara in the room, the whisper callback gets the bare name. QTRY allows the
        // action to run from the event loop.
        QTRY_COMPARE(bench.calls, (QStringList {"whisper:Mara"}));
        // Running an item must also close the menu.
        QVERIFY(!openMenu());
    }

    // Someone entering or leaving the room while the player holds a chip down keeps the
    // chip, and the click lands.
    void chipsStayWhileOthersComeAndGo()
    {
        SocialBench bench;
        bench.world.otherPlayers = named({"Ann", "Bo"});
        PlayerChipRow row(bench.world, bench.callbacks());
        row.resize(620, row.sizeHint().height());
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // A QPointer turns null if the chip is deleted, so comparing it later proves the same
        // widget survived the room change.
        const QPointer<SocialChip> bo = row.findChild<SocialChip*>(QStringLiteral("pc_chip_Bo"));
        QVERIFY(bo);
        const QPoint at = bo->mapTo(&row, bo->rect().center());
        // The room changes between press and release, the case where a rebuilt chip would swallow
        // the click.
        QTest::mousePress(row.windowHandle(), Qt::LeftButton, {}, at);
        bench.world.otherPlayers = named({"Ann", "Bo", "Cy"});
        QTest::mouseRelease(row.windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(row.findChild<SocialChip*>(QStringLiteral("pc_chip_Bo")), bo.data());
        QVERIFY(closeOpenMenu()); // Bo's menu opened
        QCOMPARE(identifiersOf(row), (QStringList {"pc_chip_Ann", "pc_chip_Bo", "pc_chip_Cy"}));
        // Past three the last chip gives way to the overflow chip; the first two stay.
        bench.world.otherPlayers = named({"Ann", "Bo", "Cy", "Di"});
        QCOMPARE(row.findChild<SocialChip*>(QStringLiteral("pc_chip_Bo")), bo.data());
        QCOMPARE(identifiersOf(row), (QStringList {"pc_chip_Ann", "pc_chip_Bo", "pc_chip_Cy", "pc_chip_overflow"}));
    }

    void rowHidesWithoutChipsAndFollowsTheRoom()
    {
        SocialBench bench;
        // "R2" earns no chip, so only Zoë's chip exists and the row stays visible.
        bench.world.otherPlayers = named({"R2", "Zoë"});
        PlayerChipRow row(bench.world, bench.callbacks());
        row.resize(620, row.sizeHint().height());
        QVERIFY(!row.isHidden());
        QCOMPARE(identifiersOf(row), QStringList {"pc_chip_Zoë"});
        bench.world.otherPlayers = named({"R2"});
        // Once no player earns a chip the row hides itself, with no call on the row needed.
        QVERIFY(row.isHidden());
        bench.world.otherPlayers = named({"Aldric", "Brynn", "Zoë", "Kestrel", "Mira"});
        QVERIFY(!row.isHidden());
        // Pending layout requests are flushed so the screenshot shows the five chips already laid
        // out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // An empty path from writeScreenshot fails the test.
        QVERIFY(!screentest::writeScreenshot(&row, "social", "players_in_room", 620).isEmpty());
        QVERIFY_ACCESSIBLE(&row);
    }
};

QTEST_MAIN(TestPlayerChipRow)
#include "TestPlayerChipRow.moc"
