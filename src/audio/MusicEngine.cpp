/*
 * Plays the background music tracks. prepare loads each track's wav resource into a looping
 * player, muted, with a fader bound to the engine. playMusic maps a backdrop key to a track and
 * crossfades from the current one. setEnabled, setDucked and resume fade the active track to
 * targetVolume or to zero. Delayed pauses run on the scheduler and check the state again when they
 * fire, since music may have been switched back on or the track changed in the meantime. shared()
 * falls back to a silent engine when none is installed.
 */
#include "audio/MusicEngine.h"

#include "audio/WavCodec.h"
#include "core/Resources.h"
#include "core/Text.h"

#include <utility>
#include <vector>

namespace {

// The function-local static is returned by reference so that setShared and the destructor can both
// write it.
MusicEngine*& installedEngine()
{
    static MusicEngine* s_engine = nullptr;
    return s_engine;
}

} // namespace

MusicEngine::MusicEngine(AudioBackend& backend, Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_backend(backend), m_scheduler(scheduler)
{
}

MusicEngine::~MusicEngine()
{
    // The slot is cleared only when this engine is the installed one, so destroying another engine
    // leaves the shared one in place.
    if (installedEngine() == this)
        installedEngine() = nullptr;
}

MusicEngine& MusicEngine::shared()
{
    if (MusicEngine* engine = installedEngine())
        return *engine;
    // Without players the stand-in never schedules anything, so the process-wide
    // scheduler is only named, not used.
    static SilentAudioBackend s_silence;
    // Built on the first call made while no engine is installed, and kept until the process ends.
    static MusicEngine s_silentEngine(s_silence, TimerScheduler::instance());
    return s_silentEngine;
}

void MusicEngine::setShared(MusicEngine* engine)
{
    installedEngine() = engine;
}

QString MusicEngine::rawValue(Track track)
{
    return track == Track::dungeon ? QStringLiteral("music_dungeon") : QStringLiteral("music_town");
}

std::optional<MusicEngine::Track> MusicEngine::trackFromRawValue(const QString& rawValue)
{
    // Compares against each track's raw value, case-sensitively: "music_dungeon" gives dungeon,
    // while "Music_Town" gives nullopt.
    for (const Track track : kTracks) {
        if (rawValue == MusicEngine::rawValue(track))
            return track;
    }
    return std::nullopt;
}

const QSet<QString>& MusicEngine::dungeonBackdrops()
{
    static const QSet<QString> s_keys {
        QStringLiteral("swamp"), QStringLiteral("cemetery"), QStringLiteral("prison"),
        QStringLiteral("jail"),  QStringLiteral("underwater"), QStringLiteral("tower"),
    };
    return s_keys;
}

MusicEngine::Track MusicEngine::trackForBackdrop(const QString& backdropKey)
{
    // The key is lowercased before the lookup, so "Swamp" gives dungeon; any other key, the empty
    // one included, gives town.
    return dungeonBackdrops().contains(text::lowercased(backdropKey)) ? Track::dungeon : Track::town;
}

MusicEngine::Slot* MusicEngine::slot(std::optional<Track> track)
{
    // Lets callers pass m_current as it is, even before any track was chosen.
    if (!track)
        return nullptr;
    const auto it = m_players.find(*track);
    return it == m_players.end() ? nullptr : &it->second;
}

void MusicEngine::prepare()
{
    for (const Track track : kTracks) {
        // Calling prepare again retries only the tracks that still have no player.
        if (hasPlayer(track))
            continue;
        const std::optional<QByteArray> bytes = resources::read(rawValue(track), QStringLiteral("wav"));
        std::optional<PcmClip> clip = bytes ? wav::decode(*bytes) : std::nullopt;
        std::unique_ptr<AudioPlayer> player = clip ? m_backend.createPlayer(std::move(*clip), AudioRole::music) : nullptr;
        // A missing resource, a failed decode or a player the backend refuses leaves the track
        // without a slot, and crossfades to it then do nothing.
        if (!player)
            continue;
        player->setLooping(true);
        // Starting muted lets the first play fade in from zero.
        player->setVolume(0);
        auto fader = std::make_unique<VolumeFader>(*player, m_scheduler, this);
        m_players.emplace(track, Slot {std::move(player), std::move(fader)});
    }
}

void MusicEngine::playMusic(const QString& backdropKey)
{
    if (!m_enabled)
        return;
    const Track wanted = trackForBackdrop(backdropKey);
    // Asking again for the current track neither restarts it nor sets m_sessionReady.
    if (m_current == wanted)
        return;
    m_sessionReady = true;
    crossfade(wanted);
}

void MusicEngine::crossfade(Track track)
{
    Slot* incoming = slot(track);
    if (!incoming)
        return;
    Slot* outgoing = slot(m_current);
    // The incoming track restarts from its beginning at gain 0, so it never comes in at an old
    // position or volume.
    incoming->player->rewind();
    incoming->fader->set(0);
    incoming->player->play();
    incoming->fader->fadeTo(targetVolume(), kCrossfade);
    if (outgoing)
        outgoing->fader->fadeTo(0, kCrossfade);
    // m_current changes only here, once the track is known to have a player.
    const std::optional<Track> previous = std::exchange(m_current, track);
    if (!outgoing)
        return;
    // The previous track stops once faded out, unless it has become current again.
    m_scheduler.schedule(kCrossfadePause, this, [this, previous] {
        // kCrossfadePause (1300 ms) outlasts kCrossfade (1200 ms). Going town, then dungeon, then
        // town again within that time leaves town current, so town's pending pause is skipped.
        if (m_current != previous) {
            if (Slot* old = slot(previous))
                old->player->pause();
        }
    });
}

void MusicEngine::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    applyEnabled();
}

void MusicEngine::applyEnabled()
{
    if (m_enabled) {
        if (Slot* active = slot(m_current)) {
            m_sessionReady = true;
            active->player->play();
            active->fader->fadeTo(targetVolume(), kSwitchOnFade);
        }
        return;
    }
    // Only tracks that have players are remembered for the pause, which comes after the 400 ms
    // fade-out, at 500 ms.
    std::vector<Track> loaded;
    for (auto& [track, entry] : m_players) {
        entry.fader->fadeTo(0, kSwitchOffFade);
        loaded.push_back(track);
    }
    if (loaded.empty())
        return;
    // Switched back on before this runs: the music plays on.
    m_scheduler.schedule(kSwitchOffPause, this, [this, loaded] {
        if (m_enabled)
            return;
        for (const Track track : loaded)
            slot(track)->player->pause();
    });
}

void MusicEngine::setDucked(bool ducked)
{
    if (ducked == m_ducked)
        return;
    m_ducked = ducked;
    // Only the active track is faded, to 0.2 while ducked and 0.5 otherwise; the others are silent
    // or already fading out.
    if (Slot* active = slot(m_current))
        active->fader->fadeTo(targetVolume(), kDuckFade);
}

void MusicEngine::resume()
{
    if (!m_enabled)
        return;
    Slot* active = slot(m_current);
    // A track that is still playing is left alone, so its current fade is not restarted.
    if (!active || active->player->isPlaying())
        return;
    m_sessionReady = true;
    active->player->play();
    active->fader->fadeTo(targetVolume(), kResumeFade);
}
