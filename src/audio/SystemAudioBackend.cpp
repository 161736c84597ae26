#include "audio/SystemAudioBackend.h"

#include "audio/Mixer.h"
#include "core/Logging.h"

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The effects' own rate; the output keeps it when the device takes it.
constexpr int kPreferredRate = 22050;
// How much sound the device holds ahead: short enough that an effect follows its
// blow closely, long enough to ride out a busy frame of the main thread.
constexpr double kBufferSeconds = 0.08;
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
    return device.isFormatSupported(format) ? format : device.preferredFormat();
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

// The endless stream the sink pulls: the mixer's output in the device's sample format,
// the mono mix copied to every channel.
class MixerDevice final : public QIODevice {
public:
    MixerDevice(std::shared_ptr<Mixer> mixer, const QAudioFormat& format)
        : m_mixer(std::move(mixer)), m_format(format)
    {
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return std::numeric_limits<int>::max(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const int frameBytes = std::max(m_format.bytesPerFrame(), 1);
        const qint64 frames = maxSize / frameBytes;
        m_mix.resize(size_t(frames));
        m_mixer->mix(m_mix.data(), frames);
        for (qint64 f = 0; f < frames; ++f) {
            for (int c = 0; c < m_format.channelCount(); ++c)
                writeSample(data + f * frameBytes + c * m_format.bytesPerSample(), m_mix[size_t(f)]);
        }
        return frames * frameBytes;
    }

    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void writeSample(char* at, float value) const
    {
        switch (m_format.sampleFormat()) {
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
        case QAudioFormat::Float:
            std::memcpy(at, &value, sizeof value);
            break;
        default:
            std::memset(at, 0, size_t(m_format.bytesPerSample()));
            break;
        }
    }

    std::shared_ptr<Mixer> m_mixer;
    QAudioFormat m_format;
    std::vector<float> m_mix;
};

SystemAudioBackend::SystemAudioBackend() : SystemAudioBackend(QMediaDevices::defaultAudioOutput()) { }

SystemAudioBackend::SystemAudioBackend(const QAudioDevice& device)
    : m_device(device)
    , m_mixer(std::make_shared<Mixer>(device.isNull() ? kPreferredRate : outputFormat(device).sampleRate()))
{
}

SystemAudioBackend::~SystemAudioBackend()
{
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
    if (m_device.isNull()) {
        qCInfo(lcAudio) << "[Audio] no audio output; sounds stay silent";
        return;
    }
    const QAudioFormat format = outputFormat(m_device);
    if (!format.isValid() || format.sampleRate() != m_mixer->outputRate()) {
        qCInfo(lcAudio) << "[Audio] the audio output offers no usable format; sounds stay silent";
        return;
    }
    m_stream = std::make_unique<MixerDevice>(m_mixer, format);
    m_stream->open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(m_device, format);
    m_sink->setBufferSize(qsizetype(format.bytesForDuration(qint64(kBufferSeconds * 1'000'000))));
    m_sink->start(m_stream.get());
    if (m_sink->error() != QAudio::NoError) {
        qCInfo(lcAudio) << "[Audio] the audio output could not be opened; sounds stay silent";
        m_sink.reset();
    }
}

bool SystemAudioBackend::hasOutput() const
{
    return m_sink && m_sink->error() == QAudio::NoError && m_sink->state() != QAudio::StoppedState;
}

qint64 SystemAudioBackend::framesPlayed() const
{
    return m_mixer->framesMixed();
}
