#pragma once

#include "audio/AudioBackend.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

// The game's five sound effects. prepare() synthesises each once (at start-up), encodes
// it as a WAV file in memory and loads it into its own player; play() rewinds that
// player and starts it, so a repeated effect starts over while different effects sound
// together. Switching sound off only silences later plays.
class SoundEngine final {
public:
    enum class Effect { hit, miss, block, thud, levelUp };
    static constexpr std::array kEffects {Effect::hit, Effect::miss, Effect::block, Effect::thud, Effect::levelUp};

    // The backend must outlive the engine.
    explicit SoundEngine(AudioBackend& backend);
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // The engine the application installed (AudioSystem), else a silent one.
    static SoundEngine& shared();
    // Makes `engine` the shared one; nullptr goes back to the silent one.
    static void setShared(SoundEngine* engine);

    // The effect's samples (pure).
    static std::vector<float> synthesize(Effect effect);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // True from the first play while enabled.
    bool sessionReady() const { return m_sessionReady; }
    bool hasPlayer(Effect effect) const { return m_players.contains(effect); }

    // Loads every effect that has no player yet, whether sound is on or not.
    void prepare();
    // Plays the effect from its beginning; nothing while sound is off or the effect
    // could not be loaded.
    void play(Effect effect);

private:
    AudioBackend& m_backend;
    bool m_enabled = true;
    bool m_sessionReady = false;
    std::map<Effect, std::unique_ptr<AudioPlayer>> m_players;
};
