// The three social toast queues: befriend moments, friends coming online and received
// tells. The overlay shows the slot and advances the queue when a toast is done.

#include "world/WorldState.h"

#include <QRegularExpression>

namespace {

constexpr qsizetype kMaxWaitingToasts = 3;

// The oldest waiting toasts are lost; the one on screen is never touched.
template <typename Event>
void enqueueToast(QList<Event>& queue, Event event)
{
    queue.append(std::move(event));
    if (queue.size() > kMaxWaitingToasts)
        queue.remove(0, queue.size() - kMaxWaitingToasts);
}

template <typename Event>
void advanceToast(Published<std::optional<Event>>& slot, QList<Event>& queue)
{
    if (queue.isEmpty())
        slot = std::nullopt;
    else
        slot = queue.takeFirst();
}

const QRegularExpression& tagPattern()
{
    static const QRegularExpression pattern(QStringLiteral("<[^>]+>"));
    return pattern;
}

} // namespace

void WorldState::enqueueSocialMoment(SocialMomentEvent::Kind kind, const QString& name)
{
    ++m_socialMomentSeqId;
    enqueueToast(m_socialMomentQueue, SocialMomentEvent {kind, name, m_socialMomentSeqId});
    if (!pendingSocialMoment->has_value())
        advanceSocialMomentToast();
}

void WorldState::enqueueFriendOnlineToast(const FriendOnline& push)
{
    if (!push.online)
        return;
    QString name = push.name;
    name.remove(tagPattern());
    ++m_friendOnlineSeqId;
    enqueueToast(m_friendOnlineQueue, FriendOnlineEvent {FriendOnline {push.id, name, true}, m_friendOnlineSeqId});
    if (!pendingFriendOnline->has_value())
        advanceFriendOnlineToast();
}

void WorldState::showTellToast(const QString& peerKey, const QString& displayName, const QString& text)
{
    if (const std::optional<TellToastEvent>& shown = pendingTellToast.get(); shown && shown->peerKey == peerKey) {
        // A new identity lets the overlay restart the toast's time on screen.
        ++m_tellToastSeqId;
        pendingTellToast = TellToastEvent {shown->peerKey, shown->displayName, text, shown->count + 1, m_tellToastSeqId};
        return;
    }
    for (TellToastEvent& waiting : m_tellToastQueue) {
        if (waiting.peerKey == peerKey) {
            waiting.preview = text;
            ++waiting.count;
            return;
        }
    }
    ++m_tellToastSeqId;
    enqueueToast(m_tellToastQueue, TellToastEvent {peerKey, displayName, text, 1, m_tellToastSeqId});
    // Tells wait out a fight; ending combat brings them forward.
    if (!pendingTellToast->has_value() && !combatState->isInCombat)
        advanceTellToast();
}

void WorldState::advanceTellToast()
{
    advanceToast(pendingTellToast, m_tellToastQueue);
}

void WorldState::advanceFriendOnlineToast()
{
    advanceToast(pendingFriendOnline, m_friendOnlineQueue);
}

void WorldState::advanceSocialMomentToast()
{
    advanceToast(pendingSocialMoment, m_socialMomentQueue);
}
