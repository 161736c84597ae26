#pragma once

#include <QtGlobal>

// True when the test runs under tests/support/with-keyring.sh. Keyring tests skip
// otherwise, so that a test started by hand never reaches the user's own keyring.
inline bool runsWithPrivateKeyring()
{
    return qEnvironmentVariableIsSet("LARKSPIRE_PRIVATE_KEYRING");
}
