#include "DemoWorld.h"
#include "app/SessionWiring.h"
#include "app/ZoneLoading.h"
#include "connection/ConnectionState.h"
#include "connection/MemorySecretStore.h"
#include "core/Clock.h"
#include "support/TempSettings.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/CommandProcessor.h"
#include "world/ServerText.h"
#include "world/WorldState.h"

#include <QTest>

#include <algorithm>

// The demo world of scripts/demo.sh, played through a session wired as the application
// wires it: any name and password sign in, and its answers carry the frames the client
// reads.
class TestDemoWorld final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signInAndPlay();
};

void TestDemoWorld::signInAndPlay()
{
    ScriptedServer server;
    const std::optional<QString> error = serveDemoWorld(server);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    TempSettings settings;
    MemorySecretStore secrets;
    TimerScheduler scheduler;
    ConnectionState state(settings.settings(), ServerEndpoint {QStringLiteral("127.0.0.1"), server.port()});
    WorldState world(scheduler, settings.settings());
    AuthenticationCoordinator coordinator(secrets, scheduler);
    AutowalkController autowalk(scheduler);
    QObject owner;
    const SessionWiring::Wired wired = SessionWiring::wire({state, world, coordinator, autowalk, scheduler}, &owner);
    coordinator.start();
    ZoneLoading::loadAll(world, [](const QString&) {});
    QTRY_COMPARE(state.status(), ConnectionStatus::connected);

    coordinator.chooseSignIn();
    coordinator.signIn(QStringLiteral("Zephyrine"), QStringLiteral("any old password"));
    QTRY_VERIFY(coordinator.phase().is(AuthPhase::inGame));
    QCOMPARE(coordinator.currentUsername(), QStringLiteral("Zephyrine"));
    QCOMPARE(world.currentRoomTitle.get(), QStringLiteral("Temple of the Dawn"));
    QVERIFY(world.characterProgress.get());
    QVERIFY(world.worldTime.get());

    CommandProcessor& processor = *wired.commandProcessor;
    const auto walk = [&](const QString& command, const QString& title) {
        processor.send(command);
        QTRY_COMPARE(world.currentRoomTitle.get(), title);
    };
    walk(QStringLiteral("south"), QStringLiteral("Oskvale Village Square"));
    QCOMPARE(world.otherPlayers->size(), 1);
    walk(QStringLiteral("e"), QStringLiteral("Oskvale Market"));
    QVERIFY(world.roomActions.get() && world.roomActions.get()->npcs.size() == 1);
    walk(QStringLiteral("west"), QStringLiteral("Oskvale Village Square"));
    walk(QStringLiteral("w"), QStringLiteral("The Drowsy Otter Inn"));
    walk(QStringLiteral("east"), QStringLiteral("Oskvale Village Square"));
    walk(QStringLiteral("north"), QStringLiteral("Temple of the Dawn"));
    QCOMPARE(world.currentLocalRoom.get()->title, QStringLiteral("Temple of the Dawn"));

    processor.send(QStringLiteral("score"));
    QTRY_VERIFY(world.characterScore.get());
    QCOMPARE(world.characterScore.get()->level, 4);
    processor.send(QStringLiteral("inventory"));
    QTRY_VERIFY(world.characterInventory.get());
    QCOMPARE(world.characterInventory.get()->items.size(), 3);

    processor.send(QStringLiteral("say well met & good morning"));
    const auto said = [&world] {
        for (const OutputEntry& entry : world.outputLog.get()) {
            if (plainDisplayText(entry.html) == QLatin1String("You say, 'well met & good morning'"))
                return true;
        }
        return false;
    };
    QTRY_VERIFY(said());

    const auto logged = [&world](const QString& start) {
        return std::ranges::any_of(world.outputLog.get(), [&start](const OutputEntry& entry) {
            return plainDisplayText(entry.html).startsWith(start);
        });
    };
    QTRY_VERIFY(logged(QStringLiteral("You are carrying:")));
    processor.send(QStringLiteral("dance"));
    QTRY_VERIFY(logged(QStringLiteral("Huh?")));
}

QTEST_MAIN(TestDemoWorld)
#include "TestDemoWorld.moc"
