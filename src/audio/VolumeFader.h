#pragma once

#include "core/Clock.h"

#include <chrono>

class AudioPlayer;
class QObject;

// Moves one player's volume to a target over a given time, in small steps on the
// scheduler. A later fade or set takes over from whatever volume the player has at that
// moment. Its steps are bound to a context object (the engine) and end with the fader.
class VolumeFader final {
public:
    static constexpr std::chrono::milliseconds kStep {20};

    VolumeFader(AudioPlayer& player, Scheduler& scheduler, QObject* context);
    ~VolumeFader();
    VolumeFader(const VolumeFader&) = delete;
    VolumeFader& operator=(const VolumeFader&) = delete;

    void fadeTo(float volume, std::chrono::milliseconds duration);
    // Sets the volume at once, ending a fade.
    void set(float volume);
    bool isFading() const { return m_task.isValid(); }

private:
    void step();

    AudioPlayer& m_player;
    Scheduler& m_scheduler;
    QObject* m_context;
    TaskHandle m_task;
    float m_from = 0;
    float m_to = 0;
    qint64 m_startMs = 0;
    qint64 m_durationMs = 0;
};
