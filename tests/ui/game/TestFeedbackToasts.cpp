/*
 * Checks each feedback toast and the death banner built alone through the feedbacktoasts factory
 * functions, without the overlays that rank them: texts, symbols, accents, wrapping, action
 * buttons, display times and animation under the motion preference. Every toast runs on a
 * FakeScheduler, so timing checks step exact milliseconds and the finished callback can be
 * counted. The screenshot test lays each one over the game background at a realistic width, writes
 * its picture and checks the result for accessibility.
 */
#include "ui/game/FeedbackToasts.h"

#include "GameBackdrop.h"
#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "ui/game/FeedbackRules.h"
#include "ui/game/FeedbackToast.h"
#include "ui/game/PlayerDeathBanner.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Theme.h"

#include <QAbstractButton>
#include <QTest>

using Kind = ItemActionEvent::Kind;
using std::chrono::milliseconds;

// Lets the enum be used as a QTest data column.
Q_DECLARE_METATYPE(ItemActionEvent::Kind)

namespace {

// Shows a toast over the game's dark ground at the width the layer would give it and
// writes its picture.
void shoot(QWidget* view, const QString& state, FakeScheduler& scheduler, int width = 0)
{
    // Every shoot call shares one scheduler, so each toast is stepped 400 ms past its own creation
    // before the picture.
    scheduler.advance(std::chrono::milliseconds(400)); // past the fade in
    QWidget frame;
    fillWithGameBackground(frame, Theme::background());
    // Parenting to the frame puts the toast into the grab and the accessibility check.
    view->setParent(&frame);
    const QSize hint = view->sizeHint();
    // Without an explicit width the toast gets its preferred width, capped at 520 px.
    const int w = width > 0 ? width : std::min(hint.width(), 520);
    // Wrapping toasts take the height their width needs, so a two-line failure is not clipped.
    const int h = view->hasHeightForWidth() ? view->heightForWidth(w) : hint.height();
    view->setGeometry(16, 16, w, h);
    // A 16 px border on every side shows the toast against the background.
    frame.resize(w + 32, h + 32);
    QVERIFY(!screentest::writeScreenshot(&frame, "game_feedback", state).isEmpty());
    QVERIFY_ACCESSIBLE(&frame);
    // The caller hands over the toast; it is deleted here, before its frame.
    delete view;
}

} // namespace

class TestFeedbackToasts final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }
    void itemVerbs_data();
    void itemVerbs();
    void hungerBands_data();
    void hungerBands();
    void achievementAndQuestTexts();
    void failureWrapsToTwoLines();
    void displayTimes();
    void hungerPulseFollowsMotion();
    void deathBannerTexts();
    void screenshots();
};

void TestFeedbackToasts::itemVerbs_data()
{
    QTest::addColumn<ItemActionEvent::Kind>("kind");
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("symbol");
    QTest::addRow("get") << Kind::get << "Got" << "plus.circle.fill";
    QTest::addRow("drop") << Kind::drop << "Dropped" << "minus.circle.fill";
    QTest::addRow("give") << Kind::give << "Gave" << "arrow.up.forward.circle.fill";
    QTest::addRow("wield") << Kind::wield << "Wielded" << "hammer.fill";
    QTest::addRow("wear") << Kind::wear << "Equipped" << "shield.fill";
    QTest::addRow("remove") << Kind::remove << "Removed" << "xmark.circle.fill";
}

void TestFeedbackToasts::itemVerbs()
{
    QFETCH(ItemActionEvent::Kind, kind);
    QFETCH(QString, verb);
    QFETCH(QString, symbol);
    FakeScheduler scheduler;
    // Markup in the item name stays literal text in both the spoken and the drawn label.
    const ItemActionEvent action {kind, QStringLiteral("a <b>rusty</b> dagger"), 1};
    std::unique_ptr<FeedbackToast> toast(feedbacktoasts::itemToast(action, {}, scheduler));
    QCOMPARE(toast->objectName(), QStringLiteral("item_toast"));
    QCOMPARE(toast->content().symbol, symbol);
    QCOMPARE(toast->accessibleName(), verb + QStringLiteral(" a <b>rusty</b> dagger"));
    // At 2000 px the whole label fits on one line.
    QCOMPARE(toast->laidOutLines(2000), QStringList {verb + QStringLiteral(" a <b>rusty</b> dagger")});
    QCOMPARE(toast->content().shape, FeedbackToast::Shape::capsule);
}

void TestFeedbackToasts::hungerBands_data()
{
    QTest::addColumn<qint64>("band");
    QTest::addColumn<bool>("isFood");
    QTest::addColumn<bool>("red");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("label");
    // Band 1 takes the gold accent; the higher bands listed turn to danger red.
    QTest::addRow("hungry, band 1") << qint64(1) << true << false << "fork.knife" << "Eat" << "eat bread";
    QTest::addRow("very hungry, band 2") << qint64(2) << true << true << "fork.knife" << "Eat" << "eat bread";
    QTest::addRow("starving, band 3") << qint64(3) << true << true << "fork.knife" << "Eat" << "eat bread";
    // The button pairs the verb with whatever keyword is passed, so thirst with bread still reads
    // drink bread.
    QTest::addRow("thirsty, band 1") << qint64(1) << false << false << "drop.fill" << "Drink" << "drink bread";
    QTest::addRow("parched, band 5") << qint64(5) << false << true << "drop.fill" << "Drink" << "drink bread";
}

void TestFeedbackToasts::hungerBands()
{
    QFETCH(qint64, band);
    QFETCH(bool, isFood);
    QFETCH(bool, red);
    QFETCH(QString, symbol);
    QFETCH(QString, button);
    QFETCH(QString, label);
    FakeScheduler scheduler;
    const HungerWarning warning {band, isFood, 4};
    std::unique_ptr<FeedbackToast> toast(
        feedbacktoasts::hungerToast(warning, QStringLiteral("bread"), {}, {}, scheduler));
    QCOMPARE(toast->objectName(), QStringLiteral("hunger_warning_toast"));
    QCOMPARE(toast->content().accent, red ? Theme::danger() : Theme::gold());
    QCOMPARE(toast->content().symbol, symbol);
    QCOMPARE(toast->actionButton()->text(), button);
    QCOMPARE(toast->actionButton()->accessibleName(), label);
    QCOMPARE(toast->actionButton()->objectName(), QStringLiteral("hunger_warning_action"));
    QCOMPARE(toast->accessibleName(), warning.message());
    // With no keyword to offer, the toast has no button.
    std::unique_ptr<FeedbackToast> bare(feedbacktoasts::hungerToast(warning, std::nullopt, {}, {}, scheduler));
    QVERIFY(!bare->actionButton());
}

void TestFeedbackToasts::achievementAndQuestTexts()
{
    FakeScheduler scheduler;
    std::unique_ptr<FeedbackToast> empty(feedbacktoasts::achievementToast(
        Achievement {QStringLiteral("a"), QStringLiteral("Explorer"), QString(), true}, {}, scheduler));
    // An empty description still leaves the trailing space after the name's full stop.
    QCOMPARE(empty->accessibleName(), QStringLiteral("Achievement unlocked: Explorer. "));
    // The heading is drawn in capitals above the name.
    QCOMPARE(empty->laidOutLines(400), (QStringList {"ACHIEVEMENT UNLOCKED", "Explorer"}));
    std::unique_ptr<FeedbackToast> described(feedbacktoasts::achievementToast(
        Achievement {QStringLiteral("b"), QStringLiteral("Cartographer"),
                     QStringLiteral("Visited every room of the village, from the temple steps to the old mill and "
                                    "the reed beds beyond the lake, and lived to tell the tale."),
                     true},
        {}, scheduler));
    // At 360 px the long description is cut to four lines, the last ending in an ellipsis.
    QCOMPARE(described->laidOutLines(360).size(), 4);
    QVERIFY(described->laidOutLines(360).last().endsWith(QChar(0x2026)));

    const QuestUpdate completed {QStringLiteral("Rat Hunt"), QuestUpdate::Kind::completed};
    std::unique_ptr<FeedbackToast> done(feedbacktoasts::questToast(completed, {}, scheduler));
    QCOMPARE(done->accessibleName(), QStringLiteral("Quest complete: Rat Hunt"));
    QCOMPARE(done->content().symbol, QStringLiteral("checkmark.seal.fill"));
    // Only a completed quest sweeps; a started one does not.
    QVERIFY(done->content().sweeps);
    QVERIFY(done->sweep());
    const QuestUpdate started {QStringLiteral("Rat Hunt"), QuestUpdate::Kind::started};
    std::unique_ptr<FeedbackToast> begun(feedbacktoasts::questToast(started, {}, scheduler));
    QCOMPARE(begun->accessibleName(), QStringLiteral("Quest started: Rat Hunt"));
    QCOMPARE(begun->laidOutLines(400).first(), QStringLiteral("QUEST STARTED"));
    QCOMPARE(begun->content().symbol, QStringLiteral("scroll.fill"));
    QVERIFY(!begun->content().sweeps);
    QVERIFY(!begun->sweep());
}

void TestFeedbackToasts::failureWrapsToTwoLines()
{
    FakeScheduler scheduler;
    const QString message = QStringLiteral("You can't carry that much weight: drop something first, or put it in a "
                                           "bag, or leave it here and come back for it later when you are stronger.");
    std::unique_ptr<FeedbackToast> toast(
        feedbacktoasts::failureToast(ActionFailureEvent {message, 1, QDateTime()}, {}, scheduler));
    QCOMPARE(toast->objectName(), QStringLiteral("action_failure_toast"));
    QCOMPARE(toast->accessibleName(), message);
    // At 360 px the message wraps to two lines and at 4000 px fits one, and the wrapped layout
    // asks for more height.
    QCOMPARE(toast->laidOutLines(360).size(), 2);
    QCOMPARE(toast->laidOutLines(4000).size(), 1);
    QVERIFY(toast->heightForWidth(360) > toast->heightForWidth(4000));
}

void TestFeedbackToasts::displayTimes()
{
    FakeScheduler scheduler;
    int done = 0;
    std::unique_ptr<FeedbackToast> toast(
        feedbacktoasts::itemToast(ItemActionEvent {Kind::get, QStringLiteral("x"), 1}, [&done] { ++done; }, scheduler));
    // The item toast's callback fires exactly at 2200 ms.
    scheduler.advance(milliseconds(2199));
    QCOMPARE(done, 0);
    scheduler.advance(milliseconds(1));
    QCOMPARE(done, 1);
    // Leaving after it finished does not call the callback again.
    toast->leave();
    QCOMPARE(done, 1);
    std::unique_ptr<FeedbackToast> early(
        feedbacktoasts::failureToast(ActionFailureEvent {QStringLiteral("No."), 2, QDateTime()}, [&done] { ++done; },
                                     scheduler));
    // Leaving early calls it once, and its own timer later adds nothing.
    early->leave();
    QCOMPARE(done, 2);
    scheduler.advance(milliseconds(5000));
    QCOMPARE(done, 2);
    QCOMPARE(feedback::displayTime(feedback::Kind::achievement), milliseconds(3000));
    QCOMPARE(feedback::displayTime(feedback::Kind::quest), milliseconds(3000));
    QCOMPARE(feedback::displayTime(feedback::Kind::hunger), milliseconds(3500));
    QCOMPARE(feedback::displayTime(feedback::Kind::failure), milliseconds(2600));
}

void TestFeedbackToasts::hungerPulseFollowsMotion()
{
    FakeScheduler scheduler;
    {
        // With motion allowed the symbol grows past 1.1 at 700 ms and is back near 1.0 by 1400 ms.
        MotionPreference::ScopedChoice motion(false);
        std::unique_ptr<FeedbackToast> toast(
            feedbacktoasts::hungerToast(HungerWarning {1, true, 1}, std::nullopt, {}, {}, scheduler));
        scheduler.advance(milliseconds(700));
        QVERIFY(toast->symbolScale() > 1.1);
        scheduler.advance(milliseconds(700));
        QVERIFY(toast->symbolScale() < 1.01);
    }
    // Under reduced motion the toast still fades in, without moving or pulsing.
    MotionPreference::ScopedChoice still(true);
    std::unique_ptr<FeedbackToast> toast(
        feedbacktoasts::hungerToast(HungerWarning {1, true, 1}, std::nullopt, {}, {}, scheduler));
    // At 150 ms the fade is partway; by 700 ms it is complete and the symbol has never scaled.
    scheduler.advance(milliseconds(150));
    QVERIFY(toast->appearance() > 0.1 && toast->appearance() < 0.9);
    scheduler.advance(milliseconds(550));
    QCOMPARE(toast->symbolScale(), 1.0);
    QCOMPARE(toast->appearance(), 1.0);
}

void TestFeedbackToasts::deathBannerTexts()
{
    FakeScheduler scheduler;
    int done = 0;
    PlayerDeathBanner banner(std::nullopt, [&done] { ++done; }, scheduler);
    // Without a room the line trails off with an ellipsis.
    QCOMPARE(banner.line(), QStringLiteral("Your spirit drifts back to safety") + QChar(0x2026));
    QCOMPARE(banner.accessibleName(), QStringLiteral("You have died. "));
    scheduler.advance(milliseconds(1000));
    // setRespawnRoom at 1000 ms rewrites the line and the spoken name in place.
    banner.setRespawnRoom(QStringLiteral("The Temple of Dawn"));
    QCOMPARE(banner.line(), QStringLiteral("You awaken in The Temple of Dawn."));
    QCOMPARE(banner.accessibleName(), QStringLiteral("You have died. Respawned in The Temple of Dawn."));
    // The callback fires 4000 ms after the banner was built: nothing at 2999 ms past the room
    // update, once 1 ms later.
    scheduler.advance(milliseconds(2999));
    QCOMPARE(done, 0);
    scheduler.advance(milliseconds(1));
    QCOMPARE(done, 1);
}

void TestFeedbackToasts::screenshots()
{
    // Reduced motion keeps symbols unscaled, so pictures do not depend on where a pulse is.
    MotionPreference::ScopedChoice still(true);
    FakeScheduler scheduler;
    shoot(feedbacktoasts::achievementToast(Achievement {QStringLiteral("a"), QStringLiteral("First Blood"),
                                                        QStringLiteral("Defeat your first foe in battle."), true},
                                           {}, scheduler),
          "achievement", scheduler);
    shoot(feedbacktoasts::achievementToast(Achievement {QStringLiteral("b"), QStringLiteral("Explorer"), QString(), true},
                                           {}, scheduler),
          "achievement_no_description", scheduler);
    shoot(feedbacktoasts::questToast({QStringLiteral("The Missing Ledger"), QuestUpdate::Kind::started}, {}, scheduler),
          "quest_started", scheduler);
    shoot(feedbacktoasts::questToast({QStringLiteral("Rat Hunt"), QuestUpdate::Kind::completed}, {}, scheduler),
          "quest_completed", scheduler);
    shoot(feedbacktoasts::itemToast({Kind::get, QStringLiteral("a gleaming longsword"), 1}, {}, scheduler), "item_got", scheduler);
    shoot(feedbacktoasts::itemToast({Kind::wear, QStringLiteral("a leather cap"), 2}, {}, scheduler), "item_equipped", scheduler);
    shoot(feedbacktoasts::hungerToast({1, true, 1}, QStringLiteral("bread"), {}, {}, scheduler), "hunger_band1_eat", scheduler);
    shoot(feedbacktoasts::hungerToast({3, true, 2}, std::nullopt, {}, {}, scheduler), "hunger_band3", scheduler);
    shoot(feedbacktoasts::hungerToast({2, false, 3}, QStringLiteral("waterskin"), {}, {}, scheduler), "thirst_band2_drink", scheduler);
    shoot(feedbacktoasts::failureToast({QStringLiteral("You can't carry any more."), 1, QDateTime()}, {}, scheduler),
          "failure", scheduler);
    // Width 420 makes this long failure wrap to two lines in the picture.
    shoot(feedbacktoasts::failureToast({QStringLiteral("You are far too exhausted to keep fighting, and the goblin "
                                                       "laughs as you stumble back. Rest before you try again."),
                                        2, QDateTime()},
                                       {}, scheduler),
          "failure_two_lines", scheduler, 420);
    // Death banners with and without a known respawn room.
    shoot(new PlayerDeathBanner(std::nullopt, {}, scheduler), "death_banner_unknown_room", scheduler);
    shoot(new PlayerDeathBanner(QStringLiteral("The Temple of Dawn"), {}, scheduler), "death_banner", scheduler);
}

QTEST_MAIN(TestFeedbackToasts)
#include "TestFeedbackToasts.moc"
