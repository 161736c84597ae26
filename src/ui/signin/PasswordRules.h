#pragma once

#include <QList>
#include <QString>

// The three rules a new character's password is held to, in a fixed order, and when
// it may be sent. Characters are user-perceived; nothing is trimmed. Pure.
class PasswordRules final {
public:
    PasswordRules() = delete;

    static constexpr int kMinLength = 5;

    struct Rule {
        QString label;
        bool met = false;
        friend bool operator==(const Rule&, const Rule&) = default;
    };

    // "At least 5 characters", "Contains a letter", "Contains a number or symbol" (any
    // character that is not a letter, a space too).
    static QList<Rule> rules(const QString& password);
    static bool allMet(const QString& password);
    static bool canSubmit(const QString& password, bool submitting);
};
