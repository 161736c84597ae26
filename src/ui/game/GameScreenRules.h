#pragma once

#include "connection/ConnectionState.h"
#include "connection/QuestRecords.h"
#include "connection/ScoreRecords.h"

#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// The game screen's decisions, kept apart from the widgets so they can be tested as
// plain values: how tall the scene is, what the objective chip says, what the status
// strip shows and in which colour, and which connection banner is up.
namespace gamescreen {

// The scene's minimum height over the room view's own area: 0.6 of the height, never
// more than the width, halved while the log is expanded.
int sceneMinimumHeight(const QSize& area, bool logExpanded);
// What the scene keeps, where it can, of a short view before the rows under it: room for
// the room's title above its figures, and at least for a one-line title (shrunk as far as
// it may) with its clock above the west exit, which stands halfway down (a taller title
// face needs more).
constexpr int kSceneFloorPx = 170;
int sceneFloorPx();

struct ObjectiveChip {
    QString symbol;
    QString text;
    friend bool operator==(const ObjectiveChip&, const ObjectiveChip&) = default;
};
// The first ongoing quest, else the open daily objective, else "Quests".
ObjectiveChip objectiveChip(const std::optional<CharacterQuests>& quests,
                            const std::optional<DailyObjective>& daily);

enum class Tone { good, warning, bad, info, muted };

// Health colour: above 0.6 good, above 0.3 warning, else bad (no maximum: good).
Tone healthTone(qint64 hp, qint64 maxHp);
// hp / maxHp in percent, rounded half away from zero, not clamped; 0 without a maximum.
qint64 healthPercent(qint64 hp, qint64 maxHp);
// xpIntoLevel / xpForLevel clamped to 0…1.
qreal levelFraction(qint64 xpIntoLevel, qint64 xpForLevel);

// One item of the status strip, in strip order.
struct StatusItem {
    enum class Kind { hungerUrgent, thirstUrgent, health, endurance, hungerMild, thirstMild, level, streak, zone };
    Kind kind;
    QString text;
    Tone tone = Tone::good;
    friend bool operator==(const StatusItem&, const StatusItem&) = default;
};

struct StatusInput {
    qint64 hp = 0;
    qint64 maxHp = 0;
    qint64 ep = 0;
    qint64 maxEp = 0;
    std::optional<CharacterProgress> progress;
    QString zoneId;
};

// The items that have something to show, in order.
QList<StatusItem> statusItems(const StatusInput& input);
// The pip's text for a band, empty when the band reports nothing.
QString hungerText(std::optional<qint64> band);
QString thirstText(std::optional<qint64> band);
// Whether a band change scrolls its pip into view: it became urgent or grew worse.
bool bandScrollsIntoView(std::optional<qint64> before, std::optional<qint64> after);

// The banner under the status row.
enum class Banner { none, connecting, reconnecting, lost, backOnline };
inline constexpr qint64 kBackOnlineWindowMs = 8000;
Banner chooseBanner(ConnectionStatus status, bool hasError, const std::optional<QDateTime>& recoveredAt,
                    const QDateTime& now);
// Whether a screen reader is told of the banner settling on `now` when the last banner it
// was told of is `told`. Connecting and reconnecting are one state to the ear, so a drop
// is told once however many retries it takes; no banner says nothing.
bool tellsBanner(Banner told, Banner now);

} // namespace gamescreen
