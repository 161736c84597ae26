#include "audio/SystemAudioBackend.h"

#include "audio/Mixer.h"
#include "audio/OutputFeeder.h"
#include "core/Logging.h"

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>

#include <chrono>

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

// One mixer voice, removed with the player. Starting it wakes the feeder.
class MixerPlayer final : public AudioPlayer {
public:
    MixerPlayer(std::shared_ptr<Mixer> mixer, Mixer::VoiceId id, std::weak_ptr<OutputFeeder> feeder)
        : m_mixer(std::move(mixer))
        , m_id(id)
        , m_feeder(std::move(feeder))
    {
    }
    ~MixerPlayer() override { m_mixer->remove(m_id); }

    void play() override
    {
        m_mixer->play(m_id);
        if (const std::shared_ptr<OutputFeeder> feeder = m_feeder.lock())
            feeder->wake();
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
    std::weak_ptr<OutputFeeder> m_feeder;
};

} // namespace

// The device's queue, as the feeder sees it.
class SystemAudioBackend::DeviceSink final : public PcmSink {
public:
    DeviceSink(const QAudioDevice& device, const QAudioFormat& format)
        : m_sink(device, format)
    {
        // A short device queue: what is written is heard soon after.
        m_sink.setBufferSize(qsizetype(format.bytesForDuration(
            std::chrono::duration_cast<std::chrono::microseconds>(kDeviceBuffer).count())));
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

private:
    QAudioSink m_sink;
    QPointer<QIODevice> m_stream; // the sink's; it goes when the sink closes
};

SystemAudioBackend::SystemAudioBackend() : SystemAudioBackend(QMediaDevices::defaultAudioOutput()) { }

SystemAudioBackend::SystemAudioBackend(const QAudioDevice& device, Scheduler& scheduler)
    : m_device(device)
    , m_format(outputFormat(device))
    , m_scheduler(scheduler)
    , m_mixer(std::make_shared<Mixer>(m_format.isValid() ? m_format.sampleRate() : kPreferredRate))
{
}

SystemAudioBackend::SystemAudioBackend(std::unique_ptr<PcmSink> sink, Scheduler& scheduler)
    : m_format(sink ? sink->format() : QAudioFormat())
    , m_scheduler(scheduler)
    , m_mixer(std::make_shared<Mixer>(m_format.isValid() ? m_format.sampleRate() : kPreferredRate))
    , m_sink(std::move(sink))
{
}

SystemAudioBackend::~SystemAudioBackend()
{
    closeOutput();
}

void SystemAudioBackend::closeOutput()
{
    m_opened = true; // never opened again
    if (m_feeder)
        m_feeder->stop();
    m_feeder.reset();
    m_deviceSink = nullptr;
    m_sink.reset();
}

std::unique_ptr<AudioPlayer> SystemAudioBackend::createPlayer(PcmClip clip)
{
    if (clip.samples.empty() || clip.sampleRate <= 0)
        return nullptr;
    openOutput();
    return std::make_unique<MixerPlayer>(m_mixer, m_mixer->add(std::move(clip)), m_feeder);
}

void SystemAudioBackend::openOutput()
{
    if (m_opened)
        return;
    m_opened = true;
    if (!m_sink) {
        if (m_device.isNull() || !m_format.isValid()) {
            qCInfo(lcAudio) << "[Audio] no usable audio output; sounds stay silent";
            return;
        }
        auto device = std::make_unique<DeviceSink>(m_device, m_format);
        if (!device->isOpen()) {
            qCInfo(lcAudio) << "[Audio] the audio output could not be opened; sounds stay silent";
            return;
        }
        m_deviceSink = device.get();
        m_sink = std::move(device);
    }
    m_feeder = std::make_shared<OutputFeeder>(m_mixer, *m_sink, m_scheduler);
    if (m_deviceSink) {
        // A sound server that goes away closes the sink; from then on sounds stay silent.
        const std::weak_ptr<OutputFeeder> feeder = m_feeder;
        QObject::connect(&m_deviceSink->sink(), &QAudioSink::stateChanged, m_feeder.get(),
                         [feeder](QAudio::State state) {
                             const std::shared_ptr<OutputFeeder> alive = feeder.lock();
                             if (state == QAudio::StoppedState && alive) {
                                 alive->stop();
                                 qCInfo(lcAudio) << "[Audio] the audio output stopped; sounds stay silent";
                             }
                         });
    }
}

QByteArray SystemAudioBackend::render(Mixer& mixer, const QAudioFormat& format, qint64 frames)
{
    return OutputFeeder::render(mixer, format, frames);
}

bool SystemAudioBackend::hasOutput() const
{
    if (!m_feeder)
        return false;
    if (!m_deviceSink)
        return true;
    const QAudioSink& sink = m_deviceSink->sink();
    return sink.error() != QAudio::OpenError && sink.error() != QAudio::FatalError
        && sink.state() != QAudio::StoppedState;
}

qint64 SystemAudioBackend::framesPlayed() const
{
    return m_mixer->framesMixed();
}

bool SystemAudioBackend::isFeeding() const
{
    return m_feeder && m_feeder->isFeeding();
}

int SystemAudioBackend::outputStarts() const
{
    return m_feeder ? m_feeder->starts() : 0;
}

qint64 SystemAudioBackend::queuedFrames() const
{
    return m_feeder && m_sink ? m_sink->queuedFrames() : 0;
}

int SystemAudioBackend::outputRate() const
{
    return m_mixer->outputRate();
}
