#pragma once

#include "audio/WavCodec.h"

#include <QtGlobal>

#include <map>
#include <mutex>

// Adds the sounding voices into one mono stream at the output's sample rate, the way
// the audio output pulls it. Each voice plays its clip at its own rate (resampled by
// linear interpolation), at its own volume, once or looping. Volume changes glide over
// a few milliseconds so that stepped fades do not click. Plain code: the output device
// only copies what mix() writes. The engines change the voices on the main thread while
// the output mixes them on its own, so every call takes the mixer's lock.
class Mixer final {
public:
    using VoiceId = quint64;

    explicit Mixer(int outputRate);

    int outputRate() const { return m_outputRate; }
    // Output frames written so far.
    qint64 framesMixed() const;

    // A paused voice at volume 1; ids are never reused.
    VoiceId add(PcmClip clip);
    void remove(VoiceId id);
    bool contains(VoiceId id) const;

    void play(VoiceId id);
    void pause(VoiceId id);
    void rewind(VoiceId id);
    void setLooping(VoiceId id, bool looping);
    void setVolume(VoiceId id, float volume);
    bool isPlaying(VoiceId id) const;
    // Whether any voice sounds (the output is fed only then).
    bool isAnyPlaying() const;
    // Every sounding voice that does not loop ends where it is: its moment has passed
    // unheard (there was no output).
    void finishOneShots();
    float volume(VoiceId id) const;

    // Writes the next `frames` samples, each within -1…1.
    void mix(float* out, qsizetype frames);

private:
    struct Voice {
        std::vector<float> samples;
        double step = 1;     // clip samples per output frame
        double position = 0; // in clip samples
        float volume = 1;    // asked for
        float gain = 1;      // applied now, gliding towards volume
        bool looping = false;
        bool playing = false;
    };

    Voice* find(VoiceId id); // under the lock
    void mixVoice(Voice& voice, float* out, qsizetype frames) const;

    const int m_outputRate;
    const float m_glidePerFrame;
    mutable std::mutex m_mutex; // guards what follows
    VoiceId m_nextId = 1;
    qint64 m_framesMixed = 0;
    std::map<VoiceId, Voice> m_voices;
};
