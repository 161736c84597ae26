#include "FriendFixture.h"
#include "ui/social/FriendsPanel.h"

#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "support/TempSettings.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedMenu.h"
#include "ui/social/ReportPlayerSheet.h"
#include "ui/social/SocialTip.h"
#include "ui/social/WhisperComposerView.h"
#include "world/WorldState.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using friendfixture::entry;

namespace {

constexpr double kNow = 1767268800; // the fake clock's start, 2026-01-01 12:00 UTC

} // namespace

class TestFriendsPanel final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    void init()
    {
        m_world = std::make_unique<WorldState>(m_scheduler, m_settings.settings());
        m_screen = std::make_unique<QWidget>();
        m_screen->resize(420, 640);
        QPalette colours = m_screen->palette();
        colours.setColor(QPalette::Window, Theme::background());
        m_screen->setPalette(colours);
        m_screen->setAutoFillBackground(true);
        m_sent.clear();
        m_tips.clear();
        m_panel = new FriendsPanel(*m_world, [this](const QString& line) { m_sent << line; }, nullptr, m_clock,
                                   m_screen.get());
        m_panel->setTipShower([this](const QString& text) { m_tips << text; });
        m_panel->resize(m_screen->size());
        m_host = new SheetHost(m_screen.get(), m_scheduler);
    }

    void cleanup()
    {
        m_screen.reset();
        m_world.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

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
        m_world->friends = QList<Friend> {entry("tam", "incoming", true, 3, 7), entry("zed", "accepted", true, 1, 12),
                                          entry("Mira", "accepted", true, 5, 30), entry("olaf", "accepted", false, 2),
                                          entry("bo", "outgoing")};
        m_world->tellThreads = QMap<QString, QList<TellMessage>> {
            {QStringLiteral("mira"), {TellMessage {1, TellMessage::Direction::incoming,
                                                   QStringLiteral("Meet at the mill?"), kNow - 300, false}}}};
        m_world->tellUnread = QMap<QString, qint64> {{QStringLiteral("mira"), 2}};
        m_screen->show();
        QCOMPARE(m_panel->body(), friendspanel::Body::list);
        auto* thread = m_panel->findChild<QAbstractButton*>(QStringLiteral("tell_thread_list_row_mira"));
        QVERIFY(thread);
        QCOMPARE(thread->accessibleName(), QStringLiteral("Message thread with mira, 2 unread"));
        QTRY_VERIFY(m_panel->findChild<QWidget*>(QStringLiteral("friends_row_olaf"))->isVisible());
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("friends_roster"));
        QVERIFY_ACCESSIBLE(m_screen.get());

        m_sent.clear();
        m_panel->findChild<QAbstractButton*>(QStringLiteral("friends_row_zed"))->click();
        m_panel->findChild<QAbstractButton*>(QStringLiteral("friend_accept_tam"))->click();
        m_panel->findChild<QAbstractButton*>(QStringLiteral("friend_cancel_bo"))->click();
        QCOMPARE(m_sent, (QStringList {"finger zed", "friend accept tam", "friend list", "friend remove bo",
                                       "friend list"}));
    }

    void menuBlocksAndReportsWithTheNameAsHeld()
    {
        auto* panel = new FriendsPanel(*m_world, [this](const QString& line) { m_sent << line; }, m_host, m_clock,
                                       m_screen.get());
        panel->resize(m_screen->size());
        m_screen->show();
        m_sent.clear();
        const Friend mira = entry("mira", "accepted", true);
        m_world->friends = QList<Friend> {mira};
        const auto items = panel->menuFor(mira);
        const auto itemOf = [&items](friendspanel::MenuItem::Kind kind) {
            return *std::find_if(items.cbegin(), items.cend(), [kind](const auto& item) { return item.kind == kind; });
        };
        panel->runMenuItem(mira, itemOf(friendspanel::MenuItem::Kind::block));
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("friends_block"));
        m_screen->findChild<QAbstractButton*>(QStringLiteral("block_confirm_confirm"))->click();
        QCOMPARE(m_sent, QStringList {QStringLiteral("block mira")});

        panel->runMenuItem(mira, itemOf(friendspanel::MenuItem::Kind::friendAction));
        QVERIFY(m_sent.size() == 1); // removing waits for the confirmation
        m_screen->findChild<QAbstractButton*>(QStringLiteral("friend_confirm_confirm"))->click();
        QCOMPARE(m_sent.mid(1), (QStringList {"friend remove mira", "friend list"}));

        panel->runMenuItem(mira, itemOf(friendspanel::MenuItem::Kind::message));
        QVERIFY(m_screen->findChild<WhisperComposerView*>());
        m_host->topSheet()->dismiss();

        panel->runMenuItem(mira, itemOf(friendspanel::MenuItem::Kind::report));
        auto* report = m_screen->findChild<ReportPlayerSheet*>();
        QVERIFY(report);
        report->findChild<QPlainTextEdit*>(QStringLiteral("report_reason_input"))->setPlainText(QStringLiteral("spam\nbot"));
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("friends_report"));
        report->send();
        QCOMPARE(m_sent.last(), QStringLiteral("flag mira spam bot"));
    }

    void recentlyMetBefriendsWithThePlainCommand()
    {
        m_world->friends = QList<Friend> {entry("tam", "outgoing")};
        m_world->friends = QList<Friend> {};
        m_world->recentlyMet = QList<RecentlyMetEntry> {
            RecentlyMetEntry {QStringLiteral("ulla"), kNow - 600, kNow - 120, QStringLiteral("The Old Mill")},
            RecentlyMetEntry {QStringLiteral("vex"), kNow - 900, kNow - 7200, QStringLiteral("Market")}};
        m_screen->show();
        QCOMPARE(m_panel->body(), friendspanel::Body::emptyWithRecentlyMet);
        QTRY_VERIFY(m_panel->findChild<QWidget*>(QStringLiteral("recently_met_ulla"))->isVisible());
        QCOMPARE(m_panel->findChild<QWidget*>(QStringLiteral("recently_met_ulla"))->accessibleName(),
                 QStringLiteral("ulla, seen 2m ago, add friend"));
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("friends_recently_met"));
        QVERIFY_ACCESSIBLE(m_screen.get());
        m_sent.clear();
        m_panel->findChild<QAbstractButton*>(QStringLiteral("recently_met_add_ulla"))->click();
        QCOMPARE(m_sent, (QStringList {"friend ulla", "friend list"}));

        m_world->friends = QList<Friend> {entry("vex", "incoming")};
        m_sent.clear();
        m_panel->befriend(QStringLiteral("vex"), FriendAddState::acceptRequest);
        QCOMPARE(m_sent, (QStringList {"friend vex", "friend list"}));
    }

    void addBarSendsTheFirstWord()
    {
        m_screen->show();
        auto* field = m_panel->findChild<QLineEdit*>(QStringLiteral("friends_add_input"));
        auto* send = m_panel->findChild<QAbstractButton*>(QStringLiteral("friends_add_send"));
        QVERIFY(!send->isEnabled());
        field->setText(QStringLiteral("  Olaf stone"));
        QVERIFY(send->isEnabled());
        m_sent.clear();
        send->click();
        QCOMPARE(m_sent, (QStringList {"friend Olaf", "friend list"}));
        QVERIFY(field->text().isEmpty());
    }

private:
    FakeScheduler m_scheduler;
    FakeClock m_clock;
    TempSettings m_settings;
    std::unique_ptr<WorldState> m_world;
    std::unique_ptr<QWidget> m_screen;
    FriendsPanel* m_panel = nullptr;
    SheetHost* m_host = nullptr;
    QStringList m_sent;
    QStringList m_tips;
};

QTEST_MAIN(TestFriendsPanel)
#include "TestFriendsPanel.moc"
