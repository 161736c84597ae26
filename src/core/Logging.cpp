/*
 * Defines the logging categories the header declares, each under a dotted name that
 * QT_LOGGING_RULES can switch on or off by prefix.
 */
#include "core/Logging.h"

// Each category logs from debug up by default. lcAuthGame alone starts at info, so its debug lines
// stay off until a rule enables them.
Q_LOGGING_CATEGORY(lcCore, "larkspire.core")
Q_LOGGING_CATEGORY(lcConn, "larkspire.conn")
Q_LOGGING_CATEGORY(lcAuth, "larkspire.auth")
Q_LOGGING_CATEGORY(lcAuthGame, "larkspire.auth.game", QtInfoMsg)
Q_LOGGING_CATEGORY(lcData, "larkspire.data")
Q_LOGGING_CATEGORY(lcWorld, "larkspire.world")
Q_LOGGING_CATEGORY(lcCmd, "larkspire.cmd")
Q_LOGGING_CATEGORY(lcUi, "larkspire.ui")
Q_LOGGING_CATEGORY(lcAudio, "larkspire.audio")
Q_LOGGING_CATEGORY(lcService, "larkspire.service")
Q_LOGGING_CATEGORY(lcHelp, "larkspire.help")
Q_LOGGING_CATEGORY(lcApp, "larkspire.app")
