#pragma once

#include "audio/AudioBackend.h"
#include "core/Clock.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>

#include <chrono>
#include <memory>

class Mixer;
class OutputFeeder;
class PcmSink;

// Sounds through one audio output: every player is a voice of one software mixer, and
// a feeder on the main thread keeps the output a short lead ahead with the mix while a
// voice plays (the sink is fed, rather than left to pull, so that a late top-up can
// never leave it waiting for ever; and nothing streams while all is quiet). The output
// opens with the first player (at start-up, when the engines prepare), so playing later
// only flips a voice's state and wakes the feeder, never waiting for the device.
// Without an output device the players still work and stay silent.
class SystemAudioBackend final : public AudioBackend {
public:
    // The device's queue: room for twice the feeder's lead.
    static constexpr std::chrono::milliseconds kDeviceBuffer {100};

    // The desktop's default output; a null device gives silent players.
    SystemAudioBackend();
    explicit SystemAudioBackend(const QAudioDevice& device, Scheduler& scheduler = TimerScheduler::instance());
    // Over a given sink (tests): its format, fed on the scheduler.
    SystemAudioBackend(std::unique_ptr<PcmSink> sink, Scheduler& scheduler);
    ~SystemAudioBackend() override;

    std::unique_ptr<AudioPlayer> createPlayer(PcmClip clip) override;
    void closeOutput() override;

    // True once an output device is open and taking sound.
    bool hasOutput() const;
    // Output frames handed to the device so far.
    qint64 framesPlayed() const;
    // Whether the output is being topped up now (only while a voice plays).
    bool isFeeding() const;
    // Times the output was given its whole queue to start (or restart) its stream.
    int outputStarts() const;
    // Frames written to the output and not yet played; 0 without one.
    qint64 queuedFrames() const;
    int outputRate() const;

    // The next `frames` of the mix in the output's sample format, the one channel
    // copied to every channel of the output.
    static QByteArray render(Mixer& mixer, const QAudioFormat& format, qint64 frames);

private:
    class DeviceSink;

    void openOutput();

    QAudioDevice m_device;
    QAudioFormat m_format;
    Scheduler& m_scheduler;
    std::shared_ptr<Mixer> m_mixer;
    std::unique_ptr<PcmSink> m_sink;
    DeviceSink* m_deviceSink = nullptr; // m_sink when it is the device's
    std::shared_ptr<OutputFeeder> m_feeder;
    bool m_opened = false;
};
