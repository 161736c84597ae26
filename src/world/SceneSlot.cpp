#include "world/SceneSlot.h"

#include <algorithm>

namespace {
constexpr double kNpcRight = 0.84;
constexpr double kNpcRightCompact = 0.78;
constexpr double kSecondRowInset = 0.06;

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
        for (int i = 0; i < out.size(); ++i)
            out[i].y = i % 2 == 0 ? 0.46 : 0.56;
        return out;
    }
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
    const double spacing = std::min(0.16, 0.7 / (count - 1));
    const double first = 0.5 - (count - 1) * spacing / 2;
    QList<SceneSlot> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append({first + spacing * i, 0.84});
    return out;
}
