/*
 * Speech bubbles move through three steps on the director's scheduler. show adds a bubble to the
 * shown list and schedules its expiry; expire takes it down and, when the same speaker has a
 * bubble waiting, schedules promote; promote moves that waiting bubble up through show. Each task
 * names the director as its owner and captures it by pointer, and each change ends with
 * notifyChanged.
 */
#include "ui/scene/SceneBubbles.h"

#include "ui/scene/SceneDirector.h"
#include "ui/scene/SceneFigureRules.h"

#include <chrono>
#include <cmath>

namespace {

std::chrono::milliseconds seconds(double value)
{
    // Rounds to the nearest millisecond: 0.45 s becomes 450 ms.
    return std::chrono::milliseconds(std::llround(value * 1000));
}

} // namespace

void SceneBubbles::show(SceneDirector& scene, const ChatBubbleEvent& bubble)
{
    scene.state().chatBubbles.append(bubble);
    scene.notifyChanged();
    SceneDirector* director = &scene;
    scene.scheduler().schedule(seconds(SceneFigureRules::bubbleLifeSeconds(bubble)), director,
                               [director, bubble] { expire(*director, bubble); });
}

void SceneBubbles::expire(SceneDirector& scene, const ChatBubbleEvent& bubble)
{
    QList<ChatBubbleEvent>& shown = scene.state().chatBubbles;
    // Matched by sequence id, so only this bubble comes down.
    shown.removeIf([&bubble](const ChatBubbleEvent& entry) { return entry.sequenceId == bubble.sequenceId; });
    scene.updateFacing();
    scene.notifyChanged();
    const QList<ChatBubbleEvent>& waiting = scene.state().pendingBubbles;
    const bool next = std::any_of(waiting.cbegin(), waiting.cend(), [&bubble](const ChatBubbleEvent& entry) {
        return entry.targetId == bubble.targetId;
    });
    if (!next)
        return;
    SceneDirector* director = &scene;
    scene.scheduler().schedule(seconds(SceneFigureRules::kBubblePromoteSeconds), director,
                               [director, bubble] { promote(*director, bubble); });
}

void SceneBubbles::promote(SceneDirector& scene, const ChatBubbleEvent& bubble)
{
    SceneState& state = scene.state();
    const auto speaks = [&bubble](const ChatBubbleEvent& entry) { return entry.targetId == bubble.targetId; };
    // A speaker with a bubble already up keeps its waiting one queued; that bubble's own expiry
    // schedules the next promotion.
    if (std::any_of(state.chatBubbles.cbegin(), state.chatBubbles.cend(), speaks))
        return;
    const auto next = std::find_if(state.pendingBubbles.begin(), state.pendingBubbles.end(), speaks);
    if (next == state.pendingBubbles.end())
        return;
    const ChatBubbleEvent waiting = *next;
    state.pendingBubbles.erase(next);
    show(scene, waiting);
}
