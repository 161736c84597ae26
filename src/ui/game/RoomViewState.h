#pragma once

#include "core/Observable.h"

#include <QRect>
#include <QString>

#include <optional>

// The game screen's own view state: what its pieces read and write (the command field,
// the toggles, the sheet flags, the XP pill's flags and the strip's frame). It lives as
// long as the room view; the pieces bind to it, and later panels add their flags here.
class RoomViewState final : public ObservableObject {
    Q_OBJECT
public:
    using ObservableObject::ObservableObject;

    Published<QString> commandText {this, {}};
    // Set true to move the keyboard focus into the command field; the field resets it.
    Published<bool> composeFocus {this, false};
    Published<bool> commandFieldFocused {this, false};
    Published<bool> logExpanded {this, false};
    Published<bool> descriptionExpanded {this, false};
    Published<bool> showQuestLog {this, false};
    Published<bool> showGroupPanel {this, false};
    // The bank panel and the group chat composer are asked for (their sheets are bound
    // where the room's sheets are).
    Published<bool> showBank {this, false};
    Published<bool> showGroupChat {this, false};
    Published<bool> showHelp {this, false};
    Published<bool> xpPillPulse {this, false};
    Published<bool> xpPillFlash {this, false};
    // The status strip's frame in the room view (the celebrations' space).
    Published<QRect> statusScrollerFrame {this, {}};
    // The XP pill's frame in the same space; none while it is hidden or scrolled out.
    Published<std::optional<QRect>> xpPillFrame {this, std::nullopt};
};
