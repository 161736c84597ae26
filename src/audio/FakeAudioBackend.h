#pragma once

#include "audio/AudioBackend.h"

#include <QStringList>

#include <memory>
#include <vector>

// What a fake player was last told, shared with the test so it stays readable after
// the engine has dropped the player.
struct FakePlayerState {
    PcmClip clip;
    AudioRole role = AudioRole::effect;
    bool playing = false;
    bool looping = false;
    float volume = 1;
    // Every call in order: "play", "pause", "rewind"; volume changes are left out.
    QStringList calls;
};

// A backend for tests: players only record what they are told (nothing sounds), and
// the test reads them back in the order they were made.
class FakeAudioBackend final : public AudioBackend {
public:
    std::unique_ptr<AudioPlayer> createPlayer(PcmClip clip, AudioRole role) override;

    // Every player made so far, oldest first.
    const std::vector<std::shared_ptr<FakePlayerState>>& players() const { return m_players; }
    // The player whose clip has this many samples, or nullptr.
    std::shared_ptr<FakePlayerState> playerWithLength(size_t samples) const;
    // The next createPlayer() calls fail (return nullptr) while this is set.
    void setFailing(bool failing) { m_failing = failing; }

private:
    std::vector<std::shared_ptr<FakePlayerState>> m_players;
    bool m_failing = false;
};
