#pragma once

#include "ui/signin/CreationMenu.h"

#include <QString>

#include <optional>

// One step of the server's plain-text login dialogue, with what the step carries.
// Only the fields of the kind's own payload are ever set, so equality is memberwise.
struct LoginPromptState {
    enum class Kind {
        confirmName,
        existingPassword,
        newPassword,
        passwordOff,
        welcomeText,
        creationMenu,
        ageGateDOB,
        ageGateTOS,
        namePrompt,
        illegalName,
        confirmPassword,
        wrongPassword,
        passwordMismatch,
        alreadyPlaying,
        crackWarning,
        gameEntered,
        wizlocked,
        ageGateDenied,
    };

    Kind kind = Kind::namePrompt;
    QString name;       // confirmName, existingPassword, newPassword
    QString playerName; // passwordOff
    QString mud;        // passwordOff
    QString html;       // welcomeText, ageGateDOB, ageGateTOS
    std::optional<CreationMenu> menu; // creationMenu

    friend bool operator==(const LoginPromptState&, const LoginPromptState&) = default;

    static LoginPromptState of(Kind kind);
    static LoginPromptState confirmName(QString name);
    static LoginPromptState existingPassword(QString name);
    static LoginPromptState newPassword(QString name);
    static LoginPromptState passwordOff(QString playerName, QString mud);
    static LoginPromptState welcomeText(QString html);
    static LoginPromptState creationMenu(CreationMenu menu);
    static LoginPromptState ageGateDOB(QString html);
    static LoginPromptState ageGateTOS(QString html);

    // The case name, with the payload in parentheses where there is one; one line.
    QString description() const;
};

QString loginPromptKindName(LoginPromptState::Kind kind);

// A sentence to show for one of the server's password-rule complaints.
struct LoginPromptNotice {
    enum class Kind { error, neutral };

    Kind kind = Kind::error;
    QString text;

    friend bool operator==(const LoginPromptNotice&, const LoginPromptNotice&) = default;
};
