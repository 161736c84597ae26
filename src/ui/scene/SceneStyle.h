#pragma once

#include <QColor>
#include <QFont>

// The scene's fonts and colours, each derived once from the kit's theme (the accent, the
// confirming green, the danger red and the text faces) or fixed by the scene's own art
// (the sky, the torchlight, the fallback night gradient).
class SceneStyle final {
public:
    SceneStyle() = delete;

    static const QFont& titleFont();     // the room title: monospaced, bold
    // The title shrunk as far as it may to fit: kTitleShrink of its size.
    static const QFont& shrunkTitleFont();
    static constexpr double kTitleShrink = 0.8;
    static const QFont& badgeFont();     // the clock beside the phase symbol
    static const QFont& exitLabelFont(); // N, NE … under an exit's arrow
    static const QFont& bannerFont();    // "Under attack — Flee!"
    static const QFont& floatFont();     // "+25 XP"
    static const QFont& damageFont();    // "-12" over a figure struck: heavy, monospaced
    static const QFont& pitchBlackFont();
    static const QFont& nameFont(); // names under figures
    // The monospaced face of the figures' labels, badges and bubbles at a size.
    static const QFont& figureFont(int pixelSize, QFont::Weight weight, bool italic = false);

    static QColor npcLabel();    // character names: cyan
    static QColor objectLabel(); // object names: yellow
    static QColor questInk();    // the "!" on the quest badge
    static QColor corpseAccent(); // the skull badge's ring and the fallback corpse

    static const QColor& exitColor();     // enabled exits: the confirming green
    static const QColor& bannerColor();   // the low-health capsule
    static const QColor& floatColor();    // experience gains: the accent
    static const QColor& damageColor();   // damage figures: red

    static QColor fallbackTop();
    static QColor fallbackBottom();
    static QColor torchCore();  // the glow's centre
    static QColor torchEdge();  // half-way out
    static QColor projectileCore();
    static QColor projectileEdge();
    static QColor dangerSpark();
};
