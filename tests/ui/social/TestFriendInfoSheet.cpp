/*
 * Drives the real FriendInfoSheet inside a SheetHost on a social screen, with time advanced by
 * hand through a FakeScheduler, and checks what each lookup phase shows and what each button
 * sends. init builds a fresh WorldState, screen and host for every test. open presents a sheet for
 * a name and phase, and setSession later replaces the lookup, so a test can walk through loading,
 * reply and error in turn. Every command the sheet sends is appended to m_sent. Roster and guild
 * changes are made by writing to the world, and settle then lets the sheet catch up. Screenshots
 * are taken at named states through shoot.
 */
#include "FriendFixture.h"
#include "ui/social/FriendInfoSheet.h"

#include "core/FakeClock.h"
#include "SocialScreen.h"
#include "support/ScreenTest.h"
#include "support/TempSettings.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/social/FingerSkeleton.h"
#include "ui/social/FriendAvatar.h"
#include "ui/social/FriendInfoButton.h"
#include "ui/social/WhisperComposerView.h"
#include "world/WorldState.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

using friendfixture::entry;
using namespace std::chrono_literals;

namespace {

const QStringList kReply {"Currently online.", "Level 12 elf ranger of the Silver Oaks", "You are friends.",
                          "Last seen at the Temple of Oskvale"};

} // namespace

// The player-information sheet on a real sheet host: its phases, the header, and what
// each button sends before the sheet closes.
class TestFriendInfoSheet final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Set once for the whole run, before any screen is built.
        screentest::useStableFonts();
    }

    void init()
    {
        // Reduced motion is on by default, so loading bars rest at full opacity; the breathing
        // test turns motion back on itself.
        MotionPreference::instance().setChoice(true);
        // Each test gets a fresh world, screen and host, so roster, guild and pending values never
        // carry over between tests.
        m_world = std::make_unique<WorldState>(m_scheduler, m_settings.settings());
        m_screen = socialscreen::makeScreen(560, 620);
        m_host = new SheetHost(m_screen.get(), m_scheduler);
        // Every sheet's send callback appends to m_sent, so it starts empty for each test.
        m_sent.clear();
        m_screen->show();
    }

    void cleanup()
    {
        // The screen, and the sheets built from *m_world, go before the world. Posted deferred
        // deletions are then flushed so no widget from this test survives into the next one.
        m_screen.reset();
        m_world.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Loading, the reply and the time-out, each with its screenshot and walk.
    void phasesShowInTurn()
    {
        m_world->friends = QList<Friend> {entry("mira", "accepted", true, 1, 12)};
        FriendInfoSheet* info = open(QStringLiteral("mira"), FingerSession::Phase::loading());
        QVERIFY(info->skeleton());
        QCOMPARE(child("finger_loading")->accessibleName(), QStringLiteral("Looking them up"));
        QVERIFY(child("finger_message_mira")); // the column shows while loading
        // The header's accessible name is the title and the subtitle joined by a comma.
        QCOMPARE(child("friend_info_header")->accessibleName(), QStringLiteral("Mira, Elf • Level 12"));
        shoot(QStringLiteral("finger_loading"));

        // Replacing the session keeps the sheet open and swaps the skeleton for one symbol label
        // per reply line; each symbol is read from its label's symbolName property.
        info->setSession(lookup(QStringLiteral("mira"), FingerSession::Phase::content(kReply)));

        settle();
        QVERIFY(!info->skeleton());
        QWidget* content = child("finger_content");
        QVERIFY(content);
        const auto symbols = content->findChildren<QLabel*>(QStringLiteral("finger_symbol"));
        QCOMPARE(symbols.size(), kReply.size());
        QCOMPARE(symbols.at(0)->property("symbolName").toString(), QStringLiteral("circle.fill"));
        QCOMPARE(symbols.at(1)->property("symbolName").toString(), QStringLiteral("info.circle"));
        QCOMPARE(symbols.at(2)->property("symbolName").toString(), QStringLiteral("person.2.fill"));
        shoot(QStringLiteral("finger_content"));

        info->setSession(lookup(QStringLiteral("mira"), FingerSession::Phase::error()));

        settle();
        QCOMPARE(qobject_cast<QLabel*>(child("finger_error"))->text(),
                 QStringLiteral("No response — check your connection"));
        shoot(QStringLiteral("finger_error"));
        Sheet* sheet = Sheet::containing(info);
        // The error's own close button closes the sheet without sending anything.
        button("finger_error_close")->click();
        QVERIFY(sheet->isClosed());
        QVERIFY(m_sent.isEmpty());
    }

    void loadingBarsBreatheUnlessMotionIsReduced()
    {
        // Motion is turned back on here so the bars breathe.
        MotionPreference::instance().setChoice(false);
        FriendInfoSheet* info = open(QStringLiteral("zed"), FingerSession::Phase::loading());
        FingerSkeleton* bars = info->skeleton();
        QVERIFY(bars->isPulsing());
        const auto [low, high] = opacityRange(bars);
        // Over the sampled window the bars must get within 0.02 of the dimmed opacity and rise
        // above 0.98.
        QVERIFY2(low < FingerSkeleton::kDimmedOpacity + 0.02, qPrintable(QString::number(low)));
        QVERIFY2(high > 0.98, qPrintable(QString::number(high)));
        // Asked for on the way, reduced motion brings the bars to rest at full opacity.
        MotionPreference::instance().setChoice(true);
        // Reduced motion is chosen mid-pulse, and one second later the whole sampled window reads
        // exactly 1.0.
        m_scheduler.advance(1s);
        QCOMPARE(opacityRange(bars), std::make_pair(1.0, 1.0));
        m_host->dismissAll();
        settle();

        // A sheet opened after reduced motion was chosen must start still rather than stop later.
        FriendInfoSheet* still = open(QStringLiteral("zed"), FingerSession::Phase::loading());
        QVERIFY(!still->skeleton()->isPulsing());
        QCOMPARE(opacityRange(still->skeleton()), std::make_pair(1.0, 1.0));
    }

    // Whole lines decide a stranger's dimming; a roster entry's own flag decides a friend's.
    void avatarDimsOnlyForAnOfflineReply()
    {
        // The roster name differs in case, so mira is treated as a stranger, and the Offline reply
        // dims the avatar.
        m_world->friends = QList<Friend> {entry("Mira", "accepted", true, 1, 12)};
        FriendInfoSheet* info = open(QStringLiteral("mira"), FingerSession::Phase::content({"Offline."}));
        QCOMPARE(info->findChild<FriendAvatar*>()->drawnOpacity(), FriendAvatar::kOfflineOpacity);
        // The capitalised entry is no match: no subtitle and no button at all.
        QCOMPARE(child("friend_info_header")->accessibleName(), QStringLiteral("Mira"));
        QCOMPARE(actionButtons(info), QStringList {});
        shoot(QStringLiteral("finger_offline_stranger"));

        // An online line undims a stranger even though an Offline line follows it.
        info->setSession(lookup(QStringLiteral("mira"), FingerSession::Phase::content({"Currently online.", "Offline."})));

        settle();
        QCOMPARE(info->findChild<FriendAvatar*>()->drawnOpacity(), 1.0);
        // Writing a matching offline entry into the world and settling updates the open sheet. The
        // entry's own flag now dims the avatar despite the online reply, and the header and
        // buttons follow the entry.
        m_world->friends = QList<Friend> {entry("mira", "accepted", false, 2, 7)};
        settle();
        QCOMPARE(info->findChild<FriendAvatar*>()->drawnOpacity(), FriendAvatar::kOfflineOpacity);
        QCOMPARE(child("friend_info_header")->accessibleName(), QStringLiteral("Mira, Dwarf • Level 7"));
        QCOMPARE(actionButtons(info), (QStringList {"finger_mail_mira", "friend_info_remove"}));
    }

    void noSuchPlayerOffersNothing()
    {
        // While loading, a stranger is offered Add; the column clears once the reply says no such
        // player.
        FriendInfoSheet* info = open(QStringLiteral("zzyx"), FingerSession::Phase::loading());
        QCOMPARE(actionButtons(info), QStringList {"friend_info_add"});
        info->setSession(lookup(QStringLiteral("zzyx"), FingerSession::Phase::content({"No player by that name."})));
        settle();
        QCOMPARE(actionButtons(info), QStringList {});
        // child returns the first match, which here is the only symbol label.
        QCOMPARE(child("finger_symbol")->property("symbolName").toString(), QStringLiteral("person.fill.questionmark"));
        shoot(QStringLiteral("finger_no_such_player"));
    }

    // A reply longer than the window scrolls inside the sheet, which stays on screen.
    void longReplyScrollsInsideTheSheet()
    {
        // Eighty lines are more than the 620-pixel-high screen can show.
        QStringList lines;
        for (int i = 1; i <= 80; ++i)
            lines << QStringLiteral("Line %1 of a very long reply").arg(i);
        FriendInfoSheet* info = open(QStringLiteral("zed"), FingerSession::Phase::content(lines));
        settle();
        // The sheet's frame stays inside the screen. The overflow goes to the scroll bar, whose
        // maximum is above zero only when the content exceeds its viewport.
        QVERIFY(m_screen->rect().contains(Sheet::containing(info)->geometry()));
        QVERIFY(info->findChild<QScrollBar*>(QStringLiteral("friend_info_scroll_bar"))->maximum() > 0);
    }

    void messageOpensTheComposerOverTheSheet()
    {
        m_world->friends = QList<Friend> {entry("mira", "accepted", true, 1, 12)};
        FriendInfoSheet* info = open(QStringLiteral("mira"), FingerSession::Phase::content(kReply));
        // Message opens a whisper composer as a second sheet on top and leaves the info sheet open
        // beneath it.
        button("finger_message_mira")->click();
        m_scheduler.advance(1s);
        QCOMPARE(m_host->count(), 2);
        auto* composer = qobject_cast<WhisperComposerView*>(m_host->topSheet()->content());
        QVERIFY(composer);
        QVERIFY(!Sheet::containing(info)->isClosed());
        shoot(QStringLiteral("finger_message"));
        // Typing and Return sends a single tell command through the sheet's send callback.
        QTest::keyClicks(composer->input(), QStringLiteral("see you soon"));
        QTest::keyClick(composer->input(), Qt::Key_Return);
        QCOMPARE(m_sent, QStringList {QStringLiteral("tell mira see you soon")});
    }

    void offlineMailHandsTheNameOverWithoutACommand()
    {
        m_world->friends = QList<Friend> {entry("mira", "accepted", false, 1, 12)};
        FriendInfoSheet* info = open(QStringLiteral("mira"), FingerSession::Phase::content({"Offline."}));
        Sheet* sheet = Sheet::containing(info);
        // Offline mail hands the name to the world's pendingMailRecipient instead of sending a
        // command, then closes the sheet.
        QCOMPARE(button("finger_mail_mira")->text(), QStringLiteral("Send mail — offline"));
        shoot(QStringLiteral("finger_offline_friend"));
        button("finger_mail_mira")->click();
        QCOMPARE(m_world->pendingMailRecipient.get(), std::optional(QStringLiteral("mira")));
        QVERIFY(m_sent.isEmpty());
        QVERIFY(sheet->isClosed());
    }

    void removeAsksFirst()
    {
        m_world->friends = QList<Friend> {entry("mira", "accepted", true, 1, 12)};
        FriendInfoSheet* info = open(QStringLiteral("mira"), FingerSession::Phase::content(kReply));
        Sheet* sheet = Sheet::containing(info);
        // The first click only shows the confirmation. Cancel dismisses it with nothing sent, and
        // the sheet stays open.
        button("friend_info_remove")->click();
        settle();
        QVERIFY(m_sent.isEmpty());
        shoot(QStringLiteral("finger_remove_confirm"));
        button("friend_info_confirm_cancel")->click();
        settle();
        QVERIFY(m_sent.isEmpty());
        QVERIFY(!sheet->isClosed());

        button("friend_info_remove")->click();
        settle();
        // Confirming sends the remove and then a friend-list refresh, and closes the sheet.
        button("friend_info_confirm_confirm")->click();
        QCOMPARE(m_sent, (QStringList {"friend remove mira", "friend list"}));
        QVERIFY(sheet->isClosed());
    }

    void actionsSendTheirCommandsThenClose_data()
    {
        QTest::addColumn<QList<Friend>>("friends");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("announced");
        // Each row gives the roster, the button to press, the commands expected in order, and
        // whether a requestSent moment is announced; only Add announces.
        QTest::addRow("accept") << QList<Friend> {entry("tam", "incoming", true)} << "friend_info_accept"
                                << QStringList {"friend accept tam", "friend list"} << false;
        // Decline sends on the first click, with no confirmation step, unlike Remove.
        QTest::addRow("decline, no confirmation") << QList<Friend> {entry("tam", "incoming", true)}
                                                  << "friend_info_decline"
                                                  << QStringList {"friend decline tam", "friend list"} << false;
        // Cancelling a sent request uses the remove command.
        QTest::addRow("cancel a sent request") << QList<Friend> {entry("tam", "outgoing")} << "friend_info_cancel"
                                               << QStringList {"friend remove tam", "friend list"} << false;
        QTest::addRow("add") << QList<Friend> {} << "friend_info_add" << QStringList {"friend tam", "friend list"}
                             << true;
        QTest::addRow("guild invitation") << QList<Friend> {entry("tam", "accepted", true)}
                                          << "finger_guild_invite_tam"
                                          << QStringList {"guild invite tam", "friend list", "guild"} << false;
    }

    void actionsSendTheirCommandsThenClose()
    {
        QFETCH(QList<Friend>, friends);
        QFETCH(QString, identifier);
        QFETCH(QStringList, sent);
        QFETCH(bool, announced);
        // A leader's guild with no members makes the invite available to tam as an accepted
        // friend; the other rows have no button that depends on it.
        GuildState guild;
        guild.name = QStringLiteral("silver oaks");
        guild.rank = QStringLiteral("leader");
        m_world->guildState = guild;
        m_world->friends = friends;
        FriendInfoSheet* info = open(QStringLiteral("tam"), FingerSession::Phase::content({"Currently online."}));
        Sheet* sheet = Sheet::containing(info);
        // Screenshots are taken only for these two rows, capturing the request layout and the
        // leader's layout once each.
        if (QTest::currentDataTag() == QLatin1String("accept"))
            shoot(QStringLiteral("finger_request"));
        if (QTest::currentDataTag() == QLatin1String("guild invitation"))
            shoot(QStringLiteral("finger_guild_leader"));
        button(identifier)->click();
        QCOMPARE(m_sent, sent);
        QVERIFY(sheet->isClosed());
        // pendingSocialMoment is set only by announcing actions; for Add it names tam with kind
        // requestSent.
        const auto& moment = m_world->pendingSocialMoment.get();
        QCOMPARE(moment.has_value(), announced);
        if (announced) {
            QCOMPARE(moment->kind, SocialMomentEvent::Kind::requestSent);
            QCOMPARE(moment->name, QStringLiteral("tam"));
        }
    }

    void doneCloses()
    {
        FriendInfoSheet* info = open(QStringLiteral("zed"), FingerSession::Phase::loading());
        Sheet* sheet = Sheet::containing(info);
        // Done closes the sheet even while the lookup is still loading.
        button("friend_info_done")->click();
        QVERIFY(sheet->isClosed());
    }

private:
    // The id is fixed, so every session later handed to setSession carries the same id as the one
    // the sheet opened with.
    static FingerSession lookup(const QString& name, FingerSession::Phase phase)
    {
        return {QUuid(QStringLiteral("{8d2b6c1e-0000-4000-8000-000000000001}")), name, std::move(phase)};
    }

    // As the game layout presents it: no close button, the sheet's own Done.
    FriendInfoSheet* open(const QString& name, FingerSession::Phase phase)
    {
        // The send callback records each command line in m_sent rather than sending it anywhere.
        auto* info = new FriendInfoSheet(lookup(name, std::move(phase)), *m_world,
                                         [this](const QString& line) { m_sent << line; }, nullptr, m_scheduler);
        SheetOptions options;
        options.identifier = QStringLiteral("player_info");
        options.showsCloseButton = false;
        m_host->present(info, options);
        // Advancing one second of fake time lets the presentation finish before the test queries
        // widgets.
        m_scheduler.advance(1s);
        return info;
    }

    QWidget* child(const char* identifier) const
    {
        return m_screen->findChild<QWidget*>(QString::fromLatin1(identifier));
    }

    // Logs the identifier when no button matches and returns null, so a failing test names the
    // button it looked for.
    QAbstractButton* button(const QString& identifier) const
    {
        auto* found = m_screen->findChild<QAbstractButton*>(identifier);
        if (!found)
            qWarning("no button %s", qPrintable(identifier));
        return found;
    }

    // The lowest and highest opacity of the bars over two breaths.
    std::pair<qreal, qreal> opacityRange(const FingerSkeleton* bars)
    {
        qreal low = bars->barOpacity();
        qreal high = low;
        // Sixty-four steps of 50 ms sample 3.2 seconds, reading the opacity after each step.
        for (int step = 0; step < 64; ++step) {
            m_scheduler.advance(50ms);
            low = std::min(low, bars->barOpacity());
            high = std::max(high, bars->barOpacity());
        }
        return {low, high};
    }

    // Leaves out Done, the error's close button and any button hidden from the sheet, so only the
    // visible action column remains, in child order.
    static QStringList actionButtons(const FriendInfoSheet* info)
    {
        QStringList ids;
        for (const FriendInfoButton* shown : info->findChildren<FriendInfoButton*>()) {
            const QString id = shown->objectName();
            if (id != QLatin1String("friend_info_done") && id != QLatin1String("finger_error_close")
                && shown->isVisibleTo(info))
                ids << id;
        }
        return ids;
    }

    // Delegates to the social screen helper with this test's scheduler.
    void settle() { socialscreen::settle(m_scheduler); }

    void shoot(const QString& state) { socialscreen::shoot(m_scheduler, m_screen.get(), state); }

    FakeScheduler m_scheduler;
    TempSettings m_settings;
    std::unique_ptr<WorldState> m_world;
    std::unique_ptr<QWidget> m_screen;
    SheetHost* m_host = nullptr;
    QStringList m_sent;
};

QTEST_MAIN(TestFriendInfoSheet)
#include "TestFriendInfoSheet.moc"
