/*
 * Mixes voices into a single float channel at the output rate. Each voice is resampled by linear
 * interpolation with step = clip rate / output rate. All voice state lives in one map behind one
 * mutex, which the control calls and mix() both take, so they can run on different threads. Volume
 * changes do not jump: gain moves toward volume by a fixed amount per frame. The summed output is
 * clamped to [-1, 1].
 */
#include "audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace {
// Time a volume change takes to glide from one value to the next.
constexpr double kGlideSeconds = 0.01;
// Rates below 1 are raised to 1 so that neither the step nor the glide rate divides by zero.
constexpr int kMinRate = 1;
} // namespace

// At 48000 Hz the glide step is 1 / (0.01 × 48000) = 1/480, so a change from 0 to 1 takes 480
// frames, which is 10 ms.
Mixer::Mixer(int outputRate)
    : m_outputRate(std::max(outputRate, kMinRate))
    , m_glidePerFrame(float(1.0 / (kGlideSeconds * m_outputRate)))
{
}

Mixer::VoiceId Mixer::add(PcmClip clip)
{
    Voice voice;
    voice.samples = std::move(clip.samples);
    // A 22050 Hz clip mixed into 44100 Hz output gets step 0.5, so it advances half a sample per
    // output frame.
    voice.step = double(std::max(clip.sampleRate, kMinRate)) / m_outputRate;
    const std::lock_guard lock(m_mutex);
    // Ids come from a counter that only increases, so a removed id is never handed out again.
    const VoiceId id = m_nextId++;
    m_voices.emplace(id, std::move(voice));
    return id;
}

void Mixer::remove(VoiceId id)
{
    // Declared before the lock, so it is destroyed after the lock is released.
    Voice gone; // its samples are freed outside the lock
    const std::lock_guard lock(m_mutex);
    if (const auto it = m_voices.find(id); it != m_voices.end()) {
        gone = std::move(it->second);
        m_voices.erase(it);
    }
}

bool Mixer::contains(VoiceId id) const
{
    const std::lock_guard lock(m_mutex);
    return m_voices.contains(id);
}

qint64 Mixer::framesMixed() const
{
    const std::lock_guard lock(m_mutex);
    return m_framesMixed;
}

Mixer::Voice* Mixer::find(VoiceId id)
{
    const auto it = m_voices.find(id);
    return it == m_voices.end() ? nullptr : &it->second;
}

void Mixer::play(VoiceId id)
{
    const std::lock_guard lock(m_mutex);
    // A voice with no samples never starts playing.
    if (Voice* voice = find(id); voice && !voice->playing && !voice->samples.empty()) {
        // A sound that ran to its end starts again, as a fresh play would.
        if (voice->position >= double(voice->samples.size()))
            voice->position = 0;
        // Gain is set straight to the volume on start, so a fresh play does not glide in from an
        // old gain.
        voice->gain = voice->volume;
        voice->playing = true;
    }
}

void Mixer::pause(VoiceId id)
{
    const std::lock_guard lock(m_mutex);
    if (Voice* voice = find(id))
        voice->playing = false;
}

void Mixer::rewind(VoiceId id)
{
    const std::lock_guard lock(m_mutex);
    if (Voice* voice = find(id))
        voice->position = 0;
}

void Mixer::setLooping(VoiceId id, bool looping)
{
    const std::lock_guard lock(m_mutex);
    if (Voice* voice = find(id))
        voice->looping = looping;
}

void Mixer::setVolume(VoiceId id, float volume)
{
    const std::lock_guard lock(m_mutex);
    Voice* voice = find(id);
    if (!voice)
        return;
    // NaN and infinite volumes become 0; anything else is clamped into [0, 1].
    voice->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (!voice->playing)
        voice->gain = voice->volume;
}

bool Mixer::isAnyPlaying() const
{
    const std::lock_guard lock(m_mutex);
    return std::any_of(m_voices.cbegin(), m_voices.cend(), [](const auto& entry) { return entry.second.playing; });
}

// Stops every playing one-shot voice and parks it at its end, so a later play() restarts it from
// 0. Looping voices are left playing.
void Mixer::finishOneShots()
{
    const std::lock_guard lock(m_mutex);
    for (auto& [id, voice] : m_voices) {
        if (voice.playing && !voice.looping) {
            voice.playing = false;
            voice.position = double(voice.samples.size());
        }
    }
}

bool Mixer::isPlaying(VoiceId id) const
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_voices.find(id);
    return it != m_voices.end() && it->second.playing;
}

float Mixer::volume(VoiceId id) const
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_voices.find(id);
    return it == m_voices.end() ? 0.0f : it->second.volume;
}

void Mixer::mix(float* out, qsizetype frames)
{
    if (frames <= 0)
        return;
    // The buffer is zeroed before the lock is taken. A non-positive frame count leaves it
    // untouched.
    std::fill_n(out, frames, 0.0f);
    const std::lock_guard lock(m_mutex);
    for (auto& [id, voice] : m_voices) {
        if (voice.playing)
            mixVoice(voice, out, frames);
    }
    for (qsizetype f = 0; f < frames; ++f)
        out[f] = std::clamp(out[f], -1.0f, 1.0f);
    // The count grows by every frame requested, even when no voice was playing.
    m_framesMixed += frames;
}

void Mixer::mixVoice(Voice& voice, float* out, qsizetype frames) const
{
    const auto count = double(voice.samples.size());
    const float* samples = voice.samples.data();
    for (qsizetype f = 0; f < frames; ++f) {
        if (voice.gain < voice.volume)
            voice.gain = std::min(voice.volume, voice.gain + m_glidePerFrame);
        else if (voice.gain > voice.volume)
            voice.gain = std::max(voice.volume, voice.gain - m_glidePerFrame);
        const auto index = size_t(voice.position);
        const float fraction = float(voice.position - double(index));
        const size_t nextIndex = index + 1;
        // At position 2.25 the result is s[2] + (s[3] − s[2]) × 0.25. Past the last sample, the
        // next value is the first sample for a looping voice and 0 otherwise.
        const float next = nextIndex < voice.samples.size() ? samples[nextIndex] : (voice.looping ? samples[0] : 0.0f);
        out[f] += (samples[index] + (next - samples[index]) * fraction) * voice.gain;
        voice.position += voice.step;
        // A one-shot voice stops at its end and leaves the rest of the buffer as it was. A looping
        // voice wraps around: with 100 samples, position 100.5 becomes 0.5.
        if (voice.position >= count) {
            if (!voice.looping) {
                voice.position = count;
                voice.playing = false;
                return;
            }
            voice.position = std::fmod(voice.position, count);
        }
    }
}
