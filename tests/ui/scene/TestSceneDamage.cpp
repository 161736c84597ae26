/*
 * Checks that SceneDamage::between gives a region that, repainted over the last frame's picture,
 * reproduces the new frame pixel for pixel. For changes that touch the whole scene it gives no
 * region at all. LiveScene drives a SceneDirector on the fake clock, composes a frame after each
 * step and paints it onto a magenta image through ScenePainter. Each partial frame is checked
 * three ways: clipping a whole paint, painting only the items in the damage, and painting in place
 * under a clip. Between frames the whole new picture becomes the one shown.
 */
#include "ui/scene/SceneDamage.h"

#include "SceneFixture.h"
#include "data/SpriteManager.h"
#include "ui/scene/SceneArt.h"
#include "ui/scene/SceneComposer.h"
#include "ui/scene/SceneDirector.h"
#include "ui/scene/ScenePainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// A QSize for the images. The composer gets it as QSizeF.
constexpr QSize kSize(1000, 600);

// A live scene composed on the fake clock, frame after frame.
struct LiveScene : SceneWorld {
    // Declared before the composer, which is built from it.
    SceneDirector director;
    SceneComposer composer;
    SceneArt art {SpriteManager::shared()};

    explicit LiveScene(const QString& room)
        : SceneWorld(room)
        , director(sample.world, inputs(), sample.scheduler, sceneClock)
        , composer(director, SpriteManager::shared())
    {
        // The director must appear before any frame shows the figures.
        director.appear();
    }

    SceneDisplayList next(std::chrono::milliseconds step)
    {
        // Moves the fake clock, then composes at the director's present moment.
        advance(step);
        return composer.compose(QSizeF(kSize), {director.sceneNow(), director.nowMs()});
    }

    QImage paint(const SceneDisplayList& list)
    {
        QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
        // Both this and the partial paints start from magenta, so any pixel the painter leaves
        // unpainted shows in a comparison.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        ScenePainter::paint(painter, list, art);
        return image;
    }

    // Puts three NPCs, another player and two objects in the room, each with a sprite. This gives
    // the frames moving figures to damage.
    void fill()
    {
        SpriteManager& sprites = SpriteManager::shared();
        const auto withSprite = [&sprites](SceneNPC npc, const QString& key) {
            npc.spriteInfo = sprites.npcSprite(key);
            return npc;
        };
        sample.world.sceneNPCs = {withSprite(npc("ra-guard-0", "guard", "the Cityguard"), "cityguard@karnhold"),
                                  withSprite(npc("ra-rat-0", "rat", "a sewer rat"), "rat@karnhold"),
                                  withSprite(npc("ra-wolf-0", "wolf", "a grey wolf"), "wolf@karnhold")};
        ScenePC player = pc("p1", "Ysolde");
        player.spriteInfo = sprites.manifest().players.value("elf");
        sample.world.otherPlayers = {player};
        RoomActions actions;
        actions.objects = {RoomObject {"board", "other", {}, QStringLiteral("the village notice board"), {}},
                           RoomObject {"fountain", "other", {}, QStringLiteral("a mossy fountain"), {}}};
        sample.world.roomActions = actions;
    }
};

} // namespace

// Only the damaged places of a frame are painted again: what is painted there over the
// last picture must be, pixel for pixel, the new frame painted whole.
class TestSceneDamage final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void damageRepaintsExactlyTheNewFrame_data();
    void damageRepaintsExactlyTheNewFrame();
    void stillFrameDamagesNothing();
    void sceneWideChangesRedrawEverything();
};

void TestSceneDamage::damageRepaintsExactlyTheNewFrame_data()
{
    QTest::addColumn<QString>("room");
    QTest::addColumn<int>("hour");
    QTest::addRow("square at noon") << QStringLiteral("square@oskvale") << 12;
    QTest::addRow("square at night") << QStringLiteral("square@oskvale") << 22;
    QTest::addRow("inn by torchlight") << QStringLiteral("inn@oskvale") << 20;
}

void TestSceneDamage::damageRepaintsExactlyTheNewFrame()
{
    QFETCH(QString, room);
    QFETCH(int, hour);
    LiveScene scene(room);
    scene.setTime(hour);
    scene.fill();
    SceneDisplayList before = scene.next(std::chrono::milliseconds(2500)); // the light has settled
    QImage shown = scene.paint(before);
    int partial = 0;
    int moving = 0;
    for (int i = 0; i < 60; ++i) {
        const SceneDisplayList after = scene.next(std::chrono::milliseconds(50));
        // nullopt calls for a full redraw, and such frames skip the partial checks. An empty
        // region means nothing needs painting.
        const std::optional<QRegion> damage = SceneDamage::between(before, after);
        const QImage whole = scene.paint(after);
        if (damage) {
            ++partial;
            // An empty region counts as partial but not as moving.
            moving += damage->isEmpty() ? 0 : 1;
            // The window keeps the last picture and redraws only the damage.
            QImage patched = shown;
            {
                QPainter painter(&patched);
                painter.setClipRegion(*damage);
                painter.drawImage(0, 0, whole);
            }
            QVERIFY2(patched == whole, qPrintable(QStringLiteral("frame %1").arg(i)));
            // Painting only the items that reach into the damage gives the same there.
            QImage sparse(kSize, QImage::Format_ARGB32_Premultiplied);
            sparse.fill(Qt::magenta);
            {
                QPainter painter(&sparse);
                // Passing the damage lets the painter leave out items that do not reach into it.
                ScenePainter::paint(painter, after, scene.art, &*damage);
            }
            QImage culled = shown;
            {
                QPainter painter(&culled);
                painter.setClipRegion(*damage);
                painter.drawImage(0, 0, sparse);
            }
            QVERIFY2(culled == whole, qPrintable(QStringLiteral("culled frame %1").arg(i)));
            // As the window paints: over the last picture, clipped to the damage (which the
            // painter takes one rectangle at a time), every pixel as in the whole frame.
            QImage inPlace = shown;
            {
                QPainter painter(&inPlace);
                painter.setClipRegion(*damage);
                ScenePainter::paint(painter, after, scene.art, &*damage);
            }
            QVERIFY2(inPlace == whole, qPrintable(QStringLiteral("frame %1 painted in place").arg(i)));
            // The damage must cover less than the whole scene, or it would be no saving.
            QVERIFY(damage->boundingRect().width() * damage->boundingRect().height() < kSize.width() * kSize.height());
        }
        // Whatever the damage was, the whole new frame is the picture the next step patches.
        shown = whole;
        before = after;
    }
    // The figures breathe and the torches flicker, yet most frames are partial.
    QVERIFY(partial > 30);
    QVERIFY(moving > 10);
}

void TestSceneDamage::stillFrameDamagesNothing()
{
    LiveScene scene(QStringLiteral("square@oskvale"));
    scene.setTime(12);
    const SceneDisplayList frame = scene.next(std::chrono::milliseconds(2500));
    // Identical frames give an empty region, not nullopt.
    const std::optional<QRegion> damage = SceneDamage::between(frame, frame);
    QVERIFY(damage);
    QVERIFY(damage->isEmpty());
}

void TestSceneDamage::sceneWideChangesRedrawEverything()
{
    LiveScene scene(QStringLiteral("square@oskvale"));
    scene.setTime(12);
    scene.fill();
    const SceneDisplayList frame = scene.next(std::chrono::milliseconds(2500));
    QVERIFY(!frame.figures.isEmpty());
    // Copies the settled frame, applies one change and measures the damage between the two.
    const auto changed = [&frame](const std::function<void(SceneDisplayList&)>& change) {
        SceneDisplayList other = frame;
        change(other);
        return SceneDamage::between(frame, other);
    };
    // Each of these touches the whole scene, so each gives nullopt: size, slide, tint, shake,
    // rain, exits and sparks.
    QVERIFY(!changed([](SceneDisplayList& l) { l.size = QSizeF(800, 600); }));
    QVERIFY(!changed([](SceneDisplayList& l) { l.backdrop.slideOffset = QPointF(3, 0); }));
    QVERIFY(!changed([](SceneDisplayList& l) { l.skyTint = QColor(40, 40, 90); }));
    QVERIFY(!changed([](SceneDisplayList& l) { l.shakeX = 2; }));
    QVERIFY(!changed([](SceneDisplayList& l) { l.rain = RainItem {}; }));
    QVERIFY(!changed([](SceneDisplayList& l) { l.exits.clear(); }));
    QVERIFY(!changed([](SceneDisplayList& l) { l.sparks.append(SparkItem {}); }));
    // A figure that moves damages its old and its new place only.
    const std::optional<QRegion> moved = changed([](SceneDisplayList& l) { l.figures.first().centre += QPointF(40, 0); });
    QVERIFY(moved);
    const FigureItem& figure = frame.figures.first();
    QVERIFY(moved->contains(figure.centre.toPoint()));
    QVERIFY(moved->contains((figure.centre + QPointF(40, 0)).toPoint()));
    // A corner far from the figure stays outside the damage.
    QVERIFY(!moved->contains(QPoint(2, 2)));
}

QTEST_MAIN(TestSceneDamage)
#include "TestSceneDamage.moc"
