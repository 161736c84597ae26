#pragma once

#include "connection/Direction.h"
#include "data/SpriteManager.h"
#include "ui/scene/SceneState.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

// One frame of the scene as plain data: what to draw, back to front, and where the
// tappable things are. The composer builds it from the state, the world, the size and
// the time; the painter draws it; the view places a transparent control over each
// hotspot. Layers are in the order the scene stacks them.

struct BackdropItem {
    QString key;                               // the art's class ("cave", "market", "shop" …)
    std::optional<SpriteManager::SpriteInfo> sprite; // none: the fallback gradient
    QPointF slideOffset;                       // points, from the backdrop slide
    friend bool operator==(const BackdropItem&, const BackdropItem&) = default;
};

struct GlowItem {
    QPointF centre;
    double radius = 0;
    double alpha = 0;
    friend bool operator==(const GlowItem&, const GlowItem&) = default;
};

struct TimeBadgeItem {
    QString symbol;
    QString clockText;
    QRectF rect;
    friend bool operator==(const TimeBadgeItem&, const TimeBadgeItem&) = default;
};

struct TitleBlockItem {
    QRectF rect;     // the tappable block, insets included
    QRectF textRect; // the title lines
    QString text;
    QStringList lines; // broken to the width, the last cut short when limited
    bool shrunk = false; // drawn in the shrunk title face to fit
    std::optional<TimeBadgeItem> badge;
    double shadeHeight = 0; // the dark gradient behind it, from the top
    friend bool operator==(const TitleBlockItem&, const TitleBlockItem&) = default;
};

struct ExitItem {
    Direction direction = Direction::north;
    QPointF centre;
    bool enabled = false;
    QString symbol;
    double rotationDegrees = 0;
    QString label;
    double scale = 1;
    // The coach's extra glow: opacity and radius (0 without the highlight).
    double highlightOpacity = 0;
    double highlightRadius = 0;
    friend bool operator==(const ExitItem&, const ExitItem&) = default;
};

// A figure of layers 5 to 9 (objects, corpses, characters, players, the player): the
// sprite's current frame (or a placeholder symbol on a disc), how it moves and flashes,
// and its name.
struct FigureItem {
    enum class Kind { object, corpse, character, player, self };
    Kind kind = Kind::character;
    QString id;
    QPointF centre;
    double side = 80; // the square the sprite is framed in
    std::optional<SpriteManager::SpriteInfo> sprite;
    qint64 frame = 0;
    double facingSign = 1; // +1 as drawn, −1 mirrored, between during a flip
    QString placeholderSymbol;
    QString label;
    double opacity = 1;
    QColor labelColor;            // invalid: by kind
    QPointF labelOffset;          // from the place under the sprite (lanes, clamping)
    double labelWidth = 0;        // 0: as wide as the text
    double bobOffset = 0;         // points, upward negative
    double bobScale = 1;          // about the sprite's bottom edge
    double swayDegrees = 0;       // about the sprite's top centre
    bool flashWhite = false;      // drawn with a white silhouette over it
    double flashLevel = 1;        // how white, 0…1, while the flash eases in and out
    bool desaturated = false;     // a grey corpse
    bool skullBadge = false;
    bool partyRing = false;
    QColor overlay;               // a tinted square over the sprite (hit or block flash)
    QString placeholderTint;      // "npc", "corpse": the placeholder's colours
    // How long a change of facing takes (characters and other players); 0 turns at once.
    std::chrono::milliseconds facingEase {0};
    friend bool operator==(const FigureItem&, const FigureItem&) = default;
};

// The health header over a figure: an optional percentage over a small bar.
struct HealthHeaderItem {
    QPointF centre; // of the bar
    std::optional<qint64> percent;
    bool numeric = false;
    double opacity = 1;
    QString id; // the figure's, so its bar can drain from frame to frame
    // The fill and the pale ghost behind it as drawn now (0…100); none: the percentage.
    std::optional<double> fill;
    std::optional<double> ghost;
    friend bool operator==(const HealthHeaderItem&, const HealthHeaderItem&) = default;
};

// A round badge on a figure, or the overflow chip.
struct BadgeItem {
    enum class Kind { talk, quest, count, overflow };
    Kind kind = Kind::talk;
    QPointF centre;
    QString text; // the count's or the chip's text
    double scale = 1;
    double glowOpacity = 0.5; // the shadow; blue and wider under the coach's pulse
    double glowRadius = 2;
    bool coached = false;
    friend bool operator==(const BadgeItem&, const BadgeItem&) = default;
};

// A speech bubble, its text already cut and marked.
struct BubbleItem {
    qint64 sequenceId = 0;
    QRectF rect;
    QString text;
    bool isPrivate = false;
    double opacity = 1; // fading in when shown, out when gone
    friend bool operator==(const BubbleItem&, const BubbleItem&) = default;
};

struct ProjectileItem {
    QPointF centre;
};

struct SparkItem {
    qint64 id = 0;
    QPointF centre;
    QColor color;
    double side = 72;
    double ageSeconds = 0;
};

struct FloatingTextItem {
    QString text;
    QPointF centre;
    double scale = 1;
    double opacity = 1;
};

struct BannerItem {
    QString text;
    QString symbol;
    QRectF rect;
    double presence = 1;      // 0 gone … 1 fully in
    bool slides = true;       // moves in from the top edge (not under reduced motion)
    double symbolOpacity = 1; // the warning sign pulses
};

struct RainItem {
    QList<QLineF> lines;
    QList<double> opacities;
    double fade = 1;
};

// A menu entry of a hotspot's context menu.
struct SceneMenuItem {
    QString label;
    QString symbol;
    std::function<void()> action;
    QList<SceneMenuItem> children; // a submenu when not empty
    bool isSeparator = false;
    bool destructive = false;
    QString command; // the line of game text it sends, if it sends one
    bool enabled = true; // shown greyed out and not chosen when false
    QString identifier;  // the entry's objectName, when it has one

    static SceneMenuItem separator()
    {
        SceneMenuItem item;
        item.isSeparator = true;
        return item;
    }
};

// Where a transparent control sits for one tappable (or announced) thing.
struct SceneHotspot {
    QString identifier; // the control's objectName
    QRectF rect;
    QString accessibleName;
    QString accessibleDescription;
    bool enabled = true;
    bool interactive = true; // false: announced only, clicks pass through
    std::function<void()> activate;
    QList<SceneMenuItem> menu;
    QString accessibleValue; // facing and animation, under interface automation only
    // Built when the menu opens, from the model at that moment (instead of `menu`).
    std::function<QList<SceneMenuItem>()> menuProvider;
    // Further actions screen readers offer by name ("Talk").
    QList<std::pair<QString, std::function<void()>>> namedActions;
};

struct SceneDisplayList {
    QSizeF size;
    bool pitchBlack = false;
    QString pitchBlackText;
    BackdropItem backdrop;
    QList<GlowItem> glows;
    std::optional<TitleBlockItem> title;
    QList<ExitItem> exits;
    QList<FigureItem> figures; // back to front
    QList<HealthHeaderItem> healthHeaders;
    QList<BadgeItem> badges;
    QList<BubbleItem> bubbles;
    std::optional<ProjectileItem> projectile;
    QList<SparkItem> sparks;
    QList<FloatingTextItem> damageNumbers; // "-12" over the figure struck
    std::optional<FloatingTextItem> xpFloat;
    std::optional<BannerItem> banner;
    QColor skyTint = Qt::white;
    double rainDim = 0; // black opacity over the scene
    std::optional<RainItem> rain;
    double shakeX = 0;
    double opacity = 1;
    QList<SceneHotspot> hotspots;
};
