#pragma once

#include "ui/signin/SignInState.h"

#include <QString>

#include <optional>

// The sign-in form's decisions, apart from drawing: when it may be sent, what it fills
// in and focuses when it appears, which of its three bodies shows, and their words.
class SignInForm final {
public:
    SignInForm() = delete;

    enum class Field { username, password };
    enum class Body { form, offerCreate, takeover };

    // What the form starts with each time it appears.
    struct Appearance {
        QString username;
        Field focus = Field::username;
        friend bool operator==(const Appearance&, const Appearance&) = default;
    };

    // A name with something besides spaces and tabs, any password of at least one
    // character (spaces count), and no submission on its way.
    static bool canSubmit(const QString& username, const QString& password, bool isSubmitting);
    // A name already typed stays; an empty field takes the name the coordinator knows.
    // The focus goes to the first field still empty, else to the password.
    static Appearance appear(const QString& typedUsername, const QString& currentUsername);
    static Body bodyFor(const std::optional<SignInPrompt>& prompt);

    static QString offerCreateText(const QString& name);
    static QString createButtonText(const QString& name);
    static QString takeoverText(const QString& name);
};
