#include "audio/SoundSynth.h"

#include <array>
#include <cmath>

namespace soundsynth {

namespace {

constexpr quint64 kLcgMultiplier = 6364136223846793005ULL;
constexpr quint64 kLcgIncrement = 1442695040888963407ULL;
constexpr int kNoiseShift = 33;
constexpr float kNoiseScale = 1.0f / 2147483648.0f; // 2^-31

double timeOf(int i)
{
    return double(i) / kSampleRate;
}

// Falls linearly from 1 towards 0 over `count` samples.
float envelope(int i, int count)
{
    return float(1.0 - double(i) / count);
}

// +1 while the phase's fraction is below the duty, else -1 (the fraction equal to the
// duty is already the low half). Phases here are never negative.
float square(double phase, double duty)
{
    const double fraction = phase - std::trunc(phase);
    return fraction < duty ? 1.0f : -1.0f;
}

// A tone whose frequency term falls from `start` by `drop` across the effect; the phase
// is that term times the time, which gives these effects their downward chirp.
float sweptSquare(int i, int count, double start, double drop, float amplitude)
{
    const double phase = (start - drop * i / count) * timeOf(i);
    return square(phase, 0.5) * amplitude;
}

// The shape of the hit, block and thud: e × (tone + noise) × gain, with e falling
// linearly over the effect. The noise is drawn in sample order.
template <typename Tone, typename Hiss>
std::vector<float> burst(int count, float gain, Tone tone, Hiss hiss)
{
    std::vector<float> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out[size_t(i)] = envelope(i, count) * (tone(i) + hiss(i)) * gain;
    return out;
}

} // namespace

float Noise::next()
{
    m_state = m_state * kLcgMultiplier + kLcgIncrement;
    return float(quint32(m_state >> kNoiseShift)) * kNoiseScale;
}

std::vector<float> synthesizeHit()
{
    constexpr int kCount = 2646;
    constexpr int kNoiseCount = 882;
    Noise noise(305441741);
    return burst(
        kCount, 0.7f, [](int i) { return sweptSquare(i, kCount, 320, 230, 0.6f); },
        [&](int i) { return i < kNoiseCount ? 0.45f * noise.next() : 0.0f; });
}

std::vector<float> synthesizeMiss()
{
    constexpr int kCount = 1984;
    Noise noise(153);
    std::vector<float> out(kCount);
    for (int i = 0; i < kCount; ++i) {
        const float e = envelope(i, kCount);
        out[size_t(i)] = noise.next() * e * e * 0.35f;
    }
    return out;
}

std::vector<float> synthesizeBlock()
{
    constexpr int kCount = 2425;
    constexpr int kNoiseCount = 485;
    Noise noise(20817);
    return burst(
        kCount, 0.6f,
        [](int i) {
            const double t = timeOf(i);
            return (square(880 * t, 0.5) + square(1320 * t, 0.3)) * 0.25f;
        },
        [&](int i) { return i < kNoiseCount ? 0.4f * noise.next() : 0.0f; });
}

std::vector<float> synthesizeThud()
{
    constexpr int kCount = 4851;
    constexpr int kNoiseCount = 2425;
    Noise noise(0xDEADF00DULL);
    // The rumble fades over its own span, faster than the tone.
    return burst(
        kCount, 0.75f, [](int i) { return sweptSquare(i, kCount, 140, 95, 0.65f); },
        [&](int i) { return i < kNoiseCount ? (noise.next() * 0.35f) * envelope(i, kNoiseCount) : 0.0f; });
}

std::vector<float> synthesizeLevelUp()
{
    constexpr int kNoteCount = 1984;
    constexpr std::array kNotes {523.25, 659.25, 783.99}; // C5, E5, G5
    std::vector<float> out;
    out.reserve(kNotes.size() * kNoteCount);
    for (const double frequency : kNotes) {
        for (int j = 0; j < kNoteCount; ++j) {
            const float e = envelope(j, kNoteCount);
            const float tone = square(frequency * j / kSampleRate, 0.5) > 0 ? e : -e;
            out.push_back(tone * 0.5f);
        }
    }
    return out;
}

} // namespace soundsynth
