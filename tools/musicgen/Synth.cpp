/*
 * Renders notes and clicks as float sample vectors and mixes them into a looping buffer of
 * doubles. tone sums sine partials that share one phase; each sample, that phase advances by the
 * fundamental as bent by vibrato. It leaves out partials at or above 0.45 of the sample rate and
 * shapes the sum with envelopeAt. tick fades differenced noise from a seeded generator.
 * LoopBuffer::add wraps sound that runs past the end back to the start, echo repeats only what was
 * added before it, and normalized scales the finished mix.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Partials stay below this share of the Nyquist frequency, so nothing folds back.
constexpr double kBandLimit = 0.45;

double envelopeAt(const Envelope& e, double t, double held)
{
    if (t < e.attack)
        return t / e.attack;
    if (t < held) {
        const double intoDecay = (t - e.attack) / std::max(e.decay, 1e-9);
        return intoDecay >= 1 ? e.sustain : 1 - (1 - e.sustain) * intoDecay;
    }
    // Sampling just before held lets a note released during its attack or decay fade from the
    // level it actually reached.
    const double level = envelopeAt(e, std::max(held - 1e-9, 0.0), held);
    return std::max(0.0, level * (1 - (t - held) / e.release));
}

} // namespace

double noteFrequency(int midiNote)
{
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

std::vector<float> tone(int sampleRate, double frequency, double seconds, const std::vector<Partial>& partials,
                        const Envelope& envelope, const Vibrato& vibrato)
{
    // The release tail comes on top of seconds: 0.5 s with release 0.15 at 11025 Hz gives
    // lround(7166.25) = 7166 samples.
    const auto count = size_t(std::lround((seconds + envelope.release) * sampleRate));
    std::vector<float> out(count);
    const double limit = kBandLimit * sampleRate;
    double phase = 0; // in cycles of the fundamental
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / sampleRate;
        double value = 0;
        for (const Partial& p : partials) {
            if (frequency * p.ratio >= limit)
                continue;
            value += p.amplitude * std::exp(-p.decay * t) * std::sin(kTwoPi * p.ratio * phase);
        }
        out[i] = float(value * envelopeAt(envelope, t, seconds));
        // swell ramps the vibrato depth from 0 to full over delay; a delay of 0 or less applies it
        // fully from the first sample.
        const double swell = vibrato.delay > 0 ? std::min(1.0, t / vibrato.delay) : 1.0;
        const double bend = 1 + vibrato.depth * swell * std::sin(kTwoPi * vibrato.rate * t);
        phase += frequency * bend / sampleRate;
    }
    return out;
}

std::vector<float> tick(int sampleRate, double seconds, quint64 seed)
{
    const auto count = size_t(std::lround(seconds * sampleRate));
    std::vector<float> out(count);
    quint64 state = seed;
    double previous = 0;
    for (size_t i = 0; i < count; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double noise = double(state >> 11) / double(1ULL << 53) * 2 - 1;
        // The difference of neighbours keeps the hiss and drops the rumble.
        const double high = noise - previous;
        previous = noise;
        out[i] = float(high * std::exp(-double(i) / count * 6));
    }
    return out;
}

LoopBuffer::LoopBuffer(int sampleRate, double seconds)
    : m_rate(sampleRate), m_samples(size_t(std::lround(seconds * sampleRate)))
{
}

void LoopBuffer::add(double atSeconds, const std::vector<float>& sound, double gain)
{
    const size_t size = m_samples.size();
    const auto start = size_t(std::lround(atSeconds * m_rate)) % size;
    for (size_t i = 0; i < sound.size(); ++i)
        m_samples[(start + i) % size] += gain * sound[i];
}

void LoopBuffer::echo(double delaySeconds, double feedback, int repeats)
{
    const size_t size = m_samples.size();
    const auto delay = size_t(std::lround(delaySeconds * m_rate));
    // Repeats are taken from this copy, so echoes are not themselves echoed.
    const std::vector<double> dry = m_samples;
    double gain = 1;
    for (int r = 1; r <= repeats; ++r) {
        gain *= feedback;
        const size_t shift = (delay * size_t(r)) % size;
        for (size_t i = 0; i < size; ++i)
            m_samples[(i + shift) % size] += gain * dry[i];
    }
}

std::vector<float> LoopBuffer::normalized(double peak) const
{
    double loudest = 0;
    for (const double s : m_samples)
        loudest = std::max(loudest, std::abs(s));
    // A silent loop gets scale 0 rather than a division by zero.
    const double scale = loudest > 0 ? peak / loudest : 0;
    std::vector<float> out(m_samples.size());
    std::transform(m_samples.begin(), m_samples.end(), out.begin(), [scale](double s) { return float(s * scale); });
    return out;
}

} // namespace synth
