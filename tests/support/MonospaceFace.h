#pragma once

#include "support/SkipOrFail.h"

#include <QApplication>
#include <QString>
#include <QTest>

#include <optional>

// The desktop's "monospace" as a test chooses it. The client draws the world's text in
// whatever face the desktop resolves for "monospace"; tests of the game screen's layout
// run once per common face, CTest naming it in LARKSPIRE_TEST_MONOSPACE (see the MONOFACES
// list of larkspire_tests). Before the application exists, fontconfig is pointed at a
// private file that prefers that face on top of the configuration in force.
namespace monospaceface {

inline constexpr char kVariable[] = "LARKSPIRE_TEST_MONOSPACE";

// The face the environment asks for; empty when it asks for none.
QString requested();

// Writes the private fontconfig file and points FONTCONFIG_FILE at it, when a face is
// asked for. Call before the application is made.
void chooseFromEnvironment();

// Once the application exists: why the face asked for is not the one "monospace"
// resolves to (it is not installed), or nothing.
std::optional<QString> problem();

} // namespace monospaceface

// In initTestCase: skips the test (fails it in CI) when the face asked for did not resolve.
#define LARKSPIRE_REQUIRE_MONOSPACE_FACE()                                                  \
    do {                                                                                    \
        if (const std::optional<QString> problem_ = monospaceface::problem())              \
            LARKSPIRE_SKIP_OR_FAIL(qPrintable(*problem_));                                  \
    } while (false)

// QTEST_MAIN, with the monospaced face chosen first.
#define LARKSPIRE_TEST_MAIN_WITH_MONOSPACE(TestObject)                  \
    int main(int argc, char* argv[])                                    \
    {                                                                   \
        monospaceface::chooseFromEnvironment();                         \
        QApplication app(argc, argv);                                   \
        app.setAttribute(Qt::AA_Use96Dpi, true);                        \
        TestObject tc;                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                      \
        return QTest::qExec(&tc, argc, argv);                           \
    }
