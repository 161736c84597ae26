#pragma once

#include "connection/AuthPhase.h"
#include "ui/signin/CreationMenu.h"

#include <QString>

#include <optional>

enum class AgeGateStep { dob, tos };

// The sign-in phase with what its screen shows: the user name of autoLogin, the
// name of password, the menu, the server's mark-up, the age-gate step. Only the
// fields of the phase's own payload are set, so equality is memberwise.
struct AuthPhaseState {
    AuthPhase kind = AuthPhase::checking;
    QString name; // autoLogin (the user name), password
    std::optional<CreationMenu> menu;
    QString html; // serverMenu
    std::optional<AgeGateStep> step; // ageGate

    friend bool operator==(const AuthPhaseState&, const AuthPhaseState&) = default;

    static AuthPhaseState of(AuthPhase kind);
    static AuthPhaseState autoLogin(QString username);
    static AuthPhaseState password(QString name);
    static AuthPhaseState creationMenu(CreationMenu menu);
    static AuthPhaseState serverMenu(QString html);
    static AuthPhaseState ageGate(AgeGateStep step);

    bool is(AuthPhase other) const { return kind == other; }
    // The case name, with the payload in parentheses where there is one; one line.
    QString description() const;
};

QString authPhaseName(AuthPhase kind);
