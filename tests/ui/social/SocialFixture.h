/*
 * Holds a WorldState on a fake scheduler and temporary settings, and builds tell lines in the
 * server's wording so tests go through the world's own parsing. receive writes an incoming tell,
 * echo writes the player's own, and thread reads back what the world filed under a key.
 */
#pragma once

#include "core/FakeClock.h"
#include "support/TempSettings.h"
#include "world/WorldState.h"

#include <QStringList>

// A world model on a fake clock with tell lines fed as the server writes them.
struct SocialFixture {
    FakeScheduler scheduler;
    TempSettings settings;
    // Declared after scheduler and settings because it is built from both, and members initialise
    // in declaration order.
    WorldState world {scheduler, settings.settings()};
    QStringList sent;

    std::function<void(const QString&)> sender()
    {
        // The closure captures this, so it must not be called after the fixture is gone.
        return [this](const QString& line) { sent << line; };
    }
    void receive(const QString& peer, const QString& text)
    {
        world.handleTellLine(QStringLiteral("tell_other"), peer + QStringLiteral(" tells you '") + text + QLatin1Char('\''));
    }
    void echo(const QString& peer, const QString& text)
    {
        world.handleTellLine(QStringLiteral("tell_self"), QStringLiteral("You tell ") + peer + QStringLiteral(" '") + text + QLatin1Char('\''));
    }
    QList<TellMessage> thread(const QString& key) const { return world.tellThreads->value(key); }
};
