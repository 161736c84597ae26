/*
 * Owns one audio backend and the sound-effect and music engines built on it. It publishes the
 * engines as the process-wide shared instances and switches them on or off from two QSettings
 * keys.
 */
#include "audio/AudioSystem.h"

#include "audio/SystemAudioBackend.h"
#include "core/Clock.h"

#include <QSettings>

AudioSystem::AudioSystem(QSettings& settings, QObject* parent)
    : AudioSystem(settings, TimerScheduler::instance(), std::make_unique<SystemAudioBackend>(), parent)
{
}

// A null backend is replaced by a silent one before the engines are built. Both engines take the
// backend by reference, so m_backend must be set first, which its declaration order ensures.
AudioSystem::AudioSystem(QSettings& settings, Scheduler& scheduler, std::unique_ptr<AudioBackend> backend,
                         QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_backend(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>())
    , m_sound(std::make_unique<SoundEngine>(*m_backend))
    , m_music(std::make_unique<MusicEngine>(*m_backend, scheduler))
{
    SoundEngine::setShared(m_sound.get());
    MusicEngine::setShared(m_music.get());
}

// The engines leave the shared places as they go, before the backend.
AudioSystem::~AudioSystem() = default;

bool AudioSystem::soundSetting(const QSettings& settings)
{
    // A key that was never written reads as true, so sound starts enabled.
    return settings.value(kSoundKey, true).toBool();
}

bool AudioSystem::musicSetting(const QSettings& settings)
{
    return settings.value(kMusicKey, true).toBool();
}

void AudioSystem::start()
{
    // The enabled flags are set before prepare() runs on each engine.
    applySettings();
    m_sound->prepare();
    m_music->prepare();
}

void AudioSystem::closeOutput()
{
    m_backend->closeOutput();
}

void AudioSystem::applySettings()
{
    m_sound->setEnabled(soundSetting(m_settings));
    m_music->setEnabled(musicSetting(m_settings));
}
