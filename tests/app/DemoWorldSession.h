#pragma once

// A session wired as the application wires it, signed in to the demo world of
// scripts/demo.sh through the scripted server.

#include "DemoWorld.h"
#include "app/SessionWiring.h"
#include "app/SettingsRules.h"
#include "connection/ConnectionState.h"
#include "connection/MemorySecretStore.h"
#include "core/Clock.h"
#include "support/TempSettings.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/CommandProcessor.h"
#include "world/ServerText.h"
#include "app/ZoneLoading.h"
#include "world/WorldState.h"

#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// A session wired as the application wires it, signed in to the demo world.
struct DemoSession {
    ScriptedServer server;
    TempSettings settings;
    MemorySecretStore secrets;
    TimerScheduler scheduler;
    std::unique_ptr<ConnectionState> state;
    std::unique_ptr<WorldState> world;
    std::unique_ptr<AuthenticationCoordinator> coordinator;
    std::unique_ptr<AutowalkController> autowalk;
    QObject owner;
    SessionWiring::Wired wired;

    // Serves, connects and signs in as `name`; false (with a failed check) on the way.
    bool signIn(const QString& name)
    {
        const std::optional<QString> error = serveDemoWorld(server);
        if (error) {
            QTest::qFail(qPrintable(*error), __FILE__, __LINE__);
            return false;
        }
        state = std::make_unique<ConnectionState>(settings.settings(),
                                                  ServerEndpoint {QStringLiteral("127.0.0.1"), server.port()});
        world = std::make_unique<WorldState>(scheduler, settings.settings());
        coordinator = std::make_unique<AuthenticationCoordinator>(secrets, scheduler);
        autowalk = std::make_unique<AutowalkController>(scheduler);
        wired = SessionWiring::wire({*state, *world, *coordinator, *autowalk, scheduler}, &owner);
        coordinator->start();
        ZoneLoading::loadAll(*world, [](const QString&) {});
        if (!QTest::qWaitFor([this] { return state->status() == ConnectionStatus::connected; }, kWaitMs))
            return false;
        return enterAs(name);
    }

    bool enterAs(const QString& name)
    {
        // As the room view does: the world model's own requests (Take, Put) go out as
        // the player's.
        world->setSendCommand(wired.commandProcessor->playerSender());
        coordinator->chooseSignIn();
        coordinator->signIn(name, kPassword);
        // The game is entered with the first game message; the frames and the room come
        // in the messages after it, so signing in ends with the room's title.
        return QTest::qWaitFor([this] { return coordinator->phase().is(AuthPhase::inGame); }, kWaitMs)
            && QTest::qWaitFor([this] { return !world->currentRoomTitle->isEmpty(); }, kWaitMs);
    }

    // Settings' Sign Out, then signing in again on the start screen.
    bool signOutAndInAs(const QString& name)
    {
        settingsrules::signOut(*world, *coordinator);
        const int connections = server.connectionCount();
        return QTest::qWaitFor([&] { return server.connectionCount() > connections; }, kWaitMs)
            && QTest::qWaitFor([this] { return state->status() == ConnectionStatus::connected; }, kWaitMs)
            && enterAs(name);
    }

    // The server drops the connection; the client reconnects and signs the same
    // character in again by itself.
    bool dropAndComeBack()
    {
        const auto passwords = [this] { return server.receivedTexts().count(kPassword); };
        const qsizetype before = passwords();
        const qsizetype entries = world->outputLog->size();
        // Signed in with the stored password, the character stands in the temple again.
        return server.dropConnection() && QTest::qWaitFor([&] { return passwords() > before; }, kWaitMs)
            && QTest::qWaitFor(
                   [&] {
                       return coordinator->phase().is(AuthPhase::inGame)
                           && state->status() == ConnectionStatus::connected
                           && logged(QStringLiteral("Pale light falls"), entries);
                   },
                   kWaitMs);
    }

    void send(const QStringList& lines)
    {
        for (const QString& line : lines)
            wired.commandProcessor->send(line);
    }

    qint64 carried(const QString& keyword) const
    {
        if (!world->characterInventory.get())
            return -1;
        for (const InventoryItem& item : world->characterInventory.get()->items) {
            if (item.keyword == keyword)
                return item.count;
        }
        return 0;
    }
    QString money() const
    {
        return world->characterProgress.get() ? world->characterProgress.get()->money.value_or(QString()) : QString();
    }
    std::optional<QString> friendState(const QString& name) const
    {
        for (const Friend& entry : world->friends.get()) {
            if (entry.name == name)
                return entry.state;
        }
        return std::nullopt;
    }

    // What a failed check shows: the purse, the pack, the chest, the friends, the last
    // lines of the log.
    QString snapshot() const
    {
        QStringList parts {QStringLiteral("purse: ") + money()};
        if (world->characterInventory.get()) {
            QStringList pack;
            for (const InventoryItem& item : world->characterInventory.get()->items)
                pack << QStringLiteral("%1 %2").arg(item.count).arg(item.keyword.value_or(item.title));
            parts << QStringLiteral("pack: ") + pack.join(u',');
        }
        if (world->containerSession.get()) {
            QStringList chest;
            for (const ContainerItem& item : world->containerSession.get()->frame.items)
                chest << QStringLiteral("%1 %2").arg(item.count).arg(item.keyword);
            parts << QStringLiteral("chest: ") + chest.join(u',');
        }
        QStringList roster;
        for (const Friend& entry : world->friends.get())
            roster << entry.name + u':' + entry.state;
        parts << QStringLiteral("friends: ") + roster.join(u',');
        parts << QStringLiteral("blocked: ") + world->blockedPlayers.get().value_or(QStringList()).join(u',');
        if (world->groupState.get())
            parts << QStringLiteral("in a group: %1").arg(world->groupState.get()->ingroup);
        const QList<OutputEntry>& log = world->outputLog.get();
        for (qsizetype i = std::max<qsizetype>(0, log.size() - 6); i < log.size(); ++i)
            parts << plainDisplayText(log.at(i).html).left(120);
        return parts.join(QStringLiteral(" | "));
    }

    bool logged(const QString& start, qsizetype from = 0) const
    {
        const QList<OutputEntry>& log = world->outputLog.get();
        return std::any_of(log.cbegin() + std::min(from, log.size()), log.cend(), [&start](const OutputEntry& entry) {
            return plainDisplayText(entry.html).startsWith(start);
        });
    }

    // The session runs on real sockets and timers: on a machine busy with a parallel
    // build and test run, an answer can take far longer than Qt's 5 s default wait.
    static constexpr int kWaitMs = 60000;
    static inline const QString kPassword = QStringLiteral("any old password");
};

// The coins of one kind in the bank's balance or the purse it shows; -1 before the bank
// has answered.
inline qint64 coins(const WorldState& w, bool inBank, const QString& abbrev)
{
    if (!w.bankState.get())
        return -1;
    for (const CoinAmount& coin : inBank ? w.bankState.get()->balance : w.bankState.get()->purse) {
        if (coin.abbrev == abbrev)
            return coin.amount;
    }
    return 0;
}

} // namespace

#define DEMO_TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, DemoSession::kWaitMs)
#define DEMO_TRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, DemoSession::kWaitMs)
