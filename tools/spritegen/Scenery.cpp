/*
 * Draws object sprites and whole backdrop scenes as pixel art. objectFrames looks a name up in a
 * table of drawing functions and returns one frame, or four for animated objects. backdrop seeds
 * an Rng from the key and variant, then hands the painter and the Rng to one scene function. Each
 * scene function paints back to front, sky first, then ridges, ground and props, so later shapes
 * cover earlier ones. Every random pick comes from that one Rng in call order. Adding, removing or
 * reordering a draw therefore changes every later pick in that scene.
 */
#include "Scenery.h"

#include "PixelArt.h"

#include <QHash>
#include <QPolygon>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include <functional>

namespace {

// A shared palette; several objects and backdrops shade these colours instead of defining their
// own.
const QColor kWood(122, 84, 48);
const QColor kDarkWood(84, 56, 34);
const QColor kStone(132, 128, 124);
const QColor kParchment(226, 208, 160);
const QColor kFlame(255, 190, 70);
const QColor kFlameCore(255, 240, 180);

// ---- Objects ----

QImage mapScroll()
{
    QImage image = blankImage(kObjectSize, kObjectSize);
    Pixels p(image);
    p.rect(5, 10, 22, 15, kParchment);
    // Darker strips at both ends make the rolled edges of the scroll.
    p.rect(4, 9, 2, 17, shade(kParchment, 80));
    p.rect(26, 9, 2, 17, shade(kParchment, 80));
    // A dotted route with y = 20 - i*i/4 in integer steps. For i = 0..6 this gives rows 20, 20,
    // 19, 18, 16, 14, 11, curving upward to the right.
    for (int i = 0; i < 7; ++i)
        p.dot(8 + i * 2, 20 - (i * i) / 4, QColor(120, 90, 60));
    // Two crossing lines form an X mark.
    p.line(21, 11, 23, 13, QColor(190, 40, 40));
    p.line(23, 11, 21, 13, QColor(190, 40, 40));
    p.rect(8, 12, 3, 1, QColor(60, 110, 160));
    p.rect(7, 13, 5, 2, QColor(60, 110, 160));
    return image;
}

QImage engraverSign()
{
    QImage image = blankImage(kObjectSize, kObjectSize);
    Pixels p(image);
    p.rect(15, 14, 3, 18, kDarkWood);
    p.rect(3, 5, 26, 11, kWood);
    p.rect(3, 5, 26, 1, shade(kWood, 120));
    p.rect(3, 15, 26, 1, kDarkWood);
    // Two rows of short dashes, 2 px wide every 3 px, across the board.
    for (int row : { 8, 11 })
        for (int x = 6; x < 26; x += 3)
            p.rect(x, row, 2, 1, kDarkWood);
    // The engraver's chisel hangs from the board.
    p.rect(24, 17, 1, 6, kStone);
    p.rect(24, 16, 1, 1, kDarkWood);
    return image;
}

QList<QImage> fountain()
{
    QList<QImage> frames;
    const QColor water(120, 180, 230);
    // Four frames differ only in the droplet positions and the height of the centre jet.
    for (int f = 0; f < 4; ++f) {
        QImage image = blankImage(kObjectSize, kObjectSize);
        Pixels p(image);
        p.rect(3, 24, 26, 7, kStone);
        p.rect(3, 24, 26, 1, shade(kStone, 120));
        p.rect(5, 25, 22, 2, water);
        p.rect(14, 12, 4, 12, shade(kStone, 90));
        p.rect(10, 11, 12, 3, kStone);
        for (int d = 0; d < 3; ++d) {
            // Three drops per side at staggered phases. Each frame moves a drop down 3 rows and
            // out 1 column, and it wraps after 4 steps. For f=1, d=2: step 3, so the left drop
            // sits at (6, 22).
            const int step = (f + d) % 4;
            p.dot(9 - step, 13 + step * 3, water);
            p.dot(22 + step, 13 + step * 3, water);
        }
        // On odd frames the jet starts one row higher and grows one row longer, so its bottom
        // stays at row 12.
        p.rect(15, 8 - f % 2, 2, 4 + f % 2, water);
        frames << image;
    }
    return frames;
}

QImage altar()
{
    QImage image = blankImage(kObjectSize, kObjectSize);
    Pixels p(image);
    p.rect(6, 20, 20, 11, kStone);
    p.rect(5, 18, 22, 3, shade(kStone, 115));
    p.rect(9, 18, 14, 7, QColor(170, 40, 60));
    p.rect(14, 21, 4, 2, QColor(230, 200, 90));
    for (int x : { 8, 23 }) {
        p.rect(x, 12, 2, 6, QColor(240, 236, 220));
        p.rect(x, 10, 2, 2, kFlame);
        p.dot(x, 9, kFlameCore);
    }
    return image;
}

QImage chest()
{
    QImage image = blankImage(kObjectSize, kObjectSize);
    Pixels p(image);
    p.rect(6, 17, 20, 13, kWood);
    p.blob(6, 12, 20, 9, shade(kWood, 115));
    p.rect(6, 17, 20, 1, kDarkWood);
    for (int x : { 9, 21 })
        p.rect(x, 13, 2, 17, kStone);
    p.rect(15, 17, 3, 4, QColor(220, 190, 80));
    return image;
}

QList<QImage> lantern()
{
    QList<QImage> frames;
    for (int f = 0; f < 4; ++f) {
        QImage image = blankImage(kObjectSize, kObjectSize);
        Pixels p(image);
        p.rect(15, 4, 2, 28, kDarkWood);
        p.rect(17, 6, 6, 1, kDarkWood);
        p.rect(19, 7, 6, 9, QColor(60, 60, 66));
        // The glass alpha rises from 160 to 220 across the four frames.
        p.rect(20, 8, 4, 7, QColor(255, 214, 120, 160 + f * 20));
        // The flame is a row shorter on odd frames. The core dot sits at x 21 for frames 0–1 and x
        // 22 for frames 2–3.
        p.rect(21, 10 + (f % 2), 2, 4 - (f % 2), kFlame);
        p.dot(21 + (f / 2), 11, kFlameCore);
        frames << image;
    }
    return frames;
}

QImage halberd()
{
    QImage image = blankImage(kObjectSize, kObjectSize);
    Pixels p(image);
    // Two parallel one-pixel lines make a two-pixel shaft with a dark side. The hammer below does
    // the same.
    p.line(6, 30, 24, 4, kWood);
    p.line(7, 30, 25, 4, kDarkWood);
    p.rect(24, 1, 2, 4, kStone);
    p.rect(19, 6, 6, 7, kStone);
    p.rect(18, 7, 1, 5, shade(kStone, 120));
    p.rect(25, 9, 3, 2, kStone);
    return image;
}

QImage hammer()
{
    QImage image = blankImage(kObjectSize, kObjectSize);
    Pixels p(image);
    p.line(8, 27, 20, 12, kWood);
    p.line(9, 27, 21, 12, kDarkWood);
    p.rect(15, 5, 12, 7, QColor(90, 92, 100));
    p.rect(15, 5, 12, 1, shade(kStone, 120));
    return image;
}

QImage bread()
{
    QImage image = blankImage(kObjectSize, kObjectSize);
    Pixels p(image);
    p.blob(4, 12, 24, 14, QColor(196, 136, 64));
    p.blob(6, 13, 20, 8, QColor(222, 170, 92));
    for (int x = 9; x < 24; x += 5)
        p.line(x, 15, x + 2, 19, QColor(150, 96, 44));
    return image;
}

QList<QImage> torch()
{
    QList<QImage> frames;
    for (int f = 0; f < 4; ++f) {
        QImage image = blankImage(kObjectSize, kObjectSize);
        Pixels p(image);
        p.rect(15, 14, 3, 17, kWood);
        p.rect(14, 12, 5, 3, QColor(70, 60, 50));
        // The flame sways left on frame 1, right on frame 3 and is centred otherwise. It also
        // drops a row and shortens on odd frames.
        const int sway = (f == 1) ? -1 : (f == 3 ? 1 : 0);
        p.blob(12 + sway, 3 + f % 2, 9, 10 - f % 2, kFlame);
        // The core is drawn after the outer flame so that it stays visible on top.
        p.blob(14 + sway, 6 + f % 2, 5, 6, kFlameCore);
        frames << image;
    }
    return frames;
}

QImage waterskin()
{
    QImage image = blankImage(kObjectSize, kObjectSize);
    Pixels p(image);
    p.line(8, 6, 22, 6, kDarkWood);
    p.line(8, 6, 9, 14, kDarkWood);
    p.blob(6, 12, 20, 17, QColor(150, 104, 60));
    p.blob(9, 15, 8, 6, QColor(176, 128, 80));
    p.rect(20, 8, 4, 6, QColor(120, 84, 48));
    p.rect(20, 7, 4, 1, kDarkWood);
    return image;
}

QImage apron()
{
    QImage image = blankImage(kObjectSize, kObjectSize);
    Pixels p(image);
    const QColor cloth(226, 220, 200);
    p.rect(11, 5, 10, 8, cloth);
    p.rect(8, 13, 16, 16, cloth);
    p.line(11, 5, 6, 1, shade(cloth, 80));
    p.line(20, 5, 25, 1, shade(cloth, 80));
    p.rect(4, 13, 24, 1, shade(cloth, 80));
    p.rect(12, 18, 8, 5, shade(cloth, 90)); // pocket
    p.blob(15, 24, 5, 3, QColor(150, 110, 80));
    p.dot(10, 16, QColor(150, 110, 80));
    return image;
}

QImage noticeBoard()
{
    QImage image = blankImage(kObjectSize, kObjectSize);
    Pixels p(image);
    for (int x : { 5, 25 })
        p.rect(x, 8, 2, 24, kDarkWood);
    p.rect(3, 4, 26, 18, kWood);
    p.rect(3, 4, 26, 1, shade(kWood, 125));
    p.rect(3, 21, 26, 1, kDarkWood);
    p.rect(6, 7, 7, 8, kParchment);
    p.rect(15, 6, 9, 6, QColor(240, 236, 224));
    p.rect(16, 14, 8, 6, kParchment);
    for (const QPoint pin : { QPoint(9, 7), QPoint(19, 6), QPoint(20, 14) })
        p.dot(pin.x(), pin.y(), QColor(200, 50, 50));
    return image;
}

QImage garland()
{
    QImage image = blankImage(kObjectSize, kObjectSize);
    Pixels p(image);
    p.blob(4, 4, 24, 24, QColor(70, 120, 50));
    // Clear mode erases the inner ellipse to leave a ring. SourceOver must be restored, or the
    // berries would erase pixels too.
    p.painter().setCompositionMode(QPainter::CompositionMode_Clear);
    p.blob(9, 9, 14, 14, Qt::transparent);
    p.painter().setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (int i = 0; i < 8; ++i) {
        // Eight berries every 45 degrees on a radius of 10 around (15, 15). For i=2 the angle is
        // π/2, giving (15, 25). The colours alternate.
        const double angle = i * 3.14159265 / 4;
        const int x = 15 + static_cast<int>(std::lround(10 * std::cos(angle)));
        const int y = 15 + static_cast<int>(std::lround(10 * std::sin(angle)));
        p.rect(x, y, 2, 2, i % 2 ? QColor(230, 170, 40) : QColor(200, 60, 50));
    }
    return image;
}

QImage snowman()
{
    QImage image = blankImage(kObjectSize, kObjectSize);
    Pixels p(image);
    const QColor snow(240, 244, 250);
    p.blob(7, 18, 18, 13, snow);
    p.blob(10, 10, 12, 10, snow);
    p.blob(11, 3, 9, 9, shade(snow, 95));
    p.rect(10, 2, 11, 2, QColor(40, 40, 46));
    p.rect(12, 0, 7, 2, QColor(40, 40, 46));
    p.dot(13, 6, QColor(30, 30, 30));
    p.rect(9, 8, 3, 1, QColor(240, 130, 40)); // carrot, a little lopsided
    p.line(10, 14, 3, 10, kDarkWood);
    p.line(21, 14, 28, 12, kDarkWood);
    for (int y : { 13, 16, 21, 25 })
        p.dot(16, y, QColor(40, 40, 46));
    return image;
}

QImage rowboat()
{
    QImage image = blankImage(kObjectSize, kObjectSize);
    Pixels p(image);
    QPolygon hull;
    hull << QPoint(1, 16) << QPoint(30, 16) << QPoint(26, 24) << QPoint(5, 24);
    // NoPen stops a pen left by earlier line() calls from outlining the hull; only the brush fills
    // it.
    p.painter().setPen(Qt::NoPen);
    p.painter().setBrush(kWood);
    p.painter().drawPolygon(hull);
    p.rect(1, 16, 30, 2, kDarkWood);
    p.rect(4, 20, 24, 1, shade(kWood, 80));
    p.line(8, 10, 14, 26, kDarkWood);
    p.line(22, 10, 18, 26, kDarkWood);
    return image;
}

QImage reeds()
{
    QImage image = blankImage(kObjectSize, kObjectSize);
    Pixels p(image);
    for (int i = 0; i < 7; ++i) {
        const QColor stalk = i % 2 ? QColor(170, 160, 90) : QColor(120, 150, 70);
        // The stalks fan from x = 10+2i at the bottom to x = 7+3i at the top. Their tops repeat
        // the heights 4, 6, 8.
        p.line(10 + i * 2, 30, 7 + i * 3, 4 + (i % 3) * 2, stalk);
    }
    for (int i = 0; i < 3; ++i)
        p.rect(8 + i * 7, 4 + i * 2, 2, 5, QColor(110, 70, 40));
    p.rect(11, 20, 11, 2, QColor(150, 110, 60));
    return image;
}

// ---- Backdrops ----

void skyBands(Pixels& p, const QColor& top, const QColor& bottom, int height)
{
    // Eight bands blend linearly from top (i=0) to bottom (i=7).
    constexpr int kBands = 8;
    for (int i = 0; i < kBands; ++i) {
        const auto mixChannel = [&](int a, int b) { return a + (b - a) * i / (kBands - 1); };
        const QColor band(mixChannel(top.red(), bottom.red()), mixChannel(top.green(), bottom.green()),
                          mixChannel(top.blue(), bottom.blue()));
        // Each band is one pixel taller than height/8, so truncated starts leave no gaps. With
        // height 70 the starts are 0, 8, 17, 26…, each band 9 tall.
        p.rect(0, height * i / kBands, kBackdropWidth, height / kBands + 1, band);
    }
}

// A skyline of hills or peaks by random walk from the left edge to the right; gives
// the top of each column.
QList<int> ridge(Pixels& p, Rng& rng, int baseY, int roughness, const QColor& color, int step = 4)
{
    QList<int> tops;
    int y = baseY;
    for (int x = 0; x < kBackdropWidth; x += step) {
        // Each column moves by up to ±roughness, clamped to [baseY−4·roughness,
        // baseY+2·roughness]. Peaks can therefore rise further than valleys sink. With baseY 50
        // and roughness 6, tops stay within 26..62.
        y = std::clamp(y + rng.range(-roughness, roughness), baseY - roughness * 4, baseY + roughness * 2);
        // Each column is filled down to the image bottom, so nearer layers drawn later cover the
        // lower part.
        p.rect(x, y, step, kBackdropHeight - y, color);
        tops << y;
    }
    // One top per step-wide column, left to right; entry i covers x = i·step.
    return tops;
}

void speckledGround(Pixels& p, Rng& rng, int top, const QColor& color, const QColor& speck)
{
    p.rect(0, top, kBackdropWidth, kBackdropHeight - top, color);
    // Sixty specks; each takes two Rng draws. Changing the count shifts every later random choice
    // in the scene.
    for (int i = 0; i < 60; ++i)
        p.dot(rng.range(0, kBackdropWidth - 1), rng.range(top + 1, kBackdropHeight - 1), speck);
}

void tree(Pixels& p, Rng& rng, int x, int ground, const QColor& leaves)
{
    // The trunk rises `height` pixels from the ground line.
    const int height = rng.range(26, 44);
    const int trunk = rng.range(3, 5);
    p.rect(x, ground - height, trunk, height, kDarkWood);
    const int crown = rng.range(16, 26);
    // The crown is centred on the trunk and its centre sits level with the trunk top. It is
    // crown·3/4+4 tall.
    p.blob(x + trunk / 2 - crown / 2, ground - height - crown / 2, crown, crown * 3 / 4 + 4, leaves);
    // A smaller, lighter blob sits left of centre and slightly higher, as a highlight.
    p.blob(x + trunk / 2 - crown / 3, ground - height - crown / 2 - 2, crown / 2, crown / 3, shade(leaves, 125));
}

void planks(Pixels& p, const QColor& wood, int bottom)
{
    p.rect(0, 0, kBackdropWidth, bottom, wood);
    // Vertical seams every 12 px on the wall above `bottom`.
    for (int x = 0; x < kBackdropWidth; x += 12)
        p.rect(x, 0, 1, bottom, shade(wood, 75));
    // The floor is darker, with horizontal lines every 6 px starting 4 px below `bottom`.
    p.rect(0, bottom, kBackdropWidth, kBackdropHeight - bottom, shade(wood, 70));
    for (int y = bottom + 4; y < kBackdropHeight; y += 6)
        p.rect(0, y, kBackdropWidth, 1, shade(wood, 55));
}

void city(Pixels& p, Rng& rng, int variant)
{
    // Variant 2 is a dark night sky, variant 1 a purple-to-orange sky, and any other value a blue
    // day sky.
    const bool night = variant == 2;
    const QColor top = night ? QColor(16, 20, 48) : variant == 1 ? QColor(120, 70, 110) : QColor(110, 170, 230);
    const QColor bottom = night ? QColor(50, 50, 90) : variant == 1 ? QColor(250, 160, 90) : QColor(200, 230, 250);
    skyBands(p, top, bottom, 70);
    ridge(p, rng, 60, 2, shade(bottom, 70));
    // Starting at −4 lets the first building overlap the left edge. Buildings are added, 0–3 px
    // apart, until x passes the width.
    for (int x = -4; x < kBackdropWidth;) {
        const int w = rng.range(18, 30);
        const int h = rng.range(30, 58);
        // Wall brightness is 70–110 percent, reduced by 30 at night to 40–80.
        const QColor wall = shade(QColor(170, 150, 120), rng.range(70, 110) - (night ? 30 : 0));
        p.rect(x, 84 - h, w, h, wall);
        QPolygon roof;
        // The roof triangle overhangs the wall by 2 px on the left and 1 px on the right. Its peak
        // is 6–12 px above the wall top.
        roof << QPoint(x - 2, 84 - h) << QPoint(x + w / 2, 84 - h - rng.range(6, 12)) << QPoint(x + w + 1, 84 - h);
        // NoPen keeps the roof from being outlined by a pen left on the painter.
        p.painter().setPen(Qt::NoPen);
        p.painter().setBrush(shade(QColor(150, 60, 50), night ? 60 : 100));
        p.painter().drawPolygon(roof);
        // Window rows start 6 px below the wall top and repeat every 10 px above row 78. Because
        // of the && short-circuit, the chance() draw is taken only at night, so day and night
        // scenes consume different Rng sequences.
        for (int wy = 84 - h + 6; wy < 78; wy += 10)
            for (int wx = x + 3; wx < x + w - 4; wx += 7)
                p.rect(wx, wy, 3, 4, night && rng.chance(60) ? QColor(250, 210, 110) : shade(wall, 50));
        x += w + rng.range(0, 3);
    }
    speckledGround(p, rng, 84, QColor(120, 114, 104), QColor(90, 86, 80));
    // Street lines every 6 px below the ground line at 84.
    for (int y = 88; y < kBackdropHeight; y += 6)
        p.rect(0, y, kBackdropWidth, 1, QColor(100, 96, 88));
}

void forest(Pixels& p, Rng& rng, int variant)
{
    // The variant picks the leaf colour: 1 orange, 2 dark green, anything else mid green.
    const QColor leaves = variant == 1 ? QColor(200, 110, 40) : variant == 2 ? QColor(30, 80, 50) : QColor(60, 140, 60);
    skyBands(p, QColor(140, 190, 220), QColor(210, 230, 200), 80);
    ridge(p, rng, 56, 3, shade(leaves, 60));
    speckledGround(p, rng, 86, QColor(70, 100, 50), QColor(50, 80, 40));
    // The first tree starts at −6..6 and trees are spaced 18–30 px apart. Each tree's shade is
    // drawn before its own size picks.
    for (int x = rng.range(-6, 6); x < kBackdropWidth; x += rng.range(18, 30))
        tree(p, rng, x, 88, shade(leaves, rng.range(80, 115)));
    // Bushes come after the trees so they cover the trunk bases.
    for (int i = 0; i < 14; ++i)
        p.blob(rng.range(0, kBackdropWidth - 10), rng.range(90, 100), 10, 6, shade(leaves, 70));
}

void cave(Pixels& p, Rng& rng, int variant)
{
    const QColor rock = variant == 1 ? QColor(60, 70, 80) : QColor(74, 62, 54);
    // The whole image is filled with darkened rock, then a darker blob forms the hollow of the
    // cave.
    p.rect(0, 0, kBackdropWidth, kBackdropHeight, shade(rock, 55));
    p.blob(20, 18, 150, 80, shade(rock, 35));
    // Stalactites hang from the top every 6–12 px. Row r is 6−r/4 wide (at least 1) and shifted
    // right by r/4. A length of 22 gives width 6 at row 0 and width 1, shifted 5, at row 21.
    for (int x = 0; x < kBackdropWidth; x += rng.range(6, 12)) {
        const int length = rng.range(6, 22);
        for (int row = 0; row < length; ++row)
            p.rect(x + row / 4, row, std::max(1, 6 - row / 4), 1, rock);
    }
    speckledGround(p, rng, 88, rock, shade(rock, 70));
    // Six lighter rock shapes of 6–14 rows each rise from ground row 88.
    for (int i = 0; i < 6; ++i) {
        const int x = rng.range(0, kBackdropWidth - 8);
        const int h = rng.range(6, 14);
        for (int row = 0; row < h; ++row)
            p.rect(x + (h - row) / 4, 88 - row, std::max(1, 2 + row / 2), 1, shade(rock, 110));
    }
    // The glow colour follows the variant. Ten glowing spots are scattered between rows 30 and 86.
    const QColor glow = variant == 1 ? QColor(110, 220, 230) : QColor(130, 200, 90);
    for (int i = 0; i < 10; ++i)
        p.rect(rng.range(0, kBackdropWidth - 3), rng.range(30, 86), 2, 3, glow);
}

void temple(Pixels& p, Rng& rng)
{
    p.rect(0, 0, kBackdropWidth, kBackdropHeight, QColor(200, 190, 170));
    // A blue window frame holding 12 panes in 2 rows of 6, each 6×20 and randomly coloured.
    p.rect(70, 10, 52, 48, QColor(70, 110, 180));
    for (int i = 0; i < 12; ++i)
        p.rect(72 + (i % 6) * 8, 12 + (i / 6) * 22, 6, 20, QColor(rng.range(150, 240), rng.range(60, 200), rng.range(80, 200)));
    p.rect(0, 0, kBackdropWidth, 8, QColor(170, 160, 140));
    // Columns every 30 px, each with a lighter capital and base 2 px wider on both sides.
    for (int x = 6; x < kBackdropWidth; x += 30) {
        p.rect(x, 8, 12, 80, QColor(226, 220, 204));
        p.rect(x + 2, 8, 2, 80, QColor(200, 194, 178));
        p.rect(x - 2, 8, 16, 4, QColor(236, 230, 214));
        p.rect(x - 2, 84, 16, 4, QColor(236, 230, 214));
    }
    speckledGround(p, rng, 88, QColor(180, 170, 150), QColor(160, 150, 130));
    // The altar block and its top are drawn last so the ground specks stay behind them.
    p.rect(80, 70, 32, 18, QColor(150, 140, 130));
    p.rect(84, 66, 24, 4, QColor(240, 210, 110));
}

void interior(Pixels& p, Rng& rng, const QString& key)
{
    // Every interior shares the plank wall, the floor and a window split into quarters by two
    // bars.
    planks(p, QColor(140, 98, 60), 80);
    p.rect(80, 20, 30, 24, QColor(150, 200, 240));
    p.rect(94, 20, 2, 24, kDarkWood);
    p.rect(80, 31, 30, 2, kDarkWood);
    // Only the shop branch draws from the Rng. The tavern and the plain inside layout are the same
    // for every variant.
    if (key == QStringLiteral("shop")) {
        for (int shelf = 0; shelf < 3; ++shelf) {
            p.rect(10, 20 + shelf * 18, 56, 2, kDarkWood);
            for (int x = 12; x < 64; x += 6)
                p.rect(x, 12 + shelf * 18, 4, 8, QColor(rng.range(80, 230), rng.range(80, 200), rng.range(60, 200)));
        }
        p.rect(120, 64, 70, 20, kDarkWood);
        p.rect(120, 62, 70, 3, kWood);
    } else if (key == QStringLiteral("tavern")) {
        p.rect(140, 40, 40, 40, kStone);
        p.rect(148, 56, 24, 24, QColor(30, 20, 20));
        p.rect(152, 66, 16, 12, kFlame);
        p.rect(156, 70, 8, 6, kFlameCore);
        // Two barrels, each with two stone hoops.
        for (int x : { 12, 36 }) {
            p.blob(x, 60, 18, 24, kWood);
            p.rect(x, 66, 18, 2, kStone);
            p.rect(x, 78, 18, 2, kStone);
        }
        p.rect(70, 74, 50, 4, kWood);
        p.rect(74, 78, 4, 10, kDarkWood);
        p.rect(112, 78, 4, 10, kDarkWood);
    } else {
        for (int x : { 30, 160 }) {
            p.rect(x, 36, 3, 8, kDarkWood);
            p.rect(x - 1, 32, 5, 4, kFlame);
        }
    }
}

void bank(Pixels& p, Rng& rng)
{
    p.rect(0, 0, kBackdropWidth, kBackdropHeight, QColor(150, 146, 140));
    // Vertical brick joints; every second course is offset by 8 px through (y/8)%2·8.
    for (int y = 0; y < 80; y += 8)
        for (int x = (y / 8) % 2 * 8; x < kBackdropWidth; x += 16)
            p.rect(x, y, 1, 8, QColor(120, 116, 110));
    for (int y = 0; y < 80; y += 8)
        p.rect(0, y, kBackdropWidth, 1, QColor(120, 116, 110));
    p.blob(140, 16, 40, 40, QColor(100, 100, 110));
    p.blob(146, 22, 28, 28, QColor(170, 170, 180));
    p.rect(158, 34, 4, 4, QColor(60, 60, 70));
    p.rect(0, 60, 120, 26, kDarkWood);
    p.rect(0, 58, 120, 3, kWood);
    // Gold bars every 6 px above the counter.
    for (int x = 4; x < 120; x += 6)
        p.rect(x, 30, 1, 28, QColor(200, 180, 90));
    // Five stacks with a random top (0–4 px higher) and height (6–10 px).
    for (int i = 0; i < 5; ++i)
        p.rect(20 + i * 16, 52 - rng.range(0, 4), 8, 6 + rng.range(0, 4), QColor(230, 200, 80));
    speckledGround(p, rng, 86, QColor(110, 60, 60), QColor(90, 50, 50));
}

void openLand(Pixels& p, Rng& rng, const QString& key)
{
    skyBands(p, QColor(110, 170, 230), QColor(210, 235, 250), 70);
    if (key == QStringLiteral("mountains")) {
        // The ridge step and the loop below share kStep, so that entry i of peaks lines up with x
        // = i·kStep.
        constexpr int kStep = 3;
        const QList<int> peaks = ridge(p, rng, 50, 6, QColor(110, 110, 130), kStep);
        for (qsizetype i = 0; i < peaks.size(); ++i) {
            // A column topping out above row 44 gets a white cap (44−top)/2+2 tall. A top of 30
            // gives 9 rows.
            if (peaks[i] < 44)
                p.rect(static_cast<int>(i) * kStep, peaks[i], kStep, (44 - peaks[i]) / 2 + 2, QColor(240, 244, 250));
        }
        // A nearer, darker range is drawn over the foot of the peaks.
        ridge(p, rng, 70, 4, QColor(90, 96, 100), 3);
        speckledGround(p, rng, 88, QColor(110, 104, 96), QColor(90, 84, 80));
        return;
    }
    if (key == QStringLiteral("desert")) {
        ridge(p, rng, 66, 2, QColor(220, 180, 110), 6);
        speckledGround(p, rng, 84, QColor(232, 198, 130), QColor(200, 160, 100));
        // Two cacti, each a trunk with one arm on its left.
        for (int x : { 40, 130 }) {
            p.rect(x, 62, 4, 24, QColor(70, 130, 70));
            p.rect(x - 4, 68, 4, 3, QColor(70, 130, 70));
            p.rect(x - 4, 62, 2, 7, QColor(70, 130, 70));
        }
        return;
    }
    // The three winter keys share one layout and differ only in ground colour. Only "ice" adds
    // crack lines.
    if (key == QStringLiteral("snow") || key == QStringLiteral("slush") || key == QStringLiteral("ice")) {
        const QColor ground = key == QStringLiteral("snow") ? QColor(240, 244, 250)
            : key == QStringLiteral("slush")                ? QColor(176, 180, 182)
                                                            : QColor(190, 226, 240);
        ridge(p, rng, 56, 4, QColor(200, 210, 226), 3);
        speckledGround(p, rng, 82, ground, shade(ground, 85));
        if (key == QStringLiteral("ice")) {
            for (int i = 0; i < 8; ++i) {
                const int x = rng.range(0, kBackdropWidth - 20);
                const int y = rng.range(86, 104);
                p.line(x, y, x + rng.range(6, 18), y + rng.range(-3, 3), QColor(150, 190, 210));
            }
        }
        return;
    }
    if (key == QStringLiteral("swamp")) {
        ridge(p, rng, 66, 2, QColor(80, 96, 70));
        speckledGround(p, rng, 82, QColor(70, 90, 50), QColor(50, 70, 40));
        // Five flat pools on the ground, then bare trunks with two branch lines each, 40–60 px
        // apart.
        for (int i = 0; i < 5; ++i)
            p.blob(rng.range(0, kBackdropWidth - 30), rng.range(86, 100), rng.range(16, 30), 5, QColor(60, 80, 70));
        for (int x = 20; x < kBackdropWidth; x += rng.range(40, 60)) {
            p.rect(x, 46, 3, 38, QColor(70, 60, 50));
            p.line(x + 2, 56, x + 10, 48, QColor(70, 60, 50));
            p.line(x, 62, x - 7, 55, QColor(70, 60, 50));
        }
        return;
    }
    // The remaining keys from backdrop are "field" and "hills". Hills get taller, rougher ridges;
    // the field gets low, almost flat ridges plus a fence and one tree.
    const bool hills = key == QStringLiteral("hills");
    ridge(p, rng, hills ? 50 : 64, hills ? 4 : 1, QColor(120, 170, 110));
    ridge(p, rng, hills ? 68 : 76, hills ? 3 : 1, QColor(90, 150, 70));
    speckledGround(p, rng, 86, QColor(100, 160, 70), QColor(220, 220, 90));
    if (!hills) {
        for (int x = 4; x < kBackdropWidth; x += 16)
            p.rect(x, 78, 2, 12, kWood);
        p.rect(0, 81, kBackdropWidth, 1, kWood);
        p.rect(0, 85, kBackdropWidth, 1, kWood);
        tree(p, rng, 150, 84, QColor(60, 130, 60));
    }
}

void water(Pixels& p, Rng& rng, const QString& key)
{
    // The underwater scene fills the whole height with a gradient from light to deep blue.
    if (key == QStringLiteral("underwater")) {
        skyBands(p, QColor(40, 120, 170), QColor(10, 30, 70), kBackdropHeight);
        // Five translucent light shafts, each slanting 1 px right every 3 rows over the top 70
        // rows.
        for (int i = 0; i < 5; ++i) {
            const int x = rng.range(0, kBackdropWidth);
            for (int y = 0; y < 70; ++y)
                p.rect(x + y / 3, y, 3, 1, QColor(120, 200, 230, 50));
        }
        speckledGround(p, rng, 94, QColor(170, 150, 100), QColor(140, 120, 80));
        // Twelve weeds that rise from row 94 and wiggle 1 px every 4 rows.
        for (int i = 0; i < 12; ++i) {
            const int x = rng.range(0, kBackdropWidth - 2);
            const int h = rng.range(12, 34);
            for (int y = 0; y < h; ++y)
                p.rect(x + ((y / 4) % 2), 94 - y, 2, 1, QColor(40, 140, 80));
        }
        for (int i = 0; i < 16; ++i)
            p.rect(rng.range(0, kBackdropWidth), rng.range(4, 90), 2, 2, QColor(190, 230, 250));
        return;
    }
    // Every other water key shares a shallow sky, a far shore and open water from row 48 down.
    // "water_swim" gets nothing more.
    skyBands(p, QColor(120, 180, 230), QColor(220, 235, 245), 50);
    ridge(p, rng, 44, 2, QColor(90, 130, 90));
    p.rect(0, 48, kBackdropWidth, kBackdropHeight - 48, QColor(50, 110, 170));
    // Ripple dashes on every fifth row, 4–8 px long and 14–24 px apart.
    for (int y = 52; y < kBackdropHeight; y += 5)
        for (int x = rng.range(0, 12); x < kBackdropWidth; x += rng.range(14, 24))
            p.rect(x, y, rng.range(4, 8), 1, QColor(150, 200, 240));
    if (key == QStringLiteral("water_sail")) {
        QPolygon hull;
        hull << QPoint(60, 62) << QPoint(124, 62) << QPoint(114, 74) << QPoint(70, 74);
        p.painter().setPen(Qt::NoPen);
        p.painter().setBrush(kDarkWood);
        p.painter().drawPolygon(hull);
        p.rect(90, 22, 2, 40, kDarkWood);
        p.rect(74, 26, 16, 30, kParchment);
        p.rect(92, 30, 14, 24, kParchment);
    }
    if (key == QStringLiteral("dock")) {
        p.rect(0, 74, 120, 6, kWood);
        for (int x = 4; x < 120; x += 14)
            p.rect(x, 80, 3, 28, kDarkWood);
        QPolygon hull;
        hull << QPoint(130, 58) << QPoint(186, 58) << QPoint(178, 68) << QPoint(138, 68);
        p.painter().setPen(Qt::NoPen);
        p.painter().setBrush(kDarkWood);
        p.painter().drawPolygon(hull);
        p.rect(156, 26, 2, 32, kDarkWood);
        p.rect(144, 28, 12, 24, kParchment);
    }
}

void market(Pixels& p, Rng& rng)
{
    // The market first draws the day city with the same Rng. The stall colours therefore depend on
    // every draw city makes.
    city(p, rng, 0);
    for (int x = 6; x < kBackdropWidth; x += 46) {
        const QColor awning(rng.range(150, 230), rng.range(40, 120), rng.range(40, 90));
        p.rect(x, 58, 38, 26, kWood);
        // Awning stripes 3 px wide: coloured at offsets 0, 6, 12…, off-white at 3, 9, 15….
        for (int s = 0; s < 38; s += 6)
            p.rect(x + s, 52, 3, 8, awning);
        for (int s = 3; s < 38; s += 6)
            p.rect(x + s, 52, 3, 8, QColor(240, 230, 210));
        for (int c = 0; c < 4; ++c)
            p.rect(x + 3 + c * 9, 62, 6, 5, QColor(rng.range(120, 240), rng.range(100, 200), rng.range(40, 120)));
    }
}

void gate(Pixels& p, Rng& rng)
{
    skyBands(p, QColor(110, 170, 230), QColor(210, 235, 250), 70);
    // The wall covers rows 20–87, with merlons every 12 px above it and mortar lines every 7 rows.
    p.rect(0, 20, kBackdropWidth, 68, kStone);
    for (int x = 0; x < kBackdropWidth; x += 12)
        p.rect(x, 14, 7, 6, kStone);
    for (int y = 24; y < 88; y += 7)
        p.rect(0, y, kBackdropWidth, 1, shade(kStone, 80));
    // A rounded blob plus a rectangle form the dark archway. The grid after it forms the
    // portcullis.
    p.blob(70, 34, 52, 30, QColor(40, 34, 30));
    p.rect(70, 49, 52, 39, QColor(40, 34, 30));
    for (int x = 74; x < 120; x += 6)
        p.rect(x, 36, 2, 40, QColor(70, 70, 76));
    for (int y = 40; y < 76; y += 8)
        p.rect(72, y, 48, 2, QColor(70, 70, 76));
    speckledGround(p, rng, 88, QColor(120, 110, 96), QColor(96, 90, 80));
}

} // namespace

QList<QImage> objectFrames(const QString& name)
{
    // The table is built on the first call. Animated objects return four frames; all others return
    // one.
    static const QHash<QString, std::function<QList<QImage>()>> kObjects {
        { QStringLiteral("map"), [] { return QList<QImage> { mapScroll() }; } },
        { QStringLiteral("engraver_sign"), [] { return QList<QImage> { engraverSign() }; } },
        { QStringLiteral("fountain"), [] { return fountain(); } },
        { QStringLiteral("altar"), [] { return QList<QImage> { altar() }; } },
        { QStringLiteral("chest"), [] { return QList<QImage> { chest() }; } },
        { QStringLiteral("lantern"), [] { return lantern(); } },
        { QStringLiteral("halberd"), [] { return QList<QImage> { halberd() }; } },
        { QStringLiteral("hammer"), [] { return QList<QImage> { hammer() }; } },
        { QStringLiteral("bread"), [] { return QList<QImage> { bread() }; } },
        { QStringLiteral("torch"), [] { return torch(); } },
        { QStringLiteral("waterskin"), [] { return QList<QImage> { waterskin() }; } },
        { QStringLiteral("apron"), [] { return QList<QImage> { apron() }; } },
        { QStringLiteral("notice_board"), [] { return QList<QImage> { noticeBoard() }; } },
        { QStringLiteral("garland"), [] { return QList<QImage> { garland() }; } },
        { QStringLiteral("snowman"), [] { return QList<QImage> { snowman() }; } },
        { QStringLiteral("rowboat"), [] { return QList<QImage> { rowboat() }; } },
        { QStringLiteral("reeds"), [] { return QList<QImage> { reeds() }; } },
    };
    const auto it = kObjects.constFind(name);
    // An unknown name yields an empty list.
    return it == kObjects.constEnd() ? QList<QImage> {} : (*it)();
}

QImage backdrop(const QString& key, int variant)
{
    QImage image = blankImage(kBackdropWidth, kBackdropHeight);
    Pixels p(image);
    // The seed is the key followed by the decimal variant, for example "forest1". Variants
    // therefore change the random layout even for scenes that ignore the variant.
    Rng rng(key + QString::number(variant));
    // A key matched by no branch leaves the image fully transparent.
    if (key == QStringLiteral("city"))
        city(p, rng, variant);
    else if (key == QStringLiteral("forest"))
        forest(p, rng, variant);
    else if (key == QStringLiteral("cave"))
        cave(p, rng, variant);
    else if (key == QStringLiteral("temple"))
        temple(p, rng);
    else if (key == QStringLiteral("inside") || key == QStringLiteral("shop") || key == QStringLiteral("tavern"))
        interior(p, rng, key);
    else if (key == QStringLiteral("bank"))
        bank(p, rng);
    else if (QStringList { "field", "hills", "mountains", "desert", "swamp", "snow", "slush", "ice" }.contains(key))
        openLand(p, rng, key);
    else if (QStringList { "water_swim", "water_sail", "underwater", "dock" }.contains(key))
        water(p, rng, key);
    else if (key == QStringLiteral("market"))
        market(p, rng);
    else if (key == QStringLiteral("gate"))
        gate(p, rng);
    return image;
}
