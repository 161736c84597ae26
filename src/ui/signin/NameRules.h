#pragma once

#include "ui/signin/SignInState.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The name screen's own rules: a name is letters only and at least three of them (the
// server judges the rest), the die's syllables, and the hint line under the field.
// Pure; the screen draws what these say.
class NameRules final {
public:
    NameRules() = delete;

    static constexpr int kMinLetters = 3;

    // What the hint line shows: the text, whether it warns, and its identifier (none
    // while the name is being checked).
    struct Hint {
        QString text;
        bool warns = false;
        QString identifier;
        friend bool operator==(const Hint&, const Hint&) = default;
    };

    static const QStringList& prefixes();
    static const QStringList& suffixes();

    // The complaint about the typed text (trimmed of spaces and tabs), or none; an
    // empty field is no complaint.
    static std::optional<QString> validationMessage(const QString& name);
    static bool canSubmit(const QString& name, bool submitting);
    static Hint hint(const NameCheckState& check, const QString& name);

    // A prefix and a suffix, each picked by `pick(count)` (an index below count); the
    // system's random source when none is given.
    using Pick = std::function<int(int count)>;
    static QString randomName(const Pick& pick = {});
};
