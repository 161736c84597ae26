#pragma once

#include "core/Observable.h"
#include "generated/NPCChatConversation.h"
#include "ui/character/StoreRules.h"
#include "ui/social/WhisperTarget.h"
#include "world/SceneFigures.h"

#include <QRect>
#include <QString>

#include <optional>

// The player the report sheet is about.
struct ReportTarget {
    QString name;
};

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
    Published<bool> showHelp {this, false};
    Published<bool> xpPillPulse {this, false};
    Published<bool> xpPillFlash {this, false};
    // The status strip's frame in the room view (the celebrations' space).
    Published<QRect> statusScrollerFrame {this, {}};
    // The XP pill's frame in the same space; none while it is hidden or scrolled out.
    Published<std::optional<QRect>> xpPillFrame {this, std::nullopt};

    // The sheets of the room (RoomSheetRouter): each is open while its item or flag is
    // set, and closing the sheet resets it.
    Published<std::optional<NPCChatTarget>> talkTarget {this, std::nullopt};
    Published<bool> showBank {this, false};
    Published<bool> showGroupChat {this, false};
    Published<std::optional<WhisperTarget>> whisperTarget {this, std::nullopt};
    Published<std::optional<ScenePC>> giveTarget {this, std::nullopt};
    Published<std::optional<QString>> blockTargetName {this, std::nullopt};
    Published<std::optional<ReportTarget>> reportTarget {this, std::nullopt};
    Published<std::optional<StoreTarget>> storeTarget {this, std::nullopt};
};
