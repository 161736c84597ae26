/*
 * Decides whether a speech bubble shows now or waits behind the same speaker's earlier bubbles,
 * trimming that speaker's queue.
 */
#include "ui/scene/BubbleQueue.h"

#include <algorithm>

bool BubbleQueue::enqueue(SceneState& state, const ChatBubbleEvent& bubble)
{
    const auto sameSpeaker = [&bubble](const ChatBubbleEvent& other) { return other.targetId == bubble.targetId; };
    // Speakers match by targetId, and a bubble shown at once is not added to the pending list.
    if (std::none_of(state.chatBubbles.cbegin(), state.chatBubbles.cend(), sameSpeaker)
        && std::none_of(state.pendingBubbles.cbegin(), state.pendingBubbles.cend(), sameSpeaker))
        return true;
    state.pendingBubbles.append(bubble);
    const auto waiting = std::count_if(state.pendingBubbles.cbegin(), state.pendingBubbles.cend(), sameSpeaker);
    // With a fourth bubble waiting, the entries with the first waiting one's sequenceId are
    // removed.
    if (waiting > kMaxWaiting) {
        const qint64 oldest =
            std::find_if(state.pendingBubbles.cbegin(), state.pendingBubbles.cend(), sameSpeaker)->sequenceId;
        state.pendingBubbles.removeIf([oldest](const ChatBubbleEvent& other) { return other.sequenceId == oldest; });
    }
    return false;
}
