#pragma once

#include <QPointer>
#include <QWidget>

class AuthScreen;
class AuthTextField;
class AuthenticationCoordinator;
class SpireButton;

// Stands in for the sign-in screens until they land: one form that signs an existing
// character in through the coordinator, the coordinator's error and notice lines, and
// the phase it is in. Character creation and the server's menus need the real screens.
class SignInPlaceholder final : public QWidget {
    Q_OBJECT
public:
    explicit SignInPlaceholder(AuthenticationCoordinator& coordinator, QWidget* parent = nullptr);

private:
    void submit();
    void showPhase();

    QPointer<AuthenticationCoordinator> m_coordinator;
    AuthScreen* m_screen = nullptr;
    AuthTextField* m_name = nullptr;
    AuthTextField* m_password = nullptr;
    SpireButton* m_submit = nullptr;
};
