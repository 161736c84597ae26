#pragma once

#include "connection/Direction.h"

#include <QString>
#include <Qt>

#include <functional>
#include <optional>

// One key press as the arrow-key rules see it.
// A widget holding something that Escape closes (a card over a map) sets this property
// true meanwhile: Escape pressed inside it is left to it rather than leading home.
inline constexpr char kAnswersEscapeProperty[] = "answersEscape";

struct ArrowKeyPress {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat = false;
    // The text of the focused text field; none when no text field has the focus.
    std::optional<QString> focusedText;
    bool commandFieldFocused = false;
    // The screen has a command field for Escape to come back to.
    bool hasCommandField = false;
    // An in-window sheet is open: its own controls own the keys.
    bool sheetOpen = false;
    // Every sheet open is on its way out, its keys handed back below it: the arrows walk
    // as with no sheet, and every other key is still the sheets' (Escape closes one).
    bool sheetGoing = false;
    // The focused control sits in something Escape closes first (a card): Escape is its.
    bool escapeAnsweredInside = false;
    // The characters the key types (empty for keys that type nothing), and whether any
    // control holds the focus (a focused button takes Space for itself).
    QString text;
    bool controlFocused = false;
};

enum class ArrowKeyAction {
    PassThrough,  // the key goes on to the focused control as usual
    ReleaseFocus, // Escape in a text field: the field loses the focus, the key is used up
    FocusCommandField, // Escape anywhere else: the command field takes the focus
    Swallow,      // an auto-repeated arrow: used up without a move
    Move,         // walk in `direction`
    Beep,         // the walk is not possible: a beep, nothing sent
    Type,         // typed while no text field has the focus: the command field takes it
};

struct ArrowKeyDecision {
    ArrowKeyAction action = ArrowKeyAction::PassThrough;
    std::optional<Direction> direction;
};

// The rules of walking with the arrow keys, without widgets: an arrow walks when no
// text field has the focus, or when the focused field is the empty command field; a
// field with text keeps its arrows. Shift, Control and Meta leave every key alone; Alt
// turns up and down arrows into up and down. Holding a key walks once. A character typed
// while no text field has the focus belongs in the command field, so nothing typed is
// lost (Shift for capitals is fine; Control, Alt and Meta make shortcuts, not text).
// Escape leads the keyboard home: from any other control or field to the command field,
// and from the command field out of it, so the arrows walk. Tab with the keyboard nowhere
// starts at the command field.
namespace arrowkeys {

// Left, right, down, up as west, east, south, north; with Alt, down and up climb.
std::optional<Direction> directionFor(int key, Qt::KeyboardModifiers modifiers);

// Whether the text of a key press is something to type: printable, and not a lone Space
// while a control has the focus (Space presses it).
bool typesText(const ArrowKeyPress& press);

// `canMove` is asked only for an arrow that would walk.
ArrowKeyDecision decide(const ArrowKeyPress& press, const std::function<bool(Direction)>& canMove);

} // namespace arrowkeys
