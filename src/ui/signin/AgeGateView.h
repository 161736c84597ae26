#pragma once

#include "ui/signin/AuthPhaseState.h"
#include "ui/signin/SignInPage.h"
#include "ui/signin/SignInScreenContext.h"

#include <QWidget>

class AuthScreen;
class AuthenticationCoordinator;
class DateField;
class QStackedWidget;

// The age check of a new character, in two steps: the date of birth, sent as
// "yyyy-MM-dd", then the terms, accepted with "ACCEPT" or declined. Both answers go
// straight through the connection, unlogged; the server's reply moves the phase. The
// picked date stays while the check lasts, also across the two steps.
class AgeGateView final : public SignInPage {
    Q_OBJECT
public:
    static constexpr int kContentSpacingPx = 16;

    AgeGateView(const SignInScreenContext& context, AgeGateStep step, QWidget* parent = nullptr);

    AgeGateStep step() const { return m_step; }
    void setStep(AgeGateStep step);
    // The other step of the same check keeps the picked date.
    void showPhase(const AuthPhaseState& phase) override;

    // Clears the coordinator's age-gate error, then sends the picked date.
    void submitDate();
    void accept();
    void decline();

    AuthScreen* frame() const { return m_frame; }
    DateField* dateField() const { return m_date; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildDatePage();
    QWidget* buildTermsPage();
    void limitToToday();

    AuthenticationCoordinator& m_coordinator;
    Scheduler& m_scheduler;
    AgeGateStep m_step;
    AuthScreen* m_frame = nullptr;
    QStackedWidget* m_pages = nullptr;
    DateField* m_date = nullptr;
};
