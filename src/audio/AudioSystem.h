#pragma once

#include "audio/AudioBackend.h"
#include "audio/MusicEngine.h"
#include "audio/SoundEngine.h"

#include <QObject>
#include <QString>

#include <memory>

class QSettings;
class Scheduler;

// The application's audio: one backend, the sound-effect and music engines, and the
// two settings that switch them. The shell makes one at start-up and calls start();
// while it lives its engines are SoundEngine::shared() and MusicEngine::shared().
// Settings have no change signal, so whoever writes "mud_sound" or "mud_music" calls
// applySettings() afterwards.
class AudioSystem final : public QObject {
    Q_OBJECT
public:
    static inline const QString kSoundKey = QStringLiteral("mud_sound");
    static inline const QString kMusicKey = QStringLiteral("mud_music");

    // The desktop's default output and the process-wide scheduler.
    explicit AudioSystem(QSettings& settings, QObject* parent = nullptr);
    // A given backend (nullptr: silence) and scheduler, which must outlive the system.
    AudioSystem(QSettings& settings, Scheduler& scheduler, std::unique_ptr<AudioBackend> backend,
                QObject* parent = nullptr);
    ~AudioSystem() override;

    // Both settings default to on when never written.
    static bool soundSetting(const QSettings& settings);
    static bool musicSetting(const QSettings& settings);

    SoundEngine& sound() { return *m_sound; }
    MusicEngine& music() { return *m_music; }
    AudioBackend& backend() { return *m_backend; }

    // Start-up: switches both engines from the settings, then prepares them (the effects
    // are synthesised and the tracks loaded here, once). Nothing sounds yet.
    void start();
    // Switches the engines from the settings as they are now.
    void applySettings();
    // The application is closing: the output closes now (see AudioBackend::closeOutput);
    // the engines go on, silent.
    void closeOutput();

private:
    QSettings& m_settings;
    // Declared before the engines: their players are the backend's, so it goes last.
    std::unique_ptr<AudioBackend> m_backend;
    std::unique_ptr<SoundEngine> m_sound;
    std::unique_ptr<MusicEngine> m_music;
};
