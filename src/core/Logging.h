#pragma once

#include <QLoggingCategory>

// One category per area. Prescribed diagnostic lines are written as they are, and no
// line ever carries a password or stored-credential data.
Q_DECLARE_LOGGING_CATEGORY(lcCore)
Q_DECLARE_LOGGING_CATEGORY(lcConn)
Q_DECLARE_LOGGING_CATEGORY(lcAuth)
// The sign-in's notes on each message of the game: off unless asked for
// (QT_LOGGING_RULES="larkspire.auth.game.debug=true"), since the game sends many.
Q_DECLARE_LOGGING_CATEGORY(lcAuthGame)
Q_DECLARE_LOGGING_CATEGORY(lcData)
Q_DECLARE_LOGGING_CATEGORY(lcWorld)
Q_DECLARE_LOGGING_CATEGORY(lcCmd)
Q_DECLARE_LOGGING_CATEGORY(lcUi)
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
Q_DECLARE_LOGGING_CATEGORY(lcService)
Q_DECLARE_LOGGING_CATEGORY(lcHelp)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
