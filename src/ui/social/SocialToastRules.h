#pragma once

#include "connection/SocialRecords.h"
#include "world/SocialEvents.h"

#include <QDateTime>
#include <QString>

#include <optional>

class WorldState;

// Which social toast may be seen now, and what each one says. Pure rules over the
// world model's pending events, shared by the overlay and its tests.
namespace socialtoast {

inline constexpr double kFailureQuietSeconds = 4.0;

enum class Kind { tell, friendOnline, moment };

// The one toast to show: its kind and the event's sequence id (a new id is a new toast).
struct Choice {
    Kind kind = Kind::tell;
    qint64 sequenceId = 0;
    friend bool operator==(const Choice&, const Choice&) = default;
};

// Closed while the game shows a toast of its own or a failure younger than 4 s.
bool allowed(const WorldState& world, const QDateTime& now);
// Befriend moment first, then a tell, then a friend online; none when the gate is shut.
std::optional<Choice> visible(const WorldState& world, const QDateTime& now);

QString tellCaption(const TellToastEvent& event);
QString tellAccessibleName(const TellToastEvent& event);
QString friendAccessibleName(const FriendOnlineEvent& event);
QString momentText(const SocialMomentEvent& event);
// Only a confirmed friendship can be tapped (it opens the composer).
bool momentTappable(const SocialMomentEvent& event);
QString identifier(Kind kind, const std::optional<SocialMomentEvent>& moment = std::nullopt);

// The name a tap hands to the composer: a tell's display name unchanged, a friend's or
// a moment's name capitalised.
QString whisperName(const TellToastEvent& event);
QString whisperName(const FriendOnlineEvent& event);
QString whisperName(const SocialMomentEvent& event);

} // namespace socialtoast
