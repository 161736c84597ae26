#pragma once

#include "connection/ScoreRecords.h"

// A score frame of a level-7 character with a negative alignment, for the Score tests.
inline CharacterScore sampleScore()
{
    CharacterScore score;
    score.name = QStringLiteral("Wren");
    score.title = QStringLiteral("the Wanderer");
    score.alignment = -500;
    score.alignmentLabel = QStringLiteral("Evil");
    score.race = QStringLiteral("half elf");
    score.gender = QStringLiteral("female");
    score.level = 7;
    score.exp = 12000;
    score.expToLevel = 350;
    score.hp = 45;
    score.maxHp = 60;
    score.age = 1;
    score.position = QStringLiteral("standing");
    score.playingTime = QStringLiteral("  <b>3 days</b> ");
    return score;
}
