#pragma once

#include "ui/signin/SignInPage.h"
#include "ui/signin/SignInScreenContext.h"

class AuthScreen;

// Stands in for a sign-in screen this build does not have yet (see PendingScreens.h): the
// sign-in frame with the step's title, a line saying the step is not ready, Back where
// Back leads somewhere, and "Start over". It carries the real screen's identifier, so
// the flow and its tests already route to it.
class PlaceholderScreen final : public SignInPage {
    Q_OBJECT
public:
    PlaceholderScreen(AuthPhase phase, const QString& title, const SignInScreenContext& context,
                      QWidget* parent = nullptr);

    AuthPhase phase() const { return m_phase; }
    AuthScreen* frame() const { return m_frame; }
    // Another menu shows its own title.
    void showPhase(const AuthPhaseState& phase) override;

private:
    AuthPhase m_phase;
    AuthScreen* m_frame = nullptr;
};
