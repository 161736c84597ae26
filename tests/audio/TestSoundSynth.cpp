/*
 * Checks the synthesized effects as 16-bit mono WAV files, and the wav codec in both directions.
 * For each effect, the encoded file is compared on its total size, each 44-byte header field and
 * its first samples, and synthesis must give the same samples on every call. Encoding is tested on
 * edge values and on rates it refuses. Decoding is tested on files that WavBuilder assembles chunk
 * by chunk: it must accept the unusual ones and refuse the ones it cannot play.
 */
#include "audio/SoundEngine.h"
#include "audio/SoundSynth.h"
#include "audio/WavCodec.h"

#include <QTest>
#include <QtEndian>

#include <algorithm>

namespace {

using Effect = SoundEngine::Effect;

// Reads a little-endian field at a byte offset; the caller keeps at + 4 within the array.
quint32 u32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 u16(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Sample index within the data chunk, which in a file written by wavData starts right after the
// 44-byte header.
qint16 sampleAt(const QByteArray& file, int index)
{
    return qFromLittleEndian<qint16>(file.constData() + 44 + 2 * index);
}

// A RIFF/WAVE file built chunk by chunk, for the decoder's damaged and unusual files.
struct WavBuilder {
    QByteArray chunks;

    // Appends the four-byte id, the little-endian size and the body. A nonzero declaredSize is
    // written in place of the real size and also turns off padding, so a test can declare more
    // bytes than actually follow.
    WavBuilder& chunk(const char* id, const QByteArray& body, quint32 declaredSize = 0)
    {
        chunks += QByteArray(id, 4);
        char size[4];
        qToLittleEndian<quint32>(declaredSize ? declaredSize : quint32(body.size()), size);
        chunks += QByteArray(size, 4) + body;
        // RIFF chunks are word aligned: an odd body gets one zero pad byte, which its size does
        // not count.
        if (body.size() % 2 && !declaredSize)
            chunks += '\0';
        return *this;
    }
    WavBuilder& format(quint16 tag, quint16 channels, quint32 rate, quint16 bits)
    {
        QByteArray body(16, '\0');
        qToLittleEndian<quint16>(tag, body.data());
        qToLittleEndian<quint16>(channels, body.data() + 2);
        qToLittleEndian<quint32>(rate, body.data() + 4);
        // Byte rate and block align follow from the other fields; for example, 8000 Hz stereo at
        // 16 bits gives 32000 and 4.
        qToLittleEndian<quint32>(rate * channels * bits / 8, body.data() + 8);
        qToLittleEndian<quint16>(quint16(channels * bits / 8), body.data() + 12);
        qToLittleEndian<quint16>(bits, body.data() + 14);
        return chunk("fmt ", body);
    }
    static QByteArray samples(std::initializer_list<qint16> values)
    {
        QByteArray out;
        for (const qint16 v : values) {
            char two[2];
            qToLittleEndian<qint16>(v, two);
            out += QByteArray(two, 2);
        }
        return out;
    }
    QByteArray file() const
    {
        char size[4];
        // The RIFF size counts the "WAVE" tag plus every chunk, but not the RIFF id or this size
        // field.
        qToLittleEndian<quint32>(quint32(4 + chunks.size()), size);
        return QByteArray("RIFF") + QByteArray(size, 4) + QByteArray("WAVE") + chunks;
    }
};

} // namespace

// The synthesised effects as files: exact lengths, headers and samples, and the codec
// both ways.
class TestSoundSynth final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodedEffects_data()
    {
        QTest::addColumn<Effect>("effect");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QList<int>>("firstSamples");
        // Bytes are 44 header bytes plus two per sample: hit's 5336 is 44 + 2 × 2646.
        QTest::addRow("hit") << Effect::hit << 5336 << QList<int> {17162, 23371, 15408, 15696};
        QTest::addRow("miss") << Effect::miss << 4012 << QList<int> {9900, 5512, 2172, 6782};
        QTest::addRow("block") << Effect::block << 4894 << QList<int> {17332, 12760, 13650, 12572};
        QTest::addRow("thud") << Effect::thud << 9746 << QList<int> {21891, 21639, 22156, 22055};
        QTest::addRow("levelUp") << Effect::levelUp << 11948 << QList<int> {16383, 16375, 16366, 16358};
    }

    void encodedEffects()
    {
        QFETCH(Effect, effect);
        QFETCH(int, bytes);
        QFETCH(QList<int>, firstSamples);
        const QByteArray file = wav::wavData(SoundEngine::synthesize(effect), soundsynth::kSampleRate);
        QCOMPARE(file.size(), bytes);
        QCOMPARE(file.left(4), QByteArray("RIFF"));
        // The RIFF size leaves out its own 8-byte id and size field; the data size leaves out the
        // whole 44-byte header.
        QCOMPARE(u32(file, 4), quint32(bytes - 8));
        QCOMPARE(file.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(u32(file, 16), 16u);
        QCOMPARE(u16(file, 20), 1u); // PCM
        QCOMPARE(u16(file, 22), 1u); // mono
        QCOMPARE(u32(file, 24), 22050u);
        // Byte rate is 22050 × 1 channel × 2 bytes, and block align is 2.
        QCOMPARE(u32(file, 28), 44100u);
        QCOMPARE(u16(file, 32), 2u);
        QCOMPARE(u16(file, 34), 16u);
        QCOMPARE(file.mid(36, 4), QByteArray("data"));
        QCOMPARE(u32(file, 40), quint32(bytes - 44));
        for (int i = 0; i < firstSamples.size(); ++i)
            QCOMPARE(int(sampleAt(file, i)), firstSamples[i]);
        QCOMPARE(SoundEngine::synthesize(effect), SoundEngine::synthesize(effect));
    }

    void effectsTogetherAreSmall()
    {
        size_t total = 0;
        for (const Effect effect : SoundEngine::kEffects)
            total += SoundEngine::synthesize(effect).size();
        // The sum of the five sample counts: 2646 + 1984 + 2425 + 4851 + 5952.
        QCOMPARE(total, size_t(17858));
    }

    void missIsNoiseAboveZeroFadingToSilence()
    {
        const std::vector<float> miss = soundsynth::synthesizeMiss();
        QVERIFY(std::ranges::all_of(miss, [](float s) { return s >= 0; }));
        const QByteArray file = wav::wavData(miss, soundsynth::kSampleRate);
        const int count = int(miss.size());
        // The last four samples encode to 0, so the fade reaches silence.
        for (int i = count - 4; i < count; ++i)
            QCOMPARE(sampleAt(file, i), qint16(0));
    }

    void noiseDrawsStayBelowOne()
    {
        soundsynth::Noise noise(0);
        // The first draw from seed 0 is the increment's top 31 bits.
        QCOMPARE(noise.next(), float(1442695040888963407ULL >> 33) / 2147483648.0f);
        // An all-ones seed runs 10000 draws, and each must land in [0, 1), the range a 31-bit
        // value divided by 2^31 stays in.
        soundsynth::Noise wide(~0ULL);
        for (int i = 0; i < 10000; ++i) {
            const float value = wide.next();
            QVERIFY(value >= 0 && value < 1);
        }
    }

    void encodesEdgeValues_data()
    {
        QTest::addColumn<float>("sample");
        QTest::addColumn<int>("encoded");
        // The expected values fit scaling by 32767, truncating toward zero and clamping: -1 gives
        // -32767, never -32768, and 0.99999 × 32767 = 32766.67 becomes 32766.
        QTest::addRow("below -1") << -1.5f << -32767;
        QTest::addRow("-1 is not -32768") << -1.0f << -32767;
        QTest::addRow("1") << 1.0f << 32767;
        QTest::addRow("above 1") << 2.0f << 32767;
        QTest::addRow("just below 1 truncates") << 0.99999f << 32766;
        // -0.5 × 32767 = -16383.5, which truncates toward zero to -16383.
        QTest::addRow("negative truncates toward zero") << -0.5f << -16383;
        QTest::addRow("zero") << 0.0f << 0;
    }

    void encodesEdgeValues()
    {
        QFETCH(float, sample);
        QFETCH(int, encoded);
        QCOMPARE(int(wav::encodeSample(sample)), encoded);
        // The same encoding must come out of a whole file at any valid rate.
        const QByteArray file = wav::wavData({sample}, 8000);
        QCOMPARE(int(sampleAt(file, 0)), encoded);
    }

    void refusesRatesItCannotWrite()
    {
        // A rate of zero or below gives no file at all.
        QVERIFY(wav::wavData({0.5f}, 0).isEmpty());
        QVERIFY(wav::wavData({0.5f}, -22050).isEmpty());
        // An empty sample list still gives the full 44-byte header.
        QCOMPARE(wav::wavData({}, 22050).size(), 44);
    }

    void decodesWhatItWrites()
    {
        const std::vector<float> hit = soundsynth::synthesizeHit();
        const std::optional<PcmClip> clip = wav::decode(wav::wavData(hit, soundsynth::kSampleRate));
        QVERIFY(clip);
        QCOMPARE(clip->sampleRate, 22050);
        QCOMPARE(clip->samples.size(), hit.size());
        // Decoding divides by 32768, so hit's first encoded value 17162 comes back as 17162 /
        // 32768.
        QCOMPARE(clip->samples[0], 17162 / 32768.0f);
    }

    void decodesUnusualFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QList<float>>("samples");
        const QByteArray two = WavBuilder::samples({16384, -16384});
        // The decoder finds chunks by id, in whatever order they come.
        QTest::addRow("data before fmt") << WavBuilder().chunk("data", two).format(1, 1, 8000, 16).file() << 8000
                                         << QList<float> {0.5f, -0.5f};
        // The three-byte LIST chunk is followed by its pad byte, which the decoder must skip to
        // reach fmt.
        QTest::addRow("odd chunk padded") << WavBuilder().chunk("LIST", "abc").format(1, 1, 11025, 16).chunk("data", two).file()
                                          << 11025 << QList<float> {0.5f, -0.5f};
        // Stereo frames are averaged to mono: (16384 + 0) / 2 / 32768 = 0.25.
        QTest::addRow("stereo averaged") << WavBuilder().format(1, 2, 8000, 16).chunk("data", WavBuilder::samples({16384, 0})).file()
                                         << 8000 << QList<float> {0.25f};
        // The data chunk declares 1000 bytes but holds only four, and the decoder takes the
        // samples that are present.
        QTest::addRow("data cut short") << WavBuilder().format(1, 1, 8000, 16).chunk("data", two, 1000).file() << 8000
                                        << QList<float> {0.5f, -0.5f};
        // Five data bytes make two whole samples, and the odd byte is ignored.
        QTest::addRow("half a frame dropped") << WavBuilder().format(1, 1, 8000, 16).chunk("data", two + "x").file() << 8000
                                              << QList<float> {0.5f, -0.5f};
    }

    void decodesUnusualFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, rate);
        QFETCH(QList<float>, samples);
        const std::optional<PcmClip> clip = wav::decode(file);
        QVERIFY(clip);
        QCOMPARE(clip->sampleRate, rate);
        QCOMPARE(QList<float>(clip->samples.begin(), clip->samples.end()), samples);
    }

    void refusesWhatItCannotPlay_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray two = WavBuilder::samples({1, 2});
        // Each row breaks one requirement: a RIFF/WAVE container, both fmt and data chunks, at
        // least one sample, format tag 1 at 16 bits, one or two channels, a nonzero rate, and a
        // fmt body of at least 16 bytes.
        QTest::addRow("empty") << QByteArray();
        QTest::addRow("not RIFF") << QByteArray("RIFX\0\0\0\0WAVE", 12);
        QTest::addRow("no fmt") << WavBuilder().chunk("data", two).file();
        QTest::addRow("no data") << WavBuilder().format(1, 1, 8000, 16).file();
        QTest::addRow("no samples") << WavBuilder().format(1, 1, 8000, 16).chunk("data", {}).file();
        QTest::addRow("float samples") << WavBuilder().format(3, 1, 8000, 32).chunk("data", two + two).file();
        QTest::addRow("8-bit") << WavBuilder().format(1, 1, 8000, 8).chunk("data", two).file();
        QTest::addRow("three channels") << WavBuilder().format(1, 3, 8000, 16).chunk("data", two + two + two).file();
        QTest::addRow("rate zero") << WavBuilder().format(1, 1, 0, 16).chunk("data", two).file();
        QTest::addRow("short fmt") << WavBuilder().chunk("fmt ", QByteArray(8, '\1')).chunk("data", two).file();
        // The fmt chunk declares 0xFFFFFFFF bytes while only six follow, and the file must be
        // refused.
        QTest::addRow("fmt runs past the end") << WavBuilder().chunk("fmt ", QByteArray(6, '\1'), 0xFFFFFFFFu).file();
    }

    void refusesWhatItCannotPlay()
    {
        QFETCH(QByteArray, file);
        QVERIFY(!wav::decode(file));
    }
};

QTEST_GUILESS_MAIN(TestSoundSynth)
#include "TestSoundSynth.moc"
