#pragma once

#include "connection/ContainerRecords.h"

#include <algorithm>

// When the world model closes a container's sheet by itself: a frame that leaves the open
// container with nothing to take, though the frame before it, of the same container, had
// something. A frame of another container (the player looked into a box beside the chest)
// shows that one instead. The sheet asks the same question to hand the keys back before
// it goes.
namespace containerclosing {

inline bool holdsTakeable(const ContainerFrame& frame)
{
    return std::any_of(frame.items.cbegin(), frame.items.cend(),
                       [](const ContainerItem& item) { return item.gettable; });
}

// Keywords name the same container in any case ("Chest", "chest"), as the stow picker
// and the picture match them.
inline bool sameContainer(const ContainerInfo& a, const ContainerInfo& b)
{
    return a.keyword.compare(b.keyword, Qt::CaseInsensitive) == 0;
}

inline bool closesSheet(const ContainerFrame& before, const ContainerFrame& after)
{
    return sameContainer(before.container, after.container) && holdsTakeable(before) && after.container.open && !holdsTakeable(after);
}

// Whether a close on its way for the emptied container still goes once `now` shows: the
// sheet still shows that container, and it still has nothing to take. Filled again, or
// another container in its place, the sheet stays.
inline bool closeStillDue(const ContainerInfo& emptied, const ContainerFrame& now)
{
    return sameContainer(emptied, now.container) && !holdsTakeable(now);
}

} // namespace containerclosing
