#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>

class Scheduler;
class WorldState;

// The timed scripts of the in-game fixture: after the game screen is up they feed the
// world model at fixed offsets, as event batches (as if from the server) or by writing
// its one-shot properties. Each step waits on the scheduler, bound to this object, a
// child of the root view: the scripts outlive any game screen shown over them and stop
// with the root view. The bubble script and the celebration cycle repeat.
class FixtureScripts final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kBubbleRun {18000};
    static constexpr std::chrono::milliseconds kCelebrationRun {12000};
    static inline const QString kPlayerSpeaker = QStringLiteral("__player__");
    static inline const QString kEdgeSpeaker = QStringLiteral("ra-boldin-0");

    FixtureScripts(WorldState& world, Scheduler& scheduler, QObject* parent);

    void runFriendOnline();
    void runGuildChat();
    void runSocialMoment();
    // `departs` is asked once the arrival has run: whether the player leaves again.
    void runPeerArrival(const QString& direction, std::function<bool()> departs);
    void runTells();
    // `edge` picks Boldin and his lines instead of the player's own.
    void runBubbles(bool edge);
    void runCelebrationCycle(qint64 cycle);
    // One bubble over a speaker, numbered as an ambient line of the room view is.
    void postBubble(const QString& speaker, const QString& text);

    // The word of the departure line for an arrival from `direction`.
    static QString departureWord(const QString& direction);

private:
    void at(std::chrono::milliseconds offset, std::function<void()> step);
    double now() const;

    QPointer<WorldState> m_world;
    Scheduler& m_scheduler;
};
