#pragma once

#include "world/SceneFigures.h"

#include <QList>
#include <QString>

#include <optional>

// Which scene figures the combat bar can aim at, and which one it aims at by default.

// Every figure not walking out, in order.
QList<SceneNPC> targetableNPCs(const QList<SceneNPC>& npcs);

// The first figure whose keyword, else title, contains the query (any letter case);
// without a query or a match, the first figure.
std::optional<SceneNPC> resolveCombatTarget(const QList<SceneNPC>& npcs, const std::optional<QString>& query);
