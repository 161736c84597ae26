/*
 * Turns the mixer's mono float output into PCM for a sink and keeps the sink topped up while any
 * voice plays. wake schedules a repeating feed task and feeds once at once. feed either cancels
 * that task when the mixer falls silent, or writes enough frames to bring the queue up to the
 * lead. It writes all the free room instead when needsPriming finds the output starting or
 * stalled. render converts each mixed sample to the sink's format and copies it into every
 * channel.
 */
#include "audio/OutputFeeder.h"

#include "audio/Mixer.h"

#include <cstring>
#include <vector>

namespace {

constexpr float kInt16Scale = 32767.0f;
constexpr double kInt32Scale = 2147483647.0;
constexpr float kUInt8Scale = 127.0f;
constexpr int kUInt8Zero = 128;

void writeSample(char* at, QAudioFormat::SampleFormat format, float value)
{
    switch (format) {
    case QAudioFormat::UInt8:
        *reinterpret_cast<quint8*>(at) = quint8(kUInt8Zero + int(value * kUInt8Scale));
        break;
    case QAudioFormat::Int16: {
        const auto sample = qint16(value * kInt16Scale);
        // The copy works at any alignment of `at` and keeps the host's byte order.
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

} // namespace

OutputFeeder::OutputFeeder(std::shared_ptr<Mixer> mixer, PcmSink& sink, Scheduler& scheduler,
                           std::chrono::milliseconds lead, std::chrono::milliseconds tick, QObject* parent)
    : QObject(parent)
    , m_mixer(std::move(mixer))
    , m_sink(sink)
    , m_scheduler(scheduler)
    , m_lead(lead)
    , m_tick(tick)
{
}

OutputFeeder::~OutputFeeder()
{
    cancelTask(m_scheduler, m_task);
}

void OutputFeeder::wake()
{
    // Waking a feeder that already ticks would schedule a second repeating task.
    if (m_stopped || isFeeding())
        return;
    // The lead goes out at once; the ticks keep it.
    m_task = m_scheduler.scheduleRepeating(m_tick, this, [this] { feed(); });
    feed();
}

void OutputFeeder::stop()
{
    m_stopped = true;
    cancelTask(m_scheduler, m_task);
}

void OutputFeeder::feed()
{
    if (m_stopped)
        return;
    if (!m_mixer->isAnyPlaying()) {
        // What is queued plays out; nothing more is written until the next sound.
        cancelTask(m_scheduler, m_task);
        m_stillSinceMs = -1;
        m_toppedUpMs = -1;
        return;
    }
    const qint64 rate = m_sink.format().sampleRate();
    // The lead in frames: at 48000 Hz a 100 ms lead is 4800.
    const qint64 lead = rate * m_lead.count() / 1000;
    const qint64 queued = m_sink.queuedFrames();
    const qint64 room = m_sink.freeFrames();
    // With a lead of 4800 and 3000 queued, 1800 frames are written, capped by the room. A queue
    // above the lead gives frames ≤ 0, and nothing is written.
    const qint64 frames = needsPriming(queued) ? room : std::min(lead - queued, room);
    // Set even when nothing is written, because the tick itself counts as a top-up.
    m_toppedUpMs = m_scheduler.clock().monotonicMs();
    if (frames <= 0)
        return;
    m_sink.write(render(*m_mixer, m_sink.format(), frames));
    m_written += frames;
}

bool OutputFeeder::needsPriming(qint64 queued)
{
    // With 10000 written and 2000 queued, 8000 have played. An unchanged count while frames are
    // queued means none played since the last tick.
    const qint64 played = m_written - queued;
    const qint64 now = m_scheduler.clock().monotonicMs();
    const bool still = queued > 0 && played == m_lastPlayed;
    m_lastPlayed = played;
    if (!still) {
        m_stillSinceMs = -1;
    } else if (m_stillSinceMs < 0) {
        m_stillSinceMs = now;
    }
    // Playback counts as stalled only after it has been still for kStall (60 ms), not after a
    // single tick.
    const bool stalled = m_stillSinceMs >= 0 && now - m_stillSinceMs >= kStall.count();
    if (queued > 0 && !stalled)
        return false;
    m_stillSinceMs = -1;
    ++m_starts;
    // Topped up to the lead every tick, the queue lasts past the next tick; a tick that
    // comes the lead less a tick after the last one has let it run dry itself.
    const bool cameLate = m_toppedUpMs >= 0 && now - m_toppedUpMs >= (m_lead - m_tick).count();
    if (queued == 0 && !cameLate)
        ++m_ownStarts;
    return true;
}

QByteArray OutputFeeder::render(Mixer& mixer, const QAudioFormat& format, qint64 frames)
{
    const int frameBytes = format.bytesPerFrame();
    // Zero frames, an empty frame size or an Unknown format give an empty array.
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
