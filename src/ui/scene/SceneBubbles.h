#pragma once

#include "world/SceneEvents.h"

class SceneDirector;

// Speech bubbles on screen: shown for a life that grows with the text, then taken down,
// after which the speaker's next waiting bubble goes up 0.45 s later. Every step is bound
// to the director, so a replaced scene takes none of them.
class SceneBubbles final {
public:
    SceneBubbles() = delete;

    static void show(SceneDirector& scene, const ChatBubbleEvent& bubble);
    static void expire(SceneDirector& scene, const ChatBubbleEvent& bubble);
    static void promote(SceneDirector& scene, const ChatBubbleEvent& bubble);
};
