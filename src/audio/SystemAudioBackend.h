#pragma once

#include "audio/AudioBackend.h"
#include "core/Clock.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>

#include <atomic>
#include <chrono>
#include <memory>

class Mixer;
class OutputFeeder;
class OutputThread;
class PcmSink;

// Sounds through the audio device as two outputs (streams the sound server mixes), one
// for effects and one for music, each a software mixer of its players' voices with a
// feeder that keeps the output a lead ahead with the mix while a voice plays (the sink is
// fed, rather than left to pull, so that a late top-up can never leave it waiting for
// ever; and nothing streams while all is quiet). Effects keep a short lead, fed on the
// main thread, so that one is heard soon after the game plays it. Music keeps a long one
// and is fed from a thread of its own (OutputThread), so that the window's work holding
// up the main thread (a sheet built, a resize, a new room drawn on a busy machine) is
// never heard as a gap: only music's own changes (a fade, a new track) are heard that much
// later, and wait for the main thread. An output opens with its first player (at
// start-up, when the engines prepare), so playing later only flips a voice's state and
// wakes the feeder, never waiting for the device. Without an output device the players
// still work and stay silent.
class SystemAudioBackend final : public AudioBackend {
public:
    // The effects' lead ahead of what is heard, and their device queue: room for twice it.
    static constexpr std::chrono::milliseconds kEffectLead {50};
    static constexpr std::chrono::milliseconds kEffectBuffer {100};
    // Music's: room for its thread to be held up by a busy machine.
    static constexpr std::chrono::milliseconds kMusicLead {300};
    static constexpr std::chrono::milliseconds kMusicBuffer {600};

    // The desktop's default output; a null device gives silent players.
    SystemAudioBackend();
    explicit SystemAudioBackend(const QAudioDevice& device, Scheduler& scheduler = TimerScheduler::instance());
    // Where music is fed from: a thread of its own (as over the device), or the scheduler
    // with the effects (tests in virtual time).
    enum class MusicFeed : quint8 { ownThread, scheduler };

    // Over given sinks (tests), one for effects and one for music: their formats, the
    // effects fed on the scheduler.
    SystemAudioBackend(std::unique_ptr<PcmSink> effects, std::unique_ptr<PcmSink> music, Scheduler& scheduler,
                       MusicFeed musicFeed = MusicFeed::scheduler);
    ~SystemAudioBackend() override;

    std::unique_ptr<AudioPlayer> createPlayer(PcmClip clip, AudioRole role) override;
    void closeOutput() override;

    // True once an output is open and taking sound.
    bool hasOutput() const;
    // What one output has done: frames handed to the device so far; whether it is being
    // topped up now (only while a voice plays); how often it was given its whole queue to
    // start (or restart) its stream; frames written and not yet played (0 without one).
    qint64 framesPlayed(AudioRole role) const;
    bool isFeeding(AudioRole role) const;
    int outputStarts(AudioRole role) const;
    qint64 queuedFrames(AudioRole role) const;
    int outputRate(AudioRole role) const;

    // The next `frames` of the mix in the output's sample format, the one channel
    // copied to every channel of the output.
    static QByteArray render(Mixer& mixer, const QAudioFormat& format, qint64 frames);

private:
    class DeviceSink;

    // One output: its mixer, its queue and the feeder that keeps the queue its lead ahead,
    // on the main thread's scheduler or on a thread of its own.
    struct Output {
        Output(std::chrono::milliseconds lead, std::chrono::milliseconds buffer, const QAudioFormat& format,
               std::unique_ptr<PcmSink> given, bool ownThread);
        ~Output();

        std::chrono::milliseconds lead;
        std::chrono::milliseconds buffer;
        std::shared_ptr<Mixer> mixer;
        std::unique_ptr<PcmSink> sink; // on its own thread: the given one, until it is handed over
        DeviceSink* deviceSink = nullptr; // sink when it is the device's
        std::shared_ptr<OutputFeeder> feeder;
        std::shared_ptr<OutputThread> thread; // feeds the output when it has a thread of its own
        bool ownThread = false;
        bool opened = false;
    };

    // Why the outputs stay silent.
    enum class Silence : quint8 { noOutput, notOpened, stopped };

    Output& output(AudioRole role);
    const Output& output(AudioRole role) const;
    void open(Output& output);
    void openOnThread(Output& output);
    static bool isOpen(const Output& output);
    void reportSilence(Silence reason);

    QAudioDevice m_device;
    QAudioFormat m_format;
    Scheduler& m_scheduler;
    Output m_effects;
    Output m_music;
    std::atomic<quint8> m_silenceReported {0}; // one bit a Silence; told from either thread
};
