/*
 * Keeps the overlay's single social toast in step with the world model. Each change to a pending
 * event runs the rules' choice again, and a toast is rebuilt only when the chosen kind or sequence
 * id differs. takeDown withdraws a toast without advancing its queue, while a toast that finishes
 * calls the matching advance on the world model. A scheduled gate check covers the one case the
 * model does not signal: an action failure growing old enough to stop blocking.
 */
#include "ui/social/SocialToastOverlays.h"

#include "ui/kit/OverlayLayer.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"
#include "ui/social/SocialToastTimer.h"
#include "ui/social/SocialToastView.h"
#include "world/WorldState.h"

using namespace socialtoast;

SocialToastOverlays::SocialToastOverlays(OverlayLayer& overlay, WorldState& world, Scheduler& scheduler,
                                         WhisperAction onWhisper, QObject* parent)
    : QObject(parent)
    , m_overlay(&overlay)
    , m_world(&world)
    , m_scheduler(scheduler)
    , m_onWhisper(std::move(onWhisper))
{
    // Only the top margin is set; the other margins stay as the overlay had them.
    QMargins margins = overlay.margins();
    margins.setTop(kDistanceFromTopPx);
    overlay.setMargins(margins);
    // One handler for all eight properties, the game's own events included because they gate
    // social toasts; the new value is ignored since refresh reads the model itself.
    const auto again = [this](const auto&) { refresh(); };
    world.pendingTellToast.observeStored(this, again);
    world.pendingFriendOnline.observeStored(this, again);
    world.pendingSocialMoment.observeStored(this, again);
    world.pendingAchievement.observeStored(this, again);
    world.pendingQuestUpdate.observeStored(this, again);
    world.pendingItemAction.observeStored(this, again);
    world.pendingHungerWarning.observeStored(this, again);
    world.pendingActionFailure.observeStored(this, again);
    // An event that is already pending at construction is shown at once.
    refresh();
}

SocialToastOverlays::~SocialToastOverlays()
{
    // Drops the pending gate check, then removes any shown toast without advancing its event.
    cancelTask(m_scheduler, m_gateCheck);
    takeDown();
}

void SocialToastOverlays::refresh()
{
    if (!m_world)
        return;
    const std::optional<Choice> choice = visible(*m_world, m_scheduler.clock().now());
    // Rescheduled on every refresh, also when the choice stays the same, so the check follows the
    // failure that is pending now.
    scheduleGateCheck();
    // With the same kind and sequence id and a live toast, the toast is kept so its timer does not
    // restart; a toast deleted elsewhere leaves m_toast null and forces a rebuild.
    if (choice == m_choice && m_toast)
        return;
    takeDown();
    if (choice)
        show(*choice);
}

void SocialToastOverlays::scheduleGateCheck()
{
    // Only a failure's age can open the gate without any change in the world model; look
    // again the moment it turns 4 s old, so a held toast is not stuck until the next change.
    cancelTask(m_scheduler, m_gateCheck);
    const std::optional<ActionFailureEvent>& failure = m_world->pendingActionFailure.get();
    if (!failure)
        return;
    const qint64 age = failure->createdAt.msecsTo(m_scheduler.clock().now());
    // Example: a failure 1.5 s old waits 2500 ms; one that is already 4 s old or older needs no
    // check, because allowed lets it through.
    const qint64 wait = qint64(kFailureQuietSeconds * 1000) - age;
    if (wait <= 0)
        return;
    m_gateCheck = m_scheduler.schedule(std::chrono::milliseconds(wait), this, [this] {
        m_gateCheck = {};
        refresh();
    });
}

void SocialToastOverlays::takeDown()
{
    m_choice.reset();
    if (!m_toast)
        return;
    // Taken away without onDone: its event stays pending.
    m_toast->withdraw();
    // Without an overlay the toast is still deleted, later, from the event loop.
    if (m_overlay)
        m_overlay->remove(m_toast);
    else
        m_toast->deleteLater();
    m_toast = nullptr;
}

void SocialToastOverlays::show(const Choice& choice)
{
    // With no overlay nothing is shown and m_choice stays empty, so the next refresh tries again
    // instead of matching.
    if (!m_overlay)
        return;
    // The callbacks capture a guarded copy, so a toast that finishes after the world model is gone
    // does nothing.
    const QPointer<WorldState> world = m_world;
    SocialToastView::Content content;
    std::function<void()> onTap;
    std::function<void()> onDone;
    int mode = int(SocialToastTimer::Mode::ticking);
    const WhisperAction whisper = m_onWhisper;
    const auto tapFor = [whisper](const QString& name) {
        return [whisper, name] {
            if (whisper)
                whisper(name);
        };
    };
    // The moment is passed for every kind; identifier reads it only for Kind::moment.
    content.identifier = identifier(choice.kind, m_world->pendingSocialMoment.get());
    switch (choice.kind) {
    case Kind::tell: {
        // Read without a check: visible just chose this kind, so its event is pending.
        const TellToastEvent event = *m_world->pendingTellToast.get();
        content.caption = tellCaption(event);
        content.title = event.displayName;
        content.detail = event.preview;
        content.symbol = QStringLiteral("bubble.left.fill");
        content.accent = StandardColor::green();
        content.accessibleName = tellAccessibleName(event);
        content.hint = tr("Opens the conversation");
        content.fixedWidth = true;
        onTap = tapFor(whisperName(event));
        onDone = [world] { if (world) world->advanceTellToast(); };
        break;
    }
    case Kind::friendOnline: {
        const FriendOnlineEvent event = *m_world->pendingFriendOnline.get();
        content.caption = tr("FRIEND ONLINE");
        content.title = event.push.name;
        content.symbol = QStringLiteral("person.crop.circle.badge.checkmark");
        content.symbolSize = 26;
        content.accent = Theme::gold();
        content.accessibleName = friendAccessibleName(event);
        content.hint = tr("Opens the whisper composer");
        onTap = tapFor(whisperName(event));
        onDone = [world] { if (world) world->advanceFriendOnlineToast(); };
        break;
    }
    case Kind::moment: {
        const SocialMomentEvent event = *m_world->pendingSocialMoment.get();
        const bool tappable = momentTappable(event);
        content.title = momentText(event);
        content.symbol = tappable ? QStringLiteral("person.2.fill") : QStringLiteral("paperplane.fill");
        content.symbolSize = 18;
        content.accent = Theme::gold();
        content.shape = SocialToastView::Shape::capsule;
        content.accessibleName = content.title;
        // Only a nowFriends moment gets a hint and a tap action; a request-sent moment has
        // neither, so taps pass through it.
        if (tappable) {
            content.hint = tr("Opens the whisper composer");
            onTap = tapFor(whisperName(event));
        }
        mode = int(tappable ? SocialToastTimer::Mode::tappableMoment : SocialToastTimer::Mode::plainMoment);
        onDone = [world] { if (world) world->advanceSocialMomentToast(); };
        break;
    }
    }
    auto* toast = new SocialToastView(content, m_scheduler, onTap);
    m_toast = toast;
    m_choice = choice;
    // The toast takes hits only when it has a tap action.
    m_overlay->add(toast, OverlayRegion::Top, onTap ? OverlayHit::Interactive : OverlayHit::PassThrough);
    // The timer starts once the toast is on the overlay; when it ends it calls onDone, which
    // advances the queue of the kind shown.
    toast->startTimer(mode, onDone);
}
