#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

// Mono sample data ready to play: samples nominally within -1…1 at a sample rate.
struct PcmClip {
    int sampleRate = 0;
    std::vector<float> samples;
};

// Our one sound file format: 16-bit PCM RIFF/WAVE, written for the synthesised effects
// and the music tool, read back for every sound the client plays.
namespace wav {

// Sample count above which the RIFF size fields would no longer fit in 32 bits.
inline constexpr qint64 kMaxSamples = (qint64(1) << 31) - 19;

// One sample as a signed 16-bit value: clamped below at -1, 1 and above give 32767,
// truncated toward zero (so -1 gives -32767, never -32768).
qint16 encodeSample(float sample);

// A complete mono 16-bit file at the sample rate; empty when there are more than
// kMaxSamples samples or the rate is not positive.
QByteArray wavData(const std::vector<float>& samples, int sampleRate);

// Reads a 16-bit PCM file of one or two channels (two are averaged into one); nullopt
// for anything else, for a damaged file and for a file without samples.
std::optional<PcmClip> decode(const QByteArray& bytes);

} // namespace wav
