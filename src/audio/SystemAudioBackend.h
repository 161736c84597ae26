#pragma once

#include "audio/AudioBackend.h"

#include <QAudioDevice>

#include <memory>

class Mixer;
class MixerDevice;
class QAudioSink;

// Sounds through one audio output: every player is a voice of one software mixer that a
// single QAudioSink pulls on the main thread. The output opens with the first player
// (at start-up, when the engines prepare), so playing later only flips a voice's state
// and never waits for the device. Without an output device the players still work and
// stay silent.
class SystemAudioBackend final : public AudioBackend {
public:
    // The desktop's default output; a null device gives silent players.
    SystemAudioBackend();
    explicit SystemAudioBackend(const QAudioDevice& device);
    ~SystemAudioBackend() override;

    std::unique_ptr<AudioPlayer> createPlayer(PcmClip clip) override;

    // True once an output device is open and pulling sound.
    bool hasOutput() const;
    // Output frames handed to the device so far.
    qint64 framesPlayed() const;

private:
    void openOutput();

    QAudioDevice m_device;
    std::shared_ptr<Mixer> m_mixer;
    std::unique_ptr<MixerDevice> m_stream;
    std::unique_ptr<QAudioSink> m_sink;
    bool m_opened = false;
};
