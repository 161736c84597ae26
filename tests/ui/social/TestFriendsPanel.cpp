/*
 * Drives FriendsPanel as a live widget on a 420×640 screen, checking the command lines it sends,
 * the tips it shows, its accessible names, its sheets and menus, and the social moments it queues
 * on the world. Each test fills a fresh WorldState with friends, threads, recently met players,
 * blocks or a guild, shows the screen, then clicks buttons, chips or menu items. init builds the
 * world, the screen, the panel and the sheet host in that order, and the panel's send callback and
 * tip shower append to m_sent and m_tips. cleanup tears the screen down before the world and
 * flushes deferred deletes so no widget outlives the state it reads.
 */
#include "FriendFixture.h"
#include "SocialScreen.h"
#include "ui/social/FriendsPanel.h"

#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "support/TempSettings.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/NameSuggestRow.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedMenu.h"
#include "ui/social/ReportPlayerSheet.h"
#include "ui/social/SocialTip.h"
#include "ui/social/WhisperComposerView.h"
#include "world/WorldState.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using friendfixture::entry;

namespace {

constexpr double kNow = 1767268800; // the fake clock's start, 2026-01-01 12:00 UTC

// The id is the lowercased name, so "Mira" gets id "mira" while keeping its display name; the
// suggestion test relies on this to check case-insensitive filtering against the roster and block
// list.
ScenePC scenePlayer(const QString& name)
{
    ScenePC player;
    player.playerId = name.toLower();
    player.name = name;
    return player;
}

// The third field, which the row labels read as the time seen, is kNow - secondsAgo; the second
// sits a further 60 seconds back. For example, met("vex", 60) gives kNow - 120 and kNow - 60.
RecentlyMetEntry met(const QString& name, double secondsAgo)
{
    return RecentlyMetEntry {name, kNow - secondsAgo - 60, kNow - secondsAgo, QStringLiteral("The Old Mill")};
}

// Collects the row's current candidate names in order; the list is empty whenever the row offers
// no chips.
QStringList chipNames(const NameSuggestRow* row)
{
    QStringList names;
    for (const NameSuggest::Candidate& candidate : row->candidates())
        names << candidate.name;
    return names;
}

// The add field gets the focus the way a click gives it, without needing an active window.
void focusField(QLineEdit* field, QEvent::Type type)
{
    // Sending the event directly sets the panel's focus handling off even when no window is
    // active, which QTest focus calls would need.
    QFocusEvent event(type, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(field, &event);
}

} // namespace

// One fixture instance serves every slot; init and cleanup rebuild all per-test state, so no test
// sees another's world, panel or captured lines.
class TestFriendsPanel final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Stable fonts keep text widths, and with them the screenshots and fit checks, the same
        // from run to run.
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    void init()
    {
        // The world borrows the fake scheduler and the temporary settings, both members declared
        // earlier, so they outlive it.
        m_world = std::make_unique<WorldState>(m_scheduler, m_settings.settings());
        m_screen = std::make_unique<QWidget>();
        m_screen->resize(420, 640);
        QPalette colours = m_screen->palette();
        colours.setColor(QPalette::Window, Theme::background());
        m_screen->setPalette(colours);
        m_screen->setAutoFillBackground(true);
        m_sent.clear();
        m_tips.clear();
        // The shared panel gets no sheet host; tests that need confirmation or report sheets build
        // their own panel with m_host instead. Parenting to the screen means resetting the screen
        // deletes the panel.
        m_panel = new FriendsPanel(*m_world, [this](const QString& line) { m_sent << line; }, nullptr, m_clock,
                                   m_screen.get());
        m_panel->setTipShower([this](const QString& text) { m_tips << text; });
        m_panel->resize(m_screen->size());
        // The host is a child of the screen too, so it is destroyed with it and needs no reset of
        // its own.
        m_host = new SheetHost(m_screen.get(), m_scheduler);
    }

    void cleanup()
    {
        // The screen goes first so the panel and host are gone before the world they point at; the
        // DeferredDelete flush then removes any deleteLater'd widgets before the next init.
        m_screen.reset();
        m_world.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Showing an empty panel asks the server for the list once, but the tip shows on every show:
    // after hide and show the "friend list" count stays 1 while the tip count reaches 2.
    void emptyPanelAsksOnceAndShowsTheTip()
    {
        m_screen->show();
        QCOMPARE(m_sent, QStringList {QStringLiteral("friend list")});
        QCOMPARE(m_tips, QStringList {SocialTip::friendsText()});
        QCOMPARE(m_panel->body(), friendspanel::Body::emptyPage);
        m_screen->hide();
        m_screen->show();
        QCOMPARE(m_sent.count(QStringLiteral("friend list")), 1);
        QCOMPARE(m_tips.size(), 2);
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("friends_empty"));
        QVERIFY_ACCESSIBLE(m_screen.get());
    }

    void rosterRowsSendTheirCommands()
    {
        // entry takes name, state, online, then optional race and level: tam has an incoming
        // request, zed and Mira are online friends, olaf is offline and bo is an outgoing request.
        m_world->friends = QList<Friend> {entry("tam", "incoming", true, 3, 7), entry("zed", "accepted", true, 1, 12),
                                          entry("Mira", "accepted", true, 5, 30), entry("olaf", "accepted", false, 2),
                                          entry("bo", "outgoing")};
        // Threads and unread counts are keyed by the lowercased name, and the unread count of 2
        // surfaces in the thread row's accessible name.
        m_world->tellThreads = QMap<QString, QList<TellMessage>> {
            {QStringLiteral("mira"), {TellMessage {1, TellMessage::Direction::incoming,
                                                   QStringLiteral("Meet at the mill?"), kNow - 300, false}}}};
        m_world->tellUnread = QMap<QString, qint64> {{QStringLiteral("mira"), 2}};
        m_screen->show();
        QCOMPARE(m_panel->body(), friendspanel::Body::list);
        auto* thread = m_panel->findChild<QAbstractButton*>(QStringLiteral("tell_thread_list_row_mira"));
        QVERIFY(thread);
        QCOMPARE(thread->accessibleName(), QStringLiteral("Message thread with mira, 2 unread"));
        // The roster rows appear only after a delay, so this waits until olaf's row is visible
        // before the screenshot.
        QTRY_VERIFY(m_panel->findChild<QWidget*>(QStringLiteral("friends_row_olaf"))->isVisible());
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("friends_roster"));
        QVERIFY_ACCESSIBLE(m_screen.get());
        // Accept stands out in gold; Decline stays quiet in the tertiary text colour.
        QCOMPARE(m_panel->findChild<QAbstractButton*>(QStringLiteral("friend_accept_tam"))->palette().color(QPalette::ButtonText).rgba(),
                 Theme::gold().rgba());
        QCOMPARE(m_panel->findChild<QAbstractButton*>(QStringLiteral("friend_decline_tam"))->palette().color(QPalette::ButtonText).rgba(),
                 Theme::textTertiary().rgba());
        // Heard alone, each names whose request it answers.
        QCOMPARE(m_panel->findChild<QAbstractButton*>(QStringLiteral("friend_accept_tam"))->accessibleName(),
                 QStringLiteral("Accept friend request from Tam"));
        QCOMPARE(m_panel->findChild<QAbstractButton*>(QStringLiteral("friend_decline_tam"))->accessibleName(),
                 QStringLiteral("Decline friend request from Tam"));

        // Clicking a friend row sends finger; accept, cancel and decline each send their command
        // followed by a "friend list" refresh, and cancelling an outgoing request is sent as
        // "friend remove".
        m_sent.clear();
        m_panel->findChild<QAbstractButton*>(QStringLiteral("friends_row_zed"))->click();
        m_panel->findChild<QAbstractButton*>(QStringLiteral("friend_accept_tam"))->click();
        m_panel->findChild<QAbstractButton*>(QStringLiteral("friend_cancel_bo"))->click();
        m_panel->findChild<QAbstractButton*>(QStringLiteral("friend_decline_tam"))->click();
        QCOMPARE(m_sent, (QStringList {"finger zed", "friend accept tam", "friend list", "friend remove bo",
                                       "friend list", "friend decline tam", "friend list"}));
    }

    void menuBlocksAndReportsWithTheNameAsHeld()
    {
        // A second panel with the sheet host, so block, remove, message and report can open their
        // sheets on the screen.
        auto* panel = new FriendsPanel(*m_world, [this](const QString& line) { m_sent << line; }, m_host, m_clock,
                                       m_screen.get());
        panel->resize(m_screen->size());
        m_screen->show();
        m_sent.clear();
        const Friend mira = entry("mira", "accepted", true);
        m_world->friends = QList<Friend> {mira};
        const auto items = panel->menuFor(mira);
        // itemOf dereferences the find_if result, so each kind asked for must be in mira's menu.
        const auto itemOf = [&items](friendspanel::MenuItem::Kind kind) {
            return *std::find_if(items.cbegin(), items.cend(), [kind](const auto& item) { return item.kind == kind; });
        };
        panel->runMenuItem(mira, itemOf(friendspanel::MenuItem::Kind::block));
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("friends_block"));
        // Blocking sends nothing until the confirm button in the sheet is clicked.
        m_screen->findChild<QAbstractButton*>(QStringLiteral("block_confirm_confirm"))->click();
        QCOMPARE(m_sent, QStringList {QStringLiteral("block mira")});

        panel->runMenuItem(mira, itemOf(friendspanel::MenuItem::Kind::friendAction));
        QVERIFY(m_sent.size() == 1); // removing waits for the confirmation
        m_screen->findChild<QAbstractButton*>(QStringLiteral("friend_confirm_confirm"))->click();
        QCOMPARE(m_sent.mid(1), (QStringList {"friend remove mira", "friend list"}));

        panel->runMenuItem(mira, itemOf(friendspanel::MenuItem::Kind::message));
        QVERIFY(m_screen->findChild<WhisperComposerView*>());
        // Dismissing the composer keeps it from sitting on top when the report sheet opens.
        m_host->topSheet()->dismiss();

        panel->runMenuItem(mira, itemOf(friendspanel::MenuItem::Kind::report));
        auto* report = m_screen->findChild<ReportPlayerSheet*>();
        QVERIFY(report);
        report->findChild<QPlainTextEdit*>(QStringLiteral("report_reason_input"))->setPlainText(QStringLiteral("spam\nbot"));
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("friends_report"));
        report->send();
        // The newline in the reason becomes a space in the sent flag command.
        QCOMPARE(m_sent.last(), QStringLiteral("flag mira spam bot"));
    }

    void recentlyMetBefriendsWithThePlainCommand()
    {
        m_world->friends = QList<Friend> {entry("tam", "outgoing")};
        m_world->friends = QList<Friend> {};
        // ulla was seen 120 seconds ago and vex 7200, and neither is on the now empty roster.
        m_world->recentlyMet = QList<RecentlyMetEntry> {
            RecentlyMetEntry {QStringLiteral("ulla"), kNow - 600, kNow - 120, QStringLiteral("The Old Mill")},
            RecentlyMetEntry {QStringLiteral("vex"), kNow - 900, kNow - 7200, QStringLiteral("Market")}};
        m_screen->show();
        // No roster and no threads, but recently met players, gives the empty body that lists
        // them.
        QCOMPARE(m_panel->body(), friendspanel::Body::emptyWithRecentlyMet);
        QTRY_VERIFY(m_panel->findChild<QWidget*>(QStringLiteral("recently_met_ulla"))->isVisible());
        QCOMPARE(m_panel->findChild<QWidget*>(QStringLiteral("recently_met_ulla"))->accessibleName(),
                 QStringLiteral("Ulla, seen 2m ago, add friend"));
        QCOMPARE(m_panel->findChild<QWidget*>(QStringLiteral("recently_met_info_ulla"))->accessibleName(),
                 QStringLiteral("Player info for Ulla"));
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("friends_recently_met"));
        QVERIFY_ACCESSIBLE(m_screen.get());
        m_sent.clear();
        m_panel->findChild<QAbstractButton*>(QStringLiteral("recently_met_add_ulla"))->click();
        QCOMPARE(m_sent, (QStringList {"friend ulla", "friend list"}));

        m_world->friends = QList<Friend> {entry("vex", "incoming")};
        m_sent.clear();
        // Accepting an incoming request sends the same plain "friend" command as adding a new
        // name.
        m_panel->befriend(QStringLiteral("vex"), FriendAddState::acceptRequest);
        QCOMPARE(m_sent, (QStringList {"friend vex", "friend list"}));
    }

    // The name chips come from the room's players, then the players met lately; never a
    // roster entry (whatever its state), the character itself or a blocked player.
    void suggestionsLeaveOutRosterSelfAndBlocked()
    {
        // Expected chips: from the room, Mira and tam are on the roster (matched without regard to
        // case), hero is the character, Bo is blocked as "BO", leaving Ulla and Wren; from
        // recently met, ulla repeats and bo is blocked, leaving vex. The names come out
        // lowercased, giving ulla, wren, vex.
        m_world->friends = QList<Friend> {entry("mira", "accepted", true), entry("Tam", "incoming")};
        m_world->socialIdentity = SocialIdentity {QStringLiteral("127.0.0.1"), QStringLiteral("Hero")};
        m_world->blockedPlayers = QStringList {QStringLiteral("BO")};
        m_world->otherPlayers = QList<ScenePC> {scenePlayer("Mira"), scenePlayer("tam"), scenePlayer("hero"),
                                                scenePlayer("Ulla"), scenePlayer("Bo"), scenePlayer("Wren")};
        m_world->recentlyMet = QList<RecentlyMetEntry> {met("vex", 60), met("ulla", 120), met("bo", 180)};
        m_screen->show();
        auto* field = m_panel->findChild<QLineEdit*>(QStringLiteral("friends_add_input"));
        auto* chips = m_panel->findChild<NameSuggestRow*>();
        // No chips are offered until the add field has focus.
        QVERIFY(chipNames(chips).isEmpty()); // only while the field has focus
        focusField(field, QEvent::FocusIn);
        QCOMPARE(chipNames(chips), (QStringList {"ulla", "wren", "vex"}));
        // Typing narrows the chips to names that begin with the text.
        field->setText(QStringLiteral("w"));
        QCOMPARE(chipNames(chips), QStringList {QStringLiteral("wren")});
        field->clear();
        // Recently Met makes way for the chips while the field has focus.
        QVERIFY(!m_panel->findChild<QWidget*>(QStringLiteral("recently_met_vex")));
        // The chips show at once (no empty row while it fades in).
        QVERIFY(chips->findChild<QAbstractButton*>(NameSuggestRow::chipIdentifier("friends", "wren"))->isVisible());
        // The opacity animation runs to 1.0; QTRY waits for it.
        QTRY_COMPARE(chips->opacity(), 1.0);
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("friends_add_suggestions"));
        QVERIFY_ACCESSIBLE(m_screen.get());

        m_sent.clear();
        chips->findChild<QAbstractButton*>(NameSuggestRow::chipIdentifier("friends", "wren"))->click();
        // A picked chip sends the plain add command plus a refresh, queues one requestSent moment
        // naming wren, and clears the field.
        QCOMPARE(m_sent, (QStringList {"friend wren", "friend list"}));
        // Queued, and with nothing else waiting, already the toast on show.
        QCOMPARE(m_world->socialMomentSeqId(), 1);
        QVERIFY(m_world->pendingSocialMoment->has_value());
        QCOMPARE(m_world->pendingSocialMoment->value().kind, SocialMomentEvent::Kind::requestSent);
        QCOMPARE(m_world->pendingSocialMoment->value().name, QStringLiteral("wren"));
        QVERIFY(field->text().isEmpty());
    }

    // Only adding someone new brings up the "Request sent to" toast: from a Recently Met
    // row or a picked chip, never from the typed name, the accept control or a row menu.
    void requestSentToastOnlyWhenAdding_data()
    {
        // Every route sends the same two commands; only the toast column differs between rows.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("toast");
        QTest::addRow("recently met add") << "add" << QStringList {"friend ulla", "friend list"} << true;
        QTest::addRow("recently met accept") << "accept" << QStringList {"friend ulla", "friend list"} << false;
        QTest::addRow("typed name") << "typed" << QStringList {"friend ulla", "friend list"} << false;
        QTest::addRow("picked chip") << "picked" << QStringList {"friend ulla", "friend list"} << true;
        QTest::addRow("row menu Add Friend") << "menu" << QStringList {"friend ulla", "friend list"} << false;
    }

    void requestSentToastOnlyWhenAdding()
    {
        QFETCH(QString, route);
        QFETCH(QStringList, sent);
        QFETCH(bool, toast);
        m_screen->show();
        m_sent.clear();
        const QString ulla = QStringLiteral("ulla");
        if (route == QLatin1String("add")) {
            m_panel->befriend(ulla, FriendAddState::addFriend);
        } else if (route == QLatin1String("accept")) {
            m_panel->befriend(ulla, FriendAddState::acceptRequest);
        } else if (route == QLatin1String("typed")) {
            m_panel->findChild<QLineEdit*>(QStringLiteral("friends_add_input"))->setText(ulla);
            m_panel->submitAddFriend();
        } else if (route == QLatin1String("picked")) {
            m_panel->pickSuggestion(ulla);
        } else {
            // An unknown roster state such as "muted" yields an Add Friend item as the menu's
            // friendAction for an unblocked name.
            const Friend odd = entry(ulla, "muted");
            m_world->friends = QList<Friend> {odd};
            // Cleared again after setting the roster so only the menu item's commands are
            // compared.
            m_sent.clear();
            for (const friendspanel::MenuItem& item : m_panel->menuFor(odd)) {
                if (item.kind == friendspanel::MenuItem::Kind::friendAction)
                    m_panel->runMenuItem(odd, item);
            }
        }
        QCOMPARE(m_sent, sent);
        // The sequence id counts queued social moments: 1 when the route should toast, 0
        // otherwise.
        QCOMPARE(m_world->socialMomentSeqId(), toast ? 1 : 0);
    }

    // The rail is 280 to 440 wide: at every width each row keeps its buttons, dots and
    // info buttons in view, long names and all, and nothing scrolls sideways.
    void everyRowFitsTheRail_data()
    {
        // Adds one row per rail width, fetched below as the int column "width".
        screentest::addRailWidthRows();
    }
    void everyRowFitsTheRail()
    {
        QFETCH(int, width);
        // Only the width varies between rows; the height of 900 stays the same.
        m_screen->resize(width, 900);
        m_panel->resize(m_screen->size());
        // Long names on incoming, accepted and outgoing rows, plus a 12-unread thread and long
        // recently met names, put the most text into each row type.
        m_world->friends = QList<Friend> {
            entry("Bartholomew the Unready", "incoming", true, 3, 7), entry("tam", "incoming", false),
            entry("zed", "accepted", true, 1, 12), entry("Wilhelmina Stormcrow", "accepted", true, 5, 30),
            entry("olaf", "accepted", false, 2), entry("Maximiliana Featherstonehaugh", "outgoing")};
        m_world->tellThreads = QMap<QString, QList<TellMessage>> {
            {QStringLiteral("wilhelmina stormcrow"),
             {TellMessage {1, TellMessage::Direction::incoming,
                           QStringLiteral("Meet at the mill before dusk and bring a lantern?"), kNow - 300, false}}}};
        m_world->tellUnread = QMap<QString, qint64> {{QStringLiteral("wilhelmina stormcrow"), 12}};
        m_world->recentlyMet = QList<RecentlyMetEntry> {met("Archibald Longshanks", 30), met("ed", 3600),
                                                        met("Maximiliana Featherstonehaugh", 90)};
        m_screen->show();
        // Waits for the rows to appear, then settles the scheduler so pending animations finish
        // before the visibility checks.
        QTRY_VERIFY(m_panel->findChild<QWidget*>(QStringLiteral("friend_decline_tam"))->isVisible());
        socialscreen::settle(m_scheduler);
        for (const char* control : {"friend_accept_tam", "friend_decline_tam", "friend_cancel_Maximiliana Featherstonehaugh",
                                    "recently_met_info_ed", "recently_met_add_ed"}) {
            QWidget* widget = m_panel->findChild<QWidget*>(QString::fromUtf8(control));
            // isVisibleTo the screen is false if any ancestor hides the control, so a control
            // pushed out of a hidden or collapsed area fails here.
            QVERIFY2(widget && widget->isVisibleTo(m_screen.get()), control);
        }
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"),
                                    QStringLiteral("friends_rail_%1").arg(width));
        QVERIFY_INSIDE_VIEW(m_screen.get());
        QVERIFY_ACCESSIBLE(m_screen.get());
    }

    // Recently Met rows: the control by add state, and the label's ", add friend" only
    // where the control adds.
    void recentlyMetControls()
    {
        // amy is a friend, bo is blocked as "Bo", cy has an outgoing request, di an incoming one,
        // and ed is a stranger last seen an hour ago.
        m_world->friends = QList<Friend> {entry("amy", "accepted", true), entry("cy", "outgoing"),
                                          entry("di", "incoming")};
        m_world->blockedPlayers = QStringList {QStringLiteral("Bo")};
        m_world->recentlyMet = QList<RecentlyMetEntry> {met("amy", 30), met("bo", 60), met("cy", 90), met("di", 120),
                                                        met("ed", 3600)};
        m_screen->show();
        QTRY_VERIFY(m_panel->findChild<QWidget*>(QStringLiteral("recently_met_ed"))->isVisible());
        const auto has = [this](const QString& id) { return m_panel->findChild<QWidget*>(id) != nullptr; };
        // Friends and blocked players get no control; an outgoing request shows a pending marker
        // instead of an add button.
        QVERIFY(!has("recently_met_add_amy") && !has("recently_met_pending_amy"));
        QVERIFY(!has("recently_met_add_bo") && !has("recently_met_pending_bo"));
        QVERIFY(has("recently_met_pending_cy") && !has("recently_met_add_cy"));
        QCOMPARE(m_panel->findChild<QWidget*>(QStringLiteral("recently_met_pending_cy"))->accessibleName(),
                 QStringLiteral("Friend request pending to Cy"));
        // For an incoming request the add control accepts, and its label says so.
        QCOMPARE(m_panel->findChild<QWidget*>(QStringLiteral("recently_met_add_di"))->accessibleName(),
                 QStringLiteral("Accept friend request from Di"));
        // 30 seconds reads as "just now", and with no adding control the label drops ", add
        // friend".
        QCOMPARE(m_panel->findChild<QWidget*>(QStringLiteral("recently_met_amy"))->accessibleName(),
                 QStringLiteral("Amy, seen just now"));
        QCOMPARE(m_panel->findChild<QWidget*>(QStringLiteral("recently_met_ed"))->accessibleName(),
                 QStringLiteral("Ed, seen 1h ago, add friend"));
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("friends_recently_met_controls"));
        m_sent.clear();
        m_panel->findChild<QAbstractButton*>(QStringLiteral("recently_met_info_ed"))->click();
        m_panel->findChild<QAbstractButton*>(QStringLiteral("recently_met_add_di"))->click();
        QCOMPARE(m_sent, (QStringList {"finger ed", "friend di", "friend list"}));
        // Finger for the info button, then the accept as a plain add plus refresh; accepting
        // queues no social moment.
        QCOMPARE(m_world->socialMomentSeqId(), 0);
    }

    // The open menu of a row as the player sees it, and the items the other tests do not
    // run: inviting to the guild, mailing an offline friend, and a thread row.
    void openRowMenuRunsItsItems()
    {
        // A guild whose rank is exactly "leader" makes the row menu offer a guild invite.
        GuildState guild;
        guild.name = QStringLiteral("iron wolves");
        guild.rank = QStringLiteral("leader");
        m_world->guildState = guild;
        m_world->friends = QList<Friend> {entry("bob", "accepted", true, 1, 12), entry("olaf", "accepted", false, 2)};
        m_world->tellThreads = QMap<QString, QList<TellMessage>> {
            {QStringLiteral("mira"), {TellMessage {1, TellMessage::Direction::incoming, QStringLiteral("Hi"), kNow, false}}}};
        QStringList opened;
        m_panel->setConversationOpener([&opened](const QString& name) { opened << name; });
        m_screen->show();
        QTRY_VERIFY(m_panel->findChild<QWidget*>(QStringLiteral("friends_row_bob"))->isVisible());
        auto* bobRow = m_panel->findChild<QWidget*>(QStringLiteral("friends_row_bob"))->parentWidget();
        // A mouse context menu event at (20, 20) on bob's row container opens the row menu.
        QContextMenuEvent click(QContextMenuEvent::Mouse, {20, 20}, bobRow->mapToGlobal(QPoint(20, 20)));
        QCoreApplication::sendEvent(bobRow, &click);
        auto* menu = m_panel->findChild<ThemedMenu*>();
        QVERIFY(menu);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QStringList items;
        for (const QAction* action : menu->actions())
            items << (action->isSeparator() ? QStringLiteral("|") : action->objectName() + ":" + action->text());
        QCOMPARE(items, (QStringList {"friend_message_bob:Message", ":Player Info", "|",
                                      "friend_guild_invite_bob:Invite to Iron Wolves", ":Remove Friend",
                                      "friend_report_bob:Report to staff…", "friend_block_bob:Block…"}));
        QVERIFY(ThemedMenu::isDestructive(menu->findChild<QAction*>(QStringLiteral("friend_block_bob"))));
        menu->setActiveAction(menu->findChild<QAction*>(QStringLiteral("friend_guild_invite_bob")));
        QVERIFY(!screentest::writeScreenshot(menu, QStringLiteral("social"), QStringLiteral("friends_row_menu")).isEmpty());
        QVERIFY_ACCESSIBLE(menu);
        m_sent.clear();
        menu->findChild<QAction*>(QStringLiteral("friend_guild_invite_bob"))->trigger();
        // The invite is followed by a "guild" refresh.
        QCOMPARE(m_sent, (QStringList {"guild invite bob", "guild"}));
        menu->close();

        const Friend olaf = entry("olaf", "accepted", false, 2);
        const auto olafItems = m_panel->menuFor(olaf);
        // For an offline friend the first item mails instead of messaging.
        QCOMPARE(olafItems.first().identifier, QStringLiteral("friend_mail_olaf"));
        m_panel->runMenuItem(olaf, olafItems.first());
        // Running the mail item sets the world's pending mail recipient rather than sending a
        // command.
        QCOMPARE(m_world->pendingMailRecipient.get(), std::optional<QString>(QStringLiteral("olaf")));

        m_panel->findChild<QAbstractButton*>(QStringLiteral("tell_thread_list_row_mira"))->click();
        // Clicking a thread row calls the conversation opener with the thread's name and sends
        // nothing, so m_sent still holds only the invite lines.
        QCOMPARE(opened, QStringList {QStringLiteral("mira")});
        QCOMPARE(m_sent, (QStringList {"guild invite bob", "guild"}));
    }

    void addBarSendsTheFirstWord()
    {
        m_screen->show();
        auto* field = m_panel->findChild<QLineEdit*>(QStringLiteral("friends_add_input"));
        auto* send = m_panel->findChild<QAbstractButton*>(QStringLiteral("friends_add_send"));
        // The send button stays disabled while the field is empty.
        QVERIFY(!send->isEnabled());
        field->setText(QStringLiteral("  Olaf stone"));
        QVERIFY(send->isEnabled());
        m_sent.clear();
        send->click();
        // Leading spaces are dropped and only the first word is sent, with its case kept; the
        // field is cleared after sending.
        QCOMPARE(m_sent, (QStringList {"friend Olaf", "friend list"}));
        QVERIFY(field->text().isEmpty());
    }

private:
    // Scheduler, clock and settings are declared before the world and screen, so they are
    // destroyed after them.
    FakeScheduler m_scheduler;
    FakeClock m_clock;
    TempSettings m_settings;
    std::unique_ptr<WorldState> m_world;
    std::unique_ptr<QWidget> m_screen;
    FriendsPanel* m_panel = nullptr;
    SheetHost* m_host = nullptr;
    // Every command line the panel sends, in order; init clears it.
    QStringList m_sent;
    QStringList m_tips;
};

QTEST_MAIN(TestFriendsPanel)
#include "TestFriendsPanel.moc"
