#pragma once

#include "ui/signin/SignInPage.h"
#include "ui/signin/SignInScreenContext.h"

#include <QList>
#include <QString>
#include <QWidget>

class AuthScreen;
class AuthTextField;
class AuthenticationCoordinator;
class ButtonProgress;
class QAbstractButton;
class SpireButton;

// Where a new character's password is chosen: the field with its reveal toggle, three
// rules that turn green as they are met, and Continue, which hands the password as
// typed to the coordinator (it also answers the server's retype itself).
class PasswordView final : public SignInPage {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 12;
    static constexpr int kRuleSpacingPx = 8;

    PasswordView(const SignInScreenContext& context, const QString& characterName, QWidget* parent = nullptr);

    const QString& characterName() const { return m_characterName; }
    void setCharacterName(const QString& name);
    // The name comes from the phase, not the coordinator's user name.
    void showPhase(const AuthPhaseState& phase) override;
    // "Guard " + the name + " with a password".
    static QString titleFor(const QString& characterName);

    // Hands the password over when every rule is met and nothing is pending.
    void submit();
    void toggleReveal();

    AuthScreen* frame() const { return m_frame; }
    AuthTextField* field() const { return m_field; }
    SpireButton* submitButton() const { return m_submit; }
    // One row per rule, in the rules' order; each says "met" or "not met" as its description.
    QList<QWidget*> ruleRows() const { return m_rules; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    AuthenticationCoordinator& m_coordinator;
    QString m_characterName;
    AuthScreen* m_frame = nullptr;
    AuthTextField* m_field = nullptr;
    QList<QWidget*> m_rules;
    SpireButton* m_submit = nullptr;
    ButtonProgress* m_progress = nullptr;
};
