#pragma once

#include "ui/kit/AuthScreen.h"

#include <QString>

class AuthenticationCoordinator;
class QLayout;
class QVBoxLayout;
class QWidget;
struct SignInScreenContext;

// Small pieces the character-creation screens share.
namespace screenparts {

// The frame of a creation screen: the context's timers and scene time, the column 560
// wide, scrolling or not.
AuthScreen::Options frameOptions(const SignInScreenContext& context, bool scrolls);

// Shows the coordinator's error and notice in the frame's message lines, now and on
// every change, for as long as the frame lives.
void followMessages(AuthenticationCoordinator& coordinator, AuthScreen* frame);

// A vertical stack filling `page` edge to edge, its items `spacing` apart.
QVBoxLayout* column(QWidget* page, int spacing);

// Takes every widget out of the layout at once and deletes it on the next turn of the
// event loop, so a row or card may be the one whose click led here.
void clearLayout(QLayout* layout);

// Focus. A control that goes away or is hidden with the focus hands it to the next
// control as if Tab had been pressed, which lights that control's keyboard ring for no
// reason; these keep the focus on the screen itself instead, from where Tab reaches the
// first control.
//
// Gives `screen` the focus, without a ring anywhere.
void restFocus(QWidget* screen);
// Rests the focus on `screen` when it is inside `leaving` (about to go or hide).
void restFocusIfInside(QWidget* screen, const QWidget* leaving);

} // namespace screenparts
