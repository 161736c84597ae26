/*
 * Checks a password against three rules: at least five graphemes, at least one letter, and at
 * least one grapheme that is not a letter. rules() returns each rule's translated text with a met
 * flag for the checklist. allMet() and canSubmit() reduce that same list, so the checklist and the
 * submit gate always agree.
 */
#include "ui/signin/PasswordRules.h"

#include "core/Text.h"

#include <QCoreApplication>

#include <algorithm>

QList<PasswordRules::Rule> PasswordRules::rules(const QString& password)
{
    // Rules count graphemes, not UTF-16 units. For example, "abc12" has 5 characters, a letter and
    // a digit, so all three rules are met.
    const QList<QString> characters = text::graphemes(password);
    const bool hasLetter = std::any_of(characters.cbegin(), characters.cend(),
                                       [](const QString& c) { return text::isLetter(c); });
    // Any non-letter counts here, including digits, symbols and spaces. An empty password meets
    // none of the three rules.
    const bool hasOther = std::any_of(characters.cbegin(), characters.cend(),
                                      [](const QString& c) { return !text::isLetter(c); });
    return {
        {QCoreApplication::translate("PasswordRules", "At least 5 characters"), characters.size() >= kMinLength},
        {QCoreApplication::translate("PasswordRules", "Contains a letter"), hasLetter},
        {QCoreApplication::translate("PasswordRules", "Contains a number or symbol"), hasOther},
    };
}

bool PasswordRules::allMet(const QString& password)
{
    const QList<Rule> all = rules(password);
    return std::all_of(all.cbegin(), all.cend(), [](const Rule& rule) { return rule.met; });
}

bool PasswordRules::canSubmit(const QString& password, bool submitting)
{
    // A submission already in flight blocks a resubmit even when every rule is met.
    return !submitting && allMet(password);
}
