#pragma once

#include <QString>

#include <optional>

// Text rules on the server's plain lines that do not need the world model.

// Who spoke and what, from a communication line.
struct SpokenLine {
    QString speaker;
    QString text;
    friend bool operator==(const SpokenLine&, const SpokenLine&) = default;
};

// Removes the colour and command-link codes in braces ("{Y}", "{x}").
QString removeBraceCodes(const QString& text);

// The speaker and the spoken words of a line such as "Bob says, 'hello'", or none.
std::optional<SpokenLine> splitSpeech(const QString& html);

// Marked-up text as one line for display: tags, entities, brace codes and runs of
// white space resolved.
QString plainDisplayText(const QString& html);
