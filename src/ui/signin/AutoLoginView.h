#pragma once

#include "ui/signin/SignInPage.h"
#include "ui/signin/SignInScreenContext.h"

class FittedTitle;
class LinkButton;
class ProgressSpinner;
class QLabel;

// The screen shown while the coordinator signs in with stored credentials: whose sign-in
// is running, the coordinator's error if one arrives, and a way out to the start screen.
// It is plain on purpose (white and grey on black, the standard blue for its one button)
// rather than in the sign-in frame: it is usually on screen for a moment only.
class AutoLoginView final : public SignInPage {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 24;
    static constexpr int kProgressSpacingPx = 16;
    static constexpr int kTitlePx = 48;
    static constexpr qreal kTitleMinScale = 0.5;
    // The standard indicator, half as large again.
    static constexpr int kSpinnerDiameterPx = 30;
    static constexpr int kSideMarginPx = 16;
    static constexpr int kBottomGapPx = 40;

    AutoLoginView(const QString& username, const SignInScreenContext& context, QWidget* parent = nullptr);

    const QString& username() const { return m_username; }
    // A new autoLogin payload: another user name.
    void showPhase(const AuthPhaseState& phase) override;

    QLabel* progressLabel() const { return m_progress; }
    QLabel* errorLabel() const { return m_error; }
    LinkButton* switchButton() const { return m_switch; }

    // "Signing in as NAME..." with three full stops.
    static QString progressText(const QString& username);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showError(const std::optional<QString>& error);

    SignInScreenContext m_context;
    QString m_username;
    FittedTitle* m_title = nullptr;
    ProgressSpinner* m_spinner = nullptr;
    QLabel* m_progress = nullptr;
    QLabel* m_error = nullptr;
    LinkButton* m_switch = nullptr;
};
