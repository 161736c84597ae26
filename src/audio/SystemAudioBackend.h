#pragma once

#include "audio/AudioBackend.h"
#include "core/Clock.h"

#include <QAudioFormat>
#include <QByteArray>

#include <atomic>
#include <chrono>
#include <memory>

class Mixer;
class OutputFeeder;
class OutputThread;
class PcmSink;

// Sounds through the desktop's default audio output as two outputs (streams the sound
// server mixes), one for effects and one for music, each a software mixer of its players'
// voices with a feeder that keeps the output a lead ahead with the mix while a voice plays
// (the sink is fed, rather than left to pull, so that a late top-up can never leave it
// waiting for ever; and nothing streams while all is quiet). Both outputs are made, fed and
// closed on a thread of their own (OutputThread), so that the window's work holding up the
// main thread (a sheet built, a resize, a new room drawn on a busy machine) is never heard,
// and a sound server that does not answer, or goes away, never holds up the main thread
// nor frees what it uses. Effects keep a short lead, so that one is heard soon after the
// game plays it; music a long one, topped up less often, so that its thread held up by a
// busy machine is not heard: only music's own changes (a fade, a new track) are heard that
// much later. The effects' output opens once the first player is made (at start-up, when
// the engines prepare), without waiting for the device, so playing later only flips a
// voice's state and wakes the thread; the music's opens when music first plays and stays
// open (beside another stream, an effect from quiet waits for the sink's next block, so
// with music off the effects' stream plays alone). When the sound server or its device
// goes away they close, and they open again when it is back (the music's once it plays).
// Meanwhile the players work and stay silent.
class SystemAudioBackend final : public AudioBackend {
public:
    // The effects' lead ahead of what is heard, and their device queue: room for twice it.
    static constexpr std::chrono::milliseconds kEffectLead {50};
    static constexpr std::chrono::milliseconds kEffectBuffer {100};
    // Music's: topped up every kMusicTick, so that at least the lead less a tick is queued:
    // room for its thread to be held up by a busy machine.
    static constexpr std::chrono::milliseconds kMusicLead {400};
    static constexpr std::chrono::milliseconds kMusicTick {100};
    static constexpr std::chrono::milliseconds kMusicBuffer {600};
    // How long closing waits for the outputs' thread, which an unanswering sound server
    // can hold up inside Qt for half a minute; past that the thread is left to end alone.
    static constexpr std::chrono::milliseconds kClosePatience {2000};

    // The desktop's default output. Nothing else in the process may use Qt's audio
    // devices, and only one such backend may live at a time: Qt's sound server engine lives
    // on the thread that first uses it, this backend's, and frees its connection there (a
    // later backend plays, but once the server goes away its sound does not come back).
    SystemAudioBackend();
    // Where music is fed from: a thread of its own (as over the device), or the scheduler
    // with the effects (tests in virtual time).
    enum class MusicFeed : quint8 { ownThread, scheduler };

    // Over given sinks (tests), one for effects and one for music: their formats, the
    // effects fed on the scheduler. Without a sink, that output's players stay silent.
    SystemAudioBackend(std::unique_ptr<PcmSink> effects, std::unique_ptr<PcmSink> music, Scheduler& scheduler,
                       MusicFeed musicFeed = MusicFeed::scheduler);
    ~SystemAudioBackend() override;

    std::unique_ptr<AudioPlayer> createPlayer(PcmClip clip, AudioRole role) override;
    void closeOutput() override;

    // True while an output is open and taking sound.
    bool hasOutput() const;
    // What one output has done: frames handed to the device so far; whether it is being
    // topped up now (only while a voice plays); how often it was given its whole queue to
    // start (or restart) its stream; frames written and not yet played (0 without one).
    qint64 framesPlayed(AudioRole role) const;
    bool isFeeding(AudioRole role) const;
    int outputStarts(AudioRole role) const;
    qint64 queuedFrames(AudioRole role) const;
    int outputRate(AudioRole role) const;
    // How often the outputs' thread has made them, opened or not, and has opened them (0
    // without that thread).
    int outputTries() const;
    int outputOpens() const;

    // The next `frames` of the mix in the output's sample format, the one channel
    // copied to every channel of the output.
    static QByteArray render(Mixer& mixer, const QAudioFormat& format, qint64 frames);

private:
    class DeviceSink;

    // One output: its mixer, and either the feed it has on the outputs' thread or a given
    // queue and the feeder that keeps it its lead ahead on the scheduler.
    struct Output {
        Output(std::chrono::milliseconds lead, std::chrono::milliseconds tick, int rate, std::unique_ptr<PcmSink> given);
        ~Output();

        std::chrono::milliseconds lead;
        std::chrono::milliseconds tick;
        std::shared_ptr<Mixer> mixer;
        std::unique_ptr<PcmSink> sink; // given, until handed to the thread when it feeds this output
        std::shared_ptr<OutputFeeder> feeder;
        int feed = -1; // its feed on the outputs' thread, or -1
        bool opened = false;
    };

    Output& output(AudioRole role);
    const Output& output(AudioRole role) const;
    void open(Output& output);
    bool isOpen(const Output& output) const;
    void reportNoOutput();

    Scheduler* m_scheduler = nullptr; // feeds the outputs without a thread
    Output m_effects;
    Output m_music;
    std::shared_ptr<OutputThread> m_thread; // feeds the outputs that have a feed on it
    std::atomic<bool> m_noOutputReported {false};
};
