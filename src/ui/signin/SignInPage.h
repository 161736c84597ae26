#pragma once

#include "ui/signin/AuthPhaseState.h"

#include <QWidget>

// One screen of the sign-in flow. The screen switch builds it when the phase enters the
// screen's case and hands it every later payload of that case (another menu, other
// server text, another name), so typed text, focus and open sheets survive; it is
// discarded as soon as the phase moves to another case.
class SignInPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // A new payload of the case this screen was built for; the default ignores it.
    virtual void showPhase(const AuthPhaseState& phase);
};
