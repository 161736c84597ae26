/*
 * Tests PlayerActions, the model behind the actions menu for another player. It checks the
 * sections shown for each friend state and group role, group membership by id, the target token
 * that numbers namesakes, and the exact line each choice sends through SocialBench's recording
 * callbacks. It also checks how befriending rereads the world when chosen, and how friend state is
 * resolved from friend records and the blocked list. The last two cases render the same model two
 * ways, through playeractionmenu::create as a ThemedMenu and through playerActionSceneItems, and
 * check that both carry the same entries and actions.
 */
#include "SocialBench.h"
#include "support/ScreenTest.h"
#include "ui/kit/ThemedMenu.h"
#include "ui/social/PlayerActionMenu.h"
#include "ui/social/PlayerActionSceneItems.h"

#include <QTest>

#include <algorithm>

using Sections = QList<QList<PCMenuItem>>;
using Item = PCMenuItem;

// Lets FriendAddState be a QTest data column and pass through QFETCH.
Q_DECLARE_METATYPE(FriendAddState)

class TestPlayerActions final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    void sectionsFollowFriendshipAndGroup_data()
    {
        QTest::addColumn<FriendAddState>("addState");
        QTest::addColumn<bool>("isMember");
        QTest::addColumn<bool>("isLeader");
        QTest::addColumn<QList<Item>>("talk");
        QTest::addColumn<QList<Item>>("group");
        // A stranger is offered addFriend; a non-member is offered addToGroup rather than assist.
        QTest::addRow("stranger") << FriendAddState::addFriend << false << false
                                  << QList<Item> {Item::whisper, Item::addFriend, Item::greet}
                                  << QList<Item> {Item::follow, Item::addToGroup};
        // Hidden friend state drops the friend entry entirely. Leading alone does not make the
        // player a member, so addToGroup stays.
        QTest::addRow("friend, leader of another group") << FriendAddState::hidden << false << true
                                                         << QList<Item> {Item::whisper, Item::greet}
                                                         << QList<Item> {Item::follow, Item::addToGroup};
        // A pending request shows its own entry, and a member gets assist instead of addToGroup.
        QTest::addRow("pending member") << FriendAddState::requestPending << true << false
                                        << QList<Item> {Item::whisper, Item::requestPending, Item::greet}
                                        << QList<Item> {Item::follow, Item::assist};
        // removeFromGroup appears only when the player is a member and the user leads.
        QTest::addRow("incoming, led member")
            << FriendAddState::acceptRequest << true << true
            << QList<Item> {Item::whisper, Item::acceptFriendRequest, Item::greet}
            << QList<Item> {Item::follow, Item::assist, Item::removeFromGroup};
    }
    void sectionsFollowFriendshipAndGroup()
    {
        QFETCH(FriendAddState, addState);
        QFETCH(bool, isMember);
        QFETCH(bool, isLeader);
        QFETCH(QList<Item>, talk);
        QFETCH(QList<Item>, group);
        // Only the talk and group sections vary; info, give and report/block are fixed, giving
        // five sections in all.
        const Sections expected {talk,
                                 {Item::playerInfo, Item::examine},
                                 group,
                                 {Item::give},
                                 {Item::report, Item::block}};
        QCOMPARE(PlayerActions::sections(addState, isMember, isLeader), expected);
    }

    void membershipIsByIdAndLeadingNeedsAGroup_data()
    {
        QTest::addColumn<std::optional<GroupState>>("group");
        QTest::addColumn<bool>("member");
        QTest::addColumn<bool>("leader");
        const GroupMember ann = SocialBench::member("7", "Ann");
        const GroupMember namesake = SocialBench::member("99", "Bob");
        const GroupMember noId = SocialBench::member("", "Bob");
        // The player under test is Bob with id "3"; without a group frame he is neither member nor
        // led.
        QTest::addRow("no frame") << std::optional<GroupState>() << false << false;
        // A group argument of 0 means no group, so a member with id "3" and equal leader/you names
        // still counts for neither.
        QTest::addRow("not in a group, leader equals you")
            << std::optional(SocialBench::group({SocialBench::member("3", "Bob")}, "me", "me", 0)) << false << false;
        QTest::addRow("member by id, led") << std::optional(SocialBench::group({ann, SocialBench::member("3", "Bob")}, "me", "me"))
                                           << true << true;
        // Membership goes by id, so the member named "x" with id "3" counts; leader "Ann" is not
        // you "me", so the user does not lead.
        QTest::addRow("member, not led") << std::optional(SocialBench::group({SocialBench::member("3", "x")}, "Ann", "me"))
                                         << true << false;
        // A namesake with another id is not a member, yet the user still leads, because leading
        // needs only a group and equal names.
        QTest::addRow("same name, other id") << std::optional(SocialBench::group({namesake}, "me", "me")) << false << true;
        // An empty id never matches, and empty leader/you names never lead.
        QTest::addRow("same name, empty id") << std::optional(SocialBench::group({noId}, "", "")) << false << false;
    }
    void membershipIsByIdAndLeadingNeedsAGroup()
    {
        QFETCH(std::optional<GroupState>, group);
        QFETCH(bool, member);
        QFETCH(bool, leader);
        // The arguments are the target player, the room's players, the group frame, the friend
        // state and the callbacks.
        const PlayerActions actions(SocialBench::pc("3", "Bob"), {}, group, FriendAddState::hidden, {});
        QCOMPARE(actions.isGroupMember(), member);
        QCOMPARE(actions.isLeader(), leader);
    }

    void tokensNumberNamesakes_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("token");
        // The room order is Bob(7), Ann(3), bob(9). The first of the case-insensitive namesakes
        // gets its plain name.
        QTest::addRow("first of two") << "7" << "Bob" << "Bob";
        // bob(9) is the second "bob" in the room ignoring case, so its token is "2.bob", keeping
        // its own case.
        QTest::addRow("second of two, other case") << "9" << "bob" << "2.bob";
        QTest::addRow("unique") << "3" << "Ann" << "Ann";
        // A player not in the room gets the bare name with no number.
        QTest::addRow("absent from the room") << "42" << "bob" << "bob";
    }
    void tokensNumberNamesakes()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, token);
        const QList<ScenePC> room {SocialBench::pc("7", "Bob"), SocialBench::pc("3", "Ann"), SocialBench::pc("9", "bob")};
        QCOMPARE(targetToken(SocialBench::pc(id, name), room), token);
    }

    void choicesSendExactLines_data()
    {
        QTest::addColumn<Item>("item");
        QTest::addColumn<QStringList>("calls");
        // The target is ann(5), second after Ann(1), so its token is "2.ann". Whisper passes the
        // token to the whisper callback.
        QTest::addRow("whisper") << Item::whisper << QStringList {"whisper:2.ann"};
        QTest::addRow("greet") << Item::greet << QStringList {"command:wave 2.ann"};
        // finger and examine take the plain name rather than the token.
        QTest::addRow("player info") << Item::playerInfo << QStringList {"command:finger ann"};
        QTest::addRow("examine") << Item::examine << QStringList {"examine:ann"};
        QTest::addRow("follow") << Item::follow << QStringList {"command:follow 2.ann"};
        QTest::addRow("assist") << Item::assist << QStringList {"command:assist 2.ann"};
        QTest::addRow("add to group") << Item::addToGroup << QStringList {"command:group 2.ann"};
        // Add and remove both send the same "group" line.
        QTest::addRow("remove from group") << Item::removeFromGroup << QStringList {"command:group 2.ann"};
        // The friend, give, report and block callbacks receive the id "5", not a name.
        QTest::addRow("add friend") << Item::addFriend << QStringList {"friend:5"};
        QTest::addRow("accept") << Item::acceptFriendRequest << QStringList {"friend:5"};
        // A pending request sends nothing at all.
        QTest::addRow("pending does nothing") << Item::requestPending << QStringList {};
        QTest::addRow("give") << Item::give << QStringList {"give:5"};
        QTest::addRow("report") << Item::report << QStringList {"report:5"};
        QTest::addRow("block") << Item::block << QStringList {"block:5"};
    }
    void choicesSendExactLines()
    {
        QFETCH(Item, item);
        QFETCH(QStringList, calls);
        SocialBench bench;
        const ScenePC second = SocialBench::pc("5", "ann");
        const PlayerActions actions(second, {SocialBench::pc("1", "Ann"), second}, std::nullopt,
                                    FriendAddState::addFriend, bench.callbacks());
        actions.choose(item);
        QCOMPARE(bench.calls, calls);
        // Every identifier ends with the name as received, not with the token.
        QVERIFY(actions.identifier(item).endsWith(QStringLiteral("_ann")));
    }

    void playerInfoLowersTheNameGreetKeepsIt()
    {
        SocialBench bench;
        const ScenePC bob = SocialBench::pc("1", "Bob");
        const PlayerActions actions(bob, {bob}, std::nullopt, FriendAddState::hidden, bench.callbacks());
        // Bob is alone in the room, so greet's token is plain "Bob": finger lowercases the name
        // and wave keeps its case.
        actions.choose(Item::playerInfo);
        actions.choose(Item::greet);
        QCOMPARE(bench.calls, (QStringList {"command:finger bob", "command:wave Bob"}));
    }

    void befriendingRereadsTheModel_data()
    {
        QTest::addColumn<QList<Friend>>("friends");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("momentQueued");
        // With no record, choosing sends the friend request followed by "friend list", and queues
        // a requestSent moment named "bob".
        QTest::addRow("new request") << QList<Friend> {} << QStringList {"command:friend bob", "command:friend list"} << true;
        // An incoming request is accepted with the same two lines, but no moment is queued.
        QTest::addRow("accepting") << QList<Friend> {SocialBench::friendship("bob", "incoming")}
                                   << QStringList {"command:friend bob", "command:friend list"} << false;
        // An accepted record matched case-insensitively ("BOB"), or an outgoing one, sends
        // nothing.
        QTest::addRow("became a friend meanwhile") << QList<Friend> {SocialBench::friendship("BOB", "accepted")}
                                                   << QStringList {} << false;
        QTest::addRow("already asked") << QList<Friend> {SocialBench::friendship("Bob", "outgoing")} << QStringList {}
                                       << false;
    }
    void befriendingRereadsTheModel()
    {
        QFETCH(QList<Friend>, friends);
        QFETCH(QStringList, sent);
        QFETCH(bool, momentQueued);
        SocialBench bench;
        const ScenePC bob = SocialBench::pc("1", "Bob");
        bench.world.otherPlayers = {bob};
        // Drawn while the model still offered a request; the frame arrives before the choice.
        const PlayerActions actions = PlayerActions::fromWorld(bob, bench.world, bench.callbacks());
        QCOMPARE(actions.addState(), FriendAddState::addFriend);
        bench.world.friends = friends;
        actions.choose(Item::addFriend);
        QCOMPARE(bench.calls, sent);
        QCOMPARE(bench.world.pendingSocialMoment->has_value(), momentQueued);
        if (momentQueued) {
            QCOMPARE(bench.world.pendingSocialMoment.get()->kind, SocialMomentEvent::Kind::requestSent);
            QCOMPARE(bench.world.pendingSocialMoment.get()->name, QStringLiteral("bob"));
        }
    }

    void befriendingWithTheModelGoneSendsNothing()
    {
        QStringList sent;
        // With the model passed as nullptr, befriend sends no line.
        PlayerActions::befriend(SocialBench::pc("1", "Bob"), nullptr, [&sent](const QString& line) { sent << line; });
        QVERIFY(sent.isEmpty());
    }

    void friendStateResolves_data()
    {
        QTest::addColumn<QList<Friend>>("friends");
        QTest::addColumn<std::optional<QStringList>>("blocked");
        QTest::addColumn<FriendAddState>("state");
        const std::optional<QStringList> none;
        QTest::addRow("unknown") << QList<Friend> {} << none << FriendAddState::addFriend;
        // A blocked name matches in any case and hides the entry even though a request is
        // incoming.
        QTest::addRow("blocked, any case") << QList<Friend> {SocialBench::friendship("bob", "incoming")}
                                           << std::optional(QStringList {"BOB"}) << FriendAddState::hidden;
        QTest::addRow("accepted") << QList<Friend> {SocialBench::friendship("Bob", "accepted")} << none
                                  << FriendAddState::hidden;
        // Only the first record for the name counts: its unknown status "odd" yields addFriend,
        // and the later accepted record is ignored.
        QTest::addRow("first record decides")
            << QList<Friend> {SocialBench::friendship("bob", "odd"), SocialBench::friendship("bob", "accepted")} << none
            << FriendAddState::addFriend;
    }
    void friendStateResolves()
    {
        QFETCH(QList<Friend>, friends);
        QFETCH(std::optional<QStringList>, blocked);
        QFETCH(FriendAddState, state);
        QCOMPARE(resolveFriendAddState(QStringLiteral("Bob"), friends, blocked), state);
    }

    // The menu as the scene and the chips show it: four dividers, identifiers with the
    // name as received, the pending entry disabled, and a choice that runs its action.
    void menuShowsSectionsAndRuns_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QList<Friend>>("friends");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<int>("entries");
        // Stranger: 3 talk + 2 info + 2 group (follow, addToGroup) + give + report + block = 10
        // entries.
        QTest::addRow("stranger") << "menu_stranger" << QList<Friend> {} << false << 10;
        // A friend drops addFriend, giving 9 entries.
        QTest::addRow("friend") << "menu_friend" << QList<Friend> {SocialBench::friendship("Zoë", "accepted")} << false
                                << 9;
        // A member with an outgoing request: whisper, pending, greet, 2 info, follow, assist,
        // remove, give, report, block = 11 entries.
        QTest::addRow("group member") << "menu_group_member"
                                      << QList<Friend> {SocialBench::friendship("Zoë", "outgoing")} << true << 11;
    }
    void menuShowsSectionsAndRuns()
    {
        QFETCH(QString, state);
        QFETCH(QList<Friend>, friends);
        QFETCH(bool, grouped);
        QFETCH(int, entries);
        SocialBench bench;
        const ScenePC zoe = SocialBench::pc("5", "Zoë");
        bench.world.otherPlayers = {zoe};
        bench.world.friends = friends;
        // Zoë is in the group and leader equals you ("Me"), so she is a led member and the remove
        // entry appears.
        if (grouped)
            bench.world.groupState = SocialBench::group({SocialBench::member("5", "Zoë"), SocialBench::member("1", "Me")},
                                                        "Me", "Me");
        std::unique_ptr<ThemedMenu> menu(
            playeractionmenu::create(PlayerActions::fromWorld(zoe, bench.world, bench.callbacks())));
        int separators = 0;
        int items = 0;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                ++separators;
                continue;
            }
            ++items;
            // Identifiers keep the name exactly as received, including the "ë".
            QVERIFY2(action->objectName().startsWith(QStringLiteral("pc_menu_"))
                         && action->objectName().endsWith(QStringLiteral("_Zoë")),
                     qPrintable(action->objectName()));
        }
        // Four separators divide the five sections.
        QCOMPARE(separators, 4);
        QCOMPARE(items, entries);
        // Only the rows that contain these entries check them: the pending entry is disabled and
        // the remove entry is marked destructive.
        if (auto* pending = menu->findChild<QAction*>(QStringLiteral("pc_menu_requestpending_Zoë")))
            QVERIFY(!pending->isEnabled());
        if (auto* remove = menu->findChild<QAction*>(QStringLiteral("pc_menu_ungroup_Zoë")))
            QVERIFY(ThemedMenu::isDestructive(remove));
        // Zoë is alone in the room, so follow uses her bare name.
        menu->findChild<QAction*>(QStringLiteral("pc_menu_follow_Zoë"))->trigger();
        QCOMPARE(bench.calls, QStringList {"command:follow Zoë"});
        QVERIFY(!screentest::writeScreenshot(menu.get(), "social", state).isEmpty());
        QVERIFY_ACCESSIBLE(menu.get());
    }

    // The scene's figure menu carries the same sections, lines and actions.
    void sceneItemsMirrorTheMenu()
    {
        SocialBench bench;
        const ScenePC second = SocialBench::pc("5", "ann");
        // With hidden friend state there is no friend entry, so the talk section is whisper and
        // greet only.
        const PlayerActions actions(second, {SocialBench::pc("1", "Ann"), second}, std::nullopt,
                                    FriendAddState::hidden, bench.callbacks());
        const QList<SceneMenuItem> items = playerActionSceneItems(actions);
        QStringList shape;
        for (const SceneMenuItem& item : items)
            shape << (item.isSeparator ? QStringLiteral("|") : item.command.isEmpty() ? item.label : item.command);
        QCOMPARE(shape, (QStringList {"Whisper", "wave 2.ann", "|", "finger ann", "Examine", "|", "follow 2.ann",
                                      "group 2.ann", "|", "Give item", "|", "Report to staff…", "Block…"}));
        // The last item, Block…, is destructive.
        QVERIFY(items.constLast().destructive);
        for (const SceneMenuItem& item : items) {
            if (item.isSeparator)
                continue;
            QVERIFY2(item.identifier.startsWith(QStringLiteral("pc_menu_")) && item.identifier.endsWith(QStringLiteral("_ann")),
                     qPrintable(item.identifier));
            // In the hidden state every entry is enabled.
            QVERIFY(item.enabled);
        }
        QCOMPARE(items.at(0).identifier, QStringLiteral("pc_menu_whisper_ann"));
        items.at(0).action();
        // Index 6 is follow, after Whisper, wave, a separator, finger, Examine and another
        // separator.
        items.at(6).action();
        QCOMPARE(bench.calls, (QStringList {"whisper:2.ann", "command:follow 2.ann"}));

        // A request already sent shows disabled, as in the chips' menu.
        const PlayerActions pending(second, {second}, std::nullopt, FriendAddState::requestPending, bench.callbacks());
        // Rebuilt with a pending request, the scene items must show that entry labelled and
        // disabled.
        const QList<SceneMenuItem> pendingItems = playerActionSceneItems(pending);
        const auto request = std::find_if(pendingItems.cbegin(), pendingItems.cend(), [](const SceneMenuItem& item) {
            return item.identifier == QStringLiteral("pc_menu_requestpending_ann");
        });
        QVERIFY(request != pendingItems.cend());
        QCOMPARE(request->label, QStringLiteral("Request Pending"));
        QVERIFY(!request->enabled);
    }
};

// QTEST_MAIN supplies main, the application object and the run of every private slot.
QTEST_MAIN(TestPlayerActions)
#include "TestPlayerActions.moc"
