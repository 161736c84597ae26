/*
 * Tests the social toasts drawn over the game layout. ToastFixture builds a 520 by 320
 * room-coloured layout with an overlay layer and a SocialToastOverlays wired to the world, the
 * fake scheduler and a callback that records every whisper name. The tests check that pending game
 * events and action failures younger than four seconds hold toasts back without dropping them.
 * They also cover how a moment outranks a tell and a tell outranks a friend coming online, and how
 * long each toast lasts in 100 ms ticks. Further tests cover pausing while held, which name a tap
 * passes on, the captions and accessible names, and screenshots of each kind.
 */
#include "ui/social/SocialToastOverlays.h"

#include "SocialFixture.h"
#include "support/ScreenTest.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/OverlayLayer.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/social/SocialToastTimer.h"
#include "ui/social/SocialToastView.h"
#include "ui/social/WhisperComposerView.h"

#include <QApplication>
#include <QTest>

using namespace std::chrono_literals;
using socialtoast::Kind;

namespace {
// A game layout with the overlay and the toasts over it, recording every whisper asked.
struct ToastFixture : SocialFixture {
    // The layout owns the overlay and the toasts, so deleting it removes them as well.
    std::unique_ptr<QWidget> layout = std::make_unique<QWidget>();
    OverlayLayer* overlay = nullptr;
    SocialToastOverlays* toasts = nullptr;
    QStringList whispers;

    ToastFixture()
    {
        QPalette colours = layout->palette();
        colours.setColor(QPalette::Window, Theme::roomBackground());
        layout->setPalette(colours);
        layout->setAutoFillBackground(true);
        layout->resize(520, 320);
        overlay = new OverlayLayer(layout.get());
        // Each tap's name is recorded, so tests can check both the name and that no tap happened.
        toasts = new SocialToastOverlays(*overlay, world, scheduler, [this](const QString& name) { whispers << name; },
                                         layout.get());
        layout->show();
    }
    // Deferred deletions are flushed here so widgets queued with deleteLater are gone before the
    // base fixture's world and scheduler are destroyed.
    ~ToastFixture()
    {
        layout.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::optional<Kind> kind() const
    {
        // No visible toast maps to no kind, so one comparison covers both.
        const auto choice = toasts->visibleChoice();
        return choice ? std::optional(choice->kind) : std::nullopt;
    }
    void friendOnline(const QString& name)
    {
        FriendOnline push;
        push.name = name;
        push.online = true;
        world.enqueueFriendOnlineToast(push);
    }
    // Each tick moves the fake clock by 100 ms; 40 ticks are four seconds.
    void tick(int times)
    {
        for (int i = 0; i < times; ++i)
            scheduler.advance(100ms);
    }
    void shoot(const QString& state)
    {
        // The entrance is let finish and deferred deletions flushed, so the screenshot shows one
        // settled toast.
        scheduler.advance(1s); // the entrance settles
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!screentest::writeScreenshot(layout.get(), QStringLiteral("social"), state).isEmpty());
        QVERIFY_ACCESSIBLE(layout.get());
    }
};
} // namespace

// The social toasts over the game layout: gate, priority, time, taps and looks.
class TestSocialToasts final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    void theGameOwnToastsAndFreshFailuresHoldSocialToasts_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<bool>("shown");
        QTest::newRow("achievement") << "achievement" << false;
        QTest::newRow("quest") << "quest" << false;
        QTest::newRow("item") << "item" << false;
        QTest::newRow("hunger") << "hunger" << false;
        // A failure held back by 3900 ms still blocks; one 4000 ms old no longer does.
        QTest::newRow("failure 3.9 s old") << "failure3900" << false;
        QTest::newRow("failure 4.0 s old") << "failure4000" << true;
        QTest::newRow("nothing") << "" << true;
    }
    void theGameOwnToastsAndFreshFailuresHoldSocialToasts()
    {
        QFETCH(QString, blocker);
        QFETCH(bool, shown);
        ToastFixture f;
        const QDateTime now = f.scheduler.clock().now();
        if (blocker == "achievement")
            f.world.pendingAchievement = Achievement {};
        else if (blocker == "quest")
            f.world.pendingQuestUpdate = QuestUpdate {};
        else if (blocker == "item")
            f.world.pendingItemAction = ItemActionEvent {};
        else if (blocker == "hunger")
            f.world.pendingHungerWarning = HungerWarning {};
        else if (blocker.startsWith("failure"))
            f.world.pendingActionFailure = ActionFailureEvent {"You can't.", 1, now.addMSecs(-blocker.mid(7).toInt())};
        f.receive("Bob", "hi");
        QCOMPARE(f.kind().has_value(), shown);
        // Whether shown or held, the tell stays queued in the world.
        QVERIFY(f.world.pendingTellToast.get().has_value()); // held, not dropped
    }

    void aFailureThatAgesOpensTheGateByItself()
    {
        ToastFixture f;
        f.world.pendingActionFailure = ActionFailureEvent {"You can't.", 1, f.scheduler.clock().now()};
        f.receive("Bob", "hi");
        QCOMPARE(f.kind(), std::nullopt);
        // No new event arrives; the clock alone reaching 4000 ms opens the gate and shows the
        // waiting tell.
        f.scheduler.advance(3999ms);
        QCOMPARE(f.kind(), std::nullopt);
        f.scheduler.advance(1ms);
        QCOMPARE(f.kind(), std::optional(Kind::tell));
    }

    void aMomentHidesATellWhichComesBackWithItsFullTime()
    {
        ToastFixture f;
        // The friend toast is queued first, yet the tell shows, so a tell outranks a friend
        // online.
        f.friendOnline("ann");
        f.receive("Bob", "hi");
        QCOMPARE(f.kind(), std::optional(Kind::tell));
        f.tick(40);
        f.world.enqueueSocialMoment(SocialMomentEvent::Kind::requestSent, "cara");
        QCOMPARE(f.kind(), std::optional(Kind::moment));
        QCOMPARE(f.toasts->visibleToast()->objectName(), QStringLiteral("request_sent_toast"));
        // A requestSent moment lasts 3 s: still pending at 2999 ms, gone one millisecond later.
        f.scheduler.advance(2999ms);
        QVERIFY(f.world.pendingSocialMoment.get().has_value());
        f.scheduler.advance(1ms); // a moment without a tap lasts 3 s
        QCOMPARE(f.kind(), std::optional(Kind::tell));
        // Back with its full time: no onDone after the 40 ticks it had before.
        f.tick(50);
        QVERIFY(f.world.pendingTellToast.get().has_value());
        f.tick(1); // the 51st unpaused tick ends it
        QCOMPARE(f.world.pendingTellToast.get(), std::nullopt);
        // Once the tell ends, the waiting friend toast finally shows.
        QCOMPARE(f.kind(), std::optional(Kind::friendOnline));
    }

    void holdingTheToastPausesItsTime()
    {
        ToastFixture f;
        f.receive("Bob", "hi");
        SocialToastView* toast = f.toasts->visibleToast();
        f.tick(10);
        // Pressing the toast pauses its timer, so 200 ticks pass without ending it.
        QTest::mousePress(toast, Qt::LeftButton, {}, toast->rect().center());
        f.tick(200);
        QVERIFY(f.world.pendingTellToast.get().has_value());
        // Unpausing the timer directly acts out a release outside the toast, which must not count
        // as a tap.
        toast->timer()->setPaused(false); // released outside the toast: no tap
        f.tick(40);
        QVERIFY(f.world.pendingTellToast.get().has_value());
        // 10 ticks before the press plus 40 after make 50, and the 51st ends the tell, the same
        // 51-tick run as an unpaused one.
        f.tick(1);
        QCOMPARE(f.world.pendingTellToast.get(), std::nullopt);
        QVERIFY(f.whispers.isEmpty());
    }

    void tapsOpenTheComposerWithTheRightName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("whisper");
        QTest::newRow("tell keeps the display name") << "tell" << "sir bob" << "sir bob";
        QTest::newRow("friend capitalised") << "friend" << "mara" << "Mara";
        // Friend and moment names get an upper-case first letter with the rest lowered, so "éLISE"
        // becomes "Élise"; a tell passes its display name unchanged.
        QTest::newRow("now friends capitalised") << "moment" << "éLISE" << QString::fromUtf8("Élise");
    }
    void tapsOpenTheComposerWithTheRightName()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, whisper);
        ToastFixture f;
        if (kind == "tell")
            f.world.showTellToast(name, name, "hi");
        else if (kind == "friend")
            f.friendOnline(name);
        else
            f.world.enqueueSocialMoment(SocialMomentEvent::Kind::nowFriends, name);
        SocialToastView* toast = f.toasts->visibleToast();
        QVERIFY(toast && toast->isTappable());
        QTest::mouseClick(toast, Qt::LeftButton, {}, toast->rect().center());
        QCOMPARE(f.whispers, QStringList {whisper});
        // A tap ends the toast, and with nothing else queued no toast remains.
        QCOMPARE(f.kind(), std::nullopt); // onDone advanced the queue
    }

    // The root view's wiring: a toast tap stores a target that presents the composer.
    void aTappedToastOpensTheComposerThroughThePresenter()
    {
        ToastFixture f;
        auto* host = new SheetHost(f.layout.get(), f.scheduler);
        WhisperSheetPresenter presenter(*host, f.world, f.sender());
        // The fixture's own overlays are deleted and flushed so only the new overlays react to the
        // friend event.
        f.toasts->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SocialToastOverlays toasts(*f.overlay, f.world, f.scheduler, [&presenter](const QString& name) {
            presenter.setTarget(WhisperTarget::forName(name));
        });
        f.friendOnline("mara");
        QTest::mouseClick(toasts.visibleToast(), Qt::LeftButton);
        // The presenter receives the capitalised name and opens exactly one whisper sheet on the
        // host.
        QCOMPARE(presenter.target()->name, QStringLiteral("Mara"));
        QCOMPARE(host->count(), 1);
    }

    void momentTimesAndTexts()
    {
        ToastFixture f;
        f.world.enqueueSocialMoment(SocialMomentEvent::Kind::nowFriends, "mara");
        QCOMPARE(f.toasts->visibleToast()->accessibleName(), QStringLiteral("Mara is now your friend"));
        // A nowFriends moment lasts 5 s, longer than the 3 s of a requestSent one.
        f.scheduler.advance(4999ms);
        QVERIFY(f.world.pendingSocialMoment.get().has_value());
        f.scheduler.advance(1ms);
        QCOMPARE(f.world.pendingSocialMoment.get(), std::nullopt);
        // A request sent cannot be tapped and lets clicks through.
        f.world.enqueueSocialMoment(SocialMomentEvent::Kind::requestSent, "mara");
        SocialToastView* toast = f.toasts->visibleToast();
        QCOMPARE(toast->accessibleName(), QStringLiteral("Request sent to Mara"));
        QVERIFY(!toast->isTappable());
        // The request-sent toast ignores the mouse entirely, so clicks reach whatever lies under
        // it.
        QVERIFY(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void tellCaptionsAndLabels()
    {
        TellToastEvent event {"bob", "Bob", "see you", 1, 1};
        QCOMPARE(socialtoast::tellCaption(event), QStringLiteral("MESSAGE"));
        QCOMPARE(socialtoast::tellAccessibleName(event), QStringLiteral("Message from Bob: see you"));
        // With a count above one the caption and spoken label switch to the counted forms.
        event.count = 3;
        QCOMPARE(socialtoast::tellCaption(event), QStringLiteral("MESSAGE · 3"));
        QCOMPARE(socialtoast::tellAccessibleName(event), QStringLiteral("3 messages from Bob. Latest: see you"));
        FriendOnlineEvent online;
        online.push.name = "mara";
        // The friend label keeps the name as pushed, without the capitalisation used for taps.
        QCOMPARE(socialtoast::friendAccessibleName(online), QStringLiteral("Friend online: mara"));
    }

    void screenshots()
    {
        {
            ToastFixture f;
            f.receive("Bob", "By the wheel, north side of the old mill.");
            f.shoot("toast_tell");
            // Below the title bar and the scene's north exit, not over them.
            QCOMPARE(f.toasts->visibleToast()->mapTo(f.layout.get(), QPoint(0, 0)).y(),
                     SocialToastOverlays::kDistanceFromTopPx);
            // The distance from the top is pinned in pixels.
            QCOMPARE(SocialToastOverlays::kDistanceFromTopPx, 118);
            // Further tells from the same sender merge into the showing toast, now counted as
            // three.
            f.receive("Bob", "Hurry, the wolf is back!");
            f.receive("Bob", "Never mind, it left.");
            QCOMPARE(f.toasts->visibleToast()->accessibleName(),
                     QStringLiteral("3 messages from Bob. Latest: Never mind, it left."));
            f.shoot("toast_tell_three");
        }
        {
            ToastFixture f;
            f.friendOnline("mara");
            f.shoot("toast_friend_online");
        }
        {
            ToastFixture f;
            f.world.enqueueSocialMoment(SocialMomentEvent::Kind::nowFriends, "mara");
            f.shoot("toast_now_friends");
        }
        {
            ToastFixture f;
            f.world.enqueueSocialMoment(SocialMomentEvent::Kind::requestSent, "cara");
            f.shoot("toast_request_sent");
        }
    }
};

QTEST_MAIN(TestSocialToasts)
#include "TestSocialToasts.moc"
