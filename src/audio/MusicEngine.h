#pragma once

#include "audio/AudioBackend.h"
#include "audio/VolumeFader.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <optional>

// Background music: two looping tracks, one for towns and the open country and one for
// dark places, chosen by the room's backdrop key. A change of track crossfades, combat
// lowers the volume (ducking), switching music off fades everything out and pauses it,
// switching on fades the active track back in. Fades and delayed pauses run on the
// scheduler and are bound to the engine.
class MusicEngine final : public QObject {
    Q_OBJECT
public:
    enum class Track { town, dungeon };
    static constexpr std::array kTracks {Track::town, Track::dungeon};
    static constexpr float kBaseVolume = 0.5f;
    static constexpr float kDuckVolume = 0.2f;
    static constexpr std::chrono::milliseconds kCrossfade {1200};
    static constexpr std::chrono::milliseconds kCrossfadePause {1300};
    static constexpr std::chrono::milliseconds kSwitchOnFade {500};
    static constexpr std::chrono::milliseconds kSwitchOffFade {400};
    static constexpr std::chrono::milliseconds kSwitchOffPause {500};
    static constexpr std::chrono::milliseconds kDuckFade {400};
    static constexpr std::chrono::milliseconds kResumeFade {400};

    // The backend and the scheduler must outlive the engine.
    MusicEngine(AudioBackend& backend, Scheduler& scheduler, QObject* parent = nullptr);
    ~MusicEngine() override;

    // The engine the application installed (AudioSystem), else a silent one.
    static MusicEngine& shared();
    // Makes `engine` the shared one; nullptr goes back to the silent one.
    static void setShared(MusicEngine* engine);

    // "music_town", "music_dungeon": the resource name (extension "wav").
    static QString rawValue(Track track);
    static std::optional<Track> trackFromRawValue(const QString& rawValue);
    // Backdrop keys that call for the dungeon track.
    static const QSet<QString>& dungeonBackdrops();
    // The track a backdrop key calls for, ignoring case.
    static Track trackForBackdrop(const QString& backdropKey);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isDucked() const { return m_ducked; }
    void setDucked(bool ducked);
    // The active track: the one last crossfaded to; nothing ever clears it.
    std::optional<Track> current() const { return m_current; }
    bool sessionReady() const { return m_sessionReady; }
    bool hasPlayer(Track track) const { return m_players.contains(track); }
    float targetVolume() const { return m_ducked ? kDuckVolume : kBaseVolume; }

    // Loads every track that has no player yet; starts nothing.
    void prepare();
    // Makes the backdrop's track the active one, crossfading when it changes; nothing
    // while music is off.
    void playMusic(const QString& backdropKey);
    // Restarts the active track if it has stopped (the application became active).
    void resume();

private:
    struct Slot {
        std::unique_ptr<AudioPlayer> player;
        std::unique_ptr<VolumeFader> fader;
    };

    Slot* slot(std::optional<Track> track);
    void crossfade(Track track);
    void applyEnabled();

    AudioBackend& m_backend;
    Scheduler& m_scheduler;
    bool m_enabled = true;
    bool m_ducked = false;
    bool m_sessionReady = false;
    std::optional<Track> m_current;
    std::map<Track, Slot> m_players;
};
