#pragma once

class QWidget;

// Focus on the sign-in screens. A control that goes away or is hidden with the focus
// hands it to the next control as if Tab had been pressed, which lights that control's
// keyboard ring for no reason; these keep the focus on the screen itself instead, from
// where Tab reaches the first control.
namespace screenfocus {

// Gives `screen` the focus, without a ring anywhere.
void rest(QWidget* screen);
// Rests the focus on `screen` when it is inside `leaving` (about to go or hide).
void restIfInside(QWidget* screen, const QWidget* leaving);

} // namespace screenfocus
