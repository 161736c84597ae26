#pragma once

#include <QString>

// The server's side of a sign-in of "Ann" on 127.0.0.1, as the end-to-end tests script
// it: the name question, the password question for a known character, the end of
// password entry, and the first game message (one prompt).
namespace loginscript {

inline const QString kHost = QStringLiteral("127.0.0.1");

inline const QString kNameQuestion =
    QStringLiteral("<mud-init version='1'></mud-init>Welcome to Larkspire!<br>By what name do you wish to be known?");
inline const QString kWelcomeBack = QStringLiteral("Welcome back Ann, please enter your password: ");
inline const QString kPasswordAccepted = QStringLiteral(
    "<script>PasswordOff('Ann','Larkspire')</script>Welcome back! The harbour flooded since you last visited.");
inline const QString kFirstGameMessage = QStringLiteral(
    "The temple bells ring as you arrive.<br><span class='prompt' bars='20/20 80/80 100/100'>&gt;</span>");

} // namespace loginscript
