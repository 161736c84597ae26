/*
 * Computes fixed stage positions as fractions of the stage. Characters go on the right in one or
 * two rows, other players in a front row, and items are centred along the bottom. It also computes
 * the clamped point a figure walks toward when entering or leaving.
 */
#include "world/SceneSlot.h"

#include <algorithm>

namespace {
constexpr double kNpcRight = 0.84;
constexpr double kNpcRightCompact = 0.78;
constexpr double kSecondRowInset = 0.06;

// Stage margins a moving figure stays inside.
constexpr double kMinX = 0.06;
constexpr double kMaxX = 0.72;
constexpr double kMinY = 0.08;
constexpr double kMaxY = 0.92;

// `count` slots from `left` to `right` on one line; count must be at least 2.
QList<SceneSlot> spread(int count, double left, double right, double y)
{
    QList<SceneSlot> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append({left + (right - left) * i / (count - 1), y});
    return out;
}
} // namespace

QList<SceneSlot> SceneSlot::npcSlots(int count, bool compact)
{
    const double right = compact ? kNpcRightCompact : kNpcRight;
    if (count < 1)
        return {};
    if (count == 1)
        return {{0.7, 0.5}};
    if (count <= 3) {
        const double left = count == 2 ? 0.6 : 0.54;
        QList<SceneSlot> out = spread(count, left, right, 0);
        // Alternating heights stagger neighbours: three slots give x 0.54, 0.69, 0.84 at y 0.46,
        // 0.56, 0.46.
        for (int i = 0; i < out.size(); ++i)
            out[i].y = i % 2 == 0 ? 0.46 : 0.56;
        return out;
    }
    // Odd counts put the extra figure in the back row. For example, 5 gives 3 slots at y 0.4 (x
    // 0.52, 0.68, 0.84) and 2 slots at y 0.62 (x 0.48, 0.78).
    const int first = count / 2 + count % 2;
    const int second = count - first;
    QList<SceneSlot> out = spread(first, 0.52, right, 0.4);
    const double secondRight = right - kSecondRowInset;
    if (second == 1)
        out.append({(secondRight + 0.48) / 2, 0.62});
    else
        out.append(spread(second, 0.48, secondRight, 0.62));
    return out;
}

QList<SceneSlot> SceneSlot::pcSlots(int count)
{
    if (count < 1)
        return {};
    if (count == 1)
        return {{0.62, 0.7}};
    return spread(count, 0.52, 0.86, 0.7);
}

QList<SceneSlot> SceneSlot::centeredRow(int count)
{
    if (count < 1)
        return {};
    if (count == 1)
        return {{0.5, 0.84}};
    // Spacing caps at 0.16 and shrinks so the row never spans more than 0.7. Three items sit at
    // 0.34, 0.5 and 0.66, while ten span 0.15 to 0.85.
    const double spacing = std::min(0.16, 0.7 / (count - 1));
    const double first = 0.5 - (count - 1) * spacing / 2;
    QList<SceneSlot> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append({first + spacing * i, 0.84});
    return out;
}

SceneSlot SceneSlot::transitionOffset(const SceneSlot& slot, Direction direction)
{
    // Each offset is clamped to the margins; for example, a slot at x 0.6 leaving east would reach
    // 0.88 but stops at 0.72.
    const auto left = [&](double by) { return std::max(slot.x - by, kMinX); };
    const auto right = [&](double by) { return std::min(slot.x + by, kMaxX); };
    const auto upward = [&](double by) { return std::max(slot.y - by, kMinY); };
    const auto downward = [&](double by) { return std::min(slot.y + by, kMaxY); };
    // Not symmetric: east moves further than west.
    switch (direction.value()) {
    case Direction::north:
    case Direction::up:
        return {slot.x, upward(0.24)};
    case Direction::south:
    case Direction::down:
        return {slot.x, downward(0.24)};
    case Direction::east:
        return {right(0.28), slot.y};
    case Direction::west:
        return {left(0.14), slot.y};
    case Direction::northeast:
        return {right(0.2), upward(0.17)};
    case Direction::northwest:
        return {left(0.1), upward(0.17)};
    case Direction::southeast:
        return {right(0.2), downward(0.17)};
    case Direction::southwest:
        return {left(0.1), downward(0.17)};
    // These have no stage direction, so the figure stays where it is.
    case Direction::enter:
    case Direction::exit:
        return slot;
    }
    return slot;
}
