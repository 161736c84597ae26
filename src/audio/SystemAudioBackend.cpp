#include "audio/SystemAudioBackend.h"

#include "audio/EngineWatch.h"
#include "audio/Mixer.h"
#include "audio/OutputFeeder.h"
#include "audio/OutputThread.h"
#include "audio/SoundServerSink.h"
#include "core/Logging.h"

#include <QAudioSink>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// The mixers' rate, the effects' own: the device is asked to take it.
constexpr int kOutputRate = 22050;
// How long the output's thread waits for the sound server to say which sink it plays to;
// one that does not answer is asked again later.
constexpr std::chrono::milliseconds kServerPatience {1000};

// The device's format at the mixers' rate: one 16-bit channel, else as many channels in
// the device's own sample format.
std::optional<QAudioFormat> outputFormat(const QAudioDevice& device)
{
    QAudioFormat format;
    format.setSampleRate(kOutputRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isFormatSupported(format))
        return format;
    format = device.preferredFormat();
    format.setSampleRate(kOutputRate);
    if (format.isValid() && format.sampleFormat() != QAudioFormat::Unknown && device.isFormatSupported(format))
        return format;
    return std::nullopt;
}

void reportOnThread(OutputThread::Event event)
{
    switch (event) {
    case OutputThread::Event::notOpened:
        qCInfo(lcAudio) << "[Audio] the audio output could not be opened; sounds play once it can be";
        break;
    case OutputThread::Event::stopped:
        qCInfo(lcAudio) << "[Audio] the audio output stopped; looking for it again";
        break;
    case OutputThread::Event::reopened:
        qCInfo(lcAudio) << "[Audio] the audio output is open; sounds play";
        break;
    case OutputThread::Event::stuck:
        qCWarning(lcAudio) << "[Audio] the sound system stopped answering; sounds are off until Larkspire starts again";
        break;
    case OutputThread::Event::lost:
        qCWarning(lcAudio) << "[Audio] the sound server is back, but the sound system no longer reaches it; sounds are "
                              "off until Larkspire starts again";
        break;
    }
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

// Qt 6.4's sound server engine asks the server to drain a pushed stream each time it runs
// dry, handing the sink itself to the answer, and does not cancel that request when the
// sink closes: an answer that comes after the sink was deleted (the server or the machine
// busy for a moment) is delivered into freed memory and corrupts the heap. So a closed
// sink is kept until any such answer has come or been given up (libpulse waits 30 s);
// those closed since are kept to the end of the process.
void keepWhileAnswersMayCome(std::unique_ptr<QAudioSink> closed)
{
    constexpr qint64 kAnswersMs = 35000;
    struct Kept {
        std::unique_ptr<QAudioSink> sink;
        QElapsedTimer since;
    };
    static std::mutex s_mutex;
    static auto* const s_kept = new std::vector<Kept>;
    std::vector<Kept> expired; // deleted outside the lock
    const std::lock_guard lock(s_mutex);
    for (auto it = s_kept->begin(); it != s_kept->end();) {
        if (it->since.hasExpired(kAnswersMs)) {
            expired.push_back(std::move(*it));
            it = s_kept->erase(it);
        } else {
            ++it;
        }
    }
    Kept now {std::move(closed), {}};
    now.since.start();
    s_kept->push_back(std::move(now));
}

// What a sound system that lost its server for good leaves: no sink, and it says so.
class LostSink final : public PcmSink {
public:
    QAudioFormat format() const override { return {}; }
    qint64 queuedFrames() const override { return 0; }
    qint64 freeFrames() const override { return 0; }
    void write(const QByteArray&) override { }
    bool hasStopped() const override { return true; }
    bool hasLostItsServerForGood() const override { return true; }
};

} // namespace

// The device's queue, as the feeder sees it. Made, used and closed on the outputs' thread
// only, the thread Qt's sound server engine lives on.
class SystemAudioBackend::DeviceSink final : public PcmSink {
public:
    DeviceSink(const QAudioDevice& device, const QAudioFormat& format, std::chrono::milliseconds buffer)
        : m_owned(std::make_unique<QAudioSink>(device, format))
        , m_sink(*m_owned)
    {
        // The device queue asked for: what is written is heard within it.
        m_sink.setBufferSize(qsizetype(
            format.bytesForDuration(std::chrono::duration_cast<std::chrono::microseconds>(buffer).count())));
        m_stream = m_sink.start();
    }
    ~DeviceSink() override
    {
        m_sink.stop();
        keepWhileAnswersMayCome(std::move(m_owned));
    }

    // The default output's queue, or nullptr when there is none to be had. Only the sink
    // the sound server has now is opened: a stream on one it no longer has never opens,
    // and holds this thread for ever. Once `watch` finds that Qt's engine will never reach
    // the server again, a sink that says so stands for it.
    static std::unique_ptr<PcmSink> openDefault(std::chrono::milliseconds buffer, EngineWatch& watch);

    QAudioFormat format() const override { return m_sink.format(); }
    qint64 queuedFrames() const override
    {
        const int frameBytes = m_sink.format().bytesPerFrame();
        return frameBytes > 0 ? std::max<qint64>(0, m_sink.bufferSize() - m_sink.bytesFree()) / frameBytes : 0;
    }
    qint64 freeFrames() const override
    {
        const int frameBytes = m_sink.format().bytesPerFrame();
        return frameBytes > 0 ? std::max<qint64>(0, m_sink.bytesFree()) / frameBytes : 0;
    }
    // Qt 6.4 leaves its sound engine locked when a write to a stream its server has just
    // killed fails, and every sink opened after that waits for ever. So the room is read
    // again at the last moment, and once a write has failed no sink is opened again.
    void write(const QByteArray& pcm) override
    {
        if (!m_stream || m_stuck || m_sink.bytesFree() < 0)
            return;
        m_stream->write(pcm);
        if (m_sink.error() == QAudio::IOError)
            m_stuck = true;
    }
    bool hasLeftTheSystemStuck() const override { return m_stuck; }
    // The engine stops the sink when its sound server goes away; a stream whose device
    // went away keeps its state, but its room reads below nothing.
    bool hasStopped() const override
    {
        return !m_stream || m_stuck || m_sink.error() == QAudio::OpenError || m_sink.error() == QAudio::FatalError
            || m_sink.state() == QAudio::StoppedState || m_sink.bytesFree() < 0;
    }

private:
    class QtLook;

    std::unique_ptr<QAudioSink> m_owned;
    QAudioSink& m_sink;
    QPointer<QIODevice> m_stream; // the sink's; it goes when the sink closes
    bool m_stuck = false;
};

// The sound server asked over a connection of the thread's own, Qt's engine over its list
// and its streams; the stream opened is kept.
class SystemAudioBackend::DeviceSink::QtLook final : public SoundSystemLook {
public:
    explicit QtLook(std::chrono::milliseconds buffer)
        : m_buffer(buffer)
    {
    }

    std::optional<QByteArray> serverSink() override { return soundserver::defaultSink(kServerPatience); }
    bool engineLists(const QByteArray& sink) override
    {
        for (const QAudioDevice& each : QMediaDevices::audioOutputs()) {
            if (each.id() == sink) {
                m_device = each;
                return true;
            }
        }
        return false;
    }
    Opening open(const QByteArray&) override
    {
        const std::optional<QAudioFormat> format = m_device.isNull() ? std::nullopt : outputFormat(m_device);
        if (!format)
            return Opening::unusable;
        auto sink = std::make_unique<DeviceSink>(m_device, *format, m_buffer);
        // Qt refuses a stream at once, before it asks the server anything, while its
        // engine has no connection.
        if (!sink->m_stream && sink->m_sink.error() == QAudio::FatalError)
            return Opening::noConnection;
        if (sink->hasStopped())
            return Opening::stopped;
        opened = std::move(sink);
        return Opening::open;
    }
    // Qt's engine checks its connection before the stream's format, and refuses a format
    // without a rate before it asks the server anything: a stream in it reaches no sink,
    // on whichever device of its list. An engine with nothing in its list has no
    // connection: connected, it lists every sink of the server.
    bool engineRefusesForWantOfAConnection() override
    {
        const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
        if (outputs.isEmpty())
            return true;
        QAudioFormat refused;
        refused.setSampleRate(0);
        refused.setChannelCount(1);
        refused.setSampleFormat(QAudioFormat::Int16);
        QAudioSink probe(outputs.front(), refused);
        const QIODevice* stream = probe.start();
        return !stream && probe.error() == QAudio::FatalError;
    }

    std::unique_ptr<DeviceSink> opened;

private:
    std::chrono::milliseconds m_buffer;
    QAudioDevice m_device;
};

std::unique_ptr<PcmSink> SystemAudioBackend::DeviceSink::openDefault(std::chrono::milliseconds buffer,
                                                                      EngineWatch& watch)
{
    QtLook look(buffer);
    switch (lookForOutput(look, watch)) {
    case OutputLook::open:
        return std::move(look.opened);
    case OutputLook::lost:
        return std::make_unique<LostSink>();
    case OutputLook::none:
        break;
    }
    return nullptr;
}

SystemAudioBackend::Output::Output(std::chrono::milliseconds lead, std::chrono::milliseconds tick, int rate,
                                   std::unique_ptr<PcmSink> given)
    : lead(lead)
    , tick(tick)
    , mixer(std::make_shared<Mixer>(rate > 0 ? rate : kOutputRate))
    , sink(std::move(given))
{
}

SystemAudioBackend::Output::~Output() = default;

SystemAudioBackend::SystemAudioBackend()
    : m_effects(kEffectLead, OutputFeeder::kTick, kOutputRate, nullptr)
    , m_music(kMusicLead, kMusicTick, kOutputRate, nullptr)
{
    std::vector<OutputThread::Feed> feeds;
    // Both outputs look at the one engine.
    auto watch = std::make_shared<EngineWatch>(SystemClock::instance());
    for (Output* out : {&m_effects, &m_music}) {
        const std::chrono::milliseconds buffer = out == &m_music ? kMusicBuffer : kEffectBuffer;
        out->feed = int(feeds.size());
        // The music's stream only once music plays: beside another stream on the sink, an
        // effect from quiet waits for the sink's next block.
        feeds.push_back({out->mixer, out->lead, out->tick,
                         [buffer, watch] { return DeviceSink::openDefault(buffer, *watch); }, out == &m_music});
    }
    m_thread = std::make_shared<OutputThread>(std::move(feeds), reportOnThread);
}

SystemAudioBackend::SystemAudioBackend(std::unique_ptr<PcmSink> effects, std::unique_ptr<PcmSink> music,
                                       Scheduler& scheduler, MusicFeed musicFeed)
    : m_scheduler(&scheduler)
    , m_effects(kEffectLead, OutputFeeder::kTick, effects ? effects->format().sampleRate() : kOutputRate,
                std::move(effects))
    , m_music(kMusicLead, kMusicTick, music ? music->format().sampleRate() : kOutputRate, std::move(music))
{
    if (musicFeed != MusicFeed::ownThread || !m_music.sink)
        return;
    // The given sink once; after it there is none to be had.
    auto given = std::make_shared<std::unique_ptr<PcmSink>>(std::move(m_music.sink));
    m_music.feed = 0;
    m_thread = std::make_shared<OutputThread>(std::vector<OutputThread::Feed> {
        {m_music.mixer, m_music.lead, m_music.tick, [given] { return std::move(*given); }}});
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
    if (out.feed >= 0) {
        wake = [thread = std::weak_ptr<OutputThread>(m_thread), feed = size_t(out.feed)] {
            if (const std::shared_ptr<OutputThread> alive = thread.lock())
                alive->wake(feed);
        };
    } else {
        wake = [feeder = std::weak_ptr<OutputFeeder>(out.feeder)] {
            if (const std::shared_ptr<OutputFeeder> alive = feeder.lock())
                alive->wake();
        };
    }
    return std::make_unique<MixerPlayer>(out.mixer, out.mixer->add(std::move(clip)), std::move(wake));
}

// The outputs' thread closes its sinks; one held up inside Qt's engine by an unanswering
// sound server is left to end alone (it holds nothing of this object), so that closing
// never waits for the server.
void SystemAudioBackend::closeOutput()
{
    for (Output* out : {&m_effects, &m_music}) {
        out->opened = true; // never opened again
        if (out->feeder)
            out->feeder->stop();
        out->feeder.reset();
        out->sink.reset();
    }
    if (!m_thread)
        return;
    if (!m_thread->close(kClosePatience)) {
        qCInfo(lcAudio) << "[Audio] the audio output did not close in time; it is left to close alone";
        static auto* const s_leftToEnd = new std::vector<std::shared_ptr<OutputThread>>;
        s_leftToEnd->push_back(m_thread);
    }
    m_thread.reset();
}

void SystemAudioBackend::open(Output& out)
{
    if (out.opened)
        return;
    out.opened = true;
    if (out.feed >= 0) {
        if (m_thread)
            m_thread->begin();
        return;
    }
    if (!out.sink || !m_scheduler) {
        reportNoOutput();
        return;
    }
    out.feeder = std::make_shared<OutputFeeder>(out.mixer, *out.sink, *m_scheduler, out.lead, out.tick);
}

// Both outputs meet the same missing sink: it is told once.
void SystemAudioBackend::reportNoOutput()
{
    if (!m_noOutputReported.exchange(true))
        qCInfo(lcAudio) << "[Audio] no usable audio output; sounds stay silent";
}

QByteArray SystemAudioBackend::render(Mixer& mixer, const QAudioFormat& format, qint64 frames)
{
    return OutputFeeder::render(mixer, format, frames);
}

bool SystemAudioBackend::isOpen(const Output& out) const
{
    if (out.feed >= 0)
        return m_thread && m_thread->isOpen();
    return out.feeder != nullptr;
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
    if (out.feed >= 0)
        return m_thread && m_thread->isFeeding(size_t(out.feed));
    return out.feeder && out.feeder->isFeeding();
}

int SystemAudioBackend::outputStarts(AudioRole role) const
{
    const Output& out = output(role);
    if (out.feed >= 0)
        return m_thread ? m_thread->starts(size_t(out.feed)) : 0;
    return out.feeder ? out.feeder->starts() : 0;
}

int SystemAudioBackend::outputOwnStarts(AudioRole role) const
{
    const Output& out = output(role);
    if (out.feed >= 0)
        return m_thread ? m_thread->ownStarts(size_t(out.feed)) : 0;
    return out.feeder ? out.feeder->ownStarts() : 0;
}

qint64 SystemAudioBackend::queuedFrames(AudioRole role) const
{
    const Output& out = output(role);
    if (out.feed >= 0)
        return m_thread ? m_thread->queuedFrames(size_t(out.feed)) : 0;
    return out.feeder && out.sink ? out.sink->queuedFrames() : 0;
}

int SystemAudioBackend::outputRate(AudioRole role) const
{
    return output(role).mixer->outputRate();
}

int SystemAudioBackend::outputTries() const
{
    return m_thread ? m_thread->tries() : 0;
}

int SystemAudioBackend::outputOpens() const
{
    return m_thread ? m_thread->opens() : 0;
}
