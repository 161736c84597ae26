/*
 * Keeps at most one view per feedback kind on an overlay layer, in step with the world model's
 * pending events. Any change to a pending event calls refresh(), which repeats refreshOnce() until
 * no nested change came in. Each pass retires views that are hidden, replaced or done, and builds
 * new ones through makeView(). Every view's onDone passes the identity it was shown for to
 * feedback::finish and then refreshes, so a late callback leaves a newer event alone. Sounds are
 * bound separately, inventory changes update the hunger toast's button, and a timed task looks
 * again when a failure grows too old.
 */
#include "ui/game/FeedbackOverlays.h"

#include "core/Logging.h"
#include "ui/game/FeedbackToast.h"
#include "ui/game/FeedbackToasts.h"
#include "ui/game/PlayerDeathBanner.h"
#include "ui/kit/MotionCurve.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/OverlayLayer.h"
#include "ui/kit/Tween.h"
#include "world/WorldState.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>

using feedback::Kind;

FeedbackOverlays::FeedbackOverlays(WorldState& world, OverlayLayer& layer, Scheduler& scheduler, PlaySound playSound,
                                   QObject* parent)
    : QObject(parent)
    , m_world(&world)
    , m_layer(&layer)
    , m_scheduler(scheduler)
    , m_playSound(std::move(playSound))
{
    // The value is ignored; refresh() reads every pending event afresh.
    const auto again = [this](const auto&) { refresh(); };
    world.pendingAchievement.observeStored(this, again);
    world.pendingQuestUpdate.observeStored(this, again);
    world.pendingItemAction.observeStored(this, again);
    world.pendingHungerWarning.observeStored(this, again);
    world.pendingActionFailure.observeStored(this, again);
    world.pendingDeath.observeStored(this, again);
    // The inventory decides only whether the hunger toast offers an Eat or Drink button.
    world.characterInventory.observeStored(this, [this](const auto&) { followInventory(); });
    bindSounds();
    // Seeding with the current death means that storing the same death again later counts as
    // unchanged and plays no thud.
    m_lastDeath = world.pendingDeath;
    refresh();
}

FeedbackOverlays::~FeedbackOverlays()
{
    // The room view went away: every toast on screen is done now.
    m_closing = true;
    // A failure check firing later would call refresh() on a destroyed object.
    cancelTask(m_scheduler, m_failureCheck);
    // With m_closing set, each retire skips the fade, and the refresh that a view's onDone
    // triggers returns at once.
    for (Kind kind : feedback::kAllKinds)
        retire(kind);
}

void FeedbackOverlays::bindSounds()
{
    WorldState& world = *m_world;
    // The level-up card is hosted beside the toasts; its sound is played here with theirs.
    world.pendingLevelUp.observeStored(this, [this](const std::optional<LevelUpData>& pending) {
        if (pending)
            play(SoundEngine::Effect::levelUp);
    });
    world.pendingAchievement.observeStored(this, [this](const std::optional<Achievement>& pending) {
        if (const auto effect = feedback::achievementSound(pending))
            play(*effect);
    });
    world.pendingQuestUpdate.observeStored(this, [this](const std::optional<QuestUpdate>& pending) {
        if (const auto effect = feedback::questSound(pending))
            play(*effect);
    });
    world.pendingDeath.observeStored(this, [this](const std::optional<PlayerDeathEvent>& pending) {
        // A new death, and the same death once its respawn room is known.
        const bool changed = pending != m_lastDeath;
        m_lastDeath = pending;
        if (!changed)
            return;
        if (const auto effect = feedback::deathSound(pending))
            play(*effect);
    });
}

void FeedbackOverlays::play(SoundEngine::Effect effect)
{
    // An injected player takes precedence; otherwise the shared engine plays the effect.
    if (m_playSound)
        m_playSound(effect);
    else
        SoundEngine::shared().play(effect);
}

QWidget* FeedbackOverlays::shown(Kind kind) const
{
    const auto found = m_shown.find(kind);
    // QPointer::data() is null once the view has been deleted, so a destroyed toast reads as
    // nothing shown.
    return found == m_shown.end() ? nullptr : found->second.view.data();
}

FeedbackToast* FeedbackOverlays::toast(Kind kind) const
{
    return qobject_cast<FeedbackToast*>(shown(kind));
}

PlayerDeathBanner* FeedbackOverlays::deathBanner() const
{
    return qobject_cast<PlayerDeathBanner*>(shown(Kind::death));
}

void FeedbackOverlays::refresh()
{
    if (m_closing || !m_world)
        return;
    // A done action changes the model while we look at it: look again afterwards.
    if (m_refreshing) {
        m_again = true;
        return;
    }
    m_refreshing = true;
    do {
        m_again = false;
        refreshOnce();
    } while (m_again && !m_closing);
    m_refreshing = false;
    // Runs once per outer refresh, after the model has settled.
    scheduleFailureCheck();
}

void FeedbackOverlays::refreshOnce()
{
    // One snapshot per pass; the failure's age is measured against the scheduler's clock.
    const feedback::Pending pending = feedback::Pending::of(*m_world, m_scheduler.clock().now());
    for (Kind kind : feedback::kAllKinds) {
        const std::optional<QString> identity = feedback::identity(kind, *m_world);
        const bool visible = feedback::isVisible(kind, pending);
        // operator[] adds an empty entry for a kind seen for the first time; std::map keeps this
        // reference valid across the later insertions.
        Shown& current = m_shown[kind];
        const auto* toast = qobject_cast<FeedbackToast*>(current.view);
        const auto* banner = qobject_cast<PlayerDeathBanner*>(current.view);
        const bool finished = (toast && toast->isDone()) || (banner && banner->isDone());
        // A view leaves when a higher kind now ranks above it, when a newer event of its kind
        // replaced it, or when its own time ran out.
        if (current.view && (!visible || identity != current.identity || finished))
            retire(kind);
        // retire() empties current.view, so a replaced event's new view is shown in the same pass.
        if (visible && identity && !current.view)
            show(kind, *identity);
        // The death identity never changes, so a respawn room that arrives later is pushed into
        // the banner already on screen.
        if (auto* shownBanner = qobject_cast<PlayerDeathBanner*>(current.view); shownBanner && m_world->pendingDeath->has_value())
            shownBanner->setRespawnRoom(m_world->pendingDeath->value().respawnRoom);
    }
}

void FeedbackOverlays::show(Kind kind, const QString& identity)
{
    if (!m_layer)
        return;
    const QPointer<FeedbackOverlays> self(this);
    const QPointer<WorldState> world = m_world;
    // Weak pointers and a copied identity let the callback outlive this object and the model, and
    // make it act only on the event it was shown for.
    auto onDone = [self, world, kind, identity] {
        if (world)
            feedback::finish(kind, *world, identity);
        if (self)
            self->refresh();
    };
    QWidget* view = makeView(kind, std::move(onDone));
    // If no view is built, the entry stays empty and the next pass tries again.
    if (!view)
        return;
    m_shown[kind] = {view, identity};
    qCInfo(lcUi).noquote() << "[Game] shows" << view->objectName();
    if (kind == Kind::death) {
        // Over the whole view, so it lies above the level-up card and every toast.
        m_layer->add(view, OverlayRegion::Fill, OverlayHit::PassThroughOnTop);
        return;
    }
    const auto* toastView = qobject_cast<FeedbackToast*>(view);
    // Only a toast with an action button takes clicks; every other toast lets them pass through to
    // the room.
    const bool acts = toastView && toastView->actionButton();
    // Toasts lie above the level-up card (hosted before them); the banner above all.
    m_layer->add(view, OverlayRegion::Top, acts ? OverlayHit::Interactive : OverlayHit::PassThroughOnTop);
    // A toast added after the banner would lie over it, so the banner is raised back to the top.
    if (PlayerDeathBanner* banner = deathBanner())
        banner->raise();
}

QWidget* FeedbackOverlays::makeView(Kind kind, std::function<void()> onDone)
{
    WorldState& world = *m_world;
    switch (kind) {
    case Kind::achievement:
        // show() only runs with an identity, and every kind's identity needs its pending event, so
        // these dereferences have a value.
        return feedbacktoasts::achievementToast(*world.pendingAchievement.get(), std::move(onDone), m_scheduler);
    case Kind::quest:
        return feedbacktoasts::questToast(*world.pendingQuestUpdate.get(), std::move(onDone), m_scheduler);
    case Kind::item:
        return feedbacktoasts::itemToast(*world.pendingItemAction.get(), std::move(onDone), m_scheduler);
    case Kind::hunger: {
        const HungerWarning warning = *world.pendingHungerWarning.get();
        const std::optional<QString> keyword = feedback::hungerKeyword(world, warning.isFood);
        // Remembered so that followInventory() can tell when the food or drink on offer changes.
        m_hungerKeyword = keyword;
        return feedbacktoasts::hungerToast(warning, keyword, hungerAction(warning, keyword), std::move(onDone),
                                           m_scheduler);
    }
    case Kind::failure:
        return feedbacktoasts::failureToast(*world.pendingActionFailure.get(), std::move(onDone), m_scheduler);
    case Kind::death:
        return new PlayerDeathBanner(world.pendingDeath->value().respawnRoom, std::move(onDone), m_scheduler);
    }
    return nullptr;
}

std::function<void()> FeedbackOverlays::hungerAction(const HungerWarning& warning,
                                                     const std::optional<QString>& keyword) const
{
    const QPointer<WorldState> model = m_world;
    // The warning and keyword are captured by value. The command is sent only when both a keyword
    // and a sender exist, but the warning is cleared in every case, which retires the toast on the
    // next refresh.
    return [model, keyword, warning] {
        if (!model)
            return;
        if (keyword && model->sendCommand())
            model->sendCommand()(feedback::hungerCommand(warning.isFood, *keyword));
        model->pendingHungerWarning = std::nullopt;
    };
}

void FeedbackOverlays::followInventory()
{
    // The toast offers what is carried now: its button comes and goes with the food.
    FeedbackToast* hunger = toast(Kind::hunger);
    if (!hunger || !m_world || !m_world->pendingHungerWarning->has_value() || !m_layer)
        return;
    const HungerWarning warning = *m_world->pendingHungerWarning.get();
    const std::optional<QString> keyword = feedback::hungerKeyword(*m_world, warning.isFood);
    // Inventory changes that leave the same first item change nothing on screen.
    if (keyword == m_hungerKeyword)
        return;
    m_hungerKeyword = keyword;
    std::optional<FeedbackToast::Action> action;
    if (keyword) {
        action = FeedbackToast::Action {feedback::hungerActionTitle(warning.isFood),
                                        feedback::hungerCommand(warning.isFood, *keyword),
                                        hungerAction(warning, keyword)};
    }
    hunger->setAction(action);
    // The toast is added again with the hit mode that matches whether it now has a button.
    m_layer->add(hunger, OverlayRegion::Top, keyword ? OverlayHit::Interactive : OverlayHit::PassThroughOnTop);
    if (PlayerDeathBanner* banner = deathBanner())
        banner->raise();
}

void FeedbackOverlays::retire(Kind kind)
{
    const auto found = m_shown.find(kind);
    if (found == m_shown.end() || !found->second.view)
        return;
    QWidget* view = found->second.view;
    // The entry is emptied before leave(), so the refresh that onDone sets off does not retire
    // this view a second time.
    found->second = {};
    if (!m_closing)
        fadeOut(view);
    // Leaving also runs the view's onDone at once, if its time had not already run out.
    if (auto* toastView = qobject_cast<FeedbackToast*>(view))
        toastView->leave();
    else if (auto* banner = qobject_cast<PlayerDeathBanner*>(view))
        banner->leave();
    if (m_layer)
        m_layer->remove(view);
    else
        view->deleteLater();
}

void FeedbackOverlays::fadeOut(QWidget* view)
{
    // A still of the leaving toast fades out where it stood, so the layer can close the
    // gap at once while the player still sees it go.
    QWidget* plane = view->parentWidget();
    // With no parent or nothing visible there is nothing to picture, and the view just goes.
    if (!plane || !view->isVisible())
        return;
    auto* ghost = new QLabel(plane);
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost->setPixmap(view->grab());
    ghost->setGeometry(view->geometry());
    auto* opacity = new QGraphicsOpacityEffect(ghost);
    ghost->setGraphicsEffect(opacity);
    ghost->show();
    ghost->raise();
    auto* tween = new Tween(m_scheduler, ghost);
    // Under reduced motion the fade still plays; only the upward movement is dropped.
    tween->setPlaysUnderReducedMotion(true);
    const QPoint start = ghost->pos();
    // A toast leaves upwards as it fades; under reduced motion, and for the banner, it only fades.
    const bool lifts = qobject_cast<FeedbackToast*>(view) != nullptr && !MotionPreference::reduced();
    connect(tween, &Tween::valueChanged, ghost, [ghost, opacity, start, lifts](qreal p) {
        opacity->setOpacity(1 - p);
        if (lifts)
            ghost->move(start - QPoint(0, qRound(p * FeedbackToast::kSlidePx)));
    });
    // The tween is a child of the ghost, so both go when the fade ends.
    connect(tween, &Tween::finished, ghost, &QObject::deleteLater);
    // Runs from 0 to 1 over kLeave (250 ms), easing in.
    tween->start(0, 1, MotionCurve::easeIn(kLeave));
}

void FeedbackOverlays::scheduleFailureCheck()
{
    // Only its age can hide a failure without any change in the model: look again the
    // moment it turns 4 s old.
    cancelTask(m_scheduler, m_failureCheck);
    if (!m_world || !m_world->pendingActionFailure->has_value())
        return;
    // For example, a failure 1500 ms old against a 4000 ms limit gives a wait of 2500 ms.
    const qint64 age = m_world->pendingActionFailure->value().createdAt.msecsTo(m_scheduler.clock().now());
    const qint64 wait = feedback::kFailureMaxAge.count() - age;
    // An already expired failure needs no task; isVisible has hidden it in the pass that just ran.
    if (wait <= 0)
        return;
    m_failureCheck = m_scheduler.schedule(std::chrono::milliseconds(wait), this, [this] {
        m_failureCheck = {};
        refresh();
    });
}
