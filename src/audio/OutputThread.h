#pragma once

#include "audio/OutputFeeder.h"

#include <QThread>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class Mixer;

// Feeds one output from a thread of its own, so that nothing that holds up the main thread
// (a sheet built, a window resized, a new room drawn on a busy machine) is heard. The sink
// is made, fed and closed on that thread; the main thread only changes the mixer's voices
// (under the mixer's lock) and wakes the thread when one starts. What crosses between the
// two goes through this object's lock: the wake, the request to close, and what the
// output reports (open, feeding, starts, queue).
//
// The thread sleeps while nothing plays, waking a few times a second for the sink's own
// events, and ticks every OutputFeeder::kTick while a voice plays.
class OutputThread final : public QThread {
    Q_OBJECT
public:
    // Makes the sink, on the output's thread; nullptr when there is none to be had.
    using SinkMaker = std::function<std::unique_ptr<PcmSink>()>;
    // Told once, on the output's thread, when the sink has stopped for good.
    using StopReport = std::function<void()>;

    static constexpr std::chrono::milliseconds kIdleWake {100};

    OutputThread(std::shared_ptr<Mixer> mixer, std::chrono::milliseconds lead, SinkMaker makeSink,
                 StopReport reportStop = {});
    // Closes the output first.
    ~OutputThread() override;

    // Starts the thread and waits until it has made its sink: whether it has one.
    bool open();
    // A voice started: feed from now on. Any thread.
    void wake();
    // Stops feeding and closes the sink on its thread; returns once the thread has ended.
    void close();

    // Whether the sink is there and taking sound.
    bool isOpen() const;
    bool isFeeding() const;
    int starts() const;
    // Frames written and not yet played, as of the last tick.
    qint64 queuedFrames() const;

protected:
    void run() override;

private:
    enum class Phase { idle, opening, running, ended };

    // Publishes what the feeder has done, for the main thread.
    void report(const OutputFeeder& feeder, const PcmSink& sink);

    const std::shared_ptr<Mixer> m_mixer;
    const std::chrono::milliseconds m_lead;
    const SinkMaker m_makeSink;
    const StopReport m_reportStop;

    mutable std::mutex m_mutex; // guards what follows
    std::condition_variable m_changed;
    Phase m_phase = Phase::idle;
    bool m_hasSink = false;
    bool m_sinkStopped = false;
    bool m_wake = false;
    bool m_quit = false;
    bool m_feeding = false;
    int m_starts = 0;
    qint64 m_queued = 0;
};
