#pragma once

#include "ui/signin/SignInPage.h"
#include "ui/signin/SignInScreenContext.h"
#include "ui/signin/SignInState.h"

#include <QWidget>

class AuthIconButton;
class AuthScreen;
class AuthTextField;
class AuthenticationCoordinator;
class ButtonProgress;
class QLabel;
class QStackedWidget;
class SpireButton;

// Where a new character gets its name: typed or rolled with the die, checked for
// letters and length here, then handed to the coordinator, whose verdict the screen
// shows (checking, taken, or the server's own spelling to accept or refuse).
class NameView final : public SignInPage {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 12;
    static constexpr int kDiceSymbolPx = 18;
    static constexpr int kEchoTitlePx = 28;

    explicit NameView(const SignInScreenContext& context, QWidget* parent = nullptr);

    QString name() const;
    void setName(const QString& name);

    // Hands the typed name, untrimmed, to the coordinator when it passes the rules.
    void submit();
    // Rolls a name and clears the previous verdict.
    void suggestName();

    AuthScreen* frame() const { return m_frame; }
    AuthTextField* field() const { return m_field; }
    QLabel* hintLine() const { return m_hint; }
    SpireButton* submitButton() const { return m_submit; }
    bool isConfirming() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildEntry(Scheduler& scheduler);
    QWidget* buildConfirmation(Scheduler& scheduler);
    void refresh();
    void rejectEcho();

    AuthenticationCoordinator& m_coordinator;
    AuthScreen* m_frame = nullptr;
    QStackedWidget* m_groups = nullptr;
    AuthTextField* m_field = nullptr;
    AuthIconButton* m_dice = nullptr;
    QLabel* m_hint = nullptr;
    SpireButton* m_submit = nullptr;
    ButtonProgress* m_progress = nullptr;
    QLabel* m_echo = nullptr;
    SpireButton* m_accept = nullptr;
};
