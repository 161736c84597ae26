#pragma once

class QWidget;

// Keeps the decorations of a sign-in screen (the bottom glow, the primary button's glow
// and press easing) in step with the one motion preference: applied now to every one
// under `root`, and again whenever the preference changes, for as long as root lives.
void followMotionPreference(QWidget* root);
