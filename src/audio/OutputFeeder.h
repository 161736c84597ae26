#pragma once

#include "core/Clock.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>

#include <chrono>
#include <memory>

class Mixer;

// Where the mix goes: the audio output's queue (a QAudioSink in push mode), or a fake in
// tests.
class PcmSink {
public:
    virtual ~PcmSink() = default;
    virtual QAudioFormat format() const = 0;
    // Frames written and not yet played.
    virtual qint64 queuedFrames() const = 0;
    // Frames it takes now.
    virtual qint64 freeFrames() const = 0;
    virtual void write(const QByteArray& pcm) = 0;
    // Whether it has stopped for good (its sound server went away).
    virtual bool hasStopped() const { return false; }
    // Whether the sound system below it can no longer be used from this thread: a sink
    // opened now would wait for ever.
    virtual bool hasLeftTheSystemStuck() const { return false; }
    // Whether it could not open because the sound system below it will never reach a
    // sound server again: no sink opened later would play.
    virtual bool hasLostItsServerForGood() const { return false; }
};

// Keeps the output a lead ahead of what is heard, and only while a voice plays: every
// tick tops the queue up to about the lead of mix (so a new sound is heard within it, and
// a feeder held up for less than the lead less a tick is never heard),
// and once no voice plays it stops (nothing streams while sound and music are off). The
// next sound wakes it and it ticks again. Ticks run on the scheduler, bound to the feeder.
//
// A sound server starts (and, after running dry, restarts) a stream only once it holds
// the server's pre-buffer, which can be more than the lead and cannot be asked for. So
// whenever the output is starting (its queue empty) or holds frames without playing any
// for kStall, the feeder fills all the room the output has; the mix's next frames lead
// that write, so the first sound is heard as soon as the stream runs, and the queue then
// drains back to the lead.
class OutputFeeder final : public QObject {
    Q_OBJECT
public:
    // The ticks of a short lead; a long one needs fewer.
    static constexpr std::chrono::milliseconds kTick {10};
    // Longer than a server takes to report progress on a running stream.
    static constexpr std::chrono::milliseconds kStall {60};

    // The sink must outlive the feeder; the scheduler too.
    OutputFeeder(std::shared_ptr<Mixer> mixer, PcmSink& sink, Scheduler& scheduler, std::chrono::milliseconds lead,
                 std::chrono::milliseconds tick = kTick, QObject* parent = nullptr);
    ~OutputFeeder() override;

    // A voice started: feed from now on.
    void wake();
    // The output is gone: never feed again.
    void stop();
    bool isFeeding() const { return m_task.isValid(); }
    // One tick: tops the queue up, or stops when no voice plays.
    void feed();
    // Fills of the whole room so far (starts, restarts after running dry, stalls).
    int starts() const { return m_starts; }

    // The next `frames` of the mix in the format, the one channel copied to every channel.
    static QByteArray render(Mixer& mixer, const QAudioFormat& format, qint64 frames);

private:
    // Whether the output needs all its room to (re)start: empty, or not playing.
    bool needsPriming(qint64 queued);

    std::shared_ptr<Mixer> m_mixer;
    PcmSink& m_sink;
    Scheduler& m_scheduler;
    std::chrono::milliseconds m_lead;
    std::chrono::milliseconds m_tick;
    TaskHandle m_task;
    bool m_stopped = false;
    qint64 m_written = 0;    // frames handed to the output
    qint64 m_lastPlayed = 0; // frames it had played at the last tick
    qint64 m_stillSinceMs = -1; // when it last held frames without playing any, or -1
    int m_starts = 0;
};
