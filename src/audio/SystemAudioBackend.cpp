#include "audio/SystemAudioBackend.h"

#include "audio/Mixer.h"
#include "audio/OutputFeeder.h"
#include "audio/OutputThread.h"
#include "core/Logging.h"

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>

#include <chrono>
#include <functional>

namespace {

// The effects' own rate; the output keeps it when the device takes it.
constexpr int kPreferredRate = 22050;

QAudioFormat outputFormat(const QAudioDevice& device)
{
    QAudioFormat format;
    format.setSampleRate(kPreferredRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || device.isFormatSupported(format))
        return format;
    const QAudioFormat preferred = device.preferredFormat();
    return preferred.isValid() && preferred.sampleFormat() != QAudioFormat::Unknown ? preferred : QAudioFormat();
}

// One mixer voice, removed with the player. Starting it wakes the output's feeder.
class MixerPlayer final : public AudioPlayer {
public:
    MixerPlayer(std::shared_ptr<Mixer> mixer, Mixer::VoiceId id, std::function<void()> wake)
        : m_mixer(std::move(mixer))
        , m_id(id)
        , m_wake(std::move(wake))
    {
    }
    ~MixerPlayer() override { m_mixer->remove(m_id); }

    void play() override
    {
        m_mixer->play(m_id);
        m_wake();
    }
    void pause() override { m_mixer->pause(m_id); }
    bool isPlaying() const override { return m_mixer->isPlaying(m_id); }
    void rewind() override { m_mixer->rewind(m_id); }
    void setLooping(bool looping) override { m_mixer->setLooping(m_id, looping); }
    float volume() const override { return m_mixer->volume(m_id); }
    void setVolume(float volume) override { m_mixer->setVolume(m_id, volume); }

private:
    std::shared_ptr<Mixer> m_mixer;
    Mixer::VoiceId m_id;
    std::function<void()> m_wake; // outlives the output: it does nothing once that is gone
};

} // namespace

// The device's queue, as the feeder sees it.
class SystemAudioBackend::DeviceSink final : public PcmSink {
public:
    DeviceSink(const QAudioDevice& device, const QAudioFormat& format, std::chrono::milliseconds buffer)
        : m_sink(device, format)
    {
        // The device queue asked for: what is written is heard within it.
        m_sink.setBufferSize(qsizetype(
            format.bytesForDuration(std::chrono::duration_cast<std::chrono::microseconds>(buffer).count())));
        m_stream = m_sink.start();
    }
    ~DeviceSink() override { m_sink.stop(); }

    bool isOpen() const { return m_stream && m_sink.error() == QAudio::NoError; }
    QAudioSink& sink() { return m_sink; }
    const QAudioSink& sink() const { return m_sink; }

    QAudioFormat format() const override { return m_sink.format(); }
    qint64 queuedFrames() const override
    {
        const int frameBytes = m_sink.format().bytesPerFrame();
        return frameBytes > 0 ? std::max<qint64>(0, m_sink.bufferSize() - m_sink.bytesFree()) / frameBytes : 0;
    }
    qint64 freeFrames() const override
    {
        const int frameBytes = m_sink.format().bytesPerFrame();
        return frameBytes > 0 ? m_sink.bytesFree() / frameBytes : 0;
    }
    void write(const QByteArray& pcm) override
    {
        if (m_stream)
            m_stream->write(pcm);
    }
    bool hasStopped() const override { return m_sink.state() == QAudio::StoppedState; }

private:
    QAudioSink m_sink;
    QPointer<QIODevice> m_stream; // the sink's; it goes when the sink closes
};

SystemAudioBackend::Output::Output(std::chrono::milliseconds lead, std::chrono::milliseconds buffer,
                                   const QAudioFormat& format, std::unique_ptr<PcmSink> given, bool ownThread)
    : lead(lead)
    , buffer(buffer)
    , mixer(std::make_shared<Mixer>(format.isValid() ? format.sampleRate() : kPreferredRate))
    , sink(std::move(given))
    , ownThread(ownThread)
{
}

SystemAudioBackend::Output::~Output() = default;

SystemAudioBackend::SystemAudioBackend() : SystemAudioBackend(QMediaDevices::defaultAudioOutput()) { }

SystemAudioBackend::SystemAudioBackend(const QAudioDevice& device, Scheduler& scheduler)
    : m_device(device)
    , m_format(outputFormat(device))
    , m_scheduler(scheduler)
    , m_effects(kEffectLead, kEffectBuffer, m_format, nullptr, false)
    , m_music(kMusicLead, kMusicBuffer, m_format, nullptr, true)
{
}

SystemAudioBackend::SystemAudioBackend(std::unique_ptr<PcmSink> effects, std::unique_ptr<PcmSink> music,
                                       Scheduler& scheduler, MusicFeed musicFeed)
    : m_scheduler(scheduler)
    , m_effects(kEffectLead, kEffectBuffer, effects ? effects->format() : QAudioFormat(), std::move(effects), false)
    , m_music(kMusicLead, kMusicBuffer, music ? music->format() : QAudioFormat(), std::move(music),
              musicFeed == MusicFeed::ownThread)
{
}

SystemAudioBackend::~SystemAudioBackend()
{
    closeOutput();
}

SystemAudioBackend::Output& SystemAudioBackend::output(AudioRole role)
{
    return role == AudioRole::music ? m_music : m_effects;
}

const SystemAudioBackend::Output& SystemAudioBackend::output(AudioRole role) const
{
    return role == AudioRole::music ? m_music : m_effects;
}

std::unique_ptr<AudioPlayer> SystemAudioBackend::createPlayer(PcmClip clip, AudioRole role)
{
    if (clip.samples.empty() || clip.sampleRate <= 0)
        return nullptr;
    Output& out = output(role);
    open(out);
    std::function<void()> wake;
    if (out.ownThread) {
        wake = [thread = std::weak_ptr<OutputThread>(out.thread)] {
            if (const std::shared_ptr<OutputThread> alive = thread.lock())
                alive->wake();
        };
    } else {
        wake = [feeder = std::weak_ptr<OutputFeeder>(out.feeder)] {
            if (const std::shared_ptr<OutputFeeder> alive = feeder.lock())
                alive->wake();
        };
    }
    return std::make_unique<MixerPlayer>(out.mixer, out.mixer->add(std::move(clip)), std::move(wake));
}

// Closing a device's stream can wait for the sound server inside a nested event loop (on
// the output's own thread for music, which this waits for).
void SystemAudioBackend::closeOutput()
{
    for (Output* out : {&m_effects, &m_music}) {
        out->opened = true; // never opened again
        if (out->thread)
            out->thread->close();
        out->thread.reset();
        if (out->feeder)
            out->feeder->stop();
        out->feeder.reset();
        out->deviceSink = nullptr;
        out->sink.reset();
    }
}

void SystemAudioBackend::open(Output& out)
{
    if (out.opened)
        return;
    out.opened = true;
    if (out.ownThread) {
        openOnThread(out);
        return;
    }
    if (!out.sink) {
        if (m_device.isNull() || !m_format.isValid()) {
            reportSilence(Silence::noOutput);
            return;
        }
        auto device = std::make_unique<DeviceSink>(m_device, m_format, out.buffer);
        if (!device->isOpen()) {
            reportSilence(Silence::notOpened);
            return;
        }
        out.deviceSink = device.get();
        out.sink = std::move(device);
    }
    out.feeder = std::make_shared<OutputFeeder>(out.mixer, *out.sink, m_scheduler, out.lead);
    if (out.deviceSink) {
        // A sound server that goes away closes the sink; from then on sounds stay silent.
        // The feeder, the connection's context, never outlives the backend.
        const std::weak_ptr<OutputFeeder> feeder = out.feeder;
        QObject::connect(&out.deviceSink->sink(), &QAudioSink::stateChanged, out.feeder.get(),
                         [this, feeder](QAudio::State state) {
                             const std::shared_ptr<OutputFeeder> alive = feeder.lock();
                             if (state == QAudio::StoppedState && alive) {
                                 alive->stop();
                                 reportSilence(Silence::stopped);
                             }
                         });
    }
}

// The sink is made, fed and closed on the output's thread; this one waits until it is made.
void SystemAudioBackend::openOnThread(Output& out)
{
    OutputThread::SinkMaker makeSink;
    if (out.sink) {
        auto given = std::make_shared<std::unique_ptr<PcmSink>>(std::move(out.sink));
        makeSink = [given] { return std::move(*given); };
    } else if (m_device.isNull() || !m_format.isValid()) {
        reportSilence(Silence::noOutput);
        return;
    } else {
        makeSink = [this, device = m_device, format = m_format, buffer = out.buffer]() -> std::unique_ptr<PcmSink> {
            auto sink = std::make_unique<DeviceSink>(device, format, buffer);
            if (sink->isOpen())
                return sink;
            reportSilence(Silence::notOpened);
            return nullptr;
        };
    }
    // A sound server that goes away stops the sink; from then on the music stays silent.
    out.thread = std::make_shared<OutputThread>(out.mixer, out.lead, std::move(makeSink),
                                                [this] { reportSilence(Silence::stopped); });
    if (!out.thread->open()) {
        out.thread->close();
        out.thread.reset();
    }
}

// Both outputs meet the same missing or lost device: each reason is told once.
void SystemAudioBackend::reportSilence(Silence reason)
{
    const auto bit = quint8(1U << unsigned(reason));
    if (m_silenceReported.fetch_or(bit) & bit)
        return;
    switch (reason) {
    case Silence::noOutput:
        qCInfo(lcAudio) << "[Audio] no usable audio output; sounds stay silent";
        break;
    case Silence::notOpened:
        qCInfo(lcAudio) << "[Audio] the audio output could not be opened; sounds stay silent";
        break;
    case Silence::stopped:
        qCInfo(lcAudio) << "[Audio] the audio output stopped; sounds stay silent";
        break;
    }
}

QByteArray SystemAudioBackend::render(Mixer& mixer, const QAudioFormat& format, qint64 frames)
{
    return OutputFeeder::render(mixer, format, frames);
}

bool SystemAudioBackend::isOpen(const Output& out)
{
    if (out.thread)
        return out.thread->isOpen();
    if (!out.feeder)
        return false;
    if (!out.deviceSink)
        return true;
    const QAudioSink& sink = out.deviceSink->sink();
    return sink.error() != QAudio::OpenError && sink.error() != QAudio::FatalError
        && sink.state() != QAudio::StoppedState;
}

bool SystemAudioBackend::hasOutput() const
{
    return isOpen(m_effects) || isOpen(m_music);
}

qint64 SystemAudioBackend::framesPlayed(AudioRole role) const
{
    return output(role).mixer->framesMixed();
}

bool SystemAudioBackend::isFeeding(AudioRole role) const
{
    const Output& out = output(role);
    if (out.thread)
        return out.thread->isFeeding();
    return out.feeder && out.feeder->isFeeding();
}

int SystemAudioBackend::outputStarts(AudioRole role) const
{
    const Output& out = output(role);
    if (out.thread)
        return out.thread->starts();
    return out.feeder ? out.feeder->starts() : 0;
}

qint64 SystemAudioBackend::queuedFrames(AudioRole role) const
{
    const Output& out = output(role);
    if (out.thread)
        return out.thread->queuedFrames();
    return out.feeder && out.sink ? out.sink->queuedFrames() : 0;
}

int SystemAudioBackend::outputRate(AudioRole role) const
{
    return output(role).mixer->outputRate();
}
