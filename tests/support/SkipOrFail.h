#pragma once

#include <QByteArray>
#include <QTest>

// What a test does when a part of the desktop it needs is missing (an X server, a session
// bus, a keyring, a sound server, a font): CI (the variable CI set and not empty) installs
// and starts every one of them, so there a missing part is a fault and fails the test; on
// a developer's machine the test is skipped with the reason.
namespace skiporfail {

inline bool runsInCi()
{
    return !qEnvironmentVariableIsEmpty("CI");
}

inline QByteArray failureInCi(const char* reason)
{
    return QByteArray(reason) + " (CI provides it, so the test must not skip)";
}

} // namespace skiporfail

// Skips the test with `reason` (a C string), or fails it in CI. Returns from the test
// function like QSKIP.
#define LARKSPIRE_SKIP_OR_FAIL(reason)                                                                 \
    do {                                                                                               \
        if (skiporfail::runsInCi())                                                                    \
            QFAIL(skiporfail::failureInCi(reason).constData());                                        \
        QSKIP(reason);                                                                                 \
    } while (false)
