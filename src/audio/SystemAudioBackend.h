#pragma once

#include "audio/AudioBackend.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <QPointer>

#include <memory>

class Mixer;
class QAudioSink;
class QTimer;

// Sounds through one audio output: every player is a voice of one software mixer, and
// a timer on the main thread tops the output up with the mix (the sink is fed, rather
// than left to pull, so that a late top-up can never leave it waiting for ever). The
// output opens with the first player (at start-up, when the engines prepare), so playing
// later only flips a voice's state and never waits for the device. Without an output
// device the players still work and stay silent.
class SystemAudioBackend final : public AudioBackend {
public:
    // The desktop's default output; a null device gives silent players.
    SystemAudioBackend();
    explicit SystemAudioBackend(const QAudioDevice& device);
    ~SystemAudioBackend() override;

    std::unique_ptr<AudioPlayer> createPlayer(PcmClip clip) override;

    // True once an output device is open and taking sound.
    bool hasOutput() const;
    // Output frames handed to the device so far.
    qint64 framesPlayed() const;

    // The next `frames` of the mix in the output's sample format, the one channel
    // copied to every channel of the output.
    static QByteArray render(Mixer& mixer, const QAudioFormat& format, qint64 frames);

private:
    void openOutput();
    void feed();

    QAudioDevice m_device;
    QAudioFormat m_format;
    std::shared_ptr<Mixer> m_mixer;
    std::unique_ptr<QAudioSink> m_sink;
    QPointer<QIODevice> m_stream; // the sink's; it goes when the sink closes
    std::unique_ptr<QTimer> m_feedTimer;
    bool m_opened = false;
};
