/*
 * Draws pixel-art animation frames for humanoid figures and creatures, each on a blank kFrameSize
 * square, and hands the frame lists to strip. Every animation maps to a list of Pose values, and
 * framesFor calls a draw function once per pose. Death instead draws one default pose and derives
 * four frames from it: upright figures are rotated about the heels, creatures tipped and flipped.
 * Figures face west, so faces, thrusts and lunges go toward negative x. frameCount reads the same
 * pose lists, which is why Death keeps four empty poses to match its four derived frames.
 */
#include "Figures.h"

#include "PixelArt.h"

#include <QTransform>

#include <algorithm>
#include <functional>

namespace {

const QColor kEyeColor(24, 20, 28);
const QColor kSteel(176, 184, 196);
const QColor kWood(122, 84, 48);
const QColor kFlash(255, 248, 240);

// How a figure stands in one frame.
struct Pose {
    int bob = 0;       // upper body raised by pixels
    int frontStep = 0; // front foot offset; negative is forward (west)
    int backStep = 0;
    int reach = 0;     // 0 arm down, 1 raised, 2 thrust forward
    int lean = 0;      // upper body offset; positive is backward (east)
};

// The length of each list is the animation's frame count. Walk swaps the feet two pixels each way,
// with a one-pixel bob on the passing frames. Attack raises the arm while leaning back, thrusts
// twice while leaning forward, then returns. Hit leans back two pixels, then one. Death's poses
// are only counted, never drawn.
QList<Pose> poses(Animation animation)
{
    switch (animation) {
    case Animation::Idle:
        return { {}, { 0, 0, 0, 0, 0 }, { 1, 0, 0, 0, 0 }, { 1, 0, 0, 0, 0 } };
    case Animation::Walk:
        return { { 0, -2, 2, 0, 0 }, { 1, 0, 0, 0, 0 }, { 0, 2, -2, 0, 0 }, { 1, 0, 0, 0, 0 } };
    case Animation::Attack:
        return { { 0, 0, 0, 1, 1 }, { 0, -2, 1, 2, -1 }, { 0, -2, 1, 2, -2 }, { 0, 0, 0, 0, 0 } };
    case Animation::Hit:
        return { { 0, 1, 1, 0, 2 }, { 0, 0, 0, 0, 1 } };
    case Animation::Death:
        return { {}, {}, {}, {} };
    }
    return {};
}

// Draws the held item around the hand at (handX, handY). A thrust (reach 2) lays the weapon flat,
// pointing west from the hand. Otherwise it stands upright with its head above the hand, and the
// spear and staff also reach below it. The ledger looks the same at every reach.
void drawHeld(Pixels& p, const Humanoid& h, int handX, int handY, int reach)
{
    switch (h.held) {
    case Humanoid::Held::Nothing:
        return;
    case Humanoid::Held::Sword:
        if (reach == 2) {
            p.rect(handX - 9, handY, 8, 1, kSteel);
            p.rect(handX - 1, handY - 1, 1, 3, h.trim);
        } else {
            p.rect(handX, handY - 8, 1, 7, kSteel);
            p.rect(handX - 1, handY - 1, 3, 1, h.trim);
        }
        return;
    case Humanoid::Held::Spear:
        if (reach == 2) {
            p.rect(handX - 10, handY, 16, 1, kWood);
            p.rect(handX - 12, handY - 1, 2, 3, kSteel);
        } else {
            p.rect(handX, handY - 13, 1, 19, kWood);
            p.rect(handX - 1, handY - 15, 3, 2, kSteel);
        }
        return;
    case Humanoid::Held::Staff:
        if (reach == 2) {
            p.rect(handX - 8, handY, 12, 1, kWood);
            p.rect(handX - 10, handY - 1, 2, 2, h.trim);
        } else {
            p.rect(handX, handY - 12, 1, 18, kWood);
            p.rect(handX - 1, handY - 14, 2, 2, h.trim);
        }
        return;
    case Humanoid::Held::Ledger:
        p.rect(handX - 2, handY - 3, 4, 5, QColor(92, 52, 40));
        p.rect(handX - 1, handY - 2, 2, 3, QColor(230, 220, 190));
        return;
    case Humanoid::Held::Axe:
        if (reach == 2) {
            p.rect(handX - 7, handY, 8, 1, kWood);
            p.rect(handX - 8, handY - 2, 2, 5, kSteel);
        } else {
            p.rect(handX, handY - 8, 1, 9, kWood);
            p.rect(handX - 2, handY - 8, 2, 4, kSteel);
        }
        return;
    }
}

// (hx, hy) is the top-left of a square head of headSize pixels facing west: the nose sits one
// pixel outside the left edge, and hair runs down the right, back side. Features are drawn before
// the headgear, so the headgear covers them.
void drawHead(Pixels& p, const Humanoid& h, int hx, int hy)
{
    const int hs = h.headSize;
    p.rect(hx, hy, hs, hs, h.skin);
    p.dot(hx - 1, hy + hs / 2, h.skin); // nose
    p.dot(hx + 1, hy + hs / 2 - 1, kEyeColor);
    p.dot(hx + 1, hy + hs - 2, shade(h.skin, 70)); // mouth
    if (h.headgear == Humanoid::Headgear::None || h.headgear == Humanoid::Headgear::Cap) {
        p.rect(hx, hy, hs, 2, h.hair);
        p.rect(hx + hs - 2, hy, 2, h.longHair ? hs + 3 : hs - 2, h.hair);
    }
    if (h.beard) {
        p.rect(hx, hy + hs - 2, hs - 2, 3, h.hair);
        p.dot(hx + 1, hy + hs - 2, shade(h.hair, 60));
    }
    if (h.tusks)
        p.dot(hx, hy + hs - 2, QColor(240, 236, 220));
    if (h.pointedEars) {
        p.rect(hx + hs - 3, hy + hs / 2 - 1, 1, 2, shade(h.skin, 85));
        p.dot(hx + hs - 2, hy + hs / 2 - 2, shade(h.skin, 85));
        p.dot(hx + hs - 1, hy + hs / 2 - 3, shade(h.skin, 85));
    }
    switch (h.headgear) {
    case Humanoid::Headgear::None:
        break;
    case Humanoid::Headgear::Helmet:
        p.rect(hx - 1, hy - 1, hs + 2, 3, kSteel);
        p.rect(hx + hs - 2, hy, 3, hs - 2, kSteel);
        p.rect(hx - 1, hy + 2, 1, 3, kSteel); // nose guard
        p.dot(hx + hs / 2, hy - 2, h.trim);
        break;
    case Humanoid::Headgear::Hood:
        p.rect(hx - 1, hy - 1, hs + 2, 3, h.trim);
        p.rect(hx + hs - 3, hy, 4, hs + 1, h.trim);
        break;
    case Humanoid::Headgear::Cap:
        p.rect(hx, hy - 1, hs, 2, h.trim);
        p.rect(hx - 2, hy + 1, 3, 1, h.trim);
        break;
    case Humanoid::Headgear::Pointed:
        // A brim two pixels wider on each side, then five rows, each one pixel narrower and
        // stepping right every second row. With headSize 8 the rows are 8, 7, 6, 5 and 4 wide at
        // offsets 0, 0, 1, 1 and 2, so the tip leans back.
        p.rect(hx - 2, hy, hs + 4, 1, h.trim);
        for (int i = 0; i < 5; ++i)
            p.rect(hx + i / 2, hy - 1 - i, hs - i, 1, h.trim);
        p.dot(hx + hs - 2, hy - 6, h.trim);
        break;
    }
}

// Builds the figure from the bottom row up: legs stand on kGround, the torso sits on the legs and
// the head on the torso. Later rects paint over earlier ones, so the drawing order decides what
// covers what.
QImage drawHumanoid(const Humanoid& h, const Pose& pose)
{
    QImage frame = blankImage(kFrameSize, kFrameSize);
    Pixels p(frame);
    constexpr int kCentre = kFrameSize / 2;
    constexpr int kGround = kFrameSize - 1;
    const int legTop = kGround - h.legLength + 1 - pose.bob;
    const int torsoX = kCentre - h.bodyWidth / 2 + pose.lean;
    const int torsoY = legTop - h.torsoLength;
    // Legs always end on the ground row, so a bob lengthens them rather than lifting the feet:
    // legLength 10 with bob 1 gives legTop = kGround - 10 and legHeight 11.
    const int legHeight = kGround - legTop + 1;

    // Back limbs first, in shadow.
    p.rect(kCentre + pose.backStep, legTop, 3, legHeight, shade(h.trousers, 75));
    p.rect(kCentre + pose.backStep, kGround - 1, 4, 2, shade(h.boots, 75));
    p.rect(torsoX + h.bodyWidth - 3, torsoY + 1, 2, h.torsoLength - 2, shade(h.shirt, 70));

    p.rect(torsoX, torsoY, h.bodyWidth, h.torsoLength, h.shirt);
    p.rect(torsoX, torsoY + h.torsoLength - 2, h.bodyWidth, 1, h.trim); // belt
    p.rect(kCentre - 3 + pose.frontStep, legTop, 3, legHeight, h.trousers);
    p.rect(kCentre - 4 + pose.frontStep, kGround - 1, 4, 2, h.boots);
    if (h.robe) {
        // The robe runs from the torso's last row down to kGround - 2, where its hem goes,
        // covering the legs but leaving the boots' two rows visible.
        const int robeHeight = kGround - 1 - (torsoY + h.torsoLength) + 1;
        p.rect(torsoX - 1, torsoY + h.torsoLength - 1, h.bodyWidth + 2, robeHeight, h.shirt);
        p.rect(torsoX - 1, kGround - 2, h.bodyWidth + 2, 1, h.trim);
    }
    if (h.apron)
        p.rect(torsoX - 1, torsoY + 3, 4, h.torsoLength + 2, QColor(228, 224, 212));

    // The head sits directly on the torso, flush with its left edge, so it follows both the lean
    // and the bob.
    drawHead(p, h, torsoX, torsoY - h.headSize);

    // The front arm and what it holds.
    const int shoulderX = torsoX + 1;
    const int shoulderY = torsoY + 1;
    int handX = shoulderX;
    int handY = shoulderY + h.torsoLength - 3;
    // The hanging hand sits just below the arm's end. A raised hand is 5 rows above the shoulder
    // and 2 pixels right of it. A thrust puts the hand 5 pixels west of the shoulder, one row
    // below it.
    if (pose.reach == 0) {
        p.rect(shoulderX, shoulderY, 2, h.torsoLength - 3, shade(h.shirt, 85));
    } else if (pose.reach == 1) {
        handY = shoulderY - 5;
        handX = shoulderX + 2;
        p.rect(handX, handY, 2, 6, shade(h.shirt, 85));
    } else {
        handX = shoulderX - 5;
        handY = shoulderY + 1;
        p.rect(handX, shoulderY, 7, 2, shade(h.shirt, 85));
    }
    drawHeld(p, h, handX, handY, pose.reach);
    // The hand is painted last so it covers the grip of whatever drawHeld placed.
    p.rect(handX, handY, 2, 2, h.skin);
    return frame;
}

// A figure falling backwards onto the ground, drawn from its standing frame.
QList<QImage> deathFrames(const QImage& standing)
{
    QList<QImage> frames;
    // Four tilts toward the east, the figure's back, since Qt's positive angles turn clockwise
    // when y points down. lift and slide grow with the angle in integer steps: 45 degrees gives
    // lift 1 and slide 7, 90 degrees gives lift 3 and slide 14.
    for (const int angle : { 15, 45, 75, 90 }) {
        QImage frame = blankImage(kFrameSize, kFrameSize);
        QPainter painter(&frame);
        // Without smoothing, the rotated pixels are sampled rather than blended, so no in-between
        // colours appear.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Pivot about the heels, sliding and lifting them as the body tips back so that
        // the fallen figure stays inside the frame and lies on the bottom row.
        const int lift = angle * 3 / 90;
        const int slide = angle * 14 / 90;
        painter.translate(kFrameSize / 2 + 2 - slide, kFrameSize - 1 - lift);
        painter.rotate(angle);
        // The offset makes the source point (kFrameSize / 2 + 2, kFrameSize - 1), inside the back
        // foot on the bottom row, land on the translated origin, so the rotation pivots there.
        // Only the flat final frame passes through tinted with a dark colour.
        painter.drawImage(-kFrameSize / 2 - 2, -kFrameSize + 1, angle == 90 ? tinted(standing, QColor(60, 50, 50), 25) : standing);
        painter.end();
        frames << frame;
    }
    return frames;
}

// A creature rolling onto its back: tipped, then upside down on the ground.
QList<QImage> rollOverFrames(const QImage& standing)
{
    // Finds the topmost row with any visible pixel; an empty image leaves it at the bottom row.
    int highest = kFrameSize - 1;
    for (int y = 0; y < kFrameSize; ++y) {
        for (int x = 0; x < kFrameSize; ++x) {
            if (standing.pixelColor(x, y).alpha() > 0)
                highest = std::min(highest, y);
        }
    }
    QList<QImage> frames;
    for (int i = 0; i < 4; ++i) {
        QImage frame = blankImage(kFrameSize, kFrameSize);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (i < 2) {
            painter.translate(kFrameSize / 2, kFrameSize - 1);
            // The first two frames tilt the creature 10 and then 25 degrees counter-clockwise
            // about the bottom centre, swinging its top toward the west.
            painter.rotate(i == 0 ? -10 : -25);
            painter.drawImage(-kFrameSize / 2, -kFrameSize + 1, standing);
        } else {
            // Flipped upside down, its former top now resting on the bottom row.
            const QImage flipped = tinted(standing.mirrored(false, true), QColor(60, 50, 50), i == 2 ? 10 : 30);
            // Mirroring sends source row y to kFrameSize - 1 - y, and drawing at offset highest
            // moves the former top row to kFrameSize - 1, the bottom row. Whatever falls below the
            // frame is cut off. The tint deepens from 10 to 30 on the last frame.
            painter.drawImage(0, highest, flipped);
        }
        painter.end();
        frames << frame;
    }
    return frames;
}

QList<QImage> framesFor(Animation animation, const std::function<QImage(const Pose&)>& draw, bool standsUpright = true)
{
    if (animation == Animation::Death)
        return standsUpright ? deathFrames(draw(Pose {})) : rollOverFrames(draw(Pose {}));
    QList<QImage> frames;
    for (const Pose& pose : poses(animation))
        frames << draw(pose);
    if (animation == Animation::Hit)
        frames[0] = tinted(frames[0], kFlash, 55);
    return frames;
}

// ---- Creatures ----

// Creatures keep their place while walking; only an attack lunges forward.
int lunge(const Pose& pose)
{
    // Only thrust frames move the creature, two pixels west.
    return pose.reach == 2 ? -2 : 0;
}


// Stacks the body on legLength pixels of leg above the ground row. Far legs and the tail go before
// the body blob, near legs after it. Halving backStep turns the walk's ±2 into ±1 pixel, with the
// two legs of each pair moving opposite ways.
void drawFourLegged(Pixels& p, const Creature& c, const Pose& pose)
{
    constexpr int kGround = kFrameSize - 1;
    const int bodyBottom = kGround - c.legLength - pose.bob;
    const int x0 = kFrameSize / 2 - c.bodyLength / 2 + lunge(pose);
    const int y0 = bodyBottom - c.bodyHeight + 1;
    // Legs: front pair and back pair step against each other.
    const int legHeight = kGround - bodyBottom;
    const QColor farLeg = shade(c.body, 70);
    p.rect(x0 + 3 - pose.backStep / 2, bodyBottom, 2, legHeight, farLeg);
    p.rect(x0 + c.bodyLength - 3 + pose.backStep / 2, bodyBottom, 2, legHeight, farLeg);
    // Tail rises from the rump and swings with the pose.
    for (int i = 0; i < c.tail; ++i)
        p.dot(x0 + c.bodyLength + i, y0 + 1 - i / 2 + (i * pose.lean) / 4, shade(c.body, 90));
    p.blob(x0, y0, c.bodyLength, c.bodyHeight, c.body);
    p.rect(x0 + 2, bodyBottom - 1, c.bodyLength - 4, 1, c.belly);
    p.rect(x0 + 1 + pose.backStep / 2, bodyBottom, 2, legHeight, c.body);
    p.rect(x0 + c.bodyLength - 5 - pose.backStep / 2, bodyBottom, 2, legHeight, c.body);
    // Head forward and a little raised; an attack thrusts it lower and further.
    const int hx = x0 - c.headSize + 2 - (pose.reach == 2 ? 2 : 0);
    const int hy = y0 - c.headSize / 2 + (pose.reach == 2 ? 2 : 0);
    p.blob(hx, hy, c.headSize + 1, c.headSize, c.body);
    p.rect(hx - c.snout, hy + c.headSize / 2, c.snout + 1, c.headSize / 2, c.body);
    p.dot(hx - c.snout, hy + c.headSize / 2, kEyeColor); // nose
    p.dot(hx + 1, hy + 1, c.eye);
    if (c.ears) {
        p.rect(hx + c.headSize - 2, hy - c.earLength, 2, c.earLength, shade(c.body, 80));
        p.dot(hx + c.headSize - 2, hy - c.earLength - 1, shade(c.body, 80));
    }
    if (pose.reach == 2)
        p.rect(hx - c.snout, hy + c.headSize - 1, c.snout + 1, 1, QColor(240, 236, 220)); // teeth
}

void drawSpider(Pixels& p, const Creature& c, const Pose& pose)
{
    constexpr int kGround = kFrameSize - 1;
    const int centre = kFrameSize / 2 + lunge(pose);
    const int bodyY = kGround - c.legLength - c.bodyHeight - pose.bob;
    const QColor leg = shade(c.body, 80);
    // Four legs a side, bent at the knee; pairs lift in turn as it walks.
    for (int i = 0; i < 4; ++i) {
        // Legs alternate between two sets. In Walk, backStep 2 and -2 both make (i + backStep / 2)
        // even only for odd i, since -1 % 2 is -1 in C++. So legs 1 and 3 lift on the stepping
        // frames, and legs 0 and 2 lift on the bob frames where backStep is 0.
        const int lift = ((i + pose.backStep / 2) % 2 == 0) ? 1 : 0;
        for (const int side : { -1, 1 }) {
            const int hipX = centre + side * (1 + i / 2);
            const int kneeX = centre + side * (5 + i * 2);
            const int footX = centre + side * (7 + i * 2);
            p.line(hipX, bodyY + c.bodyHeight / 2, kneeX, bodyY - 2 + i - lift, leg);
            p.line(kneeX, bodyY - 2 + i - lift, footX, kGround - lift, leg);
        }
    }
    p.blob(centre - 1, bodyY - 1, c.bodyLength, c.bodyHeight + 2, c.body);
    p.rect(centre + 3, bodyY + 1, 3, 1, c.belly);
    const int headX = centre - c.headSize;
    p.blob(headX, bodyY + 1, c.headSize + 1, c.headSize, shade(c.body, 85));
    p.dot(headX + 1, bodyY + 2, c.eye);
    p.dot(headX + 3, bodyY + 2, c.eye);
    if (pose.reach == 2)
        p.rect(headX - 1, bodyY + 3, 2, 2, QColor(240, 236, 220));
}

void drawCrab(Pixels& p, const Creature& c, const Pose& pose)
{
    constexpr int kGround = kFrameSize - 1;
    const int cx = kFrameSize / 2 - c.bodyLength / 2 + lunge(pose);
    const int shellY = kGround - c.legLength - c.bodyHeight - pose.bob;
    for (int i = 0; i < 3; ++i) {
        // Each foot shifts by (i + backStep) % 2. The C++ remainder takes the sign of the left
        // side, so a backStep of -2 can shift a foot one pixel left instead of right.
        const int footX = cx + 2 + i * 4 + ((i + pose.backStep) % 2);
        p.line(cx + 3 + i * 4, shellY + c.bodyHeight - 1, footX, kGround, shade(c.body, 75));
    }
    p.blob(cx, shellY, c.bodyLength, c.bodyHeight, c.body);
    p.rect(cx + 2, shellY + c.bodyHeight - 2, c.bodyLength - 4, 1, c.belly);
    // Claws raised; open and shut with the pose.
    const int open = pose.reach > 0 ? 2 : (pose.bob ? 1 : 0);
    for (const int side : { 0, 1 }) {
        const int clawX = side == 0 ? cx - 3 - (pose.reach == 2 ? 2 : 0) : cx + c.bodyLength - 1;
        p.line(clawX + 2, shellY + 2, clawX + 1, shellY - 3, c.body);
        p.rect(clawX, shellY - 8 - open, 4, 2, c.body);
        p.rect(clawX, shellY - 5, 4, 2, c.body);
        p.rect(clawX + 3, shellY - 7 - open, 1, 2 + open, c.body);
    }
    p.rect(cx + 3, shellY - 2, 1, 2, c.body);
    p.dot(cx + 3, shellY - 3, c.eye);
    p.rect(cx + 6, shellY - 2, 1, 2, c.body);
    p.dot(cx + 6, shellY - 3, c.eye);
}

void drawBat(Pixels& p, const Creature& c, const Pose& pose, int flap)
{
    const int cx = kFrameSize / 2 + lunge(pose);
    // The bat hangs at a fixed row instead of standing on the ground; it bobs up and drops 3 rows
    // on a thrust.
    const int cy = 14 - pose.bob + (pose.reach == 2 ? 3 : 0);
    // flap 0, 1 and 2 put the wing tips 8 rows above, 2 rows above and 4 rows below the body
    // centre.
    const int tipY = flap == 0 ? cy - 8 : flap == 1 ? cy - 2 : cy + 4;
    QPolygon wing;
    // Wings are filled polygons drawn through the underlying QPainter; the same polygon is cleared
    // and rebuilt, mirrored by dir, for each side.
    for (const int dir : { -1, 1 }) {
        QPainter& painter = p.painter();
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade(c.body, 85));
        wing.clear();
        wing << QPoint(cx, cy) << QPoint(cx + dir * 12, tipY) << QPoint(cx + dir * 9, cy + 2) << QPoint(cx + dir * 5, cy + 4)
             << QPoint(cx + dir * 2, cy + 3);
        painter.drawPolygon(wing);
    }
    p.blob(cx - 2, cy - 2, 5, 7, c.body);
    p.rect(cx - 2, cy - 4, 1, 2, c.body);
    p.rect(cx + 1, cy - 4, 1, 2, c.body);
    p.dot(cx - 1, cy - 1, c.eye);
}

void drawBird(Pixels& p, const Creature& c, const Pose& pose)
{
    constexpr int kGround = kFrameSize - 1;
    const int cx = kFrameSize / 2 + lunge(pose);
    const int bodyBottom = kGround - c.legLength - pose.bob;
    const int bodyTop = bodyBottom - c.bodyHeight + 1;
    // Thin legs that step in turn.
    const QColor leg = c.beak;
    // On frames where backStep is positive, each leg shifts one pixel toward the other.
    p.rect(cx + (pose.backStep > 0 ? 1 : 0), bodyBottom, 1, kGround - bodyBottom + 1, leg);
    p.rect(cx + 3 - (pose.backStep > 0 ? 1 : 0), bodyBottom, 1, kGround - bodyBottom + 1, shade(leg, 80));
    p.rect(cx - 1, kGround, 3, 1, leg);
    p.blob(cx - c.bodyLength / 2 + 2, bodyTop, c.bodyLength, c.bodyHeight, c.body);
    p.rect(cx, bodyTop + c.bodyHeight / 2, c.bodyLength / 2, 1, c.belly); // folded wing
    // Neck up from the breast, head forward; a strike stabs the beak down.
    const int neckX = cx - c.bodyLength / 2 + 2;
    // earLength sets how high the head sits above the body; a strike lowers it by half that.
    const int headY = bodyTop - c.earLength + (pose.reach == 2 ? c.earLength / 2 : 0);
    p.rect(neckX, headY + 2, 2, bodyTop - headY, c.body);
    p.blob(neckX - 1, headY, c.headSize, c.headSize - 1, c.body);
    p.rect(neckX - 1 - c.snout, headY + c.headSize / 2 - 1 + (pose.reach == 2 ? 1 : 0), c.snout, 1, c.beak);
    p.dot(neckX, headY + 1, c.eye);
}

void drawFish(Pixels& p, const Creature& c, const Pose& pose, int frameIndex)
{
    const int cx = kFrameSize / 2 + lunge(pose);
    const int cy = 18 - pose.bob;
    // flick alternates between even and odd frames, lowering the tail tips one row on odd ones.
    const int flick = frameIndex % 2;
    QPolygon tail;
    const int tailX = cx + c.bodyLength / 2 - 1;
    tail << QPoint(tailX, cy) << QPoint(tailX + 5, cy - 4 + flick) << QPoint(tailX + 5, cy + 4 + flick);
    p.painter().setPen(Qt::NoPen);
    p.painter().setBrush(shade(c.body, 85));
    p.painter().drawPolygon(tail);
    p.blob(cx - c.bodyLength / 2, cy - c.bodyHeight / 2, c.bodyLength, c.bodyHeight, c.body);
    p.rect(cx - c.bodyLength / 2 + 3, cy + c.bodyHeight / 2 - 1, c.bodyLength - 6, 1, c.belly);
    p.rect(cx + 2, cy - c.bodyHeight / 2 - 2, 4, 2, shade(c.body, 80)); // dorsal fin
    for (int i = 0; i < 4; ++i)
        p.dot(cx - 2 + i * 3, cy - 1 + (i % 2), shade(c.body, 120));
    p.dot(cx - c.bodyLength / 2 + 2, cy - 1, c.eye);
    if (pose.reach == 2)
        p.rect(cx - c.bodyLength / 2 - 1, cy + 1, 2, 1, QColor(240, 236, 220));
}

QImage drawCreature(const Creature& c, const Pose& pose, int frameIndex)
{
    QImage frame = blankImage(kFrameSize, kFrameSize);
    Pixels p(frame);
    switch (c.kind) {
    case Creature::Kind::FourLegged:
        drawFourLegged(p, c, pose);
        break;
    case Creature::Kind::Spider:
        drawSpider(p, c, pose);
        break;
    case Creature::Kind::Crab:
        drawCrab(p, c, pose);
        break;
    case Creature::Kind::Bat:
        // Only the bat and the fish use the frame index; the bat cycles through its three wing
        // positions with it.
        drawBat(p, c, pose, frameIndex % 3);
        break;
    case Creature::Kind::Bird:
        drawBird(p, c, pose);
        break;
    case Creature::Kind::Fish:
        drawFish(p, c, pose, frameIndex);
        break;
    }
    return frame;
}

} // namespace

QString animationName(Animation animation)
{
    switch (animation) {
    case Animation::Idle:
        return QStringLiteral("idle");
    case Animation::Walk:
        return QStringLiteral("walk");
    case Animation::Attack:
        return QStringLiteral("melee_attack");
    case Animation::Hit:
        return QStringLiteral("hit_react");
    case Animation::Death:
        return QStringLiteral("death");
    }
    return {};
}

// Death's four placeholder poses give 4, which matches both deathFrames and rollOverFrames.
int frameCount(Animation animation)
{
    return static_cast<int>(poses(animation).size());
}

QImage humanoidStrip(const Humanoid& figure, Animation animation)
{
    return strip(framesFor(animation, [&](const Pose& pose) { return drawHumanoid(figure, pose); }));
}

QImage creatureStrip(const Creature& creature, Animation animation)
{
    // index counts draw calls within this strip, starting at 0. For Death, draw runs once, so
    // every derived frame comes from frame 0.
    int index = 0;
    return strip(framesFor(animation, [&](const Pose& pose) { return drawCreature(creature, pose, index++); }, false));
}
