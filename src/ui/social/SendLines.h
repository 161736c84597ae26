#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class WorldState;

// Hands a panel's command lines to its sender, in order; nothing without a sender. The
// first line is the player's. A later line that only asks again for a frame the panel
// shows (the friend list, the guild after the player's line) is the client's own when
// `world` is given: the panel shows its answer, which is no news to read out.
void sendLines(const std::function<void(const QString& line)>& send, const QStringList& lines,
               WorldState* world = nullptr);
