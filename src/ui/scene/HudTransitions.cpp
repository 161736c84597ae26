/*
 * Drives the HUD's danger, rain and sky-tint levels and collapses the room title, all from world
 * state. start sets every level at once and remembers the title; follow animates changes from the
 * given time; both go through apply.
 */
#include "ui/scene/HudTransitions.h"

#include "ui/scene/SceneHud.h"
#include "ui/scene/SceneWeather.h"
#include "world/WorldState.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr auto kDangerFade = 300ms;
constexpr auto kWeatherFade = 2000ms;

} // namespace

void HudTransitions::start(SceneState& state, const WorldState& world)
{
    m_titleText = SceneHud::roomTitleText(world.currentRoomTitle, world.currentLocalRoom);
    apply(state, world, 0, false);
}

void HudTransitions::follow(SceneState& state, const WorldState& world, qint64 nowMs)
{
    apply(state, world, nowMs, true);
}

void HudTransitions::apply(SceneState& state, const WorldState& world, qint64 nowMs, bool animated)
{
    // These fades stay under reduced motion: nothing moves, the light only changes.
    const auto to = [&](Animated<double>& level, bool on, std::chrono::milliseconds duration) {
        const double target = on ? 1.0 : 0.0;
        // Skipping an unchanged target stops a running fade from restarting on every call.
        if (level.target() == target)
            return;
        if (animated)
            level.animate(target, nowMs, Transition::easeInOut(duration));
        else
            level.jump(target);
    };
    const std::optional<CharacterProgress>& progress = world.characterProgress.get();
    to(state.dangerLevel, progress && progress->isInDanger(), kDangerFade);
    const std::optional<WorldTime>& time = world.worldTime.get();
    const std::optional<Room>& room = world.currentLocalRoom.get();
    to(state.rainLevel, SceneWeather::showsRain(time ? std::optional(time->weather) : std::nullopt, room),
       kWeatherFade);

    // The tint fades when the hour's phase changes; a change of room alone applies at once.
    const std::optional<DayPhase> phase = time ? std::optional(dayPhase(*time)) : std::nullopt;
    const QColor tint = SceneWeather::skyTint(phase.value_or(DayPhase::day), room);
    // Only a change of day phase animates, and start always jumps. A new room in the same phase
    // jumps to its tint. A missing time counts as no phase, so time appearing or disappearing also
    // animates, while the tint is taken as day.
    if (animated && phase != m_tintPhase)
        state.skyTint.animate(tint, nowMs, Transition::easeInOut(kWeatherFade));
    else if (tint != state.skyTint.target())
        state.skyTint.jump(tint);
    m_tintPhase = phase;

    const QString titleText = SceneHud::roomTitleText(world.currentRoomTitle, room);
    // A changed title collapses the title. Because start records the title first, the first follow
    // does not collapse a title that has not changed.
    if (titleText != m_titleText) {
        m_titleText = titleText;
        state.roomTitleExpanded = false;
    }
}
