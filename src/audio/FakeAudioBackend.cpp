/*
 * A test backend. Each fake player writes what it is told into a FakePlayerState shared with the
 * backend's list, so a test can still read the calls and flags after the engine has destroyed the
 * player.
 */
#include "audio/FakeAudioBackend.h"

namespace {

class FakePlayer final : public AudioPlayer {
public:
    explicit FakePlayer(std::shared_ptr<FakePlayerState> state) : m_state(std::move(state)) { }

    void play() override
    {
        m_state->playing = true;
        m_state->calls << QStringLiteral("play");
    }
    void pause() override
    {
        m_state->playing = false;
        m_state->calls << QStringLiteral("pause");
    }
    bool isPlaying() const override { return m_state->playing; }
    // The rewind is only logged; no playback position is modelled.
    void rewind() override { m_state->calls << QStringLiteral("rewind"); }
    // Looping and volume changes update the state but add no entry to calls.
    void setLooping(bool looping) override { m_state->looping = looping; }
    float volume() const override { return m_state->volume; }
    void setVolume(float volume) override { m_state->volume = volume; }

private:
    std::shared_ptr<FakePlayerState> m_state;
};

} // namespace

std::unique_ptr<AudioPlayer> FakeAudioBackend::createPlayer(PcmClip clip, AudioRole role)
{
    // While failing, no state is recorded, so players() holds only the players actually made.
    if (m_failing)
        return nullptr;
    auto state = std::make_shared<FakePlayerState>();
    state->clip = std::move(clip);
    state->role = role;
    m_players.push_back(state);
    return std::make_unique<FakePlayer>(std::move(state));
}

std::shared_ptr<FakePlayerState> FakeAudioBackend::playerWithLength(size_t samples) const
{
    // Returns the first match in creation order: with two 100-sample clips, the older one is
    // returned.
    for (const auto& player : m_players) {
        if (player->clip.samples.size() == samples)
            return player;
    }
    return nullptr;
}
