/*
 * Tests the group panel and its chat composer, starting with the pure grouppanel rules. These
 * cover the flags each member row is drawn from, badges, names, menus, disband commands and the
 * group tell command. The widget tests present the panel as a sheet through PanelOnScreen, whose
 * send callback appends every command to bench.sent, then change bench.world.groupState under the
 * open panel to check that it follows new frames. Menus come back as caller-owned pointers held in
 * unique_ptr. Disband and leave first open a confirmation sheet on the same host, and only
 * confirming it sends anything.
 */
#include "SocialBench.h"
#include "support/ScreenTest.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedMenu.h"
#include "ui/social/GroupChatComposer.h"
#include "ui/social/GroupMemberRow.h"
#include "ui/social/GroupPanel.h"
#include "ui/social/GroupPanelRules.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QTest>

using grouppanel::MemberFacts;

namespace {

// Leaves id and name to SocialBench::member and then overwrites every optional field, so a nullopt
// here means the field is absent from the frame rather than keeping whatever member set.
GroupMember with(const QString& id, const QString& name, std::optional<qint64> here, std::optional<qint64> online,
                 std::optional<qint64> npc = std::nullopt, std::optional<qint64> pos = std::nullopt,
                 std::optional<qint64> hp = std::nullopt, std::optional<qint64> level = std::nullopt)
{
    GroupMember member = SocialBench::member(id, name);
    member.here = here;
    member.online = online;
    member.npc = npc;
    member.pos = pos;
    member.hpPct = hp;
    member.level = level;
    return member;
}

// The player (id 1) leading A (here), B (elsewhere), C (here unknown) and a pet.
GroupState disbandExample(const QString& leader = QStringLiteral("1"))
{
    // The leader parameter lets leavingAndChatting make A the leader, which turns the player's
    // group action from disband into leave.
    return SocialBench::group({with("1", "mira", 1, 1), with("2", "A", 1, 1), with("3", "B", 0, 1),
                               with("4", "C", std::nullopt, 1), with("5", "wolf", 1, 1, 1)},
                              leader, QStringLiteral("1"));
}

// A lively party for the pictures: the player leads a fighter, someone elsewhere, a
// link-dead friend and a pet.
GroupState party()
{
    // Leader and you are given by name rather than by id, so these rows are matched by name.
    // Aldric sits at position 7, the fighting case of the fact table, and kestrel has online 0.
    return SocialBench::group({with("1", "mira", 1, 1, std::nullopt, std::nullopt, 88, 14),
                               with("2", "aldric the bold", 1, 1, std::nullopt, 7, 34, 12),
                               with("3", "brynn", 0, 1, std::nullopt, std::nullopt, 100, 9),
                               with("4", "kestrel", 0, 0, std::nullopt, std::nullopt, 12, 11),
                               with("5", "wolf", 1, 1, 1, std::nullopt, 60)},
                              QStringLiteral("mira"), QStringLiteral("mira"));
}

// The group panel presented as a sheet over a screen, its commands recorded.
struct PanelOnScreen {
    explicit PanelOnScreen(std::optional<GroupState> group = std::nullopt)
    {
        // The group is stored before present so that the panel's first build already sees it.
        bench.world.groupState = std::move(group);
        screen.resize(480, 620);
        host = new SheetHost(&screen, bench.scheduler);
        // The callback captures this, so the object must stay where it was built; the tests only
        // bind it by reference.
        sheet = GroupPanel::present(*host, bench.world, [this](const QString& line) { bench.sent << line; });
        screen.show();
        panel = qobject_cast<GroupPanel*>(sheet->content());
    }

    // bench is declared before screen, so screen and every widget under it are destroyed first,
    // while the world and scheduler they use still exist.
    SocialBench bench;
    QWidget screen;
    SheetHost* host = nullptr;
    Sheet* sheet = nullptr;
    GroupPanel* panel = nullptr;
};

// Flattens a menu to its identifiers, in order, so a whole menu compares in one QCOMPARE.
QStringList identifiers(const QList<grouppanel::MenuItem>& items)
{
    QStringList ids;
    for (const grouppanel::MenuItem& item : items)
        ids << item.identifier;
    return ids;
}

} // namespace

class TestGroupPanel final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        // Fixes the process-wide motion choice once, so every test here runs with the same
        // setting.
        MotionPreference::instance().setChoice(true);
    }

    // What each member row is drawn from, by the frame's fields and K1's names.
    void memberFacts_data()
    {
        QTest::addColumn<GroupMember>("member");
        QTest::addColumn<QString>("leader");
        QTest::addColumn<QString>("you");
        QTest::addColumn<QString>("facts"); // you,leader,linkDead,elsewhere,pet,fighting,actionable
        QTest::addColumn<qint64>("health");
        QTest::addColumn<QString>("badge");
        // With here and online absent the member counts as connected, present and a player, so
        // only actionable is set and health falls back to 100.
        QTest::addRow("defaults: connected, here, a player, full health")
            << with("7", "ann", std::nullopt, std::nullopt) << "1" << "1" << "0000001" << qint64(100) << "";
        // online 0 together with here 0 sets link-dead alone, not elsewhere. The member gets no
        // menu and the badge reads "link-dead".
        QTest::addRow("link-dead over elsewhere, no menu")
            << with("7", "ann", 0, 0, std::nullopt, std::nullopt, 40) << "1" << "1" << "0010000" << qint64(40)
            << "link-dead";
        // Being here outweighs the lost link for the menu, though the badge still says link-dead.
        QTest::addRow("link-dead but here keeps its menu")
            << with("7", "ann", 1, 0) << "1" << "1" << "0010001" << qint64(100) << "link-dead";
        QTest::addRow("elsewhere") << with("7", "ann", 0, 1) << "1" << "1" << "0001000" << qint64(100)
                                   << "elsewhere";
        QTest::addRow("a pet has no menu") << with("7", "wolf", 1, 1, 1) << "1" << "1" << "0000100" << qint64(100)
                                           << "";
        // A pet loses its menu but still gets the leader flag when the leader string equals its
        // name.
        QTest::addRow("a pet leader keeps the crown")
            << with("7", "wolf", 1, 1, 1) << "wolf" << "1" << "0100100" << qint64(100) << "";
        // Only position 7 sets fighting here; the next row shows that 8 does not.
        QTest::addRow("fighting at position 7") << with("7", "ann", 1, 1, std::nullopt, 7) << "1" << "1"
                                                << "0000011" << qint64(100) << "";
        QTest::addRow("position 8 is not fighting") << with("7", "ann", 1, 1, std::nullopt, 8) << "1" << "1"
                                                    << "0000001" << qint64(100) << "";
        QTest::addRow("you by id") << with("7", "ann", 1, 1) << "7" << "7" << "1100000" << qint64(100) << "";
        // The leader "x" matches nobody while you matches the name "ann", so only the you flag is
        // set.
        QTest::addRow("you by name (K1)") << with("7", "ann", 1, 1) << "x" << "ann" << "1000000" << qint64(100)
                                          << "";
        // With no id, both the leader and the you strings match through the name.
        QTest::addRow("empty id, name equals you (K1)")
            << with("", "ann", 1, 1) << "ann" << "ann" << "1100000" << qint64(100) << "";
        // Empty strings on both sides must not count as a match, so the member is neither you nor
        // the leader.
        QTest::addRow("an empty you never matches")
            << with("", "", 1, 1) << "" << "" << "0000001" << qint64(100) << "";
    }
    void memberFacts()
    {
        QFETCH(GroupMember, member);
        QFETCH(QString, leader);
        QFETCH(QString, you);
        QFETCH(QString, facts);
        QFETCH(qint64, health);
        QFETCH(QString, badge);
        // Each row is judged inside a group of just that member, using the row's leader and you
        // strings.
        const GroupState group = SocialBench::group({member}, leader, you);
        const MemberFacts got = grouppanel::facts(member, group);
        // The flags are joined as digits in the order noted on the facts column, so one compare
        // shows every flag.
        const QString bits = QString::number(got.you) + QString::number(got.leader) + QString::number(got.linkDead)
            + QString::number(got.elsewhere) + QString::number(got.pet) + QString::number(got.fighting)
            + QString::number(got.actionable);
        QCOMPARE(bits, facts);
        QCOMPARE(got.health, health);
        QCOMPARE(grouppanel::badgeText(grouppanel::badge(got)), badge);
        // A member's menu must be empty exactly when the facts say the member is not actionable.
        QCOMPARE(grouppanel::memberMenu(member, group).isEmpty(), !got.actionable);
    }

    void namesLabelsAndSymbols()
    {
        const GroupState group = SocialBench::group({with("1", "mira the red", 1, 1)}, "1", "1");
        const GroupMember& you = group.members.first();
        const MemberFacts facts = grouppanel::facts(you, group);
        // The display name capitalises each word and marks the player with " (you)". The
        // accessible label drops that mark and adds the health, which is 100 by default.
        QCOMPARE(grouppanel::displayName(you, facts), QStringLiteral("Mira The Red (you)"));
        QCOMPARE(grouppanel::accessibleLabel(you, facts), QStringLiteral("Mira The Red, 100 percent health"));
        // The row identifier keeps the name as received, lower case and spaces included.
        QCOMPARE(grouppanel::rowIdentifier(you), QStringLiteral("group_member_row_mira the red"));
        // The player here also leads, and the leader gets the crown symbol; a pet gets the paw
        // print.
        QCOMPARE(grouppanel::symbolName(facts), QStringLiteral("crown.fill"));
        QCOMPARE(grouppanel::symbolName(grouppanel::facts(with("5", "wolf", 1, 1, 1), group)),
                 QStringLiteral("pawprint.fill"));
    }

    void menusFollowWhoLeads()
    {
        const GroupMember aria = with("2", "aria", 1, 1);
        const GroupState led = SocialBench::group({with("1", "mira", 1, 1), aria}, "mira", "mira");
        // When the player leads, another member's menu offers assist then remove, and remove sends
        // "group aria"; the group action is disband.
        QCOMPARE(identifiers(grouppanel::memberMenu(aria, led)),
                 (QStringList {"group_member_assist_aria", "group_member_remove_aria"}));
        QCOMPARE(grouppanel::memberMenu(aria, led).last().command, QStringLiteral("group aria"));
        QCOMPARE(grouppanel::actionsMenuItem(led).identifier, QStringLiteral("group_action_disband"));

        const GroupState following = SocialBench::group({with("1", "mira", 1, 1), aria}, "aria", "mira");
        // When aria leads, the player can only assist her, and the group action becomes leave.
        QCOMPARE(identifiers(grouppanel::memberMenu(aria, following)), QStringList {"group_member_assist_aria"});
        QCOMPARE(grouppanel::memberMenu(aria, following).first().command, QStringLiteral("assist aria"));
        QCOMPARE(grouppanel::actionsMenuItem(following).identifier, QStringLiteral("group_action_leave"));

        GroupState noYou = led;
        noYou.you.reset();
        // Without a known player, the group action falls back to leave.
        QCOMPARE(grouppanel::actionsMenuItem(noYou).identifier, QStringLiteral("group_action_leave"));
    }

    void disbandSendsOnlyMembersHere()
    {
        // From disbandExample only A and C are sent. B is elsewhere, the wolf is a pet and the
        // player is skipped, while C's unknown presence counts as here. No group gives no
        // commands.
        QCOMPARE(grouppanel::disbandCommands(disbandExample()), (QStringList {"group A", "group C"}));
        QCOMPARE(grouppanel::disbandCommands(std::nullopt), QStringList {});
        // K1: the player named by name, with no id, is never sent.
        GroupState byName = disbandExample();
        byName.members[0].memberId.clear();
        byName.you = QStringLiteral("mira");
        QCOMPARE(grouppanel::disbandCommands(byName), (QStringList {"group A", "group C"}));
    }

    void chatLines_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("command");
        QTest::addRow("plain") << "Need healing!" << "tell group Need healing!";
        // Line breaks become single spaces and the ends are trimmed, so "on my\nway " yields "on
        // my way". CR and LF each count as one break, which gives "a  b".
        QTest::addRow("two lines and a trailing space") << "on my\nway " << "tell group on my way";
        QTest::addRow("CR LF is two spaces") << "a\r\nb" << "tell group a  b";
        QTest::addRow("inner runs stay") << "  a   b  " << "tell group a   b";
        QTest::addRow("line separator") << QStringLiteral("a\u2028b") << "tell group a b";
        QTest::addRow("a tab cannot reach the server as a control character") << "a\tb" << "tell group a b";
        // Input made only of spaces and breaks leaves no text after trimming. The compare goes
        // through value_or, so a missing command reads as an empty string.
        QTest::addRow("spaces and breaks only") << " \n \r\n " << "";
        QTest::addRow("empty") << "" << "";
    }
    void chatLines()
    {
        QFETCH(QString, typed);
        QFETCH(QString, command);
        QCOMPARE(grouppanel::groupTellCommand(typed).value_or(QString()), command);
    }

    void emptyStateWithoutAGroup()
    {
        PanelOnScreen on;
        auto& [bench, screen, host, sheet, panel] = on;
        // With no group state at all, the panel shows the empty state, hides the actions menu and
        // keeps the help link.
        QVERIFY(!panel->showsMembers());
        QVERIFY(panel->findChild<QWidget*>(QStringLiteral("group_empty_state"))->isVisible());
        QVERIFY(!panel->findChild<QWidget*>(QStringLiteral("group_actions_menu"))->isVisible());
        QVERIFY(panel->findChild<QWidget*>(QStringLiteral("help_link_groups")));
        screentest::writeScreenshot(&screen, QStringLiteral("social"), QStringLiteral("group_empty"));
        QVERIFY_ACCESSIBLE(&screen);

        // ingroup 0 with members still listed is no group either.
        bench.world.groupState = SocialBench::group({with("1", "mira", 1, 1)}, "mira", "mira", 0);
        QVERIFY(panel->findChild<QWidget*>(QStringLiteral("group_empty_state"))->isVisible());
        QVERIFY(!panel->findChild<QWidget*>(QStringLiteral("group_member_row_mira")));

        sheet->findChild<QAbstractButton*>(QStringLiteral("group_panel_close"))->click(); // the sheet's Close
        QVERIFY(sheet->isClosed());
        // Closing the panel sheet sends nothing.
        QVERIFY(bench.sent.isEmpty());
    }

    void rowsMenusAndConfirmations()
    {
        PanelOnScreen on(party());
        auto& [bench, screen, host, sheet, panel] = on;
        QVERIFY(panel->showsMembers());
        // The large detent gives the card room for all five rows; QTRY polls until the rows are
        // shown.
        sheet->setDetent(SheetDetent::Large);
        QTRY_VERIFY(panel->findChild<QWidget*>(QStringLiteral("group_member_row_mira"))->isVisible());
        // Five members fit the large card: no scroll bar once it has settled.
        QTRY_VERIFY(!panel->findChild<QWidget*>(QStringLiteral("group_scroll_bar"))->isVisible());
        auto* you = panel->findChild<GroupMemberRow*>(QStringLiteral("group_member_row_mira"));
        // The player's row label has no "(you)" mark and carries the 88 percent health from the
        // party.
        QCOMPARE(you->accessibleName(), QStringLiteral("Mira, 88 percent health"));
        auto* kestrel = panel->findChild<GroupMemberRow*>(QStringLiteral("group_member_row_kestrel"));
        // The link-dead kestrel row is drawn through an opacity effect at half strength.
        auto* faint = qobject_cast<QGraphicsOpacityEffect*>(kestrel->graphicsEffect());
        QVERIFY(faint);
        QCOMPARE(faint->opacity(), 0.5);
        QVERIFY(panel->findChild<QWidget*>(QStringLiteral("group_member_row_aldric the bold"))
                    ->findChild<QWidget*>(QStringLiteral("group_member_fighting")));
        screentest::writeScreenshot(&screen, QStringLiteral("social"), QStringLiteral("group_party"));
        QVERIFY_ACCESSIBLE(&screen);

        // memberMenu returns null for the player, for the pet and for brynn, who is elsewhere.
        QVERIFY(!panel->memberMenu(you->member()));
        QVERIFY(!panel->memberMenu(party().members.at(4))); // the pet
        QVERIFY(!panel->memberMenu(party().members.at(2))); // elsewhere
        // A returned menu belongs to the caller. Commands go out in the order the actions are
        // triggered, not in menu order.
        std::unique_ptr<ThemedMenu> menu(panel->memberMenu(party().members.at(1)));
        SocialBench::menuAction(menu.get(), QStringLiteral("group_member_remove_aldric the bold"))->trigger();
        SocialBench::menuAction(menu.get(), QStringLiteral("group_member_assist_aldric the bold"))->trigger();
        QCOMPARE(bench.sent, (QStringList {"group aldric the bold", "assist aldric the bold"}));

        // Disbanding asks first; cancelling sends nothing.
        bench.sent.clear();
        std::unique_ptr<ThemedMenu> actions(panel->actionsMenu());
        // While the player leads, the actions menu holds only disband.
        QCOMPARE(actions->actions().size(), 1);
        SocialBench::menuAction(actions.get(), QStringLiteral("group_action_disband"))->trigger();
        screentest::writeScreenshot(&screen, QStringLiteral("social"), QStringLiteral("group_disband_confirm"));
        // Cancelling closes the confirmation with nothing sent, so the action can be triggered
        // again below.
        host->topSheet()->findChild<QAbstractButton*>(QStringLiteral("group_disband_confirm_cancel"))->click();
        QVERIFY(bench.sent.isEmpty());
        SocialBench::menuAction(actions.get(), QStringLiteral("group_action_disband"))->trigger();
        // The group of the moment of confirming counts.
        bench.world.groupState = disbandExample(QStringLiteral("1"));
        // Confirming sends the disband list built from the new state, and the panel's own sheet
        // stays open.
        host->topSheet()->findChild<QAbstractButton*>(QStringLiteral("group_disband_confirm_confirm"))->click();
        QCOMPARE(bench.sent, (QStringList {"group A", "group C"}));
        QVERIFY(!sheet->isClosed());
    }

    void leavingAndChatting()
    {
        // With A leading, the player follows: disband is absent, and leaving sends "follow self"
        // once confirmed.
        PanelOnScreen on(disbandExample(QStringLiteral("2")));
        auto& [bench, screen, host, sheet, panel] = on;
        std::unique_ptr<ThemedMenu> actions(panel->actionsMenu());
        QVERIFY(!SocialBench::menuAction(actions.get(), QStringLiteral("group_action_disband")));
        SocialBench::menuAction(actions.get(), QStringLiteral("group_action_leave"))->trigger();
        // The confirmation is a sheet on the host over the screen, so its button is looked up from
        // the screen.
        screen.findChild<QAbstractButton*>(QStringLiteral("group_leave_confirm_confirm"))->click();
        QCOMPARE(bench.sent, QStringList {"follow self"});

        bench.sent.clear();
        auto* field = panel->findChild<QLineEdit*>(QStringLiteral("group_panel_chat_input"));
        auto* send = panel->findChild<QAbstractButton*>(QStringLiteral("group_panel_chat_send"));
        // Whitespace-only text disables send, and Return leaves the field untouched.
        field->setText(QStringLiteral("   "));
        QVERIFY(!send->isEnabled());
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("   "));
        field->setText(QStringLiteral("pull the ogre"));
        QVERIFY(send->isEnabled());
        // Return sends the tell and clears the field while the panel stays open.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(bench.sent, QStringList {"tell group pull the ogre"});
        QVERIFY(field->text().isEmpty());
        QVERIFY(!sheet->isClosed());

        // ingroup 1 without members: the chat bar and the actions menu stay.
        bench.world.groupState = SocialBench::group({}, "2", "1");
        QVERIFY(panel->findChild<QWidget*>(QStringLiteral("group_actions_menu"))->isVisible());
        QVERIFY(field->isVisible());
    }

    // Made by a presenter's factory, the panel asks on the host its sheet sits in.
    void factoryMadePanelFindsItsHost()
    {
        SocialBench bench;
        bench.world.groupState = disbandExample(QStringLiteral("2"));
        QWidget screen;
        screen.resize(480, 620);
        auto* host = new SheetHost(&screen, bench.scheduler);
        // The panel is made outside GroupPanel::present and handed to host->present, so it must
        // find its host through the sheet it sits in.
        auto* panel = new GroupPanel(bench.world, [&bench](const QString& line) { bench.sent << line; });
        host->present(panel);
        screen.show();
        std::unique_ptr<ThemedMenu> actions(panel->actionsMenu());
        SocialBench::menuAction(actions.get(), QStringLiteral("group_action_leave"))->trigger();
        // The leave confirmation is stacked on the panel's sheet, making two sheets in all.
        QCOMPARE(host->count(), 2);
        host->topSheet()->findChild<QAbstractButton*>(QStringLiteral("group_leave_confirm_confirm"))->click();
        QCOMPARE(bench.sent, QStringList {"follow self"});
    }

    void composerPhrasesAndMessage()
    {
        SocialBench bench;
        QWidget screen;
        screen.resize(480, 560);
        auto* host = new SheetHost(&screen, bench.scheduler);
        QStringList handed;
        const auto onSend = [&handed](const QString& line) { handed << line; };
        // The composer offers four quick phrases; the third has the identifier "heals".
        QCOMPARE(GroupChatComposer::quickPhrases().size(), 4);
        QCOMPARE(GroupChatComposer::quickPhrases().at(2), (ChatPrompt {"heals", "Need healing!"}));

        Sheet* sheet = GroupChatComposer::present(*host, onSend);
        screen.show();
        screentest::writeScreenshot(&screen, QStringLiteral("social"), QStringLiteral("group_chat_composer"));
        QVERIFY_ACCESSIBLE(&screen);
        // A phrase chip sends its text at once and closes the composer.
        sheet->content()->findChild<QAbstractButton*>(QStringLiteral("group_chat_chip_heals"))->click();
        QCOMPARE(handed, QStringList {"tell group Need healing!"});
        QVERIFY(sheet->isClosed());

        // Each presentation builds a new composer, so the field starts empty.
        sheet = GroupChatComposer::present(*host, onSend);
        auto* field = sheet->content()->findChild<QLineEdit*>(QStringLiteral("group_chat_input"));
        auto* send = sheet->content()->findChild<QAbstractButton*>(QStringLiteral("group_chat_send"));
        QVERIFY(field->text().isEmpty());
        // Breaks and spaces alone disable send, and Return leaves the composer open.
        field->setText(QStringLiteral("  \n "));
        QVERIFY(!send->isEnabled());
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!sheet->isClosed());
        field->setText(QStringLiteral("wait\nfor me "));
        // The send button trims the text and turns the line break into a space, then closes the
        // composer.
        send->click();
        QCOMPARE(handed.last(), QStringLiteral("tell group wait for me"));
        QVERIFY(sheet->isClosed());

        sheet = GroupChatComposer::present(*host, onSend);
        // Closing with the close button hands nothing over, so only the two earlier commands
        // remain.
        sheet->close(SheetCloseReason::CloseButton);
        QCOMPARE(handed.size(), 2);
    }
};

QTEST_MAIN(TestGroupPanel)
#include "TestGroupPanel.moc"
