#pragma once

#include "app/ShellServices.h"
#include "audio/FakeAudioBackend.h"
#include "connection/LaunchFlags.h"
#include "connection/MemorySecretStore.h"
#include "support/TempSettings.h"

#include <QString>
#include <QStringList>

#include <memory>

// What the real root view needs to play against a scripted server on loopback `port`:
// settings and secrets of its own, no sound, no desktop notifications, nothing printed.
struct QuietShell {
    explicit QuietShell(quint16 port)
        : flags(QStringList {QStringLiteral("larkspire"), QStringLiteral("--uitest-host"), QStringLiteral("127.0.0.1"),
                             QStringLiteral("--uitest-port"), QString::number(port)})
        , services(ShellServices::application())
    {
        services.settings = &settings.settings();
        services.secrets = &secrets;
        services.flags = &flags;
        services.audioBackend = [] { return std::make_unique<FakeAudioBackend>(); };
        services.notifier = {};
        services.printLine = [](const QString&) {};
    }
    QuietShell(const QuietShell&) = delete;
    QuietShell& operator=(const QuietShell&) = delete;

    TempSettings settings;
    MemorySecretStore secrets;
    const LaunchFlags flags;
    ShellServices services;
};
