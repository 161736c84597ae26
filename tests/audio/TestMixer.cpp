/*
 * Drives the Mixer directly with tiny clips and reads back what mix() writes, so each expected
 * list is the exact sample stream. The helpers wrap samples in a clip, run one mix into a buffer
 * prefilled with -9 so that frames left unwritten would show, and compare within 1e-5, printing
 * both lists on failure. Tests cover a one-shot's end and replay, finishOneShots, half-rate clips
 * interpolated across a loop point, pause, rewind, volume glides, summing with clamping, removed
 * voices, and SystemAudioBackend::render turning the mix into each QAudioFormat sample type.
 */
#include "audio/Mixer.h"
#include "audio/SystemAudioBackend.h"

#include <QAudioFormat>
#include <QTest>
#include <QtEndian>

#include <cmath>

namespace {

PcmClip clip(int rate, std::vector<float> samples)
{
    return PcmClip {rate, std::move(samples)};
}

QList<float> mixed(Mixer& mixer, int frames)
{
    // The -9 fill makes any frame mix() skips stand out, so silence must be written as 0.
    std::vector<float> out(size_t(frames), -9.0f);
    mixer.mix(out.data(), frames);
    return QList<float>(out.begin(), out.end());
}

bool near(const QList<float>& actual, const QList<float>& expected)
{
    if (actual.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < actual.size(); ++i) {
        // The tolerance absorbs float rounding in sums such as 0.1 + 0.01.
        if (std::abs(actual[i] - expected[i]) > 1e-5f)
            return false;
    }
    return true;
}

// The do-while makes the macro one statement, and each side is evaluated once into a local; toText
// is declared below but before any use, which is where the macro expands.
#define COMPARE_NEAR(actual, expected)                                                                       \
    do {                                                                                                     \
        const QList<float> a = (actual);                                                                     \
        const QList<float> e = (expected);                                                                   \
        QVERIFY2(near(a, e), qPrintable(QStringLiteral("%1 vs %2").arg(toText(a), toText(e))));              \
    } while (false)

QString toText(const QList<float>& values)
{
    QStringList parts;
    for (const float v : values)
        parts << QString::number(v);
    return parts.join(u' ');
}

} // namespace

// The software mixer every real player goes through: timing, rates, loops, volume and
// several voices at once.
class TestMixer final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void playsOnceThenStops()
    {
        Mixer mixer(22050);
        const auto voice = mixer.add(clip(22050, {0.1f, 0.2f, 0.3f}));
        COMPARE_NEAR(mixed(mixer, 2), (QList<float> {0, 0}));
        mixer.play(voice);
        COMPARE_NEAR(mixed(mixer, 5), (QList<float> {0.1f, 0.2f, 0.3f, 0, 0}));
        QVERIFY(!mixer.isPlaying(voice));
        // Played again after its end, it starts from the beginning.
        mixer.play(voice);
        COMPARE_NEAR(mixed(mixer, 2), (QList<float> {0.1f, 0.2f}));
        // 2 + 5 + 2 = 9: frames are counted for every mix asked for, silent ones included.
        QCOMPARE(mixer.framesMixed(), 9);
    }

    // Sounds that started with no output to hear them: a one-shot ends where it is (a later
    // play starts it afresh), a loop plays on.
    void finishingOneShotsLeavesLoops()
    {
        Mixer mixer(22050);
        const auto hit = mixer.add(clip(22050, {0.1f, 0.2f, 0.3f}));
        const auto loop = mixer.add(clip(22050, {0.5f}));
        mixer.setLooping(loop, true);
        mixer.play(hit);
        mixer.play(loop);
        mixer.finishOneShots();
        QVERIFY(!mixer.isPlaying(hit));
        QVERIFY(mixer.isPlaying(loop));
        COMPARE_NEAR(mixed(mixer, 2), (QList<float> {0.5f, 0.5f}));
        mixer.play(hit);
        // The loop's 0.5 plus the restarted hit's 0.1 and 0.2.
        COMPARE_NEAR(mixed(mixer, 2), (QList<float> {0.6f, 0.7f}));
    }

    void resamplesAndLoops()
    {
        Mixer mixer(22050);
        const auto slow = mixer.add(clip(11025, {0.2f, 0.4f}));
        mixer.play(slow);
        // A 11025 Hz clip spans two output frames per sample, with midpoints in between: 0.2, 0.3,
        // 0.4, then halfway from 0.4 to silence gives 0.2, then 0.
        COMPARE_NEAR(mixed(mixer, 5), (QList<float> {0.2f, 0.3f, 0.4f, 0.2f, 0}));
        const auto loop = mixer.add(clip(11025, {0.2f, 0.4f}));
        mixer.setLooping(loop, true);
        mixer.play(loop);
        // Across the loop point the last sample leads into the first.
        COMPARE_NEAR(mixed(mixer, 6), (QList<float> {0.2f, 0.3f, 0.4f, 0.3f, 0.2f, 0.3f}));
        QVERIFY(mixer.isPlaying(loop));
    }

    void pauseHoldsThePlace()
    {
        Mixer mixer(1000);
        const auto voice = mixer.add(clip(1000, {0.1f, 0.2f, 0.3f, 0.4f}));
        mixer.play(voice);
        mixed(mixer, 2);
        mixer.pause(voice);
        // While paused the voice gives zeros but keeps its place, so playing again resumes at 0.3.
        COMPARE_NEAR(mixed(mixer, 2), (QList<float> {0, 0}));
        mixer.play(voice);
        COMPARE_NEAR(mixed(mixer, 2), (QList<float> {0.3f, 0.4f}));
    }

    void rewindRestartsOneVoiceWhileOthersGoOn()
    {
        Mixer mixer(1000);
        const auto first = mixer.add(clip(1000, {0.1f, 0.2f, 0.3f, 0.4f}));
        const auto second = mixer.add(clip(1000, {0.01f, 0.02f, 0.03f, 0.04f}));
        mixer.play(first);
        mixer.play(second);
        // Both voices sum frame by frame: 0.1 + 0.01 and 0.2 + 0.02.
        COMPARE_NEAR(mixed(mixer, 2), (QList<float> {0.11f, 0.22f}));
        mixer.rewind(first);
        mixer.play(first);
        // After the rewind the first voice starts again from 0.1 while the second goes on from
        // 0.03.
        COMPARE_NEAR(mixed(mixer, 2), (QList<float> {0.13f, 0.24f}));
    }

    void volumeGlidesWhilePlaying()
    {
        Mixer mixer(1000); // glides 0.1 a frame
        const auto voice = mixer.add(clip(1000, {1.0f}));
        mixer.setLooping(voice, true);
        mixer.setVolume(voice, 0.8f); // not playing: at once
        mixer.play(voice);
        COMPARE_NEAR(mixed(mixer, 1), (QList<float> {0.8f}));
        mixer.setVolume(voice, 0.5f);
        // volume() reports the target at once, even while the output still glides toward it.
        QCOMPARE(mixer.volume(voice), 0.5f);
        // From 0.8 the output steps down 0.1 per frame to 0.5, then holds there.
        COMPARE_NEAR(mixed(mixer, 5), (QList<float> {0.7f, 0.6f, 0.5f, 0.5f, 0.5f}));
        mixer.setVolume(voice, std::nanf(""));
        // A NaN volume is stored as 0.
        QCOMPARE(mixer.volume(voice), 0.0f);
    }

    void sumsAndClamps()
    {
        Mixer mixer(1000);
        const auto up = mixer.add(clip(1000, {0.7f, -0.7f}));
        const auto alsoUp = mixer.add(clip(1000, {0.7f, -0.7f}));
        mixer.play(up);
        mixer.play(alsoUp);
        // 0.7 + 0.7 = 1.4 is clamped to 1.0, and -1.4 to -1.0.
        COMPARE_NEAR(mixed(mixer, 2), (QList<float> {1.0f, -1.0f}));
    }

    void forgetsRemovedVoices()
    {
        Mixer mixer(1000);
        const auto voice = mixer.add(clip(1000, {0.5f, 0.5f}));
        mixer.play(voice);
        mixer.remove(voice);
        QVERIFY(!mixer.contains(voice));
        // play and setVolume on a removed id change nothing and the mix stays silent.
        mixer.play(voice);
        mixer.setVolume(voice, 1);
        QVERIFY(!mixer.isPlaying(voice));
        COMPARE_NEAR(mixed(mixer, 2), (QList<float> {0, 0}));
        // A new voice does not reuse the removed voice's id.
        QVERIFY(mixer.add(clip(1000, {0.1f})) != voice);
    }

    void rendersTheOutputFormat_data()
    {
        QTest::addColumn<QAudioFormat::SampleFormat>("sampleFormat");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QByteArray>("expected");
        // Concatenates the raw native-endian bytes of each value in order through a fold
        // expression.
        const auto bytes = [](auto... values) {
            QByteArray out;
            ((out += QByteArray(reinterpret_cast<const char*>(&values), sizeof values)), ...);
            return out;
        };
        // 0.5 and -1.0 scaled by 32767 come out as 16383 and -32767.
        QTest::addRow("16-bit mono") << QAudioFormat::Int16 << 1 << bytes(qint16(16383), qint16(-32767));
        // With two channels each mono sample is written to both.
        QTest::addRow("16-bit stereo") << QAudioFormat::Int16 << 2
                                       << bytes(qint16(16383), qint16(16383), qint16(-32767), qint16(-32767));
        QTest::addRow("float") << QAudioFormat::Float << 1 << bytes(0.5f, -1.0f);
        // Unsigned 8-bit centres on 128: 0.5 gives 191 and -1.0 gives 1.
        QTest::addRow("8-bit") << QAudioFormat::UInt8 << 1 << bytes(quint8(191), quint8(1));
        // Scaled by 2147483647: 0.5 gives 1073741823 and -1.0 gives -2147483647.
        QTest::addRow("32-bit") << QAudioFormat::Int32 << 1 << bytes(qint32(1073741823), qint32(-2147483647));
        // An unknown sample format renders no bytes at all.
        QTest::addRow("unknown") << QAudioFormat::Unknown << 1 << QByteArray();
    }

    void rendersTheOutputFormat()
    {
        QFETCH(QAudioFormat::SampleFormat, sampleFormat);
        QFETCH(int, channels);
        QFETCH(QByteArray, expected);
        Mixer mixer(1000);
        const auto voice = mixer.add(clip(1000, {0.5f, -1.0f}));
        mixer.play(voice);
        QAudioFormat format;
        format.setSampleRate(1000);
        format.setChannelCount(channels);
        format.setSampleFormat(sampleFormat);
        // Renders two frames, one for each sample of the clip.
        QCOMPARE(SystemAudioBackend::render(mixer, format, 2), expected);
    }
};

QTEST_GUILESS_MAIN(TestMixer)
#include "TestMixer.moc"
