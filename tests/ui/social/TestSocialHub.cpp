/*
 * Tests the social hub, which shows one of a Friends, Guild or Mail panel under a segmented
 * control. It checks the section name rules, the mail count in the Mail label, the request lines
 * sent when switching, and the mail panel factory. It also checks how requests from a
 * HelpIntentRouter and the world's pending mail recipient move the hub or open the blocked-players
 * sheet, including requests made before any hub exists. Each test gets a fresh bench, router and
 * 400 by 720 screen carrying a SheetHost; makeHub then adds a hub to that screen, and cleanup
 * tears the screen down before the objects the hub was built from.
 */
#include "GuildFixture.h"
#include "SocialBench.h"
#include "support/ScreenTest.h"
#include "ui/kit/MUDSegmentedControl.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/social/BlockedListSheet.h"
#include "ui/social/FriendsPanel.h"
#include "ui/social/GuildPanel.h"
#include "ui/social/MailPanel.h"
#include "ui/social/SocialHub.h"
#include "ui/social/SocialHubRules.h"
#include "world/HelpIntentRouter.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

constexpr double kNow = 1767268800; // the fake clock's start

// Only the timestamp is set, which is enough for a message to count toward the Mail label.
MailMessage note(double ts)
{
    MailMessage message;
    message.ts = ts;
    return message;
}

// Options are indexed by the enum's integer value, so this only works while options are listed in
// SocialSection order.
QString segmentText(const MUDSegmentedControl* control, SocialSection section)
{
    return control->options().at(static_cast<int>(section)).label;
}

} // namespace

class TestSocialHub final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    void init()
    {
        // The host is parented to the screen and kept as a raw pointer. It is never deleted here
        // and goes when the screen is reset.
        m_bench = std::make_unique<SocialBench>();
        m_router = std::make_unique<HelpIntentRouter>();
        m_screen = std::make_unique<QWidget>();
        m_screen->resize(400, 720);
        m_host = new SheetHost(m_screen.get(), m_bench->scheduler);
    }

    void cleanup()
    {
        // The screen goes first because the hub and host on it were built from the bench's world,
        // scheduler and the router.
        m_screen.reset();
        m_router.reset();
        m_bench.reset();
    }

    void sectionsByRawValue_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("section"); // -1 for none
        QTest::addRow("Friends") << "Friends" << int(SocialSection::friends);
        QTest::addRow("Guild") << "Guild" << int(SocialSection::guild);
        QTest::addRow("Mail") << "Mail" << int(SocialSection::mail);
        // Matching is exact and case-sensitive. A display label with a count or an empty string
        // gives no section.
        QTest::addRow("lower case is none") << "mail" << -1;
        QTest::addRow("a label with a count is none") << "Mail (3)" << -1;
        QTest::addRow("empty") << "" << -1;
    }
    void sectionsByRawValue()
    {
        QFETCH(QString, raw);
        QFETCH(int, section);
        const std::optional<SocialSection> got = socialhub::sectionFromRawValue(raw);
        // -1 stands for no section, so one comparison covers both outcomes.
        QCOMPARE(got ? int(*got) : -1, section);
    }

    void intentsChooseSections()
    {
        // Guild and mail intents pick their own section, and every other intent, blocked included,
        // falls back to Friends.
        for (const HelpUIIntent intent : allHelpUIIntents()) {
            const SocialSection expected = intent == HelpUIIntent::guild ? SocialSection::guild
                : intent == HelpUIIntent::mail                          ? SocialSection::mail
                                                                        : SocialSection::friends;
            QCOMPARE(socialhub::sectionForIntent(intent), expected);
        }
        // A count of zero or below leaves the plain label, and a positive count is appended in
        // brackets.
        QCOMPARE(socialhub::sectionLabel(SocialSection::mail, 0), QStringLiteral("Mail"));
        QCOMPARE(socialhub::sectionLabel(SocialSection::mail, 3), QStringLiteral("Mail (3)"));
        QCOMPARE(socialhub::sectionLabel(SocialSection::mail, -2), QStringLiteral("Mail"));
    }

    void startsOnFriendsAndCountsMail()
    {
        SocialHub* hub = makeHub();
        m_screen->show();
        QCOMPARE(hub->section(), SocialSection::friends);
        QVERIFY(qobject_cast<FriendsPanel*>(hub->sectionPanel()));
        QVERIFY(!hub->isBlockedListOpen());
        QCOMPARE(segmentText(hub->sectionControl(), SocialSection::mail), QStringLiteral("Mail"));
        // Button object names use the raw section name, so "social_section_Mail" stays findable
        // after the label gains a count.
        QVERIFY(hub->findChild<QAbstractButton*>(QStringLiteral("social_section_Mail")));
        // Three messages make the label "Mail (3)". The control follows the world's mailbox with
        // no explicit refresh.
        m_bench->world.mailbox = QList<MailMessage> {note(kNow - 30), note(kNow - 20), note(kNow - 10)};
        QCOMPARE(segmentText(hub->sectionControl(), SocialSection::mail), QStringLiteral("Mail (3)"));
        // The button can be relaid out after its text grows, so this polls for visibility.
        QTRY_VERIFY(hub->findChild<QAbstractButton*>(QStringLiteral("social_section_Mail"))->isVisible());
        QCOMPARE(hub->findChild<QAbstractButton*>(QStringLiteral("social_section_Mail"))->accessibleName(),
                 QStringLiteral("Mail (3)"));
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("hub_friends"));
        QVERIFY_ACCESSIBLE(m_screen.get());
    }

    void tappingSegmentsRebuildsPanels()
    {
        SocialHub* hub = makeHub();
        m_screen->show();
        // Lines sent while the hub starts are dropped, so only the switch's own request is
        // counted.
        m_bench->sent.clear();
        m_bench->world.guildState = guildfixture::guild("iron wolves", "leader",
                                                        {guildfixture::member("mira", "leader"),
                                                         guildfixture::member("aldric", "officer")});
        hub->findChild<QAbstractButton*>(QStringLiteral("social_section_Guild"))->click();
        QCOMPARE(hub->section(), SocialSection::guild);
        // A QPointer lets the later comparison notice if the panel was replaced or deleted.
        QPointer<QWidget> guild = hub->sectionPanel();
        QVERIFY(qobject_cast<GuildPanel*>(guild.data()));
        QCOMPARE(m_bench->sent, QStringList {"guild"});
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("hub_guild"));
        QVERIFY_ACCESSIBLE(m_screen.get());
        // The same segment again keeps the panel; leaving and coming back asks again.
        hub->findChild<QAbstractButton*>(QStringLiteral("social_section_Guild"))->click();
        QCOMPARE(hub->sectionPanel(), guild.data());
        hub->findChild<QAbstractButton*>(QStringLiteral("social_section_Friends"))->click();
        hub->findChild<QAbstractButton*>(QStringLiteral("social_section_Guild"))->click();
        // One "guild" from the first visit and one from the return; clicking the current segment
        // sent nothing.
        QCOMPARE(m_bench->sent.count(QStringLiteral("guild")), 2);

        m_bench->sent.clear();
        hub->findChild<QAbstractButton*>(QStringLiteral("social_section_Mail"))->click();
        QCOMPARE(hub->section(), SocialSection::mail);
        QVERIFY(qobject_cast<MailPanel*>(hub->sectionPanel()));
        QCOMPARE(m_bench->sent, QStringList {"mail"});
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("hub_mail"));
        QVERIFY_ACCESSIBLE(m_screen.get());
    }

    void mailComesFromTheFactory()
    {
        int made = 0;
        // The third argument is a mail panel factory; makeHub passes an empty one and then gets a
        // MailPanel.
        auto* hub = new SocialHub(
            m_bench->world, [this](const QString& line) { m_bench->sent << line; },
            [&made] {
                ++made;
                auto* panel = new QLabel(QStringLiteral("mail"));
                panel->setObjectName(QStringLiteral("mail_panel"));
                return panel;
            },
            *m_router, m_bench->scheduler, m_screen.get());
        hub->resize(m_screen->size());
        m_screen->show();
        // No panel is made at construction, only when the Mail section is first shown.
        QCOMPARE(made, 0);
        hub->setSection(SocialSection::mail);
        QCOMPARE(made, 1);
        QCOMPARE(hub->sectionPanel()->objectName(), QStringLiteral("mail_panel"));
    }

    void routerRequestsSwitchAndClear()
    {
        SocialHub* hub = makeHub();
        m_screen->show();
        hub->setSection(SocialSection::guild);
        // A router request switches the hub at once and is cleared, so it is not replayed.
        m_router->setSocialSection(HelpUIIntent::mail);
        QCOMPARE(hub->section(), SocialSection::mail);
        QVERIFY(!m_router->socialSection());
        m_router->setSocialSection(HelpUIIntent::guild);
        QCOMPARE(hub->section(), SocialSection::guild);
        // The blocked intent lands on Friends and, by itself, does not open the blocked list.
        m_router->setSocialSection(HelpUIIntent::blocked);
        QCOMPARE(hub->section(), SocialSection::friends);
        QVERIFY(!m_router->socialSection());
        QVERIFY(!hub->isBlockedListOpen());
    }

    void requestsMadeBeforeTheHubExist()
    {
        // Both requests are made with no hub listening. The hub takes them at construction and
        // clears them.
        m_router->setSocialSection(HelpUIIntent::guild);
        m_router->setBlockedListRequested(true);
        SocialHub* hub = makeHub();
        QCOMPARE(hub->section(), SocialSection::guild);
        QVERIFY(!m_router->socialSection());
        QVERIFY(!m_router->blockedListRequested());
        m_screen->show();
        QVERIFY(hub->isBlockedListOpen());
        // The sheet on top of the host holds the blocked-players list.
        QVERIFY(qobject_cast<BlockedListSheet*>(m_host->topSheet()->content()));
    }

    void blockedListOpensAndResets()
    {
        SocialHub* hub = makeHub();
        m_screen->show();
        m_bench->sent.clear();
        // The request is consumed immediately, opens exactly one sheet and sends "block list" to
        // fetch the list.
        m_router->setBlockedListRequested(true);
        QVERIFY(!m_router->blockedListRequested());
        QVERIFY(hub->isBlockedListOpen());
        QCOMPARE(m_host->count(), 1);
        QCOMPARE(m_bench->sent, QStringList {"block list"});
        m_bench->world.blockedPlayers = QStringList {"grub"};
        Sheet* sheet = m_host->topSheet();
        // The unblock row appears only after the world's block list changes, hence the poll.
        QTRY_VERIFY(sheet->findChild<QWidget*>(QStringLiteral("blocked_unblock_grub"))->isVisible());
        // The fake clock runs a second and events are processed before the screenshot.
        m_bench->scheduler.advance(std::chrono::seconds(1));
        QCoreApplication::processEvents();
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("hub_blocked"));
        // One title and one way to close: the list's own header, no card title or close.
        int titles = 0;
        for (const QLabel* label : sheet->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() == QStringLiteral("Blocked players"))
                ++titles;
        }
        QCOMPARE(titles, 1);
        int closers = 0;
        for (const QAbstractButton* button : sheet->findChildren<QAbstractButton*>()) {
            // Any visible button ending in "_close" or named blocked_done counts as a way out, and
            // exactly one may exist.
            if (button->isVisible() && (button->objectName().endsWith(QStringLiteral("_close"))
                                        || button->objectName() == QStringLiteral("blocked_done")))
                ++closers;
        }
        QCOMPARE(closers, 1);
        sheet->findChild<QAbstractButton*>(QStringLiteral("blocked_unblock_grub"))->click();
        QCOMPARE(m_bench->sent.last(), QStringLiteral("unblock grub"));
        sheet->findChild<QAbstractButton*>(QStringLiteral("blocked_done"))->click();
        QVERIFY(!hub->isBlockedListOpen());

        // The hub's own button reopens the list; a count of one shows the earlier sheet was
        // removed, not stacked.
        hub->findChild<QAbstractButton*>(QStringLiteral("social_blocked_button"))->click();
        QVERIFY(hub->isBlockedListOpen());
        QCOMPARE(m_host->count(), 1);
    }

    void pendingMailRecipientShowsMail()
    {
        SocialHub* hub = makeHub();
        m_screen->show();
        m_bench->world.pendingMailRecipient = QStringLiteral("olaf");
        // Setting a pending recipient alone switches the hub to Mail.
        QCOMPARE(hub->section(), SocialSection::mail);
        // The hub only switches; the mail panel takes the recipient over and clears it.
        auto* mail = qobject_cast<MailPanel*>(hub->sectionPanel());
        QVERIFY(mail);
        QCOMPARE(mail->toField()->text(), QStringLiteral("olaf"));
        QCOMPARE(m_bench->world.pendingMailRecipient.get(), std::nullopt);
        // Dropping the screen deletes this hub and host before the second case.
        m_screen.reset();

        // Set while no hub exists: the hub opens on mail.
        m_bench->world.pendingMailRecipient = QStringLiteral("olaf");
        // A new host is needed because the old one died with the old screen, and m_host would
        // otherwise dangle.
        m_screen = std::make_unique<QWidget>();
        m_host = new SheetHost(m_screen.get(), m_bench->scheduler);
        QCOMPARE(makeHub()->section(), SocialSection::mail);
    }

private:
    SocialHub* makeHub()
    {
        // Every line the hub sends is recorded in the bench. The empty factory leaves the default
        // mail panel.
        auto* hub = new SocialHub(m_bench->world, [this](const QString& line) { m_bench->sent << line; }, {}, *m_router, m_bench->scheduler, m_screen.get());
        hub->resize(m_screen->size());
        // The host was created before the hub, so it is raised to keep sheets drawn above the hub.
        m_host->raise();
        return hub;
    }

    std::unique_ptr<SocialBench> m_bench;
    std::unique_ptr<HelpIntentRouter> m_router;
    std::unique_ptr<QWidget> m_screen;
    SheetHost* m_host = nullptr;
};

QTEST_MAIN(TestSocialHub)
#include "TestSocialHub.moc"
