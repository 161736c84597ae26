#pragma once

#include "core/ProcessEnd.h"

#include <QCoreApplication>
#include <QTest>

#include <cstdlib>

// QTEST_GUILESS_MAIN for a test that plays through the system's sound server: once the
// test object and the application are gone it ends the way the client does, without the
// exit-time teardown that can abort on a message from the server (core/ProcessEnd.h).
#define LARKSPIRE_SOUND_SERVER_TEST_MAIN(TestObject)                                                                  \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        int status = EXIT_FAILURE;                                                                                     \
        {                                                                                                              \
            QCoreApplication app(argc, argv);                                                                          \
            app.setAttribute(Qt::AA_Use96Dpi, true);                                                                   \
            TestObject tc;                                                                                             \
            QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
            status = QTest::qExec(&tc, argc, argv);                                                                    \
        }                                                                                                              \
        endProcess(status);                                                                                            \
    }
