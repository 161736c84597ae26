#pragma once

#include <QFont>

// The type of the toasts over the game (feedback and social): their small spaced-out
// capitals above a name, and the semibold line of a one-line toast.
namespace toastfonts {

// Small heavy capitals, 1 point apart ("ACHIEVEMENT UNLOCKED", "FRIEND ONLINE").
QFont caption();
// The sentence of a capsule toast.
QFont line();

} // namespace toastfonts
