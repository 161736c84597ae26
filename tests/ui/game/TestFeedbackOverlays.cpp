/*
 * Checks how FeedbackOverlays picks, times and stacks the game's feedback toasts and death banner
 * as WorldState's pending fields change, on a fake scheduler so every duration can be stepped to
 * the millisecond. The Fixture builds the overlays on an OverlayLayer over a plain frame, catches
 * every command the world sends and records each sound effect. Tests then set pending events,
 * advance time and read back what is shown, sent and heard. The ranking rule is checked as a pure
 * function on feedback::Pending; the other tests go through the live overlays, where an outranking
 * toast ends the one it pushes off.
 */
#include "ui/game/FeedbackOverlays.h"

#include "GameBackdrop.h"
#include "support/ScreenTest.h"
#include "ui/game/CoachFreedTipHook.h"
#include "ui/game/FeedbackToast.h"
#include "ui/game/PlayerDeathBanner.h"
#include "ui/kit/OverlayLayer.h"
#include "ui/kit/Theme.h"
#include "world/OnboardingCoach.h"
#include "world/SampleWorld.h"

#include <QAbstractButton>
#include <QTest>

using feedback::Kind;
using std::chrono::milliseconds;

namespace {

// The feedback over a plain frame on the fake scheduler, with the sounds it played and
// the lines it sent.
struct Fixture {
    // Declared first so it is destroyed last; by reverse member order the overlays go before frame
    // and sample, which they use.
    SampleWorld sample {{QStringLiteral("oskvale")}};
    QWidget frame;
    // Owned by frame through its Qt parent; kept as a raw pointer so tests can read its regions.
    OverlayLayer* layer = nullptr;
    QList<SoundEngine::Effect> sounds;
    QStringList sent;
    // Held by pointer so a test can destroy the overlays while the world and layer live on, as
    // hostGoingAwayFinishesToasts does.
    std::unique_ptr<FeedbackOverlays> overlays;
    // The failure and hunger helpers each take the next number, starting at 101, so no two events
    // share a sequence.
    qint64 sequence = 100;

    Fixture()
    {
        fillWithGameBackground(frame, Theme::background());
        frame.resize(720, 640);
        layer = new OverlayLayer(&frame);
        // The top margin is the overlays' own inset, so toasts sit where the real view would put
        // them.
        layer->setMargins({16, FeedbackOverlays::kTopInsetPx, 16, 16});
        // Lines such as the Eat button's command are caught here rather than sent anywhere.
        world().setSendCommand([this](const QString& line) { sent << line; });
        // Every effect played is appended, so tests can compare the whole sequence of sounds.
        overlays = std::make_unique<FeedbackOverlays>(world(), *layer, sample.scheduler,
                                                      [this](SoundEngine::Effect e) { sounds << e; });
    }

    WorldState& world() { return sample.world; }
    void advance(qint64 ms) { sample.scheduler.advance(milliseconds(ms)); }
    QDateTime now() const { return sample.scheduler.clock().now(); }
    // The accessible label of the kind's toast on screen, or empty.
    QString shown(Kind kind) const
    {
        QWidget* view = overlays->shown(kind);
        return view ? view->accessibleName() : QString();
    }
    void achievement(const QString& id, const QString& name)
    {
        world().pendingAchievement = Achievement {id, name, QStringLiteral("Well done."), true};
    }
    // ageMs backdates the event against the fake clock, so a failure can arrive already old.
    void failure(const QString& message, qint64 ageMs = 0)
    {
        world().pendingActionFailure = ActionFailureEvent {message, ++sequence, now().addMSecs(-ageMs)};
    }
    void hunger(qint64 band, bool isFood = true)
    {
        world().pendingHungerWarning = HungerWarning {band, isFood, ++sequence};
    }
    void carry(const QString& keyword, const QString& objectType)
    {
        CharacterInventory inventory;
        // Replaces the whole inventory with one item; its keyword and object type decide whether a
        // hunger toast offers a button.
        inventory.items.append(InventoryItem {QStringLiteral("a loaf"), QStringLiteral("item"), 1, keyword, objectType, {}});
        world().characterInventory = inventory;
    }
};

} // namespace

class TestFeedbackOverlays final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }
    void rankAndVisibility_data();
    void rankAndVisibility();
    void achievementPushesItemAside();
    void sevenItemActionsDuringAQuest();
    void hungerAndFailureTogether();
    void failureAges();
    void newerFailureKeepsItsFullTime();
    void pushedOffHungerIsGone();
    void sounds();
    void hungerAction();
    void deathBanner();
    void coachFreedHook();
    void hostGoingAwayFinishesToasts();
};

void TestFeedbackOverlays::rankAndVisibility_data()
{
    QTest::addColumn<QString>("pending");
    QTest::addColumn<qint64>("failureAge");
    QTest::addColumn<QString>("visible");
    QTest::addRow("nothing") << "" << qint64(-1) << "";
    QTest::addRow("achievement over quest and item") << "achievement quest item" << qint64(-1) << "achievement";
    QTest::addRow("quest over item") << "quest item" << qint64(-1) << "quest";
    QTest::addRow("item over hunger and failure") << "item hunger" << qint64(100) << "item";
    QTest::addRow("hunger and failure together") << "hunger" << qint64(100) << "hunger failure";
    // The failure age limit: 3999 ms old is still visible, 4000 ms is not.
    QTest::addRow("failure 3.9 s old") << "" << qint64(3999) << "failure";
    QTest::addRow("failure 4 s old hidden") << "hunger" << qint64(4000) << "hunger";
    // Death is shown alongside whatever else ranks highest rather than replacing it.
    QTest::addRow("death whatever else") << "achievement death" << qint64(-1) << "achievement death";
    QTest::addRow("death over hunger") << "hunger death" << qint64(10) << "hunger failure death";
}

void TestFeedbackOverlays::rankAndVisibility()
{
    QFETCH(QString, pending);
    QFETCH(qint64, failureAge);
    QFETCH(QString, visible);
    feedback::Pending p;
    p.achievement = pending.contains(QLatin1String("achievement"));
    p.quest = pending.contains(QLatin1String("quest"));
    p.item = pending.contains(QLatin1String("item"));
    p.hunger = pending.contains(QLatin1String("hunger"));
    p.death = pending.contains(QLatin1String("death"));
    // A negative age stands for no pending failure, so failureAgeMs stays unset.
    if (failureAge >= 0)
        p.failureAgeMs = failureAge;
    // Indexed by int(kind), so this list must follow the enum's order; the expected strings follow
    // kAllKinds' order.
    const QStringList names {"achievement", "quest", "item", "hunger", "failure", "death"};
    QStringList shown;
    for (Kind kind : feedback::kAllKinds) {
        if (feedback::isVisible(kind, p))
            shown << names.at(int(kind));
    }
    QCOMPARE(shown.join(QLatin1Char(' ')), visible);
}

void TestFeedbackOverlays::achievementPushesItemAside()
{
    Fixture f;
    f.world().enqueueItemAction(ItemActionEvent::Kind::get, QStringLiteral("a sword"));
    f.world().enqueueItemAction(ItemActionEvent::Kind::drop, QStringLiteral("a rock"));
    QCOMPARE(f.shown(Kind::item), QStringLiteral("Got a sword"));
    // At 1000 ms the achievement arrives and outranks the item toast on screen.
    f.advance(1000);
    f.achievement(QStringLiteral("first_kill"), QStringLiteral("First Blood"));
    QCOMPARE(f.shown(Kind::item), QString());
    QCOMPARE(f.sounds, QList<SoundEngine::Effect> {SoundEngine::Effect::levelUp});
    QVERIFY(f.shown(Kind::achievement).startsWith(QStringLiteral("Achievement unlocked: First Blood.")));
    // The pushed-off item was done; the next one waits for the achievement's 3.0 s.
    QCOMPARE(f.world().pendingItemAction->value().item, QStringLiteral("a rock"));
    // 2999 ms after the achievement it is still up; 1 ms later its 3000 ms are over and the queued
    // item takes the place.
    f.advance(2999);
    QVERIFY(!f.shown(Kind::achievement).isEmpty());
    f.advance(1);
    QCOMPARE(f.shown(Kind::item), QStringLiteral("Dropped a rock"));
    // The item then keeps its own 2200 ms: still there at 2199, gone at 2200, with nothing left
    // queued.
    f.advance(2199);
    QCOMPARE(f.shown(Kind::item), QStringLiteral("Dropped a rock"));
    f.advance(1);
    QCOMPARE(f.shown(Kind::item), QString());
    QVERIFY(!f.world().pendingItemAction->has_value());
}

void TestFeedbackOverlays::sevenItemActionsDuringAQuest()
{
    Fixture f;
    f.world().pendingQuestUpdate = QuestUpdate {QStringLiteral("Rat Hunt"), QuestUpdate::Kind::started};
    for (int i = 1; i <= 7; ++i)
        f.world().enqueueItemAction(ItemActionEvent::Kind::get, QStringLiteral("item %1").arg(i));
    // The quest holds the place first, so none of the seven items is on screen yet.
    QCOMPARE(f.shown(Kind::item), QString());
    QStringList seen;
    QString last;
    // Samples every 100 ms for 20 s, enough for the quest's 3000 ms plus six 2200 ms item toasts
    // (16.2 s); a label is recorded only when it differs from the previous sample.
    for (int step = 0; step < 200; ++step) {
        const QString now = f.shown(Kind::item);
        if (!now.isEmpty() && now != last)
            seen << now;
        last = now;
        f.advance(100);
    }
    // The run leaves out item 2; this pins the exact order the queue produces.
    QCOMPARE(seen, (QStringList {"Got item 1", "Got item 3", "Got item 4", "Got item 5", "Got item 6", "Got item 7"}));
}

void TestFeedbackOverlays::hungerAndFailureTogether()
{
    Fixture f;
    f.hunger(1);
    f.failure(QStringLiteral("You can't carry any more."));
    QVERIFY(f.overlays->shown(Kind::hunger));
    QVERIFY(f.overlays->shown(Kind::failure));
    // Hunger and failure are the pair that may share the top region, so both are placed at once.
    QCOMPARE(f.layer->items(OverlayRegion::Top).size(), 2);
    // Both give way to an item action; the pushed-off warning and failure are done.
    f.world().enqueueItemAction(ItemActionEvent::Kind::wield, QStringLiteral("a club"));
    QVERIFY(!f.overlays->shown(Kind::hunger));
    QVERIFY(!f.overlays->shown(Kind::failure));
    QVERIFY(!f.world().pendingHungerWarning->has_value());
    QVERIFY(!f.world().pendingActionFailure->has_value());
    QCOMPARE(f.shown(Kind::item), QStringLiteral("Wielded a club"));
}

void TestFeedbackOverlays::failureAges()
{
    Fixture f;
    // Arriving behind an achievement: by the time the place is free it is 4 s old.
    f.achievement(QStringLiteral("a"), QStringLiteral("Explorer"));
    // The failure arrives at 1000 ms and waits behind the achievement.
    f.advance(1000);
    f.failure(QStringLiteral("You are too tired."));
    QVERIFY(!f.overlays->shown(Kind::failure));
    // At 3000 ms the achievement's time is over and the failure, now 2000 ms old, takes its place.
    f.advance(2000);
    QVERIFY(!f.overlays->shown(Kind::achievement));
    QVERIFY(f.overlays->shown(Kind::failure));
    // It came on screen 2 s late: it leaves when 4 s old, before its own 2.6 s.
    f.advance(1999);
    QVERIFY(f.overlays->shown(Kind::failure));
    // This 1 ms step carries it to 5000 ms, 4000 ms after it happened.
    f.advance(1);
    QVERIFY(!f.overlays->shown(Kind::failure));

    Fixture g;
    g.achievement(QStringLiteral("a"), QStringLiteral("Explorer"));
    // Already 1500 ms old, it would be 4500 ms old when the achievement ends at 3000 ms, past the
    // limit, so it is never shown.
    g.failure(QStringLiteral("Too late."), 1500);
    g.advance(3000);
    QVERIFY(!g.overlays->shown(Kind::failure));
    // An event too old to show stays pending rather than being consumed.
    QVERIFY(g.world().pendingActionFailure->has_value());
}

void TestFeedbackOverlays::newerFailureKeepsItsFullTime()
{
    Fixture f;
    f.failure(QStringLiteral("First."));
    QWidget* first = f.overlays->shown(Kind::failure);
    f.advance(1000);
    // The second failure replaces the first with a new toast, timed 2600 ms from its own arrival.
    f.failure(QStringLiteral("Second."));
    QVERIFY(f.overlays->shown(Kind::failure) != first);
    // 2599 ms after the second arrived it remains; at 2600 it goes and the pending failure is
    // cleared.
    f.advance(2599);
    QCOMPARE(f.shown(Kind::failure), QStringLiteral("Second."));
    f.advance(1);
    QVERIFY(!f.overlays->shown(Kind::failure));
    QVERIFY(!f.world().pendingActionFailure->has_value());
}

void TestFeedbackOverlays::pushedOffHungerIsGone()
{
    Fixture f;
    f.hunger(2);
    f.world().pendingQuestUpdate = QuestUpdate {QStringLiteral("Rat Hunt"), QuestUpdate::Kind::started};
    // The quest outranks hunger and clears the pending warning at once.
    QVERIFY(!f.world().pendingHungerWarning->has_value());
    // After the quest's 3000 ms the warning does not come back.
    f.advance(3000);
    QVERIFY(!f.overlays->shown(Kind::quest));
    QVERIFY(!f.overlays->shown(Kind::hunger));
}

void TestFeedbackOverlays::sounds()
{
    Fixture f;
    // A started quest plays nothing; only completion plays levelUp.
    f.world().pendingQuestUpdate = QuestUpdate {QStringLiteral("Rat Hunt"), QuestUpdate::Kind::started};
    QVERIFY(f.sounds.isEmpty());
    f.advance(3000);
    f.world().pendingQuestUpdate = QuestUpdate {QStringLiteral("Rat Hunt"), QuestUpdate::Kind::completed};
    QCOMPARE(f.sounds, QList<SoundEngine::Effect> {SoundEngine::Effect::levelUp});
    f.advance(3000);
    // Hunger, item and failure toasts add no sound, so the count stays at one.
    f.hunger(3);
    f.world().enqueueItemAction(ItemActionEvent::Kind::get, QStringLiteral("a coin"));
    f.failure(QStringLiteral("No."));
    QCOMPARE(f.sounds.size(), 1);
    f.world().pendingDeath = PlayerDeathEvent {};
    QCOMPARE(f.sounds.last(), SoundEngine::Effect::thud);
    // Updating the death with a respawn room plays a second thud.
    f.world().pendingDeath = PlayerDeathEvent {QStringLiteral("The Temple of Dawn")};
    QCOMPARE(f.sounds, (QList<SoundEngine::Effect> {SoundEngine::Effect::levelUp, SoundEngine::Effect::thud,
                                                    SoundEngine::Effect::thud}));
    f.world().pendingLevelUp = LevelUpData {5, 2, 0};
    QCOMPARE(f.sounds.last(), SoundEngine::Effect::levelUp);
    QCOMPARE(f.sounds.size(), 4);
    // Clearing the level-up plays nothing; only a set value is heard.
    f.world().pendingLevelUp = std::nullopt;
    QCOMPARE(f.sounds.size(), 4);
}

void TestFeedbackOverlays::hungerAction()
{
    Fixture f;
    // Carrying food makes the hunger toast offer Eat with that item's keyword; clicking sends the
    // command and ends the warning.
    f.carry(QStringLiteral("bread"), QStringLiteral("food"));
    f.hunger(1);
    auto* toast = f.overlays->toast(Kind::hunger);
    QVERIFY(toast && toast->actionButton());
    QCOMPARE(toast->actionButton()->text(), QStringLiteral("Eat"));
    QCOMPARE(toast->actionButton()->accessibleName(), QStringLiteral("eat bread"));
    toast->actionButton()->click();
    QCOMPARE(f.sent, QStringList {QStringLiteral("eat bread")});
    QVERIFY(!f.world().pendingHungerWarning->has_value());
    QVERIFY(!f.overlays->shown(Kind::hunger));

    // Thirst with nothing to drink: no button, gone by itself after 3.5 s.
    f.hunger(2, false);
    QVERIFY(!f.overlays->toast(Kind::hunger)->actionButton());
    // A drink picked up meanwhile brings the button; dropped again, it goes. Same toast.
    FeedbackToast* thirst = f.overlays->toast(Kind::hunger);
    f.carry(QStringLiteral("waterskin"), QStringLiteral("drink"));
    QCOMPARE(f.overlays->toast(Kind::hunger), thirst);
    QCOMPARE(thirst->actionButton()->accessibleName(), QStringLiteral("drink waterskin"));
    f.world().characterInventory = CharacterInventory {};
    QVERIFY(!thirst->actionButton());
    f.advance(3499);
    QVERIFY(f.overlays->shown(Kind::hunger));
    f.advance(1);
    QVERIFY(!f.overlays->shown(Kind::hunger));
    // No button was pressed for the thirst toast, so sent still holds only the first command.
    QCOMPARE(f.sent.size(), 1);
}

void TestFeedbackOverlays::deathBanner()
{
    Fixture f;
    f.world().enqueueItemAction(ItemActionEvent::Kind::get, QStringLiteral("a sword"));
    // The item toast starts at 0 ms and the death arrives at 500 ms.
    f.advance(500);
    f.world().pendingDeath = PlayerDeathEvent {};
    PlayerDeathBanner* banner = f.overlays->deathBanner();
    QVERIFY(banner);
    // The banner takes the Fill region alone and leaves the item toast in place.
    QCOMPARE(f.layer->items(OverlayRegion::Fill), QList<QWidget*> {banner});
    QCOMPARE(banner->accessibleName(), QStringLiteral("You have died. "));
    QCOMPARE(banner->line(), QStringLiteral("Your spirit drifts back to safety…"));
    QVERIFY(f.overlays->shown(Kind::item));
    f.advance(1000);
    // The respawn room arrives with a room change: same banner, new line, same clock.
    f.world().pendingDeath = PlayerDeathEvent {QStringLiteral("The Temple of Dawn")};
    f.sample.standIn(QStringLiteral("temple@oskvale"));
    QCOMPARE(f.overlays->deathBanner(), banner);
    QCOMPARE(banner->line(), QStringLiteral("You awaken in The Temple of Dawn."));
    QCOMPARE(banner->accessibleName(), QStringLiteral("You have died. Respawned in The Temple of Dawn."));
    // The item toast keeps its own time (2.2 s from its start).
    f.advance(700);
    QVERIFY(!f.overlays->shown(Kind::item));
    QVERIFY(f.overlays->deathBanner());
    // A toast arriving later is still drawn under the banner.
    f.failure(QStringLiteral("You cannot do that while dead."));
    QWidget* failure = f.overlays->shown(Kind::failure);
    QVERIFY(failure);
    QCOMPARE(failure->parentWidget(), banner->parentWidget());
    const QObjectList stack = banner->parentWidget()->children();
    // Later children are drawn on top, so the banner stays above the newer failure toast.
    QVERIFY(stack.indexOf(banner) > stack.indexOf(failure));
    // The banner ends at 4500 ms, 4000 ms after the death arrived, clearing the pending death and
    // the Fill region.
    f.advance(2299);
    QVERIFY(f.overlays->deathBanner());
    f.advance(1);
    QVERIFY(!f.overlays->deathBanner());
    QVERIFY(!f.world().pendingDeath->has_value());
    QCOMPARE(f.layer->items(OverlayRegion::Fill).size(), 0);
}

void TestFeedbackOverlays::coachFreedHook()
{
    TempSettings settings;
    OnboardingCoach coach {settings.settings()};
    // The coach is already active before the hook exists.
    coach.setActive(true);
    int offers = 0;
    CoachFreedTipHook hook(coach, [&offers] { ++offers; });
    // Setting the state it already has offers nothing; only a change from active to inactive does,
    // and only once.
    coach.setActive(true);
    QCOMPARE(offers, 0);
    coach.setActive(false);
    QCOMPARE(offers, 1);
    coach.setActive(false);
    QCOMPARE(offers, 1);
    // A coach that was never active gives no offer when set inactive.
    OnboardingCoach idle {settings.settings()};
    idle.setActive(false);
    int idleOffers = 0;
    CoachFreedTipHook quiet(idle, [&idleOffers] { ++idleOffers; });
    idle.setActive(false);
    QCOMPARE(idleOffers, 0);
}

void TestFeedbackOverlays::hostGoingAwayFinishesToasts()
{
    Fixture f;
    f.world().enqueueItemAction(ItemActionEvent::Kind::get, QStringLiteral("one"));
    f.world().enqueueItemAction(ItemActionEvent::Kind::get, QStringLiteral("two"));
    f.hunger(1);
    // Destroying the overlays while the world lives ends the item toast on screen, so the queue
    // moves on to two.
    f.overlays.reset();
    // The toast on screen is done; the warning it outranked was never shown and waits.
    QCOMPARE(f.world().pendingItemAction->value().item, QStringLiteral("two"));
    QVERIFY(f.world().pendingHungerWarning->has_value());
}

QTEST_MAIN(TestFeedbackOverlays)
#include "TestFeedbackOverlays.moc"
