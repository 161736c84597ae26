/*
 * Tests the sprite view widget in two layers: its static helpers are checked directly against
 * tables of inputs, and live views are driven on fake time. SpriteBench writes small two-colour
 * PNG strips into a fixture catalogue before it creates the sprite manager. Every view the bench
 * makes shares its scheduler and scene clock, so advancing the scheduler moves all of them
 * together. Pictures are read back by grabbing the widget, and the per-frame colours tell which
 * frame is shown and whether it is flipped. The screenshot test uses the sample world's own art
 * instead of the fixture.
 */
#include "core/FakeClock.h"
#include "data/SpriteFixture.h"
#include "support/ScreenTest.h"
#include "ui/kit/SpriteView.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"
#include "world/SceneClock.h"
#include "world/SceneLayout.h"

#include <QHBoxLayout>
#include <QTest>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;

// Lets QTest data columns hold an optional string, which the mirroring table needs for art with no
// direction.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Side of one square frame in pixels; views are sized to four times this, so each source pixel
// becomes a 4x4 block.
constexpr int kFramePx = 8;
constexpr int kFrames = 4;

// Frame i is two colours side by side (left half, right half), so a picture tells which
// frame is drawn and whether it is mirrored; its top row is half transparent.
QColor leftColour(int frame) { return QColor(40 + 50 * frame, 200, 10); }
// Only one channel steps with the frame, by 50 per frame, so frames 0 to 3 stay in 0..255 and
// differ from each other and from the other half.
QColor rightColour(int frame) { return QColor(10, 60, 40 + 50 * frame); }
// Used by drawsMirroredAndFlashing to check that scaling keeps the top row as a separate band.
constexpr int kTopRowAlpha = 128;

// Lays the frames left to right in one strip; for example x = 13 gives frame 13 / 8 = 1 and 13 % 8
// = 5, which is at least 4, so it takes rightColour(1). The save result is returned, but the bench
// ignores it.
bool writeTestStrip(const SpriteFixture& fixture, const QString& relative, int frames)
{
    QImage image(kFramePx * frames, kFramePx, QImage::Format_ARGB32);
    for (int x = 0; x < image.width(); ++x) {
        const int frame = x / kFramePx;
        const bool left = x % kFramePx < kFramePx / 2;
        for (int y = 0; y < kFramePx; ++y) {
            QColor colour = left ? leftColour(frame) : rightColour(frame);
            if (y == 0)
                colour.setAlpha(kTopRowAlpha);
            image.setPixelColor(x, y, colour);
        }
    }
    // Creates the sprites folder first, because QImage::save does not create missing directories.
    QDir().mkpath(QFileInfo(fixture.filePath(relative)).path());
    return image.save(fixture.filePath(relative), "PNG");
}

// Describes the idle strip plus two named animations whose files match the strips SpriteBench
// writes; "still" has one frame, so it exercises the still mode.
SpriteManager::SpriteInfo testSprite(qint64 frames = kFrames)
{
    SpriteManager::SpriteInfo info;
    info.file = QStringLiteral("sprites/hero_idle.png");
    info.frames = frames;
    info.size = {kFramePx, kFramePx};
    // With east art, a view facing west is drawn mirrored, as the mirroring table expects.
    info.artFacing = QStringLiteral("east");
    info.animations = QMap<QString, SpriteManager::AnimationEntry> {
        {QStringLiteral("attack"), {QStringLiteral("sprites/hero_attack.png"), kFrames}},
        {QStringLiteral("still"), {QStringLiteral("sprites/hero_still.png"), 1}},
    };
    return info;
}

// A sprite view over a fixture catalogue, on fake time.
struct SpriteBench {
    SpriteFixture fixture;
    FakeScheduler scheduler;
    // Starts scene time at the scheduler's current fake time, so the first frame index is 0.
    SceneClock sceneClock {scheduler.clock().now()};
    // Non-owning; it points at the manager that the fixture creates and keeps.
    SpriteManager* sprites = nullptr;

    SpriteBench()
    {
        writeTestStrip(fixture, QStringLiteral("sprites/hero_idle.png"), kFrames);
        writeTestStrip(fixture, QStringLiteral("sprites/hero_attack.png"), kFrames);
        writeTestStrip(fixture, QStringLiteral("sprites/hero_still.png"), 1);
        // Must run after the strips are written, so the catalogue finds the files.
        sprites = &fixture.create();
    }

    // Speed is seconds per frame, as the tests bear out: 0.25 gives a first timer due in 250 ms
    // and frame 2 after 500 ms. The view has no parent, so the returned unique_ptr owns it.
    std::unique_ptr<SpriteView> view(double speed = 0.25)
    {
        auto view = std::make_unique<SpriteView>(nullptr, *sprites, scheduler, sceneClock);
        view->setSpriteInfo(testSprite());
        view->setAnimationSpeed(speed);
        view->resize(4 * kFramePx, 4 * kFramePx);
        return view;
    }
};

// The colours at the left and right quarter of the middle row of a view's picture.
std::pair<QColor, QColor> sides(SpriteView& view)
{
    // Samples the middle row, away from the half-transparent top row, so the colours compare
    // exactly.
    const QImage picture = view.grab().toImage();
    const int y = picture.height() / 2;
    // On a 32 px wide view these are x = 8 and x = 24, one inside each half of the scaled frame.
    return {picture.pixelColor(picture.width() / 4, y), picture.pixelColor(3 * picture.width() / 4, y)};
}

} // namespace

class TestSpriteView final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixes fonts so the screenshot output does not depend on the machine.
    void initTestCase() { screentest::useStableFonts(); }

    void loopIndex_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<qint64>("frames");
        QTest::addColumn<double>("speed");
        QTest::addColumn<qint64>("expected");
        // The NaN and infinity rows check that undefined input yields frame 0 rather than an
        // arbitrary index.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addRow("start") << 0.0 << QString() << 4LL << 0.25 << 0LL;
        // 0.3 s / 0.25 s per frame = 1.2 steps, which floors to frame 1; the "wraps" row gives 1.1
        // / 0.25 = 4.4, so 4 mod 4 = 0.
        QTest::addRow("one step") << 0.3 << QString() << 4LL << 0.25 << 1LL;
        QTest::addRow("wraps") << 1.1 << QString() << 4LL << 0.25 << 0LL;
        QTest::addRow("negative time counts as 0") << -5.0 << QString() << 4LL << 0.25 << 0LL;
        QTest::addRow("zero speed") << 3.0 << QString() << 4LL << 0.0 << 0LL;
        QTest::addRow("negative speed") << 3.0 << QString() << 4LL << -1.0 << 0LL;
        QTest::addRow("undefined speed") << 3.0 << QString() << 4LL << nan << 0LL;
        QTest::addRow("infinite speed") << 3.0 << QString() << 4LL << inf << 0LL;
        QTest::addRow("no frames") << 3.0 << QString() << 0LL << 0.25 << 0LL;
        QTest::addRow("undefined time") << nan << QString() << 4LL << 0.25 << 0LL;
        // 1e300 / 1e-300 is far beyond any qint64 step count, so no exact frame is expected; -1
        // marks a row that only checks the range.
        QTest::addRow("huge step count stays in range") << 1e300 << QString() << 7LL << 1e-300 << -1LL;
        // Both phase rows derive their expected frames from the same stable fraction of the phase
        // ID; the second adds 0.5 / 0.25 = 2 steps and wraps mod 4.
        const double p = SceneLayout::stableFraction(QStringLiteral("goblin-2"));
        QTest::addRow("phase shifts the loop") << 0.0 << QStringLiteral("goblin-2") << 4LL << 0.25
                                               << static_cast<qint64>(std::floor(p * 4));
        QTest::addRow("phase plus time") << 0.5 << QStringLiteral("goblin-2") << 4LL << 0.25
                                         << static_cast<qint64>(std::floor(p * 4 + 2)) % 4;
    }

    void loopIndex()
    {
        QFETCH(double, t);
        QFETCH(QString, phase);
        QFETCH(qint64, frames);
        QFETCH(double, speed);
        QFETCH(qint64, expected);
        const qint64 index = SpriteView::loopIndex(t, phase, frames, speed);
        // A negative expectation only asks that the index is a valid frame.
        if (expected < 0) {
            QVERIFY(index >= 0 && index < frames);
            return;
        }
        QCOMPARE(index, expected);
    }

    void modes_data()
    {
        QTest::addColumn<qint64>("frames");
        QTest::addColumn<bool>("playOnce");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<SpriteView::Mode>("mode");
        QTest::addRow("loop") << 4LL << false << false << SpriteView::Mode::loop;
        QTest::addRow("play once") << 4LL << true << false << SpriteView::Mode::once;
        // With both flags set, hold takes precedence over play-once.
        QTest::addRow("hold wins over play once") << 4LL << true << true << SpriteView::Mode::hold;
        // Strips with fewer than two frames are still, whatever the flags say.
        QTest::addRow("one frame never animates") << 1LL << false << false << SpriteView::Mode::still;
        QTest::addRow("one frame, play once") << 1LL << true << false << SpriteView::Mode::still;
        QTest::addRow("no frames") << 0LL << true << false << SpriteView::Mode::still;
    }

    void modes()
    {
        QFETCH(qint64, frames);
        QFETCH(bool, playOnce);
        QFETCH(bool, hold);
        QFETCH(SpriteView::Mode, mode);
        QCOMPARE(SpriteView::modeFor(frames, playOnce, hold), mode);
    }

    void mirroring_data()
    {
        QTest::addColumn<std::optional<QString>>("artFacing");
        QTest::addColumn<Facing>("facing");
        QTest::addColumn<bool>("mirrored");
        const std::optional<QString> east = QStringLiteral("east");
        QTest::addRow("east art facing east") << east << Facing::east << false;
        QTest::addRow("east art facing west") << east << Facing::west << true;
        QTest::addRow("no direction is west art") << std::optional<QString>() << Facing::east << true;
        QTest::addRow("west art facing west") << std::optional<QString>() << Facing::west << false;
        QTest::addRow("only exactly east") << std::optional<QString>(QStringLiteral("East")) << Facing::east << true;
    }

    void mirroring()
    {
        QFETCH(std::optional<QString>, artFacing);
        QFETCH(Facing, facing);
        QFETCH(bool, mirrored);
        QCOMPARE(SpriteView::isMirrored(artFacing, facing), mirrored);
    }

    void silhouetteIsWhiteWithItsAlpha()
    {
        QImage image(3, 1, QImage::Format_ARGB32);
        image.setPixelColor(0, 0, QColor(200, 10, 30, 255));
        image.setPixelColor(1, 0, QColor(10, 90, 30, 100));
        // Only alpha is checked for the fully transparent pixel, because its colour is not
        // meaningful.
        image.setPixelColor(2, 0, QColor(0, 0, 0, 0));
        const QImage white = SpriteView::silhouette(image);
        QCOMPARE(white.pixelColor(0, 0), QColor(255, 255, 255, 255));
        QCOMPARE(white.pixelColor(1, 0), QColor(255, 255, 255, 100));
        QCOMPARE(white.pixelColor(2, 0).alpha(), 0);
    }

    void loopFollowsSceneTime()
    {
        SpriteBench bench;
        auto view = bench.view(0.25);
        QCOMPARE(view->mode(), SpriteView::Mode::loop);
        // The timer runs only while the view is shown, and hiding stops it again at the end.
        QVERIFY(!view->isTimerRunning()); // not shown
        view->show();
        QVERIFY(view->isTimerRunning());
        QCOMPARE(bench.scheduler.nextDueInMs(), 250);
        QCOMPARE(view->currentFrameIndex(), 0);
        QCOMPARE(sides(*view).first, leftColour(0));
        bench.scheduler.advance(500ms);
        QCOMPARE(view->currentFrameIndex(), 2);
        QCOMPARE(sides(*view).first, leftColour(2));

        // Another view of the same seed steps with it; the seed shifts the loop.
        auto twin = bench.view(0.25);
        // The twin is created 500 ms later but shows the same frame, so the frame comes from scene
        // time and not from when the view started.
        QCOMPARE(twin->currentFrameIndex(), view->currentFrameIndex());
        twin->setPhaseID(QStringLiteral("goblin-2"));
        const qint64 shift = static_cast<qint64>(std::floor(SceneLayout::stableFraction(QStringLiteral("goblin-2")) * 4));
        QCOMPARE(twin->currentFrameIndex(), (2 + shift) % 4);

        // A paused scene clock holds the frame while the timer keeps firing.
        bench.sceneClock.setActive(false, bench.scheduler.clock().now());
        // While paused, 750 ms of scheduler time adds no scene time. After resuming, one 250 ms
        // step moves the frame from 2 to 3.
        bench.scheduler.advance(750ms);
        QCOMPARE(view->currentFrameIndex(), 2);
        bench.sceneClock.setActive(true, bench.scheduler.clock().now());
        bench.scheduler.advance(250ms);
        QCOMPARE(view->currentFrameIndex(), 3);

        view->hide();
        QVERIFY(!view->isTimerRunning());
    }

    void zeroSpeedStartsNoTimer_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<bool>("playOnce");
        QTest::addRow("zero, looping") << 0.0 << false;
        QTest::addRow("negative, looping") << -0.5 << false;
        QTest::addRow("undefined, looping") << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::addRow("zero, play once") << 0.0 << true;
    }

    void zeroSpeedStartsNoTimer()
    {
        QFETCH(double, speed);
        QFETCH(bool, playOnce);
        SpriteBench bench;
        auto view = bench.view(speed);
        view->setPlayOnce(playOnce);
        view->show();
        // Even a play-once trigger must not schedule anything when the speed is zero, negative or
        // NaN.
        view->setPlayOnceTrigger(1);
        QVERIFY(!view->isTimerRunning());
        QCOMPARE(bench.scheduler.pendingCount(), 0);
        bench.scheduler.advance(5000ms);
        QCOMPARE(view->currentFrameIndex(), 0);
        // A tiny positive speed is clamped, never a busy loop.
        view->setAnimationSpeed(1e-9);
        if (!playOnce) {
            QVERIFY(view->isTimerRunning());
            // Only the looping case is checked here; the interval is clamped to kMinFrameInterval
            // instead of the roughly 1e-9 s that the speed implies.
            QCOMPARE(bench.scheduler.nextDueInMs(), SpriteView::kMinFrameInterval.count());
        }
    }

    void playOnceReturnsToRest()
    {
        SpriteBench bench;
        auto view = bench.view(0.1);
        view->setAnimationType(QStringLiteral("attack"));
        view->setPlayOnce(true);
        view->show();
        QCOMPARE(view->mode(), SpriteView::Mode::once);
        // Play-once mode waits at frame 0 without a timer until it is triggered.
        QVERIFY(!view->isTimerRunning());
        bench.scheduler.advance(1000ms);
        QCOMPARE(view->currentFrameIndex(), 0);

        // At 0.1 s per frame, the trigger shows frame 1 at once. Each 100 ms then gives 2 and 3,
        // then a return to rest at 0, after which the timer stops.
        view->setPlayOnceTrigger(1);
        QList<qint64> seen {view->currentFrameIndex()};
        for (int i = 0; i < 5; ++i) {
            bench.scheduler.advance(100ms);
            seen << view->currentFrameIndex();
        }
        QCOMPARE(seen, (QList<qint64> {1, 2, 3, 0, 0, 0}));
        QVERIFY(!view->isTimerRunning());

        // The same trigger value again starts nothing; a new one plays again.
        view->setPlayOnceTrigger(1);
        QCOMPARE(view->currentFrameIndex(), 0);
        view->setPlayOnceTrigger(2);
        QCOMPARE(view->currentFrameIndex(), 1);
        // A re-trigger mid-way starts over.
        bench.scheduler.advance(100ms);
        view->setPlayOnceTrigger(3);
        // After 100 ms the view was on frame 2; the new trigger restarts it at frame 1.
        QCOMPARE(view->currentFrameIndex(), 1);
    }

    void holdWinsAndSingleFramesStayStill()
    {
        SpriteBench bench;
        auto view = bench.view(0.1);
        view->setPlayOnce(true);
        view->setHoldLastFrame(true);
        view->show();
        view->setPlayOnceTrigger(7);
        QCOMPARE(view->mode(), SpriteView::Mode::hold);
        // Hold shows the last frame (index 3 of 4) straight away and needs no timer.
        QCOMPARE(view->currentFrameIndex(), 3);
        QVERIFY(!view->isTimerRunning());
        QCOMPARE(sides(*view).first, leftColour(3));

        view->setHoldLastFrame(false);
        view->setAnimationType(QStringLiteral("still"));
        view->setPlayOnceTrigger(8);
        QCOMPARE(view->mode(), SpriteView::Mode::still);
        QVERIFY(!view->isTimerRunning());
        // An unknown strip name shows the entry's own strip.
        view->setAnimationType(QStringLiteral("dance"));
        view->setPlayOnce(false);
        // With play-once cleared, the fallback four-frame strip loops.
        QCOMPARE(view->mode(), SpriteView::Mode::loop);
    }

    void drawsMirroredAndFlashing()
    {
        SpriteBench bench;
        auto view = bench.view(0.25);
        view->setFacing(Facing::east);
        auto [left, right] = sides(*view);
        QCOMPARE(left, leftColour(0));
        QCOMPARE(right, rightColour(0));
        view->setFacing(Facing::west);
        // Facing west mirrors the east art, so the two halves swap places.
        std::tie(left, right) = sides(*view);
        QCOMPARE(left, rightColour(0));
        QCOMPARE(right, leftColour(0));

        view->setFlashWhite(true);
        const QImage picture = view->grab().toImage();
        // The centre pixel is opaque in the source, so the flash makes it pure white.
        QCOMPARE(picture.pixelColor(16, 16), QColor(Qt::white));
        // Nearest-neighbour scaling: the half-transparent top row stays a sharp band.
        const QColor top = picture.pixelColor(16, 1);
        // At 4x scale, source row 0 covers view rows 0 to 3, so row 1 is the white silhouette at
        // the top row's partial alpha.
        QVERIFY(top.red() > 200 && top.alpha() > 0);
    }

    void keepsItsShapeInsideTheFrame()
    {
        const QRectF wide = SpriteView::fittedRect(QSizeF(8, 8), QRectF(0, 0, 40, 20));
        // The fit keeps the aspect ratio and centres the result. 8x8 into 40x20 scales by 2.5 to
        // 20x20, offset (40 - 20) / 2 = 10. 16x8 into 20x40 scales by 1.25 to 20x10, offset (40 -
        // 10) / 2 = 15.
        QCOMPARE(wide, QRectF(10, 0, 20, 20));
        const QRectF tall = SpriteView::fittedRect(QSizeF(16, 8), QRectF(0, 0, 20, 40));
        QCOMPARE(tall, QRectF(0, 15, 20, 10));
        // A zero-width source gives an empty rect rather than a division by zero.
        QVERIFY(SpriteView::fittedRect(QSizeF(0, 8), QRectF(0, 0, 20, 20)).isEmpty());
    }

    void missingImageDrawsAGreyBox()
    {
        SpriteBench bench;
        auto view = bench.view();
        SpriteManager::SpriteInfo missing = testSprite();
        missing.file = QStringLiteral("sprites/nobody.png");
        // Clears the alternate strips as well, so no animation can supply an image.
        missing.animations.reset();
        view->setSpriteInfo(missing);
        view->resize(20, 30);
        // Renders onto a transparent image, so the box's own alpha can be read back.
        QImage picture(view->size(), QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        view->render(&picture);
        QColor grey = StandardColor::gray();
        grey.setAlphaF(0.2f);
        // The corners and the centre show that the box fills the whole widget. Only alpha is
        // compared, within 1, to allow for rounding 0.2 × 255.
        for (const QPoint point : {QPoint(0, 0), QPoint(10, 15), QPoint(19, 29)}) {
            const QColor drawn = picture.pixelColor(point);
            QVERIFY2(std::abs(drawn.alpha() - grey.alpha()) <= 1, qPrintable(drawn.name(QColor::HexArgb)));
        }
    }

    void screenshots()
    {
        // The sample world's own art, as the scene and sheets will show it.
        FakeScheduler scheduler;
        SceneClock sceneClock(scheduler.clock().now());
        // The manager is built with a callback that does nothing.
        SpriteManager sprites([](const QString&) {});
        const std::optional<SpriteManager::SpriteInfo> hero = sprites.manifest().players.value(QStringLiteral("dwarf"));
        QVERIFY(!hero->file.isEmpty());

        QWidget gallery;
        gallery.setAutoFillBackground(true);
        QPalette colours = gallery.palette();
        colours.setColor(QPalette::Window, Theme::roomBackground());
        gallery.setPalette(colours);
        auto* row = new QHBoxLayout(&gallery);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(16);
        // Each view is parented to the gallery, which owns it, and gets a fixed 96x96 size before
        // its variant is applied.
        const auto add = [&](auto&& configure) {
            auto* view = new SpriteView(&gallery, sprites, scheduler, sceneClock);
            view->setSpriteInfo(*hero);
            view->setFixedSize(96, 96);
            configure(*view);
            row->addWidget(view);
        };
        // The five variants are, in order, idle, mirrored, flashing, "death" held on its last
        // frame, and a missing file; this order matches the screenshot name.
        add([](SpriteView&) {});
        add([](SpriteView& v) { v.setFacing(Facing::west); });
        add([](SpriteView& v) { v.setFlashWhite(true); });
        add([](SpriteView& v) {
            v.setAnimationType(QStringLiteral("death"));
            v.setHoldLastFrame(true);
        });
        add([](SpriteView& v) {
            SpriteManager::SpriteInfo missing;
            missing.file = QStringLiteral("sprites/none.png");
            v.setSpriteInfo(missing);
        });
        screentest::writeScreenshot(&gallery, QStringLiteral("kit_sprite"),
                                    QStringLiteral("idle_mirrored_flash_held_missing"));
        QVERIFY_ACCESSIBLE(&gallery);
    }
};

QTEST_MAIN(TestSpriteView)
#include "TestSpriteView.moc"
