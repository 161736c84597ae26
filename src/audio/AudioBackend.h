#pragma once

#include "audio/WavCodec.h"

#include <memory>

// One loaded sound, started, paused and rewound by the engines. Volume changes take
// effect at once; fades are the engines' business (VolumeFader).
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    // Starts, or continues from the present position.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
    // Back to the first sample; a playing sound goes on playing from there.
    virtual void rewind() = 0;
    // A looping sound starts over at its end instead of stopping.
    virtual void setLooping(bool looping) = 0;
    virtual float volume() const = 0;
    virtual void setVolume(float volume) = 0;
};

// What a player sounds: an effect must be heard the moment the game plays it; music must
// play on, whole, whatever holds up the window.
enum class AudioRole { effect, music };

// Makes players for the engines: the system one sounds through the default audio
// output, the fake one records what the engines asked for.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // A paused player at volume 1 over the clip, or nullptr when it cannot be made.
    virtual std::unique_ptr<AudioPlayer> createPlayer(PcmClip clip, AudioRole role) = 0;
    // Closes the audio output for good; the players go on, silent. Closing a system output
    // waits (briefly) for the thread that feeds it, so the application does it while its
    // window is whole.
    virtual void closeOutput() { }
};

// Makes no players: every sound is left out. The engines' stand-in before the
// application installs real ones.
class SilentAudioBackend final : public AudioBackend {
public:
    std::unique_ptr<AudioPlayer> createPlayer(PcmClip, AudioRole) override { return nullptr; }
};
