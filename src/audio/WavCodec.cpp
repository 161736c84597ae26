/*
 * Writes and reads 16-bit PCM RIFF/WAVE data. wavData lays out a fixed 44-byte mono header and
 * then every sample through encodeSample. decode walks the chunks after the 12-byte RIFF header:
 * the last fmt chunk sets the format through readFormat and the first data chunk gives the
 * samples. It then averages each frame's channels into one float.
 */
#include "audio/WavCodec.h"

#include <QtEndian>

#include <algorithm>

namespace wav {

namespace {

constexpr int kHeaderBytes = 44;
constexpr int kFormatChunkBytes = 16;
constexpr quint16 kPcmFormat = 1;
constexpr quint16 kBitsPerSample = 16;
constexpr int kBytesPerSample = kBitsPerSample / 8;
constexpr int kMaxChannels = 2;
constexpr int kMaxSampleRate = 384000;
// Encoding scales by 32767 so that 1 gives 32767; decoding divides by 32768 so that -32768 reads
// back as exactly -1.
constexpr float kFullScale = 32767.0f;
constexpr float kDecodeScale = 32768.0f;

void put32(char* at, quint32 value)
{
    qToLittleEndian(value, at);
}

void put16(char* at, quint16 value)
{
    qToLittleEndian(value, at);
}

quint32 get32(const char* at)
{
    return qFromLittleEndian<quint32>(at);
}

quint16 get16(const char* at)
{
    return qFromLittleEndian<quint16>(at);
}

struct Format {
    quint16 channels = 0;
    quint32 sampleRate = 0;
};

std::optional<Format> readFormat(const char* chunk, quint32 size)
{
    if (size < kFormatChunkBytes)
        return std::nullopt;
    const quint16 tag = get16(chunk);
    const quint16 channels = get16(chunk + 2);
    const quint32 rate = get32(chunk + 4);
    const quint16 blockAlign = get16(chunk + 12);
    const quint16 bits = get16(chunk + 14);
    if (tag != kPcmFormat || bits != kBitsPerSample || channels < 1 || channels > kMaxChannels)
        return std::nullopt;
    // Block alignment must match the frame size: 2 bytes for mono, 4 for stereo.
    if (rate < 1 || rate > kMaxSampleRate || blockAlign != channels * kBytesPerSample)
        return std::nullopt;
    return Format {channels, rate};
}

} // namespace

qint16 encodeSample(float sample)
{
    // A NaN fails sample < 1.0f and so also gives 32767; 0.5 scales to 16383.5 and truncates to
    // 16383.
    const float scaled = sample < 1.0f ? std::max(sample, -1.0f) * kFullScale : kFullScale;
    return static_cast<qint16>(scaled);
}

QByteArray wavData(const std::vector<float>& samples, int sampleRate)
{
    const qint64 count = static_cast<qint64>(samples.size());
    if (count > kMaxSamples || sampleRate <= 0 || sampleRate > kMaxSampleRate)
        return {};
    // Cannot overflow: the data is at most kMaxSamples × 2 = 2^32 − 38 bytes, and the RIFF size 36
    // + that is 2^32 − 2.
    const auto dataBytes = static_cast<quint32>(count * kBytesPerSample);
    QByteArray out(kHeaderBytes + qsizetype(dataBytes), Qt::Uninitialized);
    char* p = out.data();
    std::copy_n("RIFF", 4, p);
    put32(p + 4, 36 + dataBytes);
    std::copy_n("WAVEfmt ", 8, p + 8);
    put32(p + 16, kFormatChunkBytes);
    put16(p + 20, kPcmFormat);
    put16(p + 22, 1);
    put32(p + 24, quint32(sampleRate));
    // Byte rate and block alignment are for one channel of 2-byte samples, so 44100 Hz gives 88200
    // bytes per second.
    put32(p + 28, quint32(sampleRate) * kBytesPerSample);
    put16(p + 32, kBytesPerSample);
    put16(p + 34, kBitsPerSample);
    std::copy_n("data", 4, p + 36);
    put32(p + 40, dataBytes);
    char* at = p + kHeaderBytes;
    for (const float sample : samples) {
        qToLittleEndian(encodeSample(sample), at);
        at += kBytesPerSample;
    }
    return out;
}

std::optional<PcmClip> decode(const QByteArray& bytes)
{
    const qint64 total = bytes.size();
    if (total < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    const char* base = bytes.constData();
    std::optional<Format> format;
    qint64 dataAt = -1;
    qint64 dataBytes = 0;
    // Chunks may come in any order and carry odd-sized padding; a size that runs past
    // the end is cut to what is there.
    for (qint64 at = 12; at + 8 <= total;) {
        const char* id = base + at;
        const qint64 size = get32(id + 4);
        const qint64 body = at + 8;
        const qint64 available = std::min(size, total - body);
        if (std::equal(id, id + 4, "fmt "))
            format = readFormat(base + body, quint32(available));
        else if (std::equal(id, id + 4, "data") && dataAt < 0) {
            dataAt = body;
            dataBytes = available;
        }
        // Steps by the declared size, not the clipped one, so a chunk running past the end ends
        // the loop. An odd size skips one pad byte, e.g. size 3 moves on to body + 4.
        at = body + size + (size & 1);
    }
    if (!format || dataAt < 0)
        return std::nullopt;
    const qint64 frameBytes = qint64(format->channels) * kBytesPerSample;
    // A trailing partial frame is dropped: 10 bytes of stereo give 2 frames.
    const qint64 frames = dataBytes / frameBytes;
    if (frames == 0)
        return std::nullopt;
    PcmClip clip;
    clip.sampleRate = int(format->sampleRate);
    clip.samples.resize(size_t(frames));
    for (qint64 i = 0; i < frames; ++i) {
        const char* frame = base + dataAt + i * frameBytes;
        float sum = 0;
        for (int c = 0; c < format->channels; ++c)
            sum += float(qint16(get16(frame + c * kBytesPerSample)));
        clip.samples[size_t(i)] = sum / float(format->channels) / kDecodeScale;
    }
    return clip;
}

} // namespace wav
