/*
 * Tests the party bar and the rules behind it: who counts as you or as leader, how each member
 * looks, which menu each member gets, and how the bar widget follows the world's group frame. Each
 * case builds a GroupState from SocialBench helpers and the local `with`. It then either calls the
 * grouproles/partyrules functions directly, or assigns the state to bench.world.groupState and
 * inspects a live PartyBar. The bar cases rely on the assignment alone to update the bar: no
 * refresh call follows it. The bar cases also check that chips persist, how the bar sizes itself,
 * which callbacks fire, and the bar's screenshots.
 */
#include "SocialBench.h"
#include "support/ScreenTest.h"
#include "ui/kit/GhostHealthBar.h"
#include "ui/kit/ThemedMenu.h"
#include "ui/social/GroupRoles.h"
#include "ui/social/PartyBar.h"
#include "ui/social/PartyMemberChip.h"
#include "ui/social/PartyRules.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QTest>

namespace {

// Returns a copy with all five presence fields overwritten, so any trailing argument left out
// becomes nullopt even if SocialBench::member had set it.
GroupMember with(GroupMember member, std::optional<qint64> here, std::optional<qint64> online,
                 std::optional<qint64> npc = std::nullopt, std::optional<qint64> pos = std::nullopt,
                 std::optional<qint64> hp = std::nullopt)
{
    member.here = here;
    member.online = online;
    member.npc = npc;
    member.pos = pos;
    member.hpPct = hp;
    return member;
}

// Flattens the rules' menu to its identifiers in order, so a row can compare it against a plain
// QStringList.
QStringList menuOf(const GroupMember& member, const GroupState& group)
{
    QStringList ids;
    for (const partyrules::MenuEntry& entry : partyrules::memberMenu(member, group))
        ids << entry.identifier;
    return ids;
}

// The user (Mira, id 1), two players and a pet, led by the user.
GroupState fellowship()
{
    // Leader and you are both "Mira" (leader first, then you). Aldric has pos 7 and hp 34, which
    // the rules treat as fighting. Brynn has here=0, so she is elsewhere. Kestrel has online=0, so
    // she is link-dead and dimmed. The wolf has npc=1 and no hp.
    return SocialBench::group({with(SocialBench::member("1", "Mira"), 1, 1, std::nullopt, std::nullopt, 88),
                               with(SocialBench::member("2", "Aldric"), 1, 1, std::nullopt, 7, 34),
                               with(SocialBench::member("3", "Brynn"), 0, 1, std::nullopt, std::nullopt, 100),
                               with(SocialBench::member("4", "Kestrel"), 1, 0, std::nullopt, std::nullopt, 12),
                               with(SocialBench::member("5", "wolf"), 1, 1, 1, std::nullopt, std::nullopt)},
                              "Mira", "Mira");
}

// The popup menu a click opened, if any (and closes it).
bool closeOpenMenu()
{
    // Closes only the first visible QMenu found among the top-level widgets and reports whether
    // there was one.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu*>(top) && top->isVisible()) {
            top->close();
            return true;
        }
    }
    return false;
}

} // namespace

class TestPartyBar final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    // Leader and you are names (matched against the name or a non-empty id).
    void rolesMatchNamesOrIds_data()
    {
        // Each row gives the member, the you and leader names passed to SocialBench::group, and
        // the roles expected.
        QTest::addColumn<GroupMember>("member");
        QTest::addColumn<QString>("you");
        QTest::addColumn<QString>("leader");
        QTest::addColumn<bool>("isYou");
        QTest::addColumn<bool>("isLeader");
        QTest::addRow("by name") << SocialBench::member("17", "Mira") << "Mira" << "Mira" << true << true;
        // The id "17" matches you; the leader "x" matches neither the id nor the name.
        QTest::addRow("by id") << SocialBench::member("17", "Mira") << "17" << "x" << true << false;
        // An empty id does not stop a name match.
        QTest::addRow("empty id, name matches") << SocialBench::member("", "Mira") << "Mira" << "" << true << false;
        // Empty strings never match, even each other, so an empty name or id cannot make anyone
        // you or leader.
        QTest::addRow("empty fields match nothing") << SocialBench::member("", "") << "" << "" << false << false;
        // Matching is case-sensitive: "mira" and "MIRA" both fail against "Mira".
        QTest::addRow("case differs") << SocialBench::member("17", "Mira") << "mira" << "MIRA" << false << false;
    }
    void rolesMatchNamesOrIds()
    {
        QFETCH(GroupMember, member);
        QFETCH(QString, you);
        QFETCH(QString, leader);
        QFETCH(bool, isYou);
        QFETCH(bool, isLeader);
        const GroupState group = SocialBench::group({member}, leader, you);
        QCOMPARE(grouproles::isYou(member, group), isYou);
        QCOMPARE(grouproles::isLeader(member, group), isLeader);
    }

    // The fourth argument 0 makes userLeads false even when leader and you are the same name, and
    // empty names never lead.
    void leadingNeedsAGroupAndEqualNames()
    {
        QVERIFY(grouproles::userLeads(SocialBench::group({}, "Mira", "Mira")));
        QVERIFY(!grouproles::userLeads(SocialBench::group({}, "Mira", "Mira", 0)));
        QVERIFY(!grouproles::userLeads(SocialBench::group({}, "", "")));
        QVERIFY(!grouproles::userLeads(SocialBench::group({}, "Ann", "Mira")));
    }

    void membersLookAndMenus_data()
    {
        QTest::addColumn<GroupMember>("member");
        QTest::addColumn<bool>("leads");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qreal>("dimming");
        QTest::addColumn<QStringList>("menu");
        const GroupMember bob = SocialBench::member("9", "bob");
        // Default presence on a led member gives assist, whisper and remove, in that order.
        QTest::addRow("defaults, led") << bob << true << "bob" << 1.0
                                       << QStringList {"party_menu_assist_bob", "party_menu_whisper_bob",
                                                       "party_menu_remove_bob"};
        // Without leading, the remove entry is dropped.
        QTest::addRow("defaults, not led") << bob << false << "bob" << 1.0
                                           << QStringList {"party_menu_assist_bob", "party_menu_whisper_bob"};
        // A member elsewhere (here=0) keeps only whisper.
        QTest::addRow("elsewhere, led") << with(bob, 0, 1) << true << "bob" << 1.0
                                        << QStringList {"party_menu_whisper_bob"};
        // A member offline but here keeps every entry and is only dimmed to 0.4.
        QTest::addRow("link-dead here keeps all") << with(bob, 1, 0) << true << "bob" << 0.4
                                                  << QStringList {"party_menu_assist_bob", "party_menu_whisper_bob",
                                                                  "party_menu_remove_bob"};
        // The user is shown as "You" and has no menu; a pet (npc=1) also has no menu.
        QTest::addRow("you") << SocialBench::member("1", "Mira") << true << "You" << 1.0 << QStringList {};
        QTest::addRow("pet") << with(SocialBench::member("5", "wolf"), 1, 1, 1) << true << "wolf" << 1.0
                             << QStringList {};
    }
    void membersLookAndMenus()
    {
        QFETCH(GroupMember, member);
        QFETCH(bool, leads);
        QFETCH(QString, shown);
        QFETCH(qreal, dimming);
        QFETCH(QStringList, menu);
        // The leader is "Mira" (the user) when `leads` is set, else "Ann"; you is always "Mira".
        const GroupState group = SocialBench::group({member}, leads ? "Mira" : "Ann", "Mira");
        const partyrules::MemberLook look = partyrules::memberLook(member, group);
        QCOMPARE(look.shownName, shown);
        QCOMPARE(look.dimming, dimming);
        // hasMenu must match whether the row expects entries, and identifiers are compared only
        // when a menu exists.
        QCOMPARE(look.hasMenu, !menu.isEmpty());
        if (look.hasMenu)
            QCOMPARE(menuOf(member, group), menu);
    }

    void marksAndHealthDefaults()
    {
        const GroupState group = fellowship();
        // Index 1 is Aldric: pos 7 marks him fighting and his health is his hp of 34.
        const partyrules::MemberLook fighting = partyrules::memberLook(group.members.at(1), group);
        QVERIFY(fighting.fighting && !fighting.elsewhere && !fighting.linkDead);
        QCOMPARE(fighting.health, 34);
        const partyrules::MemberLook wolf = partyrules::memberLook(group.members.at(4), group);
        // The wolf has no hp, so its health defaults to 100, and it has no pos, so it is not
        // fighting.
        QCOMPARE(wolf.health, 100);
        QVERIFY(!wolf.fighting);
        QVERIFY(partyrules::memberLook(group.members.at(2), group).elsewhere);
    }

    void barFollowsTheGroupFrame()
    {
        // With no group state yet the bar starts hidden.
        SocialBench bench;
        PartyBar bar(bench.world, {});
        QVERIFY(bar.isHidden());
        // A fourth argument of 0 keeps the bar hidden even though the frame lists a member.
        bench.world.groupState = SocialBench::group({SocialBench::member("1", "Mira")}, "Mira", "Mira", 0);
        QVERIFY(bar.isHidden());
        bench.world.groupState = SocialBench::group({}, "Mira", "Mira");
        // An empty group still shows the bar, with a count of "0" and no chips.
        QVERIFY(!bar.isHidden());
        QCOMPARE(bar.summaryButton()->text(), QStringLiteral("0"));
        QVERIFY(bar.chips().isEmpty());
        // Resetting to nullopt hides the bar again.
        bench.world.groupState = std::nullopt;
        QVERIFY(bar.isHidden());
    }

    // In a fight the group frame comes with every hit; a member's chip held down through
    // one still opens its menu, and the chips are the same widgets, updated in place.
    void chipsStayThroughGroupFrames()
    {
        SocialBench bench;
        PartyBar bar(bench.world, {});
        bench.world.groupState = fellowship();
        bar.resize(640, bar.sizeHint().height());
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // A QPointer would null out if the chip were deleted, so comparing it later proves the bar
        // reused the same widget.
        const QPointer<PartyMemberChip> aldric = bar.chips().at(1);
        const QPoint at = aldric->mapTo(&bar, aldric->rect().center());
        // The press lands before the new frame and the release after it, so a menu opening shows
        // the click survived the update.
        QTest::mousePress(bar.windowHandle(), Qt::LeftButton, {}, at);
        GroupState hurt = fellowship();
        hurt.members[1] = with(SocialBench::member("2", "Aldric"), 1, 1, std::nullopt, 7, 12);
        bench.world.groupState = hurt;
        QTest::mouseRelease(bar.windowHandle(), Qt::LeftButton, {}, at);
        QVERIFY(closeOpenMenu()); // Aldric's menu opened
        QCOMPARE(bar.chips().at(1), aldric.data());
        // Aldric's hp went from 34 to 12 in the new frame, and the same chip now reports 12.
        QCOMPARE(aldric->look().health, qint64(12));
        // A member leaving takes only that chip out.
        hurt.members.removeAt(2);
        // Brynn (index 2) is removed: four chips remain and Aldric's chip is still at index 1.
        bench.world.groupState = hurt;
        QCOMPARE(bar.chips().size(), 4);
        QCOMPARE(bar.chips().at(1), aldric.data());
    }

    // The bar asks for the width of the members it has now, not of those it had when first
    // measured; narrower than that, its strip ends after the last member shown whole, the
    // others scrolling, and never leaves out the first.
    void barMeasuresItsMembersAndShowsThemWhole_data()
    {
        // The row's value is how many pixels narrower than sizeHint the bar is made.
        QTest::addColumn<int>("shortBy");
        QTest::addRow("room for all") << 0;
        // 20 px short leaves the last chip without room.
        QTest::addRow("the last a little short") << 20;
        // 10000 px is clamped by std::max to minimumSizeHint, which leaves room for the first chip
        // alone.
        QTest::addRow("room for the first alone") << 10000;
    }
    void barMeasuresItsMembersAndShowsThemWhole()
    {
        QFETCH(int, shortBy);
        SocialBench bench;
        PartyBar bar(bench.world, {});
        bench.world.groupState = SocialBench::group({SocialBench::member("1", "Mira")}, "Mira", "Mira");
        // The width with the user alone, to show the hint grows once the five-member fellowship
        // arrives.
        const int alone = bar.sizeHint().width();
        bench.world.groupState = fellowship();
        QVERIFY2(bar.sizeHint().width() > alone, qPrintable(QStringLiteral("%1 then %2").arg(alone).arg(bar.sizeHint().width())));
        QVERIFY(bar.minimumSizeHint().width() < bar.sizeHint().width());
        const int width = std::max(bar.sizeHint().width() - shortBy, bar.minimumSizeHint().width());
        bar.resize(width, bar.sizeHint().height());
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Flushes pending layout requests so the chip geometry is current before it is measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        int whole = 0;
        for (PartyMemberChip* chip : bar.chips()) {
            // A chip's parent is the strip's contents widget, and that widget's parent is the
            // viewport that clips it.
            const QWidget* strip = chip->parentWidget()->parentWidget(); // the strip's viewport
            // The part of the chip inside the viewport; every chip must be either fully inside or
            // fully outside.
            const QRect shown = QRect(chip->mapTo(strip, QPoint()), chip->size()) & strip->rect();
            QVERIFY2(shown.isEmpty() || shown.size() == chip->size(), qPrintable(chip->objectName()));
            whole += shown.isEmpty() ? 0 : 1;
        }
        // All chips are whole only at full width; any shortfall leaves at least one chip out.
        QCOMPARE(whole == bar.chips().size(), shortBy == 0);
        QVERIFY(whole >= 1);
        QVERIFY(!screentest::writeScreenshot(&bar, "social", QStringLiteral("party_bar_%1_px").arg(width)).isEmpty());
    }

    void barChipsAndActions()
    {
        SocialBench bench;
        QStringList calls;
        PartyBar::Callbacks callbacks;
        // Each callback appends a tagged string, so the final list records both which callback ran
        // and the order.
        callbacks.onCommand = [&calls](const QString& line) { calls << QStringLiteral("command:") + line; };
        callbacks.onWhisper = [&calls](const QString& name) { calls << QStringLiteral("whisper:") + name; };
        callbacks.onOpenChat = [&calls] { calls << QStringLiteral("chat"); };
        callbacks.onOpenPanel = [&calls] { calls << QStringLiteral("panel"); };
        PartyBar bar(bench.world, callbacks);
        bench.world.groupState = fellowship();
        // The count of 5 includes the user and the pet.
        QCOMPARE(bar.summaryButton()->text(), QStringLiteral("5"));
        const QList<PartyMemberChip*> chips = bar.chips();
        QCOMPARE(chips.size(), 5);
        QCOMPARE(chips.at(0)->objectName(), QStringLiteral("party_member_Mira"));
        QCOMPARE(chips.at(0)->text(), QStringLiteral("You"));
        // memberMenu returns null for the user (index 0) and the pet (index 4).
        QVERIFY(!bar.memberMenu(chips.at(0)->member()));
        QVERIFY(!bar.memberMenu(chips.at(4)->member()));
        // Kestrel (index 3) is link-dead, so her health bar carries an opacity effect at 0.4.
        auto* faint = qobject_cast<QGraphicsOpacityEffect*>(chips.at(3)->healthBar()->graphicsEffect());
        QVERIFY(faint);
        QCOMPARE(faint->opacity(), 0.4);

        // The caller owns the menu memberMenu returns; unique_ptr deletes it at scope end, after
        // the screenshot below.
        std::unique_ptr<ThemedMenu> menu(bar.memberMenu(chips.at(1)->member()));
        menu->findChild<QAction*>(QStringLiteral("party_menu_assist_Aldric"))->trigger();
        // Remove sends the same "group" command that adds a member.
        menu->findChild<QAction*>(QStringLiteral("party_menu_remove_Aldric"))->trigger();
        menu->findChild<QAction*>(QStringLiteral("party_menu_whisper_Aldric"))->trigger();
        // The summary button opens the panel, and the button named party_bar_chat opens chat.
        QTest::mouseClick(bar.summaryButton(), Qt::LeftButton);
        QTest::mouseClick(bar.findChild<QAbstractButton*>(QStringLiteral("party_bar_chat")), Qt::LeftButton);
        QCOMPARE(calls, (QStringList {"command:assist Aldric", "command:group Aldric", "whisper:Aldric", "panel", "chat"}));

        // Resized to a fixed 640 and laid out before the screenshot, so the picture does not
        // depend on the earlier hint.
        bar.resize(640, bar.sizeHint().height());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(!screentest::writeScreenshot(&bar, "social", "party_bar", 640).isEmpty());
        QVERIFY_ACCESSIBLE(&bar);
        QVERIFY(!screentest::writeScreenshot(menu.get(), "social", "party_member_menu").isEmpty());
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot in order.
QTEST_MAIN(TestPartyBar)
#include "TestPartyBar.moc"
