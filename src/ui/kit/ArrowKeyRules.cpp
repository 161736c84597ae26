/*
 * Turns one key press, described without widgets, into an arrow-key decision. decide() checks its
 * cases in a fixed order: sheets, typing, modifiers, Tab, Escape, then arrows. The earliest match
 * wins, which is why an arrow never counts as typing and why Shift blocks Escape but not typing.
 */
#include "ui/kit/ArrowKeyRules.h"

namespace arrowkeys {

std::optional<Direction> directionFor(int key, Qt::KeyboardModifiers modifiers)
{
    // Alt changes only up and down; Alt with left or right still gives west or east.
    const bool alt = modifiers & Qt::AltModifier;
    switch (key) {
    case Qt::Key_Left:
        return Direction(Direction::west);
    case Qt::Key_Right:
        return Direction(Direction::east);
    case Qt::Key_Down:
        return Direction(alt ? Direction::down : Direction::south);
    case Qt::Key_Up:
        return Direction(alt ? Direction::up : Direction::north);
    default:
        return std::nullopt;
    }
}

bool typesText(const ArrowKeyPress& press)
{
    if (press.text.isEmpty() || (press.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    for (const QChar c : press.text) {
        if (!c.isPrint())
            return false;
    }
    // Whitespace alone counts as typing only while no control has the focus, so Space presses a
    // focused button instead.
    return !(press.controlFocused && press.text.trimmed().isEmpty());
}

ArrowKeyDecision decide(const ArrowKeyPress& press, const std::function<bool(Direction)>& canMove)
{
    // An open sheet owns every key; a sheet on its way out keeps every key but the arrows.
    if (press.sheetOpen || (press.sheetGoing && !directionFor(press.key, press.modifiers)))
        return {};
    if (!press.focusedText && !directionFor(press.key, press.modifiers) && typesText(press))
        return {ArrowKeyAction::Type, std::nullopt};
    // Keypad and other flags are ignored; Alt is the climbing modifier.
    if (press.modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier))
        return {};
    // With the keyboard nowhere, Tab starts the walk at the command field.
    if (press.key == Qt::Key_Tab && press.modifiers == Qt::NoModifier && press.hasCommandField
        && !press.controlFocused && !press.focusedText)
        return {ArrowKeyAction::FocusCommandField, std::nullopt};
    if (press.key == Qt::Key_Escape) {
        if (press.escapeAnsweredInside)
            return {};
        if (press.hasCommandField && !press.commandFieldFocused)
            return {ArrowKeyAction::FocusCommandField, std::nullopt};
        if (press.focusedText)
            return {ArrowKeyAction::ReleaseFocus, std::nullopt};
        return {};
    }
    const std::optional<Direction> direction = directionFor(press.key, press.modifiers);
    if (!direction)
        return {};
    // A field with text keeps its arrows; only an empty command field lets them walk. With the
    // command field holding "n", Left stays in the field.
    if (press.focusedText && !(press.focusedText->isEmpty() && press.commandFieldFocused))
        return {};
    // Auto-repeat is used up before canMove is asked, so holding a key walks once.
    if (press.autoRepeat)
        return {ArrowKeyAction::Swallow, direction};
    if (canMove && canMove(*direction))
        return {ArrowKeyAction::Move, direction};
    // A refused move, or no canMove at all, beeps.
    return {ArrowKeyAction::Beep, direction};
}

} // namespace arrowkeys
