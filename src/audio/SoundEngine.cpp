/*
 * Holds one installable engine per process and turns each effect's synthesised samples into its
 * own player: prepare() makes the players through the backend, and play() restarts one. shared()
 * hands out whatever setShared() last installed, else a silent engine, and the destructor clears
 * that slot so a destroyed engine is never handed out.
 */
#include "audio/SoundEngine.h"

#include "audio/SoundSynth.h"
#include "audio/WavCodec.h"

namespace {

SoundEngine*& installedEngine()
{
    static SoundEngine* s_engine = nullptr;
    return s_engine;
}

} // namespace

SoundEngine::SoundEngine(AudioBackend& backend) : m_backend(backend) { }

SoundEngine::~SoundEngine()
{
    if (installedEngine() == this)
        installedEngine() = nullptr;
}

SoundEngine& SoundEngine::shared()
{
    if (SoundEngine* engine = installedEngine())
        return *engine;
    // Built on first need and kept to the end of the process; the backend is declared first, so it
    // outlives the engine that refers to it.
    static SilentAudioBackend s_silence;
    static SoundEngine s_silentEngine(s_silence);
    return s_silentEngine;
}

void SoundEngine::setShared(SoundEngine* engine)
{
    installedEngine() = engine;
}

std::vector<float> SoundEngine::synthesize(Effect effect)
{
    switch (effect) {
    case Effect::hit:
        return soundsynth::synthesizeHit();
    case Effect::miss:
        return soundsynth::synthesizeMiss();
    case Effect::block:
        return soundsynth::synthesizeBlock();
    case Effect::thud:
        return soundsynth::synthesizeThud();
    case Effect::levelUp:
        return soundsynth::synthesizeLevelUp();
    }
    return {};
}

void SoundEngine::prepare()
{
    for (const Effect effect : kEffects) {
        // Calling again retries only effects whose decode or player creation failed earlier.
        if (hasPlayer(effect))
            continue;
        // Through the file format and back, as a sound file would come: what sounds is
        // exactly the 16-bit encoding.
        std::optional<PcmClip> clip = wav::decode(wav::wavData(synthesize(effect), soundsynth::kSampleRate));
        if (!clip)
            continue;
        if (std::unique_ptr<AudioPlayer> player = m_backend.createPlayer(std::move(*clip), AudioRole::effect))
            m_players.emplace(effect, std::move(player));
    }
}

void SoundEngine::play(Effect effect)
{
    if (!m_enabled)
        return;
    // Set before the lookup, so a play of an effect with no player still marks the session ready.
    m_sessionReady = true;
    const auto it = m_players.find(effect);
    if (it == m_players.end())
        return;
    it->second->rewind();
    it->second->play();
}
