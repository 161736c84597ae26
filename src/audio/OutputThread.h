#pragma once

#include "audio/OutputFeeder.h"

#include <QThread>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class Mixer;

// Feeds outputs from a thread of its own, so that nothing that holds up the main thread
// (a sheet built, a window resized, a new room drawn on a busy machine) is heard. The
// sinks are made, fed and closed on that thread only: Qt's sound server engine lives on
// the thread that first uses it, waits there for an unanswering server and frees its main
// loop there when the server goes away, so no other thread may touch a sink. The main
// thread only changes the mixers' voices (under each mixer's lock) and wakes the thread
// when one starts. What crosses between the two goes through this object's lock: the
// wakes, the request to close, and what the outputs report (open, feeding, starts, queue).
//
// The outputs open together once the thread runs, but one made only while it plays waits
// for its first voice, and when one stops for good (its sound server or its device went
// away) they all close, and the thread makes them again after
// kFirstRetry, then less and less often, up to kLongestRetry apart, unless a sink left the
// sound system stuck, or one made says its sound system has lost its server for good,
// when none is made again. Making a sink waits for the sound server, so the outputs that
// are there are fed first: one made at its first voice is made kLateOpenDelay after it
// (an effect started with the first music goes out before the music's stream is made),
// and one made with the others after those are fed. One that cannot be made late leaves
// the others playing and is tried again alone, as often. Each feed ticks at
// its own pace while a voice plays; otherwise the thread sleeps, waking a few times a
// second for the sinks' own events, less often while there is no output.
class OutputThread final : public QThread {
    Q_OBJECT
public:
    // Makes a sink, on the output's thread; nullptr when there is none to be had.
    using SinkMaker = std::function<std::unique_ptr<PcmSink>()>;
    // One output: the mixer it plays, how far ahead it is kept and how often it is topped
    // up while a voice plays, where its sink comes from, and whether its sink is made only
    // once a voice of its plays (and then kept with the others).
    struct Feed {
        std::shared_ptr<Mixer> mixer;
        std::chrono::milliseconds lead;
        std::chrono::milliseconds tick;
        SinkMaker makeSink;
        bool onceItPlays = false;
    };
    // What the outputs did, told on the output's thread: they could not be opened (once,
    // until they open), they stopped, they opened after either, they stopped and left the
    // sound system unusable, or they cannot open again because the sound system has lost
    // its server for good.
    enum class Event { notOpened, stopped, reopened, stuck, lost };
    using Report = std::function<void(Event)>;

    static constexpr std::chrono::milliseconds kIdleWake {100};
    static constexpr std::chrono::milliseconds kClosedWake {500};
    static constexpr std::chrono::milliseconds kFirstRetry {250};
    static constexpr std::chrono::milliseconds kLongestRetry {2000};
    static constexpr std::chrono::milliseconds kLateOpenDelay {20};

    explicit OutputThread(std::vector<Feed> feeds, Report report = {});
    // Closes the outputs first, however long that takes.
    ~OutputThread() override;

    // Starts the thread, which opens the outputs as soon as it can; returns at once.
    void begin();
    // A voice of feed `index` started: feed it from now on. Any thread.
    void wake(size_t index);
    // Stops feeding and closes the sinks on their thread; true once the thread has ended,
    // false when it did not within `patience` (it is held up inside the sound server's
    // engine) and goes on until it can end.
    bool close(std::chrono::milliseconds patience);

    // Whether the outputs are open and taking sound.
    bool isOpen() const;
    bool isFeeding(size_t index) const;
    // Fills of the whole room so far, over every sink the feed has had.
    int starts(size_t index) const;
    // Those the feeds answer for (OutputFeeder::ownStarts).
    int ownStarts(size_t index) const;
    // Frames written and not yet played, as of the last turn.
    qint64 queuedFrames(size_t index) const;
    // How often the outputs have been made (opened or not; a sink made late counts too),
    // have opened, and the thread's loop has turned.
    int tries() const;
    int opens() const;
    qint64 turns() const;

protected:
    void run() override;

private:
    class Loop;
    enum class Phase { idle, running, ended };
    // What the main thread reads of one feed.
    struct Shown {
        bool wake = false;
        bool feeding = false;
        int starts = 0;
        int ownStarts = 0;
        qint64 queued = 0;
    };

    const std::vector<Feed> m_feeds;
    const Report m_report;

    mutable std::mutex m_mutex; // guards what follows
    std::condition_variable m_changed;
    Phase m_phase = Phase::idle;
    bool m_quit = false;
    bool m_open = false;
    int m_tries = 0;
    int m_opens = 0;
    qint64 m_turns = 0;
    std::vector<Shown> m_shown;
};
