/*
 * Checks the level-up card and its presenter, driving all timing through a FakeScheduler so waits
 * are advanced exactly. The card shows the points text and picks a long, clickable form or a
 * short, click-through form. It calls its done callback when its wait ends, on "later", and again
 * if destroyed early. The presenter shows a card whenever WorldState::pendingLevelUp is set,
 * replaces it with a newer one, and clears the pending value on timeout or spend. Screenshots and
 * the star animation run under a fixed motion preference.
 */
#include "ui/game/LevelUpCard.h"
#include "ui/game/LevelUpPresenter.h"

#include "core/FakeClock.h"
#include "GameBackdrop.h"
#include "support/ScreenTest.h"
#include "support/TempSettings.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/OverlayLayer.h"
#include "ui/kit/Theme.h"
#include "world/WorldState.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;

class TestLevelUpCard final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }
    void pointsText_data();
    void pointsText();
    void dismissalTimes();
    void removedEarlyCallsDoneAtOnce();
    void presenterKeepsANewerLevelUp();
    void screenshots();
};

void TestLevelUpCard::pointsText_data()
{
    QTest::addColumn<qint64>("skill");
    QTest::addColumn<qint64>("ability");
    QTest::addColumn<QString>("text");
    // Only the positive counts are named, joined with " + " when both are present. The -4 skill
    // row shows that a negative count is dropped like zero.
    QTest::newRow("both") << qint64(3) << qint64(1) << "3 skill + 1 ability points to spend";
    QTest::newRow("skill only") << qint64(2) << qint64(0) << "2 skill points to spend";
    QTest::newRow("ability only") << qint64(0) << qint64(1) << "1 ability points to spend";
    QTest::newRow("negative counts as none") << qint64(-4) << qint64(2) << "2 ability points to spend";
}

void TestLevelUpCard::pointsText()
{
    QFETCH(qint64, skill);
    QFETCH(qint64, ability);
    QFETCH(QString, text);
    // The first LevelUpData field is the level; the data's .level is read as 6 below.
    QCOMPARE(LevelUpCard::pointsText({5, skill, ability}), text);
}

void TestLevelUpCard::dismissalTimes()
{
    FakeScheduler scheduler;
    int done = 0;
    int spent = 0;
    {
        // Points and a spend action: 6.0 s, both buttons, takes clicks.
        LevelUpCard card({7, 2, 1}, [&] { ++done; }, [&] { ++spent; }, nullptr, scheduler);
        QVERIFY(card.findChild<QPushButton*>("levelup_spend_points"));
        QVERIFY(!card.testAttribute(Qt::WA_TransparentForMouseEvents));
        scheduler.advance(5999ms);
        QCOMPARE(done, 0);
        card.findChild<QPushButton*>("levelup_spend_points")->click();
        QCOMPARE(spent, 1);
        QCOMPARE(done, 0);
        scheduler.advance(1ms);
        QCOMPARE(done, 1);
    }
    QCOMPARE(done, 1); // the wait was over: no second call

    // No points, or no spend action: the short card, click-through, 2.2 s.
    for (const auto& [data, spend] : {std::pair {LevelUpData {7, 0, 0}, true}, std::pair {LevelUpData {7, 3, 0}, false}}) {
        done = 0;
        LevelUpCard card(data, [&] { ++done; }, spend ? std::function<void()>([] { }) : nullptr, nullptr, scheduler);
        QVERIFY(!card.findChild<QPushButton*>("levelup_spend_points"));
        QVERIFY(card.testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(card.findChild<QLabel*>("levelup_points")->text(), QStringLiteral("New points — practice or visit a teacher"));
        scheduler.advance(2199ms);
        QCOMPARE(done, 0);
        scheduler.advance(1ms);
        QCOMPARE(done, 1);
    }
}

void TestLevelUpCard::removedEarlyCallsDoneAtOnce()
{
    FakeScheduler scheduler;
    int done = 0;
    // "later" calls done at once, and deleting the card calls it a second time. Advancing 10 s
    // afterwards shows that no timer outlives the card.
    auto* card = new LevelUpCard({4, 1, 0}, [&] { ++done; }, [] { }, nullptr, scheduler);
    card->findChild<QPushButton*>("levelup_later")->click();
    QCOMPARE(done, 1);
    delete card; // the cut-short wait reports once more
    QCOMPARE(done, 2);
    scheduler.advance(10s);
    QCOMPARE(done, 2);
}

void TestLevelUpCard::presenterKeepsANewerLevelUp()
{
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};
    QWidget screen;
    screen.resize(600, 400);
    auto* overlays = new OverlayLayer(&screen);
    int spends = 0;
    LevelUpPresenter presenter(&world, overlays, [&] { ++spends; }, scheduler);

    // Setting the pending level-up shows the card synchronously, so no scheduler advance is needed
    // before checking the overlay.
    world.pendingLevelUp = LevelUpData {5, 1, 0};
    QVERIFY(presenter.card());
    QVERIFY(overlays->contains(presenter.card()));
    scheduler.advance(3s);
    // A newer level-up replaces the card; the old card's end leaves it in place.
    world.pendingLevelUp = LevelUpData {6, 2, 0};
    // Deleting the replaced card runs its end handling. The check that follows shows that this
    // must not clear the newer pending level-up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(world.pendingLevelUp.get(), LevelUpData({6, 2, 0}));
    QCOMPARE(presenter.card()->data().level, 6);
    // The new card gets its own full time.
    scheduler.advance(5999ms);
    QVERIFY(world.pendingLevelUp.get());
    scheduler.advance(1ms);
    QVERIFY(!world.pendingLevelUp.get());
    QVERIFY(!presenter.card());

    // Spend clears the level-up and hands over.
    world.pendingLevelUp = LevelUpData {7, 1, 1};
    presenter.card()->findChild<QPushButton*>("levelup_spend_points")->click();
    QCOMPARE(spends, 1);
    QVERIFY(!world.pendingLevelUp.get());
    // Running the spent card's deferred deletion afterwards must not bring the cleared level-up
    // back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!world.pendingLevelUp.get());
}

void TestLevelUpCard::screenshots()
{
    // With the still preference the star is complete at once, so the screenshots are taken without
    // advancing the scheduler.
    MotionPreference::ScopedChoice still(true);
    FakeScheduler scheduler;
    QWidget screen;
    screen.resize(560, 420);
    fillWithGameBackground(screen, Theme::roomBackground());
    auto* overlays = new OverlayLayer(&screen);
    auto* card = new LevelUpCard({12, 3, 1}, [] { }, [] { }, nullptr, scheduler);
    // Only the card with points is added as interactive; the no-points card below uses the default
    // hit mode.
    overlays->add(card, OverlayRegion::Centre, OverlayHit::Interactive);
    QCOMPARE(card->starProgress(), 1.0);
    QVERIFY(!screentest::writeScreenshot(&screen, "game_levelup", "with_points").isEmpty());
    QVERIFY_ACCESSIBLE(&screen);
    overlays->clear();
    overlays->add(new LevelUpCard({12, 0, 0}, [] { }, [] { }, nullptr, scheduler), OverlayRegion::Centre);
    QVERIFY(!screentest::writeScreenshot(&screen, "game_levelup", "no_points").isEmpty());

    // With motion the star starts small and turned, and pops after 0.12 s.
    MotionPreference::ScopedChoice moving(false);
    LevelUpCard moved({3, 0, 0}, [] { }, nullptr, nullptr, scheduler);
    QCOMPARE(moved.starProgress(), 0.0);
    scheduler.advance(1s);
    QVERIFY(qAbs(moved.starProgress() - 1.0) < 0.01);
}

QTEST_MAIN(TestLevelUpCard)
#include "TestLevelUpCard.moc"
