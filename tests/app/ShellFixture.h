#pragma once

#include "FakeNotifier.h"
#include "app/ContentView.h"
#include "audio/FakeAudioBackend.h"
#include "connection/LaunchFlags.h"
#include "connection/MemorySecretStore.h"
#include "core/FakeClock.h"
#include "support/ScriptedServer.h"
#include "support/TempSettings.h"

#include <QStringList>

#include <memory>

// A root view over private everything: temporary settings, a memory keyring, a fake
// clock, a recording audio backend and a loopback server that asks for a name. The
// launch flags point the session at that server; each start-up step it takes is
// written into `trace`.
struct ShellFixture {
    static inline const QString kNameQuestion = QStringLiteral(
        "<mud-init version='1'></mud-init>Welcome to Larkspire!<br>By what name do you wish to be known?");

    explicit ShellFixture(const QStringList& extraFlags = {})
        : listened(listenFirst())
        , flags(QStringList {QStringLiteral("larkspire"), QStringLiteral("--uitest-host"),
                             QStringLiteral("127.0.0.1"), QStringLiteral("--uitest-port"),
                             QString::number(server.port())}
                + extraFlags)
    {
    }

    ShellServices services()
    {
        ShellServices s;
        s.settings = &settings.settings();
        s.secrets = &secrets;
        s.scheduler = &scheduler;
        s.flags = &flags;
        s.audioBackend = [this] {
            auto fake = std::make_unique<FakeAudioBackend>();
            backend = fake.get();
            return fake;
        };
        s.notifier = [this] {
            auto fake = std::make_unique<FakeNotifier>();
            notifier = fake.get();
            return fake;
        };
        s.loadSprites = [this] { note(QStringLiteral("sprites")); };
        s.printLine = [this](const QString& line) { trace << line; };
        s.setUpFixture = [this](LaunchFlags::Fixture fixture, ContentView& root) {
            note(QStringLiteral("fixture %1").arg(static_cast<int>(fixture)));
            if (onFixture)
                onFixture(root);
        };
        return s;
    }

    ContentView& make(ShellViews views = ShellViews::standard())
    {
        view = std::make_unique<ContentView>(services(), std::move(views));
        return *view;
    }

    // A step into the trace, with what the probe sees at that moment.
    void note(const QString& step) { trace << (probe ? step + QStringLiteral(" | ") + probe() : step); }

    QStringList linesSent() const
    {
        QStringList lines = server.receivedTexts();
        lines.removeAll(QString());
        return lines;
    }

    ScriptedServer server;
    bool listened = false;
    LaunchFlags flags;
    TempSettings settings;
    MemorySecretStore secrets;
    FakeScheduler scheduler;
    FakeAudioBackend* backend = nullptr;
    FakeNotifier* notifier = nullptr;
    QStringList trace;
    std::function<void(ContentView& root)> onFixture;
    std::function<QString()> probe;
    std::unique_ptr<ContentView> view;

private:
    bool listenFirst()
    {
        server.greetWith({ScriptedMessage::text(kNameQuestion)});
        return server.listen();
    }
};
