#pragma once

class QWidget;

// Remembers where the player's last key press or click went, so that something opening
// on its own (a sheet brought up by the server's answer) can tell whether the player is
// still typing into a field and must not have the keys taken away. Only the player's own
// input counts (events from the window system, also when an assistive-technology bridge
// holds a key back and hands the window a copy); code that calls setFocus() or click()
// does not.
namespace inputorigin {

// Starts watching the application's input, once per process.
void watch();

// Whether the last key press or click of the player went to `field`, by key.
bool lastKeyWentTo(const QWidget* field);

// The player's key that is being handled was typed into `field` in the end (a key sent
// on from where it landed, as typing with no field focused goes to the command field).
void noteTypedInto(QWidget* field);

// Whether `widget` is a field the player types text into (not read-only).
bool isTextField(const QWidget* widget);

} // namespace inputorigin
