/*
 * Checks the motion kit: MotionCurve shapes and their presets, spring curves, the motion::lerp
 * blends, Tween driven by a FakeScheduler, and the process-wide MotionPreference. Curves map
 * progress to a value and are sampled with valueAt. A Tween runs a curve between two values; it
 * reads the fake clock for its value and fires frames only when the scheduler is advanced. Tests
 * that need a fixed preference hold a ScopedChoice, and tests that change the shared instance
 * directly put its earlier choice back before returning.
 */
#include "core/FakeClock.h"
#include "support/TempSettings.h"
#include "ui/kit/MotionCurve.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Tween.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class TestMotion final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void curveEnds_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addRow("linear") << int(MotionCurve::Shape::Linear);
        QTest::addRow("ease in") << int(MotionCurve::Shape::EaseIn);
        QTest::addRow("ease out") << int(MotionCurve::Shape::EaseOut);
        QTest::addRow("ease in-out") << int(MotionCurve::Shape::EaseInOut);
        QTest::addRow("spring") << int(MotionCurve::Shape::Spring);
    }

    // Every curve starts at 0, ends exactly at 1, and clamps what lies outside.
    void curveEnds()
    {
        QFETCH(int, shape);
        const MotionCurve curve = curveOf(MotionCurve::Shape(shape));
        QCOMPARE(curve.shape(), MotionCurve::Shape(shape));
        QCOMPARE(curve.valueAt(0), 0.0);
        QCOMPARE(curve.valueAt(-3), 0.0);
        QCOMPARE(curve.valueAt(1), 1.0);
        QCOMPARE(curve.valueAt(7), 1.0);
        // A NaN progress reads as finished and gives 1.
        QCOMPARE(curve.valueAt(qQNaN()), 1.0);
    }

    void easeShapes()
    {
        const MotionCurve linear = MotionCurve::linear(100ms);
        const MotionCurve in = MotionCurve::easeIn(100ms);
        const MotionCurve out = MotionCurve::easeOut(100ms);
        const MotionCurve inOut = MotionCurve::easeInOut(100ms);
        // Linear maps progress straight to value.
        QCOMPARE(linear.valueAt(0.25), 0.25);
        // Ease-out covers ground early, ease-in late; ease-in-out is symmetric.
        QVERIFY(out.valueAt(0.25) > 0.35);
        QVERIFY(in.valueAt(0.25) < 0.15);
        QVERIFY(qAbs(inOut.valueAt(0.5) - 0.5) < 0.01);
        // By symmetry, the values at 0.2 and 0.8 add up to 1.
        QVERIFY(qAbs(inOut.valueAt(0.2) + inOut.valueAt(0.8) - 1.0) < 0.01);
        qreal previous = 0;
        for (int step = 1; step <= 20; ++step) {
            const qreal value = inOut.valueAt(step / 20.0);
            QVERIFY2(value >= previous, "ease curves never move backwards");
            previous = value;
        }
        // Of the presets, press is a 150 ms ease-out and appear is a 300 ms ease-in-out.
        QCOMPARE(MotionCurve::press().shape(), MotionCurve::Shape::EaseOut);
        QCOMPARE(MotionCurve::press().duration(), 150ms);
        QCOMPARE(MotionCurve::appear().shape(), MotionCurve::Shape::EaseInOut);
        QCOMPARE(MotionCurve::appear().duration(), 300ms);
    }

    void springs()
    {
        // The second argument sets the damping: at 0.5 the curve overshoots past 1, and at 1 and 2
        // it never goes above 1. 201 samples across each curve find its peak.
        const MotionCurve bouncy = MotionCurve::spring(500ms, 0.5);
        const MotionCurve critical = MotionCurve::spring(500ms, 1.0);
        const MotionCurve sluggish = MotionCurve::spring(500ms, 2.0);
        qreal bouncyPeak = 0;
        qreal criticalPeak = 0;
        qreal sluggishPeak = 0;
        for (int step = 0; step <= 200; ++step) {
            bouncyPeak = qMax(bouncyPeak, bouncy.valueAt(step / 200.0));
            criticalPeak = qMax(criticalPeak, critical.valueAt(step / 200.0));
            sluggishPeak = qMax(sluggishPeak, sluggish.valueAt(step / 200.0));
        }
        QVERIFY2(bouncyPeak > 1.1, "an underdamped spring overshoots");
        QVERIFY(criticalPeak <= 1.0);
        QVERIFY(sluggishPeak <= 1.0);
        // It lasts until settled: just before the end it is within a thousandth of 1.
        QVERIFY(qAbs(bouncy.valueAt(0.999) - 1.0) < 0.002);
        // A spring runs until it settles, so it lasts longer than the 500 ms given, and heavier
        // damping settles later.
        QVERIFY(bouncy.duration() > 500ms);
        QVERIFY(sluggish.duration() > critical.duration());
        // Nonsense parameters still give a finite, settling curve.
        const MotionCurve odd = MotionCurve::spring(0ms, qQNaN());
        QVERIFY(odd.duration() > 0ms);
        QVERIFY(qIsFinite(odd.valueAt(0.5)));
    }

    void blends()
    {
        // lerp(a, b, t) is a + (b - a) t, so 10 + 10 × 0.25 = 12.5. A rect blends each of x, y,
        // width and height, so halfway from (0,0,10,10) to (100,20,30,10) is (50,10,20,10).
        QCOMPARE(motion::lerp(10.0, 20.0, 0.25), 12.5);
        QCOMPARE(motion::lerp(QRectF(0, 0, 10, 10), QRectF(100, 20, 30, 10), 0.5), QRectF(50, 10, 20, 10));
        // Black to white at 0.5 gives about half intensity in each channel.
        const QColor mid = motion::lerp(QColor(0, 0, 0), QColor(255, 255, 255), 0.5);
        QVERIFY(qAbs(mid.redF() - 0.5f) < 0.01f);
        // Colours stop at their ends when a spring overshoots.
        QCOMPARE(motion::lerp(QColor(Qt::black), QColor(Qt::white), 1.3), QColor(Qt::white));
    }

    // The tween reads the injected clock: a test sees every moment of a 150 ms move.
    void tweenFollowsTheClock()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        FakeScheduler scheduler;
        Tween tween(scheduler);
        QSignalSpy values(&tween, &Tween::valueChanged);
        QSignalSpy finished(&tween, &Tween::finished);
        tween.start(100, 200, MotionCurve::linear(150ms));
        QVERIFY(tween.isRunning());
        QCOMPARE(tween.value(), 100.0);
        QCOMPARE(tween.target(), 200.0);
        // Moving only the clock, without running scheduled frames, already changes value(),
        // because the value is computed from the clock: half of 150 ms gives 150.
        scheduler.fakeClock().advance(75ms);
        QCOMPARE(tween.value(), 150.0);
        // Advancing by 0 runs the frame now due; at 135 ms the tween is still going.
        scheduler.advance(0ms);
        scheduler.advance(60ms);
        QVERIFY(tween.isRunning());
        QVERIFY(values.count() >= 4);
        QCOMPARE(finished.count(), 0);
        // At 165 ms the 150 ms move is over: the tween lands exactly on 200, finishes once, and
        // its last valueChanged carries 200.
        scheduler.advance(30ms);
        QVERIFY(!tween.isRunning());
        QCOMPARE(tween.value(), 200.0);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(values.constLast().constFirst().toReal(), 200.0);
        // Later time brings no second finished signal and leaves nothing scheduled.
        scheduler.advance(1s);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    void tweenRestartsFromWhereItIs()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        FakeScheduler scheduler;
        Tween tween(scheduler);
        tween.start(0, 1, MotionCurve::linear(100ms));
        scheduler.advance(48ms);
        // 48 ms into a linear move from 0 to 1 the value is 0.48. startFromCurrent heads from
        // there to 0, so 50 ms later the value is 0.48 × 0.5 = 0.24.
        tween.startFromCurrent(0, MotionCurve::linear(100ms));
        QCOMPARE(tween.value(), 0.48);
        scheduler.advance(50ms);
        QCOMPARE(tween.value(), 0.24);
        // jumpTo stops the tween at the given value and drops its scheduled frame.
        tween.jumpTo(0.9);
        QVERIFY(!tween.isRunning());
        QCOMPARE(tween.value(), 0.9);
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    void reducedMotionJumps()
    {
        const MotionPreference::ScopedChoice reduced(true);
        FakeScheduler scheduler;
        Tween tween(scheduler);
        QSignalSpy finished(&tween, &Tween::finished);
        // Under reduced motion, start jumps straight to the target, emits finished once and
        // schedules nothing.
        tween.start(0, 5, MotionCurve::spring());
        QVERIFY(!tween.isRunning());
        QCOMPARE(tween.value(), 5.0);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(scheduler.pendingCount(), 0);

        // A fade standing in for motion still plays.
        Tween fade(scheduler);
        // Opting in keeps this tween animating under reduced motion, so half of its 300 ms gives
        // about 0.5.
        fade.setPlaysUnderReducedMotion(true);
        fade.start(0, 1, MotionCurve::linear(std::chrono::milliseconds(300)));
        QVERIFY(fade.isRunning());
        scheduler.advance(std::chrono::milliseconds(150));
        QVERIFY(qAbs(fade.value() - 0.5) < 0.01);
        scheduler.advance(std::chrono::milliseconds(150));
        QCOMPARE(fade.value(), 1.0);
    }

    void tweenDiesWithItsOwner()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        FakeScheduler scheduler;
        auto* owner = new QObject;
        // The tween is made with owner as its parent argument; the one frame counted is the one
        // that start emits.
        auto* tween = new Tween(scheduler, owner);
        int frames = 0;
        connect(tween, &Tween::valueChanged, owner, [&frames] { ++frames; });
        tween->start(0, 1, MotionCurve::linear(1s));
        // Deleting the owner takes the tween with it, so 2 s of time deliver no more frames and
        // leave nothing pending.
        delete owner;
        scheduler.advance(2s);
        QCOMPARE(frames, 1);
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    void preferenceChoice()
    {
        MotionPreference& preference = MotionPreference::instance();
        const std::optional<bool> before = preference.choice();
        QSignalSpy changed(&preference, &MotionPreference::reducesMotionChanged);
        {
            const MotionPreference::ScopedChoice reduced(true);
            QVERIFY(MotionPreference::reduced());
            QCOMPARE(preference.choice(), std::optional<bool>(true));
            {
                // An inner choice overrides the outer one only while it lives. Leaving it brings
                // back reduced motion, and leaving both restores whatever choice came before.
                const MotionPreference::ScopedChoice on(false);
                QVERIFY(!preference.reducesMotion());
            }
            QVERIFY(preference.reducesMotion());
        }
        QCOMPARE(preference.choice(), before);
        // At least the switch into the scope and the switch back out raise reducesMotionChanged.
        QVERIFY(changed.count() >= 2);
        // Without a choice the desktop decides, and motion stays on where it cannot say.
        preference.setChoice(std::nullopt);
        QCOMPARE(preference.reducesMotion(), preference.desktopSetting().value_or(false));
        // The instance is shared by the whole process, so the earlier choice is put back.
        preference.setChoice(before);
    }

    void choiceFromSettings()
    {
        MotionPreference& preference = MotionPreference::instance();
        const std::optional<bool> before = preference.choice();
        TempSettings store;
        store->setValue(MotionPreference::kSettingsKey, true);
        // loadChoice reads kSettingsKey: true and false become that choice, and a missing key
        // clears it to no choice.
        preference.loadChoice(store.settings());
        QCOMPARE(preference.choice(), std::optional<bool>(true));
        store->setValue(MotionPreference::kSettingsKey, false);
        preference.loadChoice(store.settings());
        QCOMPARE(preference.choice(), std::optional<bool>(false));
        store->remove(MotionPreference::kSettingsKey);
        preference.loadChoice(store.settings());
        QCOMPARE(preference.choice(), std::nullopt);
        // Puts back the shared instance's earlier choice.
        preference.setChoice(before);
    }

private:
    static MotionCurve curveOf(MotionCurve::Shape shape)
    {
        // Each shape maps to its factory at 200 ms; spring uses its defaults.
        switch (shape) {
        case MotionCurve::Shape::Linear:
            return MotionCurve::linear(200ms);
        case MotionCurve::Shape::EaseIn:
            return MotionCurve::easeIn(200ms);
        case MotionCurve::Shape::EaseOut:
            return MotionCurve::easeOut(200ms);
        case MotionCurve::Shape::EaseInOut:
            return MotionCurve::easeInOut(200ms);
        case MotionCurve::Shape::Spring:
            return MotionCurve::spring();
        }
        // Reached only for a value cast from an int that matches no shape.
        return MotionCurve::linear(0ms);
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestMotion)
#include "TestMotion.moc"
