/*
 * Builds a WorldState on a fake scheduler and temporary settings, and records every command the
 * character panel sends. Tests pass sender() to the view model, then read `sent` and give or drop
 * frames with setFrame.
 */
#pragma once

#include "core/FakeClock.h"
#include "support/TempSettings.h"
#include "ui/character/CharacterViewModel.h"
#include "world/HelpIntentRouter.h"
#include "world/WorldState.h"

#include <QStringList>

// A world model on a fake clock and a private help router, with every line the
// character panel would send written as "<command> <origin>".
struct CharacterFixture {
    FakeScheduler scheduler;
    TempSettings settings;
    // Members initialise in declaration order, so scheduler and settings must stay declared above
    // world, which is built from both.
    WorldState world {scheduler, settings.settings()};
    HelpIntentRouter router;
    QStringList sent;

    CharacterViewModel::Sender sender()
    {
        // The lambda captures this, so the Sender must not outlive the fixture. Each call appends
        // one line, e.g. "inventory player".
        return [this](const QString& command, CommandOrigin origin) {
            sent << command + QLatin1Char(' ') + originWord(origin);
        };
    }

    static QString originWord(CommandOrigin origin)
    {
        switch (origin) {
        case CommandOrigin::player: return QStringLiteral("player");
        case CommandOrigin::autowalk: return QStringLiteral("autowalk");
        case CommandOrigin::automatic: return QStringLiteral("automatic");
        }
        // Reached only for a value outside the three enumerators; it gives an empty word.
        return {};
    }

    // Gives (or drops) the frame of a section by its lower-case name.
    void setFrame(const QString& section, bool held)
    {
        // An unknown section name stops the test run through qFatal rather than passing unnoticed.
        if (section == QLatin1String("inventory"))
            world.characterInventory = held ? std::optional(CharacterInventory {}) : std::nullopt;
        else if (section == QLatin1String("equipment"))
            world.characterEquipment = held ? std::optional(CharacterEquipment {}) : std::nullopt;
        else if (section == QLatin1String("score"))
            world.characterScore = held ? std::optional(CharacterScore {}) : std::nullopt;
        else if (section == QLatin1String("skills"))
            world.characterSkills = held ? std::optional(CharacterSkills {}) : std::nullopt;
        else if (section == QLatin1String("achievements"))
            world.characterAchievements = held ? std::optional(CharacterAchievements {}) : std::nullopt;
        else
            qFatal("unknown section %s", qPrintable(section));
    }
};
