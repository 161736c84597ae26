#pragma once

#include "ui/signin/SignInForm.h"
#include "ui/signin/SignInPage.h"
#include "ui/signin/SignInScreenContext.h"

class AuthScreen;
class AuthTextField;
class ProgressSpinner;
class QLabel;
class QuietButton;
class SpireButton;

// The sign-in form: an existing character's name and password, handed to the coordinator.
// It also answers the two questions the coordinator can raise while it signs in (create
// the unknown name instead? take over the session playing elsewhere?), each replacing
// the form while it is open. Typed text lives as long as the phase stays on this screen;
// only "Try a different name" clears the password.
class SignInView final : public SignInPage {
    Q_OBJECT
public:
    static constexpr int kColumnWidthPx = 560;
    static constexpr int kBodySpacingPx = 12;
    // Sets a question apart from the buttons that answer it.
    static constexpr int kQuestionGapPx = 8;
    static constexpr int kSpinnerDiameterPx = 22;

    explicit SignInView(const SignInScreenContext& context, QWidget* parent = nullptr);

    AuthScreen* frame() const { return m_frame; }
    AuthTextField* usernameField() const { return m_username; }
    AuthTextField* passwordField() const { return m_password; }
    SpireButton* submitButton() const { return m_submit; }
    ProgressSpinner* submitSpinner() const { return m_spinner; }
    SignInForm::Body body() const { return m_body; }
    bool canSubmit() const;

    // The submit action: does nothing unless the form can be sent.
    void submit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildForm();
    QWidget* buildOfferCreate();
    QWidget* buildTakeover();
    void showPrompt(const std::optional<SignInPrompt>& prompt);
    void showSubmitState();
    void appear();
    void tryDifferentName();

    SignInScreenContext m_context;
    AuthScreen* m_frame = nullptr;
    SignInForm::Body m_body = SignInForm::Body::form;

    QWidget* m_form = nullptr;
    AuthTextField* m_username = nullptr;
    AuthTextField* m_password = nullptr;
    SpireButton* m_submit = nullptr;
    ProgressSpinner* m_spinner = nullptr;

    QWidget* m_offer = nullptr;
    QLabel* m_offerText = nullptr;
    SpireButton* m_offerAccept = nullptr;

    QWidget* m_takeover = nullptr;
    QLabel* m_takeoverText = nullptr;
};
