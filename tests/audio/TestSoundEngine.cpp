/*
 * Exercises SoundEngine against FakeAudioBackend, whose players record each call made on them as
 * strings and keep the decoded clip they were given. prepare must build the five players once,
 * even while sound is off, and on a later call retry only the ones the backend could not make.
 * play must rewind and start just the named effect, and only while the engine is enabled. The
 * tests also cover the process-wide engine that shared() returns and setShared replaces.
 */
#include "audio/FakeAudioBackend.h"
#include "audio/SoundEngine.h"

#include <QTest>

namespace {

using Effect = SoundEngine::Effect;

// Each play of a loaded effect leaves these two calls on that effect's player, rewind before play.
const QStringList kPlayed {QStringLiteral("rewind"), QStringLiteral("play")};

} // namespace

// Loading the effects once and playing them through the fake backend.
class TestSoundEngine final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void prepareLoadsEachEffectOnce()
    {
        FakeAudioBackend backend;
        SoundEngine engine(backend);
        engine.setEnabled(false); // made even while sound is off
        engine.prepare();
        QCOMPARE(backend.players().size(), size_t(5));
        // Sample counts in effect order. Each is the synthesized length: hit's 2646 samples are
        // its 5336-byte file in TestSoundSynth, less the 44 header bytes, at two bytes a sample.
        const QList<size_t> lengths {2646, 1984, 2425, 4851, 5952};
        for (size_t i = 0; i < 5; ++i) {
            const auto& player = backend.players()[i];
            QCOMPARE(player->clip.samples.size(), lengths[qsizetype(i)]);
            QCOMPARE(player->clip.sampleRate, 22050);
            QVERIFY(player->calls.isEmpty());
        }
        // What sounds is the 16-bit encoding of the synthesis.
        QCOMPARE(backend.players()[0]->clip.samples[0], 17162 / 32768.0f);
        // With every player already made, a second prepare must not create more.
        engine.prepare();
        QCOMPARE(backend.players().size(), size_t(5));
    }

    void disabledEnginePlaysNothing()
    {
        FakeAudioBackend backend;
        SoundEngine engine(backend);
        engine.prepare();
        engine.setEnabled(false);
        engine.play(Effect::hit);
        QVERIFY(backend.players()[0]->calls.isEmpty());
        // A play while disabled does not make the session ready.
        QVERIFY(!engine.sessionReady());
        engine.setEnabled(true);
        engine.play(Effect::hit);
        QCOMPARE(backend.players()[0]->calls, kPlayed);
        QVERIFY(engine.sessionReady());
    }

    void replayRestartsOnlyThatEffect()
    {
        FakeAudioBackend backend;
        SoundEngine engine(backend);
        engine.prepare();
        engine.play(Effect::hit);
        engine.play(Effect::block);
        engine.play(Effect::hit);
        const auto& players = backend.players();
        // Replaying hit appends another rewind and play to its own player and leaves the other
        // players alone.
        QCOMPARE(players[0]->calls, kPlayed + kPlayed);
        QCOMPARE(players[2]->calls, kPlayed);
        QVERIFY(players[0]->playing && players[2]->playing);
        QVERIFY(players[1]->calls.isEmpty() && players[3]->calls.isEmpty() && players[4]->calls.isEmpty());
        engine.play(Effect::levelUp);
        QCOMPARE(players[4]->calls, kPlayed);
    }

    void unloadedEffectsAreLeftOut()
    {
        FakeAudioBackend backend;
        SoundEngine engine(backend);
        engine.play(Effect::thud); // before prepare
        // A play while enabled marks the session ready even though no player is loaded yet.
        QVERIFY(engine.sessionReady());
        backend.setFailing(true);
        engine.prepare();
        QVERIFY(!engine.hasPlayer(Effect::thud));
        engine.play(Effect::thud);
        // A later prepare tries again for what is missing.
        backend.setFailing(false);
        engine.prepare();
        QVERIFY(engine.hasPlayer(Effect::thud));
        QCOMPARE(backend.players().size(), size_t(5));
    }

    void sharedIsTheInstalledEngine()
    {
        SoundEngine& silent = SoundEngine::shared();
        silent.prepare();
        silent.play(Effect::hit); // no players, no sound, no harm
        QVERIFY(!silent.hasPlayer(Effect::hit));
        FakeAudioBackend backend;
        {
            SoundEngine engine(backend);
            SoundEngine::setShared(&engine);
            QCOMPARE(&SoundEngine::shared(), &engine);
        }
        // Leaving the scope destroys the installed engine, and shared() then returns the silent
        // engine again.
        QCOMPARE(&SoundEngine::shared(), &silent);
    }
};

QTEST_GUILESS_MAIN(TestSoundEngine)
#include "TestSoundEngine.moc"
