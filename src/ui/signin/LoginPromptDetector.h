#pragma once

#include "ui/signin/LoginPromptState.h"

#include <QList>
#include <QString>

#include <optional>

// Tells which step of the server's login dialogue one message is. Pure text tests on
// the raw message; acting on the answer is the coordinator's business.
class LoginPromptDetector final {
public:
    // The dialogue step, or nullopt for text that is no known step.
    static std::optional<LoginPromptState> classify(const QString& raw);
    // At most one notice, for the first of the server's password-rule complaints found.
    static QList<LoginPromptNotice> passwordNotices(const QString& text);
    // Lines of the dialogue that need no answer from the player.
    static bool isLoginDialogueText(const QString& text);

    // The names the server puts in its questions, cut from the text with tags removed.
    static QString confirmNameFrom(const QString& raw);
    static QString existingPasswordNameFrom(const QString& raw);
    static QString newPasswordNameFrom(const QString& raw);
};
