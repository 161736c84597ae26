#include "audio/SystemAudioBackend.h"

#include "audio/Mixer.h"
#include "core/Logging.h"

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include <chrono>
#include <cstring>

namespace {

// The effects' own rate; the output keeps it when the device takes it.
constexpr int kPreferredRate = 22050;
// How often the output is topped up; the device holds more than this ahead.
constexpr std::chrono::milliseconds kFeedInterval {20};
constexpr float kInt16Scale = 32767.0f;
constexpr double kInt32Scale = 2147483647.0;
constexpr float kUInt8Scale = 127.0f;
constexpr int kUInt8Zero = 128;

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

void writeSample(char* at, QAudioFormat::SampleFormat format, float value)
{
    switch (format) {
    case QAudioFormat::UInt8:
        *reinterpret_cast<quint8*>(at) = quint8(kUInt8Zero + int(value * kUInt8Scale));
        break;
    case QAudioFormat::Int16: {
        const auto sample = qint16(value * kInt16Scale);
        std::memcpy(at, &sample, sizeof sample);
        break;
    }
    case QAudioFormat::Int32: {
        const auto sample = qint32(value * kInt32Scale);
        std::memcpy(at, &sample, sizeof sample);
        break;
    }
    default: // Float; an unknown format is refused before it gets here
        std::memcpy(at, &value, sizeof value);
        break;
    }
}

// One mixer voice, removed with the player.
class MixerPlayer final : public AudioPlayer {
public:
    MixerPlayer(std::shared_ptr<Mixer> mixer, Mixer::VoiceId id) : m_mixer(std::move(mixer)), m_id(id) { }
    ~MixerPlayer() override { m_mixer->remove(m_id); }

    void play() override { m_mixer->play(m_id); }
    void pause() override { m_mixer->pause(m_id); }
    bool isPlaying() const override { return m_mixer->isPlaying(m_id); }
    void rewind() override { m_mixer->rewind(m_id); }
    void setLooping(bool looping) override { m_mixer->setLooping(m_id, looping); }
    float volume() const override { return m_mixer->volume(m_id); }
    void setVolume(float volume) override { m_mixer->setVolume(m_id, volume); }

private:
    std::shared_ptr<Mixer> m_mixer;
    Mixer::VoiceId m_id;
};

} // namespace

SystemAudioBackend::SystemAudioBackend() : SystemAudioBackend(QMediaDevices::defaultAudioOutput()) { }

SystemAudioBackend::SystemAudioBackend(const QAudioDevice& device)
    : m_device(device)
    , m_format(outputFormat(device))
    , m_mixer(std::make_shared<Mixer>(m_format.isValid() ? m_format.sampleRate() : kPreferredRate))
{
}

SystemAudioBackend::~SystemAudioBackend()
{
    if (m_feedTimer)
        m_feedTimer->stop();
    if (m_sink)
        m_sink->stop();
}

std::unique_ptr<AudioPlayer> SystemAudioBackend::createPlayer(PcmClip clip)
{
    if (clip.samples.empty() || clip.sampleRate <= 0)
        return nullptr;
    openOutput();
    return std::make_unique<MixerPlayer>(m_mixer, m_mixer->add(std::move(clip)));
}

void SystemAudioBackend::openOutput()
{
    if (m_opened)
        return;
    m_opened = true;
    if (m_device.isNull() || !m_format.isValid()) {
        qCInfo(lcAudio) << "[Audio] no usable audio output; sounds stay silent";
        return;
    }
    m_sink = std::make_unique<QAudioSink>(m_device, m_format);
    m_stream = m_sink->start();
    if (!m_stream || m_sink->error() != QAudio::NoError) {
        qCInfo(lcAudio) << "[Audio] the audio output could not be opened; sounds stay silent";
        m_stream = nullptr;
        m_sink.reset();
        return;
    }
    m_feedTimer = std::make_unique<QTimer>();
    m_feedTimer->setTimerType(Qt::PreciseTimer);
    m_feedTimer->setInterval(kFeedInterval);
    QObject::connect(m_feedTimer.get(), &QTimer::timeout, m_sink.get(), [this] { feed(); });
    // A sound server that goes away closes the sink; from then on sounds stay silent.
    QObject::connect(m_sink.get(), &QAudioSink::stateChanged, m_sink.get(), [this](QAudio::State state) {
        if (state == QAudio::StoppedState && m_feedTimer->isActive()) {
            m_feedTimer->stop();
            qCInfo(lcAudio) << "[Audio] the audio output stopped; sounds stay silent";
        }
    });
    m_feedTimer->start();
    feed();
}

void SystemAudioBackend::feed()
{
    if (!m_stream)
        return;
    const int frameBytes = m_format.bytesPerFrame();
    const qint64 frames = frameBytes > 0 ? m_sink->bytesFree() / frameBytes : 0;
    if (frames > 0)
        m_stream->write(render(*m_mixer, m_format, frames));
}

QByteArray SystemAudioBackend::render(Mixer& mixer, const QAudioFormat& format, qint64 frames)
{
    const int frameBytes = format.bytesPerFrame();
    if (frames <= 0 || frameBytes <= 0 || format.sampleFormat() == QAudioFormat::Unknown)
        return {};
    std::vector<float> mix(size_t(frames), 0.0f);
    mixer.mix(mix.data(), frames);
    QByteArray out(qsizetype(frames * frameBytes), Qt::Uninitialized);
    for (qint64 f = 0; f < frames; ++f) {
        for (int c = 0; c < format.channelCount(); ++c)
            writeSample(out.data() + f * frameBytes + c * format.bytesPerSample(), format.sampleFormat(), mix[size_t(f)]);
    }
    return out;
}

bool SystemAudioBackend::hasOutput() const
{
    return m_sink && m_sink->error() != QAudio::OpenError && m_sink->error() != QAudio::FatalError
        && m_sink->state() != QAudio::StoppedState;
}

qint64 SystemAudioBackend::framesPlayed() const
{
    return m_mixer->framesMixed();
}
