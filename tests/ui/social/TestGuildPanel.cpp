/*
 * Tests the guild panel as the player "mira" sees it at each rank, with and without a guild. init
 * builds a fresh SocialBench, screen, sheet host and GuildPanel before every test, and cleanup
 * tears them down, so no state carries between tests. Tests assign world fields such as
 * guildState, guildChat and guildChatCapable, show the screen and read the panel's widgets by
 * object name. Commands the panel sends are recorded in the bench's sent list, where many guild
 * commands are followed by a "guild" refresh request. The chevron animation and the withdraw hold
 * move only when a test advances the bench scheduler.
 */
#include "GuildFixture.h"
#include "SocialBench.h"
#include "SocialScreen.h"
#include "support/ScreenTest.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/NameSuggestRow.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedMenu.h"
#include "ui/kit/Tween.h"
#include "ui/social/GuildChatLog.h"
#include "ui/social/GuildInviteBar.h"
#include "ui/social/GuildMemberRow.h"
#include "ui/social/GuildNoGuildView.h"
#include "ui/social/GuildPanel.h"
#include "ui/social/GuildPanelRules.h"
#include "ui/social/GuildRosterToggle.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using guildfixture::guild;
using guildfixture::identity;
using guildfixture::member;

namespace {

// Chat stamps are placed relative to this instant so that their ages come out the same on every
// run.
constexpr double kNow = 1767268800; // the fake clock's start, 2026-01-01 12:00 UTC

// ago counts back from kNow, so a negative value puts the line in the future.
GuildChatItem line(qint64 id, const QString& from, const QString& text, double ago)
{
    return GuildChatItem {id, GuildChatItem::Kind::line(from, text, kNow - ago)};
}

// The player's row takes the rank under test, so one helper serves the leader, officer and member
// tests; tam and zed are the pending invitations.
GuildState ironWolves(const QString& rank)
{
    return guild("iron wolves", rank,
                 {member("mira", rank), member("aldric", "officer"), member("brynn the swift", "member"),
                  member("kestrel", "member", false), member("olaf", "officer", false)},
                 QList<QString> {"tam", "zed"});
}

} // namespace

class TestGuildPanel final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    void init()
    {
        // Runs before each test, so every test starts from an unshown screen with no guild state
        // and the identity "mira".
        m_bench = std::make_unique<SocialBench>();
        m_bench->world.socialIdentity = identity("mira");
        m_screen = std::make_unique<QWidget>();
        m_screen->resize(400, 720);
        m_host = new SheetHost(m_screen.get(), m_bench->scheduler);
        // The panel is created after the host, with the screen as its parent, so it would
        // otherwise stack above the host.
        m_panel = new GuildPanel(m_bench->world, [this](const QString& l) { m_bench->sent << l; }, m_host,
                                 m_bench->scheduler, m_screen.get());
        m_panel->resize(m_screen->size());
        // Raising the host keeps sheets above the panel.
        m_host->raise();
    }

    void cleanup()
    {
        // The screen and the widgets under it go first, since they were handed the bench's world
        // and scheduler.
        m_screen.reset();
        m_bench.reset();
    }

    void noGuildAsksOnceAndFoundsOne()
    {
        // The first show asks for the guild once; hiding and showing again does not repeat the
        // request.
        m_screen->show();
        QCOMPARE(m_bench->sent, QStringList {"guild"});
        m_screen->hide();
        m_screen->show();
        QCOMPARE(m_bench->sent, QStringList {"guild"});
        QVERIFY(!m_panel->showsGuild());
        QVERIFY(m_panel->findChild<QWidget*>(QStringLiteral("guild_empty_state"))->isVisible());
        QVERIFY(!m_panel->findChild<QWidget*>(QStringLiteral("guild_invite_banner"))->isVisible());
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("guild_none"));
        QVERIFY_ACCESSIBLE(m_screen.get());

        m_bench->sent.clear();
        auto* field = m_panel->findChild<QLineEdit*>(QStringLiteral("guild_create_input"));
        auto* create = m_panel->findChild<QAbstractButton*>(QStringLiteral("guild_create_send"));
        // A digit makes the name unusable: create is disabled and Return keeps the text.
        field->setText(QStringLiteral("w0lves"));
        QVERIFY(!create->isEnabled());
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("w0lves"));
        field->setText(QStringLiteral("Iron Wolves"));
        create->click();
        // Only the first word of "Iron Wolves" is sent, followed by a refresh, and then the field
        // clears.
        QCOMPARE(m_bench->sent, (QStringList {"guild create Iron", "guild"}));
        QVERIFY(field->text().isEmpty());

        // A frame with members but no name is still no guild.
        m_bench->world.guildState = guild("", "leader", {member("mira", "leader")});
        QVERIFY(m_panel->findChild<QWidget*>(QStringLiteral("guild_empty_state"))->isVisible());
    }

    void invitationBannerAnswers()
    {
        // There is no guild name but there is an invitation (the fifth argument, "wolves"), so the
        // banner replaces the create field.
        m_bench->world.guildState = guild("", std::nullopt, {}, std::nullopt, "wolves");
        m_screen->show();
        m_bench->sent.clear();
        QVERIFY(m_panel->noGuildView()->showsInvitation());
        QVERIFY(!m_panel->findChild<QWidget*>(QStringLiteral("guild_create_input"))->isVisible());
        const auto texts = m_panel->findChildren<QLabel*>();
        // The guild name is capitalised in the banner text and in both buttons' accessible names.
        QVERIFY(std::any_of(texts.cbegin(), texts.cend(), [](const QLabel* label) {
            return label->text() == QStringLiteral("You have been invited to join Wolves.");
        }));
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("guild_invitation"));
        QVERIFY_ACCESSIBLE(m_screen.get());
        QCOMPARE(m_panel->findChild<QAbstractButton*>(QStringLiteral("guild_invite_accept"))->accessibleName(),
                 QStringLiteral("Accept the invitation to join Wolves"));
        QCOMPARE(m_panel->findChild<QAbstractButton*>(QStringLiteral("guild_invite_decline"))->accessibleName(),
                 QStringLiteral("Decline the invitation to join Wolves"));
        m_panel->findChild<QAbstractButton*>(QStringLiteral("guild_invite_accept"))->click();
        m_panel->findChild<QAbstractButton*>(QStringLiteral("guild_invite_decline"))->click();
        // Accept and decline each send their answer followed by a refresh.
        QCOMPARE(m_bench->sent, (QStringList {"guild accept", "guild", "guild decline", "guild"}));
    }

    void leaderSeesTheWholeGuild()
    {
        m_bench->world.guildState = ironWolves("leader");
        m_bench->world.guildChatCapable = true;
        m_bench->world.guildChat = QList<GuildChatItem> {
            line(1, "aldric", "Raid at dusk, bring potions.", 7200), GuildChatItem {2, GuildChatItem::Kind::divider()},
            line(3, "brynn the swift", "<b>on my way</b>", 300), line(4, "mira", "Meet at the gate.", 5)};
        m_screen->show();
        QVERIFY(m_panel->showsGuild());
        // Leaders see the prominent invite button, and the rank badge is capitalised.
        QVERIFY(m_panel->findChild<QWidget*>(QStringLiteral("guild_invite_prominent"))->isVisible());
        QCOMPARE(m_panel->findChild<QLabel*>(QStringLiteral("guild_rank_badge"))->text(), QStringLiteral("Leader"));
        // Member rows are named by capitalised name, rank and online state.
        QCOMPARE(m_panel->findChild<QWidget*>(QStringLiteral("guild_member_row_brynn the swift"))->accessibleName(),
                 QStringLiteral("Brynn The Swift, member, online"));
        QVERIFY(m_panel->findChild<QWidget*>(QStringLiteral("guild_offline_caption")));
        QVERIFY(m_panel->findChild<QWidget*>(QStringLiteral("guild_pending_row_tam")));
        QCOMPARE(m_panel->findChild<QWidget*>(QStringLiteral("guild_chat_divider"))->accessibleName(),
                 QStringLiteral("Since you were away"));
        QWidget* shouted = m_panel->findChild<QWidget*>(QStringLiteral("guild_chat_line_3"));
        // The accessible name keeps the raw text, while the label escapes it so the tags are not
        // rendered.
        QCOMPARE(shouted->accessibleName(), QStringLiteral("Brynn The Swift said: <b>on my way</b>"));
        // Another player's mark-up is shown as the characters they typed.
        QVERIFY(shouted->findChildren<QLabel*>().first()->text().contains(QStringLiteral("&lt;b&gt;on my way")));
        // The roster scroll area is capped at kRosterMaxHeightPx, so members and pending rows
        // scroll inside it.
        QVERIFY(m_panel->findChild<QScrollArea*>(QStringLiteral("guild_roster"))->height()
                <= GuildPanel::kRosterMaxHeightPx);
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("guild_leader"));
        QVERIFY_ACCESSIBLE(m_screen.get());
        QScrollBar* roster = m_panel->findChild<QScrollArea*>(QStringLiteral("guild_roster"))->verticalScrollBar();
        // Scrolls the roster to its end so the second screenshot shows the rows further down.
        roster->setValue(roster->maximum());
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("guild_leader_roster"));

        // The player's own row has no menu; the others follow the rank table and open from
        // the keyboard as well.
        QVERIFY(!m_panel->memberMenu(member("mira", "leader")));
        // The player's own row takes no focus; other rows take Tab focus so the keyboard can reach
        // their menus.
        QCOMPARE(m_panel->findChild<QWidget*>(QStringLiteral("guild_member_row_mira"))->focusPolicy(), Qt::NoFocus);
        auto* aldricRow = m_panel->findChild<GuildMemberRow*>(QStringLiteral("guild_member_row_aldric"));
        QCOMPARE(aldricRow->focusPolicy(), Qt::TabFocus);
        QSignalSpy asked(aldricRow, &GuildMemberRow::menuRequested);
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        // A keyboard context-menu event on the row emits menuRequested exactly once.
        QCoreApplication::sendEvent(aldricRow, &menuKey);
        QCOMPARE(asked.count(), 1);
        m_bench->sent.clear();
        std::unique_ptr<ThemedMenu> menu(m_panel->memberMenu(member("aldric", "officer")));
        // A leader can demote the officer but not promote him. Info sends "finger aldric" with no
        // refresh after it.
        QVERIFY(!SocialBench::menuAction(menu.get(), QStringLiteral("guild_member_promote_aldric")));
        SocialBench::menuAction(menu.get(), QStringLiteral("guild_member_demote_aldric"))->trigger();
        SocialBench::menuAction(menu.get(), QStringLiteral("guild_member_info_aldric"))->trigger();
        QCOMPARE(m_bench->sent, (QStringList {"guild demote aldric", "guild", "finger aldric"}));

        // Kicking asks first and sends the name as received.
        m_bench->sent.clear();
        menu.reset(m_panel->memberMenu(member("brynn the swift", "member")));
        SocialBench::menuAction(menu.get(), QStringLiteral("guild_member_kick_brynn the swift"))->trigger();
        // The confirmation names the member and the guild capitalised, while the command keeps
        // "brynn the swift" as received.
        QCOMPARE(m_host->topSheet()->accessibleName(), QStringLiteral("Kick Brynn The Swift from Iron Wolves?"));
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("guild_kick_confirm"));
        m_host->topSheet()->findChild<QAbstractButton*>(QStringLiteral("guild_kick_confirm_confirm"))->click();
        QCOMPARE(m_bench->sent, (QStringList {"guild kick brynn the swift", "guild"}));

        // The leader may leave too, told what becomes of the leadership.
        m_bench->sent.clear();
        std::unique_ptr<ThemedMenu> actions(m_panel->actionsMenu());
        // Leaders get three guild actions. Leaving first shows a message about the leadership,
        // then sends "guild leave" and a refresh.
        QCOMPARE(actions->actions().size(), 3);
        SocialBench::menuAction(actions.get(), QStringLiteral("guild_action_leave"))->trigger();
        QVERIFY(m_host->topSheet()->findChild<QLabel*>(QStringLiteral("guild_leave_confirm_message"))->text().startsWith(
            QStringLiteral("Leadership passes")));
        m_host->topSheet()->findChild<QAbstractButton*>(QStringLiteral("guild_leave_confirm_confirm"))->click();
        QCOMPARE(m_bench->sent, (QStringList {"guild leave", "guild"}));
    }

    // The rail is 280 to 440 wide: the header, invitations and every member row keep
    // their buttons in view, long names and all.
    void everyRowFitsTheRail_data()
    {
        // Supplies the int width column read below.
        screentest::addRailWidthRows();
    }
    void everyRowFitsTheRail()
    {
        QFETCH(int, width);
        m_screen->resize(width, 720);
        m_panel->resize(m_screen->size());
        // Long guild, member and invitee names stress the narrowest rail widths.
        m_bench->world.guildState = guild("the most honourable company of iron wolves", "leader",
                                          {member("mira", "leader"), member("Bartholomew the Unready", "officer"),
                                           member("Wilhelminastormcrowfeatherstone", "member"),
                                           member("kestrel", "member", false)},
                                          QList<QString> {"Maximiliana Featherstonehaugh", "zed"});
        m_bench->world.guildChatCapable = true;
        m_screen->show();
        // Lets scheduled work settle before visibility and geometry are checked.
        socialscreen::settle(m_bench->scheduler);
        // The withdraw button is named after the invitee as received, long name included.
        QVERIFY(m_panel->findChild<QWidget*>(QStringLiteral("withdraw_Maximiliana Featherstonehaugh"))->isVisible());
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("guild_rail_%1").arg(width));
        // Every child must lie within the screen at this width.
        QVERIFY_INSIDE_VIEW(m_screen.get());
        QVERIFY_ACCESSIBLE(m_screen.get());
    }

    void memberSheetsWhisperReportAndBlock()
    {
        m_bench->world.guildState = ironWolves("member");
        m_screen->show();
        QStringList opened;
        // Whisper goes to the conversation opener instead of sending a command.
        m_panel->setConversationOpener([&opened](const QString& name) { opened << name; });
        m_bench->sent.clear();
        const GuildMember aldric = member("aldric", "officer");
        m_panel->runMemberAction(aldric, guildpanel::MenuItem::Kind::whisper);
        QCOMPARE(opened, QStringList {"aldric"});
        m_panel->runMemberAction(aldric, guildpanel::MenuItem::Kind::block);
        // Block sends only after its confirmation, with no refresh after it.
        m_host->topSheet()->findChild<QAbstractButton*>(QStringLiteral("block_confirm_confirm"))->click();
        QCOMPARE(m_bench->sent, QStringList {"block aldric"});
        m_panel->runMemberAction(aldric, guildpanel::MenuItem::Kind::report);
        // Report opens the report card sheet and sends nothing, so the list still holds only the
        // block command.
        QCOMPARE(m_host->topSheet()->objectName(), QStringLiteral("report_card"));
        QVERIFY(m_bench->sent.size() == 1);
    }

    void disbandingTakesTheTypedWord()
    {
        m_bench->world.guildState = ironWolves("leader");
        m_screen->show();
        m_bench->sent.clear();
        std::unique_ptr<ThemedMenu> actions(m_panel->actionsMenu());
        SocialBench::menuAction(actions.get(), QStringLiteral("guild_action_disband"))->trigger();
        Sheet* prompt = m_host->topSheet();
        auto* field = prompt->findChild<QLineEdit*>(QStringLiteral("guild_disband_input"));
        QVERIFY(field->text().isEmpty());
        // Only the first word of the trimmed text, "foo", is sent, then a refresh.
        field->setText(QStringLiteral("  foo  bar "));
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("guild_disband_prompt"));
        prompt->findChild<QAbstractButton*>(QStringLiteral("guild_disband_confirm"))->click();
        QCOMPARE(m_bench->sent, (QStringList {"guild disband foo", "guild"}));

        // Reopened, the field is empty again; spaces alone send nothing.
        SocialBench::menuAction(actions.get(), QStringLiteral("guild_action_disband"))->trigger();
        prompt = m_host->topSheet();
        QVERIFY(prompt->findChild<QLineEdit*>(QStringLiteral("guild_disband_input"))->text().isEmpty());
        prompt->findChild<QLineEdit*>(QStringLiteral("guild_disband_input"))->setText(QStringLiteral("   "));
        // With spaces only, confirming sends nothing but still closes the prompt.
        prompt->findChild<QAbstractButton*>(QStringLiteral("guild_disband_confirm"))->click();
        QCOMPARE(m_bench->sent.size(), 2);
        QVERIFY(prompt->isClosed());
    }

    void officerSeesLeaveOnly()
    {
        m_bench->world.guildState = ironWolves("officer");
        m_screen->show();
        // Officers get no prominent invite button and only the leave action, and their menu for a
        // member has no kick.
        QVERIFY(!m_panel->findChild<QWidget*>(QStringLiteral("guild_invite_prominent"))->isVisible());
        std::unique_ptr<ThemedMenu> actions(m_panel->actionsMenu());
        QCOMPARE(actions->actions().size(), 1);
        QVERIFY(SocialBench::menuAction(actions.get(), QStringLiteral("guild_action_leave")));
        std::unique_ptr<ThemedMenu> menu(m_panel->memberMenu(member("brynn the swift", "member")));
        QVERIFY(!SocialBench::menuAction(menu.get(), QStringLiteral("guild_member_kick_brynn the swift")));
        // Without an identity, a non-leader's own row keeps its menu.
        m_bench->world.socialIdentity = std::nullopt;
        // Without an identity the panel cannot recognise the player's own row.
        QVERIFY(m_panel->memberMenu(member("mira", "officer")));
    }

    void rosterFoldsWithAQuarterTurn()
    {
        // The scoped choice holds for this test only, so the chevron animation below runs in steps
        // on the scheduler.
        const MotionPreference::ScopedChoice motion(false);
        GuildState state = ironWolves("member");
        // Everyone is offline, the player included, so the caption counts all five.
        for (GuildMember& entry : state.members)
            entry.online = false;
        m_bench->world.guildState = state;
        m_screen->show();
        QCOMPARE(m_panel->findChild<QLabel*>(QStringLiteral("guild_nobody_online"))->text(),
                 QStringLiteral("Nobody else is on right now."));
        QCOMPARE(m_panel->findChild<QLabel*>(QStringLiteral("guild_offline_caption"))->text(),
                 QStringLiteral("OFFLINE — 5"));
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("guild_all_offline"));

        GuildRosterToggle* toggle = m_panel->rosterToggle();
        // An angle of 90 marks the expanded roster.
        QCOMPARE(toggle->chevronAngle(), 90.0);
        toggle->click();
        // Folding takes effect at once: the state, the accessible name and the rows change before
        // any time passes.
        QVERIFY(!m_panel->isRosterExpanded());
        QCOMPARE(toggle->accessibleName(), QStringLiteral("Members, 5, collapsed"));
        QVERIFY(!m_panel->findChild<QWidget*>(QStringLiteral("guild_member_row_olaf")));
        m_bench->scheduler.advance(std::chrono::milliseconds(150));
        // Halfway through the 300 ms the chevron sits between its end angles, and it reaches 0 at
        // the end.
        QVERIFY(toggle->chevronAngle() > 0 && toggle->chevronAngle() < 90);
        m_bench->scheduler.advance(std::chrono::milliseconds(150));
        QCOMPARE(toggle->chevronAngle(), 0.0);
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("guild_roster_folded"));
        // A new frame keeps the roster folded.
        m_bench->world.guildState = ironWolves("member");
        QVERIFY(!m_panel->findChild<QWidget*>(QStringLiteral("guild_member_row_aldric")));
        toggle->click();
        // Unfolding rebuilds the rows from the current frame.
        QVERIFY(m_panel->findChild<QWidget*>(QStringLiteral("guild_member_row_aldric")));
    }

    void chatLogFormsAndSending()
    {
        m_bench->world.guildState = ironWolves("member");
        m_screen->show();
        GuildChatLog* log = m_panel->chatLog();
        // Without chat capability neither the empty state nor the log is shown; turning it on
        // shows the empty state.
        QVERIFY(!log->findChild<QWidget*>(QStringLiteral("guild_chat_empty"))->isVisible());
        QVERIFY(!log->scrollArea()->isVisible());
        m_bench->world.guildChatCapable = true;
        QVERIFY(log->findChild<QWidget*>(QStringLiteral("guild_chat_empty"))->isVisible());
        QList<GuildChatItem> items;
        for (qint64 id = 1; id <= 30; ++id)
            items << line(id, "aldric", QStringLiteral("line %1").arg(id), -60); // stamped in the future
        m_bench->world.guildChat = items;
        QVERIFY(log->scrollArea()->isVisible());
        // The scroll target is the newest line's id, and the bar ends at the bottom once layout
        // settles.
        QCOMPARE(log->scrollTarget(), std::optional<qint64>(30));
        QScrollBar* bar = log->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());
        const auto ages = log->findChild<QWidget*>(QStringLiteral("guild_chat_line_30"))->findChildren<QLabel*>();
        // A stamp in the future reads "just now" rather than a negative age.
        QCOMPARE(ages.last()->text(), QStringLiteral("just now"));
        QWidget* first = log->findChild<QWidget*>(QStringLiteral("guild_chat_line_2"));
        // Dropping the oldest line and adding one new line keeps the existing line widgets, and
        // the target moves to 31.
        items.removeFirst();
        items << line(31, "mira", "last", 0);
        m_bench->world.guildChat = items;
        QCOMPARE(log->findChild<QWidget*>(QStringLiteral("guild_chat_line_2")), first); // kept, not rebuilt
        QCOMPARE(log->scrollTarget(), std::optional<qint64>(31));

        m_bench->sent.clear();
        auto* field = m_panel->findChild<QLineEdit*>(QStringLiteral("guild_chat_input"));
        // The placeholder uses the capitalised guild name.
        QCOMPARE(field->placeholderText(), QStringLiteral("Message Iron Wolves…"));
        field->setText(QStringLiteral("hello\nthere  "));
        QTest::keyClick(field, Qt::Key_Return);
        // The line break becomes a space, the trailing spaces go, and the command is gtell.
        QCOMPARE(m_bench->sent, QStringList {"gtell hello there"});
        QVERIFY(field->text().isEmpty());
        QCOMPARE(m_bench->world.guildChat->size(), items.size()); // no local echo
    }

    void inviteBarSuggestsAndSends()
    {
        m_bench->world.guildState = ironWolves("leader");
        // Aldric is already a member, Mira is the player and kit is blocked, so only zed and bram
        // remain, lower-cased and in that order.
        m_bench->world.friends = QList<Friend> {SocialBench::friendship("Zed", "accepted"),
                                                SocialBench::friendship("Aldric", "accepted")};
        m_bench->world.otherPlayers = QList<ScenePC> {SocialBench::pc("p1", "Bram"), SocialBench::pc("p2", "Mira")};
        m_bench->world.recentlyMet = QList<RecentlyMetEntry> {{"kit", 0, 0, "Square"}};
        m_bench->world.blockedPlayers = QStringList {"kit"};
        m_screen->show();
        m_bench->sent.clear();
        m_panel->findChild<QAbstractButton*>(QStringLiteral("guild_invite_prominent"))->click();
        QVERIFY(m_panel->isInviteBarShown());
        QVERIFY(!m_panel->findChild<QWidget*>(QStringLiteral("guild_invite_prominent"))->isVisible());
        NameSuggestRow* row = m_panel->inviteBar()->suggestions();
        QStringList offered;
        for (const NameSuggest::Candidate& candidate : row->candidates())
            offered << candidate.name;
        QCOMPARE(offered, (QStringList {"zed", "bram"}));
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("guild_invite_bar"));
        QVERIFY_ACCESSIBLE(m_screen.get());

        // A suggestion chip fills the field but does not send.
        m_panel->findChild<QAbstractButton*>(NameSuggestRow::chipIdentifier("guild_invite", "bram"))->click();
        auto* field = m_panel->findChild<QLineEdit*>(QStringLiteral("guild_invite_input"));
        QCOMPARE(field->text(), QStringLiteral("bram"));
        QVERIFY(m_bench->sent.isEmpty());
        field->setText(QStringLiteral("Bob Smith"));
        m_panel->findChild<QAbstractButton*>(QStringLiteral("guild_invite_send"))->click();
        // Only "Bob" is invited, then a refresh. The bar stays open with an empty field and no
        // candidates left.
        QCOMPARE(m_bench->sent, (QStringList {"guild invite Bob", "guild"}));
        QVERIFY(field->text().isEmpty());
        QVERIFY(m_panel->isInviteBarShown());
        QVERIFY(row->candidates().isEmpty());

        field->setText(QStringLiteral("zed"));
        // Closing the bar discards the typed text and brings back the prominent button.
        m_panel->findChild<QAbstractButton*>(QStringLiteral("guild_invite_close"))->click();
        QVERIFY(!m_panel->isInviteBarShown());
        QVERIFY(field->text().isEmpty());
        QVERIFY(m_panel->findChild<QWidget*>(QStringLiteral("guild_invite_prominent"))->isVisible());
    }

    void withdrawingHoldsForTwoSeconds()
    {
        m_bench->world.guildState = ironWolves("leader");
        m_screen->show();
        m_bench->sent.clear();
        m_panel->findChild<QAbstractButton*>(QStringLiteral("withdraw_tam"))->click();
        // Withdrawing sends the command and a refresh, then holds the button disabled.
        QCOMPARE(m_bench->sent, (QStringList {"guild withdraw tam", "guild"}));
        auto* again = m_panel->findChild<QAbstractButton*>(QStringLiteral("withdraw_tam"));
        QVERIFY(!again->isEnabled());
        QCOMPARE(again->accessibleName(), QStringLiteral("Withdraw invitation to Tam"));
        again->click();
        // During the hold, neither a click on the disabled button nor a direct call sends
        // anything.
        m_panel->withdrawInvitation(QStringLiteral("tam"), false);
        QCOMPARE(m_bench->sent.size(), 2);
        // After two seconds of scheduler time the button is enabled again.
        m_bench->scheduler.advance(std::chrono::milliseconds(2000));
        QVERIFY(m_panel->findChild<QAbstractButton*>(QStringLiteral("withdraw_tam"))->isEnabled());

        m_panel->withdrawInvitation(QStringLiteral("tam"), false);
        QVERIFY(!m_panel->findChild<QAbstractButton*>(QStringLiteral("withdraw_tam"))->isEnabled());
        GuildState fresh = ironWolves("leader");
        fresh.pending = QList<QString> {"tam"};
        // A new guild frame ends the hold at once, and with only tam pending, zed's row is gone.
        m_bench->world.guildState = fresh; // a new frame releases at once
        QVERIFY(m_panel->findChild<QAbstractButton*>(QStringLiteral("withdraw_tam"))->isEnabled());
        QVERIFY(!m_panel->findChild<QWidget*>(QStringLiteral("guild_pending_row_zed")));
    }

private:
    // Recreated in init and destroyed in cleanup. m_host and m_panel are raw pointers to widgets
    // built on m_screen, so they are valid only between those two calls.
    std::unique_ptr<SocialBench> m_bench;
    std::unique_ptr<QWidget> m_screen;
    SheetHost* m_host = nullptr;
    GuildPanel* m_panel = nullptr;
};

QTEST_MAIN(TestGuildPanel)
#include "TestGuildPanel.moc"
