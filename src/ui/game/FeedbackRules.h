#pragma once

#include "audio/SoundEngine.h"
#include "connection/GameNotices.h"
#include "connection/QuestRecords.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

class WorldState;

// The short-lived feedback over the game screen, as plain rules: which of the pending
// events show (their rank), how long each stays, which event a toast stands for (its
// identity), the sounds, and every fixed text, symbol and label of the toasts and the
// death banner. The overlays and toast views only bind these.
namespace feedback {

using std::chrono::milliseconds;

// In layer order, bottom to top.
enum class Kind { achievement, quest, item, hunger, failure, death };
inline constexpr Kind kAllKinds[] = {Kind::achievement, Kind::quest, Kind::item,
                                     Kind::hunger,      Kind::failure, Kind::death};

// A failure older than this is not shown.
inline constexpr milliseconds kFailureMaxAge {4000};

// What is pending, as far as the rank needs to know.
struct Pending {
    bool achievement = false;
    bool quest = false;
    bool item = false;
    bool hunger = false;
    bool death = false;
    // Age of the pending failure, if any.
    std::optional<qint64> failureAgeMs;

    static Pending of(const WorldState& world, const QDateTime& now);
};

// Whether the kind's toast (or the banner) is on screen: achievement before quest before
// item; hunger and failure give way to those three but not to each other; a failure only
// while younger than 4 s; the death banner whatever else shows.
bool isVisible(Kind kind, const Pending& pending);
milliseconds displayTime(Kind kind);

// The identity of the event a kind shows now (none while nothing is pending): the
// achievement's id, the quest's name "|" kind, the sequence number of the others; the
// death banner is one banner per death.
std::optional<QString> identity(Kind kind, const WorldState& world);

// The done action: advances the kind's queue, or clears it, only while it still holds
// the event with this identity.
void finish(Kind kind, WorldState& world, const QString& shownIdentity);

// The sound of a new pending event of the kind, if any.
std::optional<SoundEngine::Effect> achievementSound(const std::optional<Achievement>& pending);
std::optional<SoundEngine::Effect> questSound(const std::optional<QuestUpdate>& pending);
std::optional<SoundEngine::Effect> deathSound(const std::optional<PlayerDeathEvent>& pending);

// Toast texts.
QString achievementLabel(const Achievement& achievement);
QString questCaption(QuestUpdate::Kind kind);
QString questSymbol(QuestUpdate::Kind kind);
QString questLabel(const QuestUpdate& update);
QString itemVerb(ItemActionEvent::Kind kind);
QString itemSymbol(ItemActionEvent::Kind kind);
QString itemLabel(const ItemActionEvent& action);
// Bands 2 and up are red, below gold.
bool hungerIsSevere(qint64 band);
QString hungerSymbol(bool isFood);
QString hungerActionTitle(bool isFood);
// "eat bread" / "drink water": the button's label and the command it sends.
QString hungerCommand(bool isFood, const QString& keyword);
// The keyword the hunger toast offers: the first carried food (or drink).
std::optional<QString> hungerKeyword(const WorldState& world, bool isFood);

// Death banner texts.
QString deathTitle();
QString deathLine(const std::optional<QString>& respawnRoom);
QString deathLabel(const std::optional<QString>& respawnRoom);

} // namespace feedback
