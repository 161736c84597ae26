/*
 * Builds a display list for each frame from the director's scene state, the world state and the
 * sprite manager, without drawing anything. The list holds the backdrop and torch glows, title
 * block, figures, exits, effects and HUD, each with the accessibility hotspots that belong to it.
 * compose fixes the order of these parts, which also sets the hotspots' stacking. Work that
 * depends on slowly changing inputs is memoised in members: the backdrop by room and actions
 * revisions, the title layout by text, width and room, the clock's width by its text, and one-shot
 * start times by their triggers.
 */
#include "ui/scene/SceneComposer.h"

#include "ui/scene/SceneDirector.h"
#include "connection/LaunchFlags.h"
#include "ui/scene/SceneNpcFigures.h"
#include "ui/scene/SceneObjectFigures.h"
#include "ui/scene/ScenePlayerFigures.h"
#include "ui/scene/HitSparkShape.h"
#include "ui/scene/SceneHud.h"
#include "ui/scene/SceneModifiers.h"
#include "ui/scene/SceneStyle.h"
#include "ui/kit/WrappedLines.h"
#include "ui/scene/SceneWeather.h"
#include "data/SpriteManager.h"
#include "data/ZoneEnums.h"
#include "world/WorldState.h"

#include <QCoreApplication>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kBadgeSymbolSide = 11;
constexpr double kBadgeSpacing = 4;
constexpr double kBannerSpacing = 6;
constexpr double kBannerInsetX = 14;
constexpr double kBannerInsetY = 7;
constexpr double kBannerSymbolSide = 14;
constexpr double kCoachScale = 1.22;
constexpr double kCoachGlowRadius = 9;
constexpr double kCoachGlowOpacity = 0.9;
constexpr double kCoachRestOpacity = 0.3;
constexpr double kSparkSide = 72;
constexpr double kBannerPulseSeconds = 1.0;
constexpr double kBannerPulseDepth = 0.5;
constexpr int kMaxTitleLines = 3;

// Looks text up under the SceneComposer translation context.
QString tr(const char* text)
{
    return QCoreApplication::translate("SceneComposer", text);
}

QRectF centred(const QPointF& centre, double side)
{
    return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

QPointF at(const SceneSlot& slot, const QSizeF& size)
{
    // Slot coordinates are fractions of the scene: slot (0.5, 0.8) on an 800 by 600 scene lands at
    // (400, 480).
    return {slot.x * size.width(), slot.y * size.height()};
}

} // namespace

// Automation is on when the process was launched with --uitesting; it reaches every figure through
// the figure context.
SceneComposer::SceneComposer(SceneDirector& director, SpriteManager& sprites)
    : m_director(director)
    , m_sprites(sprites)
    , m_automation(LaunchFlags::process().contains(QStringLiteral("--uitesting")))
{
}

SceneDisplayList SceneComposer::compose(const QSizeF& size, const Moment& moment) const
{
    const SceneState& state = m_director.state();
    SceneDisplayList list;
    list.size = size;
    list.shakeX = state.sceneShake.at(moment.nowMs);
    list.opacity = state.sceneOpacity.at(moment.nowMs);
    // A pitch-black room shows only its text and the exits, so the player can still leave.
    // Backdrop, title, figures, effects and HUD are all left out.
    if (m_director.world().isPitchBlack) {
        list.pitchBlack = true;
        list.pitchBlackText = tr("It is pitch black.");
        addExits(list, moment);
        return list;
    }
    addBackdropAndGlow(list, moment);
    addTitle(list);
    // Hotspots are stacked in list order: the exits' controls lie above the figures'.
    addFigures(list, moment);
    addExits(list, moment);
    addEffects(list, moment);
    addHud(list, moment);
    return list;
}

// Only the inside key can change: it becomes shop when any of the room's NPCs carries the
// shopkeeper role. Without actions, or for any other key, the sector-based key stands.
QString SceneComposer::backdropKey(const Room& room, const std::optional<RoomActions>& actions)
{
    const QString key = ::backdropKey(room.title, room.sectorType);
    if (key != QLatin1String("inside") || !actions)
        return key;
    const bool hasShopkeeper = std::any_of(actions->npcs.cbegin(), actions->npcs.cend(), [](const RoomNPC& npc) {
        return npc.roles && npc.roles->contains(QStringLiteral("shopkeeper"));
    });
    return hasShopkeeper ? QStringLiteral("shop") : key;
}

BackdropItem SceneComposer::backdrop(const std::optional<Room>& room, const std::optional<RoomActions>& actions,
                                     SpriteManager& sprites)
{
    BackdropItem item;
    if (!room)
        return item;
    item.key = backdropKey(*room, actions);
    const QString seed = room->id + QLatin1Char('@') + room->zoneId;
    const std::optional<SpriteManager::SpriteInfo> sprite = sprites.roomSprite(item.key, seed);
    // The sprite is kept only when its image loads; otherwise the item carries its key with no
    // sprite.
    if (sprite && sprites.image(*sprite))
        item.sprite = sprite;
    return item;
}

void SceneComposer::addBackdropAndGlow(SceneDisplayList& list, const Moment& moment) const
{
    const WorldState& world = m_director.world();
    const SceneState& state = m_director.state();
    const quint64 room = world.currentLocalRoom.revision();
    const quint64 actions = world.roomActions.revision();
    // The memo is reused only while both revisions equal the ones it was made from.
    if (m_backdrop && m_backdrop->room == room && m_backdrop->actions == actions) {
        list.backdrop = m_backdrop->item;
    } else {
        list.backdrop = backdrop(world.currentLocalRoom, world.roomActions, m_sprites);
        // A picture that would not decode is tried again next frame.
        if (list.backdrop.sprite || !world.currentLocalRoom.get())
            m_backdrop = BackdropMemo {room, actions, list.backdrop};
        else
            m_backdrop.reset();
    }
    // The slide's peak is kSlidePeakFraction of the scene's size along each parallax component;
    // parallaxOffset turns the current progress and the two peaks into the offset.
    const double peakX = SceneModifiers::kSlidePeakFraction * list.size.width() * state.parallaxVec.dx;
    const double peakY = SceneModifiers::kSlidePeakFraction * list.size.height() * state.parallaxVec.dy;
    list.backdrop.slideOffset = SceneModifiers::parallaxOffset(state.parallaxProgress.at(moment.nowMs), peakX, peakY);

    const QString roomKey = world.currentRoomKey();
    const QList<SpriteManager::FXPoint> points = m_sprites.fxPoints(roomKey);
    for (qsizetype i = 0; i < points.size(); ++i) {
        // Only torch points glow. Each torch's index and the room key go to torchGlow with the
        // scene time, and the torch's point is placed like a slot.
        if (points.at(i).kind != QLatin1String("torch"))
            continue;
        const SceneWeather::Glow glow =
            SceneWeather::torchGlow(roomKey, i, moment.sceneTime, m_director.reduceMotion());
        list.glows.append({at({points.at(i).x, points.at(i).y}, list.size), glow.radius, glow.alpha});
    }
}

QStringList SceneComposer::titleLines(const QString& text, const QFont& font, double width, int maxLines)
{
    // The last allowed line takes the rest of the text, cut to fit.
    return wrappedLines(text, font, width, maxLines);
}

SceneComposer::TitleLayout SceneComposer::fitTitle(const QString& text, double width, const TitleRoom& room)
{
    TitleLayout layout {text, width, room};
    const QFont& full = SceneStyle::titleFont();
    const QFont& shrunk = SceneStyle::shrunkTitleFont();
    const auto lineSpacing = [](const QFont& font) { return QFontMetricsF(font).lineSpacing(); };
    const auto take = [&layout](bool isShrunk, const QStringList& lines, bool badge) {
        layout.lines = lines;
        layout.shrunk = isShrunk;
        layout.badge = badge;
    };
    // Expanded, the title may use as many lines as the whole height holds, but never fewer than
    // three: 200 points at a 20-point spacing allows 10 lines. The badge flag is set, and the
    // badge shows only when a time is known.
    if (room.expanded) {
        const int roomFor = static_cast<int>(room.withBadge / lineSpacing(full));
        take(false, titleLines(text, full, width, std::max(roomFor, kMaxTitleLines)), true);
    } else {
        // Shut, the title keeps above the west exit: at most three lines, shrunk to fit
        // (the clock under it kept if it can be), then without its clock, and only then
        // cut to the lines there are room for.
        const auto linesIn = [&](const QFont& font, bool badge) {
            const double height = badge ? room.withBadge : room.withoutBadge;
            return std::min(static_cast<int>(height / lineSpacing(font)), kMaxTitleLines);
        };
        // Each font's wrapping is made once with a limit of 0, and the attempts below compare the
        // line counts.
        const QStringList atFull = titleLines(text, full, width, 0);
        const QStringList atShrunk = titleLines(text, shrunk, width, 0);
        bool fitted = false;
        // Attempts run in order: full with badge, shrunk with badge, full without, shrunk without,
        // and the first fit wins. With 50 points under a badge, 70 without, and line spacings of
        // 20 (full) and 16 (shrunk), a title of three lines at both sizes fails full with badge (2
        // lines) and fits shrunk with badge (3).
        for (const bool badge : {true, false}) {
            if (!fitted && linesIn(full, badge) >= atFull.size()) {
                take(false, atFull, badge);
                fitted = true;
            }
            if (!fitted && linesIn(shrunk, badge) >= atShrunk.size()) {
                take(true, atShrunk, badge);
                fitted = true;
            }
        }
        if (!fitted) {
            // When nothing fits, the full font is used. The badge is kept if at least one line
            // fits beside it, and the text is cut to the lines there is room for, never fewer than
            // one.
            const bool badge = linesIn(full, true) >= 1;
            take(false, titleLines(text, full, width, std::max(linesIn(full, badge), 1)), badge);
        }
    }
    // The reported width is that of the widest line, capped at the allowed width.
    const QFontMetricsF metrics(layout.shrunk ? shrunk : full);
    layout.lineSpacing = metrics.lineSpacing();
    for (const QString& line : layout.lines)
        layout.textWidth = std::max(layout.textWidth, metrics.horizontalAdvance(line));
    layout.textWidth = std::min(layout.textWidth, width);
    return layout;
}

void SceneComposer::addTitle(SceneDisplayList& list) const
{
    const WorldState& world = m_director.world();
    TitleBlockItem title;
    title.text = SceneHud::roomTitleText(world.currentRoomTitle, world.currentLocalRoom);
    const double top = SceneHud::titleTopInset(world.currentExits);
    const double maxWidth = SceneHud::titleMaxWidth(list.size.width());
    // Measured once per process from the badge font.
    static const double badgeHeight = QFontMetricsF(SceneStyle::badgeFont()).height();
    const std::optional<WorldTime>& time = world.worldTime.get();
    // Expanded, the title takes every line the scene has room for; shut, the block (the
    // lines, the badge and the inset under them) stays clear of the west exit.
    TitleRoom room;
    room.expanded = m_director.state().roomTitleExpanded;
    if (room.expanded) {
        room.withBadge = room.withoutBadge = list.size.height() - top;
    } else {
        // Shut, the room runs from the title's top down to kTitleExitGap and kTitleInset above the
        // west exit. The badge's spacing and height come off it only when a time is known.
        room.withoutBadge = SceneHud::westExitTop(list.size.height()) - kTitleExitGap - SceneHud::kTitleInset - top;
        room.withBadge = time ? room.withoutBadge - kTitleSpacing - badgeHeight : room.withoutBadge;
    }
    TitleLayout& cached = m_titleLayout;
    // Fitting measures text many times, so it runs only when the text, width or room differ from
    // the last fit.
    if (cached.text != title.text || cached.width != maxWidth || cached.room != room)
        cached = fitTitle(title.text, maxWidth, room);
    title.lines = cached.lines;
    title.shrunk = cached.shrunk;
    const double textWidth = cached.textWidth;
    title.textRect = QRectF(SceneHud::kTitleInset, top, textWidth, cached.lineSpacing * title.lines.size());
    double contentWidth = textWidth;
    double bottom = title.textRect.bottom();

    if (time && cached.badge) {
        const QString clock = clockText(*time);
        // The clock's width is measured again only when its text changes.
        if (clock != m_clockText) {
            m_clockText = clock;
            m_clockWidth = QFontMetricsF(SceneStyle::badgeFont()).horizontalAdvance(clock);
        }
        const double width = kBadgeSymbolSide + kBadgeSpacing + m_clockWidth;
        const QRectF rect(SceneHud::kTitleInset, bottom + kTitleSpacing, width, badgeHeight);
        title.badge = TimeBadgeItem {SceneHud::dayPhaseSymbol(dayPhase(*time)), clock, rect};
        contentWidth = std::max(contentWidth, width);
        bottom = rect.bottom();
        list.hotspots.append({QStringLiteral("room_time"), rect, tr("Time: %1").arg(clock), {}, true, false, {}, {}});
    }
    // The block spans from the scene's corner to kTitleInset past the content on the right and
    // below.
    title.rect = QRectF(0, 0, contentWidth + 2 * SceneHud::kTitleInset, bottom + SceneHud::kTitleInset);
    // The shade grows by however far the exits push the title's top below kTitleInset.
    title.shadeHeight = SceneHud::kTitleShade + (top - SceneHud::kTitleInset);

    SceneDirector* director = &m_director;
    // Before the first room arrives the title is empty; the control still needs a name.
    const QString spokenTitle = title.text.isEmpty() ? tr("Room name") : title.text;
    list.hotspots.append({QStringLiteral("room_title"), title.rect, spokenTitle,
                          tr("Shows the full room name"), true, true,
                          [director] { director->toggleRoomTitle(); }, {}});
    list.title = title;
}

void SceneComposer::addExits(SceneDisplayList& list, const Moment& moment) const
{
    const SceneState& state = m_director.state();
    const bool coach = m_director.inputs().coachHighlight == OnboardingHighlight::exits;
    const double pulse = state.coachPulseLevel.at(moment.nowMs);
    // The callback is copied into each hotspot and checked when activated, so a press with no
    // callback set does nothing.
    const auto onDirection = m_director.inputs().onDirection;
    for (const SceneHud::ExitPlacement& place :
         SceneHud::exitPlacements(m_director.world().currentExits, list.size.width(), list.size.height())) {
        const SceneHud::ExitGlyph glyph = SceneHud::exitGlyph(place.direction);
        ExitItem item {place.direction, place.centre, place.enabled, glyph.symbol, glyph.rotationDegrees, glyph.label};
        if (coach && place.enabled) {
            item.scale = 1.0 + (kCoachScale - 1.0) * pulse;
            item.highlightOpacity = kCoachRestOpacity + (kCoachGlowOpacity - kCoachRestOpacity) * pulse;
            item.highlightRadius = kCoachGlowRadius * pulse;
        }
        list.exits.append(item);

        SceneHotspot hotspot;
        // Exit controls are named dir_ followed by the direction's full name.
        hotspot.identifier = QStringLiteral("dir_") + place.direction.fullName();
        hotspot.rect = centred(place.centre, SceneHud::kExitSide);
        hotspot.accessibleName = SceneHud::exitAccessibleName(place.direction);
        hotspot.enabled = place.enabled;
        if (!place.enabled)
            hotspot.accessibleDescription = tr("No exit in this direction");
        const Direction direction = place.direction;
        hotspot.activate = [onDirection, direction] {
            if (onDirection)
                onDirection(direction);
        };
        list.hotspots.append(hotspot);
    }
}

void SceneComposer::addFigures(SceneDisplayList& list, const Moment& moment) const
{
    // A new trigger restarts its one-shot animation from this frame on.
    const SceneState& state = m_director.state();
    if (state.playerOneShotTrigger != m_playerOneShot.trigger)
        m_playerOneShot = {state.playerOneShotTrigger, moment.nowMs};
    if (state.npcDeathTrigger != m_npcDeath.trigger)
        m_npcDeath = {state.npcDeathTrigger, moment.nowMs};
    const SceneFigureContext context {m_director,    m_sprites, list.size, moment.sceneTime, moment.nowMs, m_automation,
                                      m_playerOneShot.startMs, m_npcDeath.startMs};
    // Objects, characters, peers and the player are added in that order, which is also the order
    // of their hotspots.
    SceneObjectFigures::add(list, context);
    SceneNpcFigures::add(list, context);
    ScenePlayerFigures::addPeers(list, context);
    ScenePlayerFigures::addPlayer(list, context);
    // Identifiers are made unique only after every figure has added its hotspots, and before
    // m_motion is applied.
    uniqueIdentifiers(list.hotspots);
    m_motion.apply(list, moment.nowMs);
}

void SceneComposer::uniqueIdentifiers(QList<SceneHotspot>& hotspots)
{
    // Two figures may share a keyword (two guards, two chests); each keeps a control of
    // its own, the later ones numbered from 2.
    QHash<QString, int> seen;
    for (SceneHotspot& hotspot : hotspots) {
        // Three hotspots named guard become guard, guard_2 and guard_3; the first keeps its name.
        const int count = ++seen[hotspot.identifier];
        if (count > 1)
            hotspot.identifier += QStringLiteral("_%1").arg(count);
    }
}

void SceneComposer::addEffects(SceneDisplayList& list, const Moment& moment) const
{
    const SceneState& state = m_director.state();
    if (state.projectileVisible)
        list.projectile = ProjectileItem {at(state.projectilePosition.at(moment.nowMs), list.size)};
    // Oldest first: the newest shown sparks are the last ones still growing.
    const qint64 growMs = HitSparkShape::kGrow.count();
    // Walking back from the newest spark, this counts growing sparks until kMaxSparksShown are
    // found, and first ends as the oldest index drawn. With a limit of 3 and five growing sparks,
    // first stops at 2 and sparks 2 to 4 are drawn. Grown-out sparks are passed over without being
    // counted.
    qsizetype first = state.sparkBursts.size();
    for (qsizetype shown = 0; first > 0 && shown < kMaxSparksShown; --first) {
        if (moment.nowMs - state.sparkBursts.at(first - 1).shownAtMs < growMs)
            ++shown;
    }
    for (qsizetype i = first; i < state.sparkBursts.size(); ++i) {
        const HitSparkEvent& spark = state.sparkBursts.at(i);
        // A spark that has grown out stays in the list, invisible, until it is removed.
        if (moment.nowMs - spark.shownAtMs >= growMs)
            continue;
        // Drawn white on a character, in the danger palette on the player.
        const QColor color =
            spark.color == HitSparkEvent::SparkColor::light ? QColor(Qt::white) : SceneStyle::dangerSpark();
        // Age in seconds since the spark was shown: 120 ms gives 0.12.
        const double age = static_cast<double>(moment.nowMs - spark.shownAtMs) / 1000.0;
        list.sparks.append({spark.id, at(spark.slot, list.size), color, kSparkSide, age});
    }
    addDamageNumbers(list, moment);
    if (const std::optional<Shown<XPGainEvent>>& xp = state.xpFloat) {
        const double seconds = static_cast<double>(moment.nowMs - xp->shownAtMs) / 1000.0;
        const SceneModifiers::Float look = SceneModifiers::floatingNumber(seconds, m_director.reduceMotion());
        // The XP text rises from kXPFloatLift above the player's current position, moved by the
        // float's offset.
        const QPointF anchor = at(state.playerSlot.at(moment.nowMs), list.size);
        list.xpFloat = FloatingTextItem {tr("+%1 XP").arg(xp->event.amount),
                                         {anchor.x(), anchor.y() - kXPFloatLift + look.offsetY},
                                         look.scale,
                                         look.opacity};
    }
}

void SceneComposer::addDamageNumbers(SceneDisplayList& list, const Moment& moment) const
{
    // Each figure carries the numbers aimed at it; a character not drawn shows none.
    const SceneState& state = m_director.state();
    for (const Shown<DamageNumberEvent>& number : state.damageNumbers) {
        const DamageNumberEvent& event = number.event;
        const bool self = event.targetId == kPlayerFigureId;
        // The player's numbers go to the self figure; others go to the character figure with the
        // same id.
        const auto figure = std::find_if(list.figures.cbegin(), list.figures.cend(), [&event, self](const FigureItem& f) {
            return self ? f.kind == FigureItem::Kind::self
                        : f.kind == FigureItem::Kind::character && f.id == event.targetId;
        });
        if (figure == list.figures.cend())
            continue;
        const double seconds = static_cast<double>(moment.nowMs - number.shownAtMs) / 1000.0;
        const SceneModifiers::Float look = SceneModifiers::floatingNumber(seconds, m_director.reduceMotion());
        // Shown as a minus sign and the amount at the figure's centre, moved by the float's
        // offset.
        list.damageNumbers.append({QStringLiteral("-%1").arg(event.amount),
                                   {figure->centre.x(), figure->centre.y() + look.offsetY},
                                   look.scale,
                                   look.opacity});
    }
}

void SceneComposer::addHud(SceneDisplayList& list, const Moment& moment) const
{
    const SceneState& state = m_director.state();
    const double danger = state.dangerLevel.at(moment.nowMs);
    // The banner's presence follows the danger level, so the banner fades with it; under reduced
    // motion it neither slides nor pulses.
    if (danger > 0) {
        BannerItem banner;
        banner.text = tr("Under attack — Flee!");
        banner.symbol = QStringLiteral("exclamationmark.triangle.fill");
        const QFontMetricsF metrics(SceneStyle::bannerFont());
        // Sized to the symbol, spacing and text plus insets on both sides, then centred across the
        // scene.
        const double width = kBannerSymbolSide + kBannerSpacing + metrics.horizontalAdvance(banner.text)
            + 2 * kBannerInsetX;
        const double height = std::max(metrics.height(), kBannerSymbolSide) + 2 * kBannerInsetY;
        banner.rect = QRectF((list.size.width() - width) / 2, kBannerTop, width, height);
        banner.presence = danger;
        banner.slides = !m_director.reduceMotion();
        if (!m_director.reduceMotion()) {
            // The symbol pulses once a second: beat is 1 at whole seconds, giving opacity 1, and
            // -1 half a second later, giving 0.5.
            const double beat = std::cos(2 * std::numbers::pi * moment.sceneTime / kBannerPulseSeconds);
            banner.symbolOpacity = 1.0 - kBannerPulseDepth * (0.5 - 0.5 * beat);
        }
        list.banner = banner;
        list.hotspots.append({QStringLiteral("scene_danger_banner"), banner.rect,
                              tr("Under attack. Low health. Choose Flee to escape."), {}, true, false, {}, {}});
    }
    list.skyTint = state.skyTint.at(moment.nowMs);
    const double rain = state.rainLevel.at(moment.nowMs);
    // The dimming follows the rain level even under reduced motion; only the streaks are left out
    // then.
    list.rainDim = SceneWeather::kRainDimming * rain;
    if (rain > 0 && !m_director.reduceMotion()) {
        RainItem item;
        item.fade = rain;
        for (const SceneWeather::Streak& streak :
             SceneWeather::rainStreaks(list.size.width(), list.size.height(), moment.sceneTime)) {
            item.lines.append(streak.line);
            item.opacities.append(streak.opacity);
        }
        list.rain = item;
    }
}
