#pragma once

#include "connection/ContainerRecords.h"

#include <algorithm>

// When the world model closes a container's sheet by itself: a frame that leaves the open
// container with nothing to take, though the frame before it had something. The sheet
// asks the same question to hand the keys back before it goes.
namespace containerclosing {

inline bool holdsTakeable(const ContainerFrame& frame)
{
    return std::any_of(frame.items.cbegin(), frame.items.cend(),
                       [](const ContainerItem& item) { return item.gettable; });
}

inline bool closesSheet(const ContainerFrame& before, const ContainerFrame& after)
{
    return holdsTakeable(before) && after.container.open && !holdsTakeable(after);
}

} // namespace containerclosing
