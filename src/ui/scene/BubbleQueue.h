#pragma once

#include "ui/scene/SceneState.h"

// Speech bubbles wait their turn per speaker: a bubble for a speaker with nothing shown or
// waiting goes up at once; otherwise it queues, and a speaker keeps at most three waiting
// (the oldest goes).
class BubbleQueue final {
public:
    static constexpr int kMaxWaiting = 3;

    BubbleQueue() = delete;

    // True when the bubble is to be shown now; otherwise it has been queued.
    static bool enqueue(SceneState& state, const ChatBubbleEvent& bubble);
};
