#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

// Decides which commands the generated-content service suggests may become chips:
// one allowed verb, no articles (they mark a guessed object name), short, one line.
namespace suggestionfilter {

constexpr int kMaxCommandLength = 80;

// The verbs a generated command may begin with.
const QSet<QString>& allowedVerbs();

// Whether a generated command may become a chip. Control characters anywhere, even at
// the ends, reject it: the chip would send the command as received.
bool isAllowedSuggestionCommand(QStringView command);

// Whether text from the service fits a chip or hint: no control character and at most
// kMaxCommandLength user-perceived characters.
bool isShortSingleLine(const QString& text);

} // namespace suggestionfilter
