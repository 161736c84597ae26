/*
 * Tests the per-frame easing done by FigureMotion and the motion fields that SceneComposer sets on
 * figures. The small helpers each build a SceneDisplayList with one item. A test then hands fresh
 * copies of that list to the same FigureMotion at rising millisecond times. apply rewrites each
 * list in place from what it remembered at earlier calls, so every new list is eased against the
 * earlier ones. The last two tests compose real frames from a LiveFixture instead, driving them
 * with damage events, engagement and reduced motion.
 */
#include "ui/scene/FigureMotion.h"

#include "LiveSceneFixture.h"
#include "ui/scene/SceneComposer.h"
#include "data/SpriteManager.h"

#include <QTest>

namespace {

// The sign is the facing the figure wants and ease is how long the turn takes; apply overwrites
// facingSign with the eased value.
FigureItem character(const QString& id, double sign, std::chrono::milliseconds ease)
{
    FigureItem figure;
    figure.kind = FigureItem::Kind::character;
    figure.id = id;
    figure.facingSign = sign;
    figure.facingEase = ease;
    return figure;
}

SceneDisplayList withFigure(const FigureItem& figure)
{
    SceneDisplayList list;
    list.figures = {figure};
    return list;
}

// The header is always keyed "rat_id", so successive lists match up; percent is the target, and
// apply fills in fill and ghost from it.
SceneDisplayList withHeader(std::optional<qint64> percent)
{
    SceneDisplayList list;
    HealthHeaderItem header;
    header.id = QStringLiteral("rat_id");
    header.percent = percent;
    list.healthHeaders = {header};
    return list;
}

// With shown false the list has no bubble at all, which is how a test says the bubble has left the
// frame.
SceneDisplayList withBubble(bool shown)
{
    SceneDisplayList list;
    if (shown)
        list.bubbles = {BubbleItem {7, QRectF(10, 10, 100, 30), QStringLiteral("Hello"), false}};
    return list;
}

// Returns a pointer into list, so it is valid only while that list lives; null when no figure
// carries id.
const FigureItem* figureOf(const SceneDisplayList& list, const QString& id)
{
    for (const FigureItem& figure : list.figures) {
        if (figure.id == id)
            return &figure;
    }
    return nullptr;
}

} // namespace

// What eases from frame to frame: facing turns, draining health bars, fading bubbles and
// the characters' hit flash.
class TestFigureMotion final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void facingTurns_data();
    void facingTurns();
    void healthBarDrains();
    void bubblesFadeInAndOut();
    void hitFlashEases_data();
    void hitFlashEases();
    void attendingCharacterTurnsQuickly();
};

void TestFigureMotion::facingTurns_data()
{
    QTest::addColumn<int>("ease");
    QTest::addRow("0.3 s") << 300;
    QTest::addRow("0.1 s") << 100;
    QTest::addRow("at once (walking, reduced motion)") << 0;
}

// Trace for 300 ms: facing 1 is recorded at 1000. A turn to -1 at the same instant still shows 1,
// at 1150 the sign is near 0 because the turn squeezes through edge-on, and at 1300 it reads -1.
// With an ease of 0 the flip is immediate.
void TestFigureMotion::facingTurns()
{
    QFETCH(int, ease);
    FigureMotion motion;
    SceneDisplayList first = withFigure(character("rat", 1, std::chrono::milliseconds(ease)));
    motion.apply(first, 1000);
    QCOMPARE(first.figures.first().facingSign, 1.0);
    SceneDisplayList turned = withFigure(character("rat", -1, std::chrono::milliseconds(ease)));
    motion.apply(turned, 1000);
    QCOMPARE(turned.figures.first().facingSign, ease == 0 ? -1.0 : 1.0);
    if (ease > 0) {
        SceneDisplayList half = withFigure(character("rat", -1, std::chrono::milliseconds(ease)));
        motion.apply(half, 1000 + ease / 2);
        QVERIFY(std::abs(half.figures.first().facingSign) < 0.01);
        QCOMPARE(motion.settlesAtMs(), 1000 + ease);
    }
    SceneDisplayList done = withFigure(character("rat", -1, std::chrono::milliseconds(ease)));
    motion.apply(done, 1000 + ease);
    QCOMPARE(done.figures.first().facingSign, -1.0);
}

// The fill follows a drop in 0.1 s while the ghost holds the old value and drains over 0.6 s from
// the hit (1000 to 1600). A rise instead snaps the ghost up, and at 2000 the fill is only starting
// its ease from 50.
void TestFigureMotion::healthBarDrains()
{
    FigureMotion motion;
    SceneDisplayList full = withHeader(80);
    motion.apply(full, 0);
    QCOMPARE(*full.healthHeaders.first().fill, 80.0);
    QCOMPARE(*full.healthHeaders.first().ghost, 80.0); // a new bar has no ghost beyond its fill
    SceneDisplayList hit = withHeader(50);
    motion.apply(hit, 1000);
    QCOMPARE(*hit.healthHeaders.first().ghost, 80.0);
    SceneDisplayList later = withHeader(50);
    motion.apply(later, 1100);
    QCOMPARE(*later.healthHeaders.first().fill, 50.0); // the fill shrinks in 0.1 s
    QVERIFY(*later.healthHeaders.first().ghost > 50 && *later.healthHeaders.first().ghost < 80);
    SceneDisplayList drained = withHeader(50);
    motion.apply(drained, 1600);
    QCOMPARE(*drained.healthHeaders.first().ghost, 50.0); // the ghost drains in 0.6 s
    SceneDisplayList healed = withHeader(90);
    motion.apply(healed, 2000);
    QCOMPARE(*healed.healthHeaders.first().ghost, 90.0); // a rise moves the ghost at once
    QCOMPARE(*healed.healthHeaders.first().fill, 50.0);
}

// A bubble fades in over 0.2 s: 0 at 0 ms, 0.5 at 100 and 1 at 300. Once it is missing from the
// list it is kept at its last rect and fades out over 0.2 s, reaching 0.5 at 1100 and gone at
// 1200.
void TestFigureMotion::bubblesFadeInAndOut()
{
    FigureMotion motion;
    SceneDisplayList shown = withBubble(true);
    motion.apply(shown, 0);
    QCOMPARE(shown.bubbles.first().opacity, 0.0);
    shown = withBubble(true);
    motion.apply(shown, 100);
    QCOMPARE(shown.bubbles.first().opacity, 0.5);
    shown = withBubble(true);
    motion.apply(shown, 300);
    QCOMPARE(shown.bubbles.first().opacity, 1.0);
    SceneDisplayList gone = withBubble(false);
    motion.apply(gone, 1000);
    QCOMPARE(gone.bubbles.size(), 1); // it stays where it was, fading
    QCOMPARE(gone.bubbles.first().rect, QRectF(10, 10, 100, 30));
    gone = withBubble(false);
    motion.apply(gone, 1100);
    QCOMPARE(gone.bubbles.first().opacity, 0.5);
    gone = withBubble(false);
    motion.apply(gone, 1200);
    QVERIFY(gone.bubbles.isEmpty());
}

void TestFigureMotion::hitFlashEases_data()
{
    QTest::addColumn<bool>("reduceMotion");
    QTest::addRow("white flash") << false;
    QTest::addRow("dimmed under reduced motion") << true;
}

// A damage number on wolf_id starts the flash, which eases in over 0.08 s. Under reduced motion
// the flash is not white and the figure dims toward 0.45 opacity instead. Advancing 100 ms ends
// the flash, and it eases out over the same 80 ms.
void TestFigureMotion::hitFlashEases()
{
    QFETCH(bool, reduceMotion);
    LiveFixture f;
    SceneNPC wolf = SceneWorld::npc("wolf_id", "wolf", "a grey wolf");
    wolf.spriteInfo = SpriteManager::shared().npcSprite(QStringLiteral("wolf@karnhold"));
    f.world().sceneNPCs = {wolf};
    f.director.setReduceMotion(reduceMotion);
    SceneComposer composer(f.director, SpriteManager::shared());
    // Samples with the fixture's current scene time but a chosen wall time, so frames ahead of the
    // clock can be read without advancing it.
    const auto frameAt = [&](qint64 ms) {
        return composer.compose(QSizeF(1000, 600), {f.director.sceneNow(), ms});
    };
    f.world().lastDamageNumber = DamageNumberEvent {"wolf_id", 5, 1};
    const qint64 start = f.now();
    const SceneDisplayList rising = frameAt(start + 40);
    const FigureItem* figure = figureOf(rising, "wolf_id");
    QVERIFY(figure);
    QVERIFY(figure->flashLevel > 0 && figure->flashLevel < 1);
    QCOMPARE(figure->flashWhite, !reduceMotion);
    if (reduceMotion)
        QVERIFY(figure->opacity > 0.45 && figure->opacity < 1);
    const SceneDisplayList lit = frameAt(start + 80);
    QCOMPARE(figureOf(lit, "wolf_id")->flashLevel, 1.0);
    QCOMPARE(figureOf(lit, "wolf_id")->opacity, reduceMotion ? 0.45 : 1.0);
    f.advance(100ms); // the flash ends and eases out
    const SceneDisplayList fading = frameAt(f.now() + 40);
    QVERIFY(figureOf(fading, "wolf_id")->flashLevel > 0);
    const SceneDisplayList over = frameAt(f.now() + 80);
    QVERIFY(!figureOf(over, "wolf_id")->flashWhite);
    QCOMPARE(figureOf(over, "wolf_id")->opacity, 1.0);
    // The damage figure floats over the wolf.
    QCOMPARE(lit.damageNumbers.size(), 1);
    QCOMPARE(lit.damageNumbers.first().text, "-5");
}

// The turn takes 300 ms by default, 100 ms once the player is engaged with this character, and 0
// under reduced motion.
void TestFigureMotion::attendingCharacterTurnsQuickly()
{
    LiveFixture f;
    f.setNPCs({{"rat", "a rat"}});
    SceneComposer composer(f.director, SpriteManager::shared());
    const auto ease = [&] {
        const SceneDisplayList list = composer.compose(QSizeF(1000, 600), {f.director.sceneNow(), f.now()});
        return figureOf(list, "rat_id")->facingEase;
    };
    QCOMPARE(ease(), std::chrono::milliseconds(300));
    f.engage(true, QStringLiteral("rat"));
    f.advance(1s);
    QCOMPARE(ease(), std::chrono::milliseconds(100));
    f.director.setReduceMotion(true);
    QCOMPARE(ease(), std::chrono::milliseconds(0));
}

QTEST_MAIN(TestFigureMotion)
#include "TestFigureMotion.moc"
