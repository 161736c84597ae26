#pragma once

#include "connection/Direction.h"
#include "ui/scene/SceneDisplayList.h"
#include "world/OnboardingCoach.h"
#include "world/SceneLayout.h"
#include "world/SceneFigures.h"

#include <QString>

#include <functional>

// What the game screen hands the scene when it builds it: where the scene's actions go
// and how much it shows. The scene never changes these; a missing callback does nothing.
struct SceneInputs {
    std::function<void(Direction)> onDirection;
    std::function<void(const QString& keyword)> onExamine;
    std::function<void(const QString& line)> onCommand;
    std::function<void(const QString& keyword, const QString& title)> onTalk;
    std::function<void(const QString& token)> onWhisper;
    std::function<void(const ScenePC&)> onGive;
    std::function<void(const ScenePC&)> onBlock;
    std::function<void(const ScenePC&)> onReport;
    // The actions offered on another player's figure (the player action menu builds
    // them); without it a player's figure has no menu.
    std::function<QList<SceneMenuItem>(const ScenePC&)> peerMenu;
    // The word that names a player among the room's players in a command (the player
    // actions build it); without it the player's name is used.
    std::function<QString(const ScenePC&, const QList<ScenePC>& among)> peerTargetToken;

    OnboardingHighlight coachHighlight = OnboardingHighlight::none;
    int maxVisibleNPCs = SceneLayout::kMaxShownFigures; // also the most other players drawn
    int maxVisibleObjects = 8;
    int corpseArrivalMaxWait = 3; // ticks of the housekeeping timer
};
