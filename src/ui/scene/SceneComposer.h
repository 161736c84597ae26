#pragma once

#include "connection/RoomActions.h"
#include "data/Zone.h"
#include "ui/scene/FigureMotion.h"
#include "ui/scene/SceneDisplayList.h"

#include <QSizeF>

#include <optional>

class SceneDirector;
class SpriteManager;

// Turns the scene's state, the world model, a size and a moment into one frame's display
// list. Pure apart from the sprite catalogue's image cache, so tests read frames without
// pixels and the view paints whatever it returns.
class SceneComposer final {
public:
    // The moment a frame shows: scene seconds for the scene's own motion (torches, rain),
    // monotonic milliseconds for the state's animated values.
    struct Moment {
        double sceneTime = 0;
        qint64 nowMs = 0;
    };

    static constexpr double kTitleSpacing = 2;
    static constexpr double kBannerTop = 8;
    static constexpr double kXPFloatLift = 44;
    static constexpr double kTitleShrinkFloor = 0.8;
    // At most this many sparks are drawn at once, the newest: a spark shows for a
    // quarter of a second, so play never comes near, but a flood of hits would
    // otherwise draw hundreds on top of one another each frame.
    static constexpr qsizetype kMaxSparksShown = 12;

    SceneComposer(SceneDirector& director, SpriteManager& sprites);

    SceneDisplayList compose(const QSizeF& size, const Moment& moment) const;
    // Until when the figures' own easing (turns, draining bars, fading bubbles) wants frames.
    qint64 figuresSettleAtMs() const { return m_motion.settlesAtMs(); }

    // Under interface automation figures tell their facing and animation; read from the
    // launch flags ("--uitesting") unless set.
    void setAutomation(bool automation) { m_automation = automation; }

    // The art class of a room: its title's cave or landmark word, else its terrain, and
    // "shop" for a building with a shopkeeper among the room's characters.
    static QString backdropKey(const Room& room, const std::optional<RoomActions>& actions);
    // The backdrop art of the current room; no sprite (the fallback gradient) without a
    // zone-file room, an entry or a loadable image.
    static BackdropItem backdrop(const std::optional<Room>& room, const std::optional<RoomActions>& actions,
                                 SpriteManager& sprites);

    // Numbers repeated identifiers ("scene_npc_guard", "scene_npc_guard_2").
    static void uniqueIdentifiers(QList<SceneHotspot>& hotspots);

    // The title broken into lines of at most `width` points; beyond `maxLines` (0: no
    // limit) the last line is cut with an ellipsis. An expanded title is limited only
    // by the scene's height.
    static QStringList titleLines(const QString& text, const QFont& font, double width, int maxLines);
    // The gap kept between the shut title block (its inset under the lines included)
    // and the west exit under it.
    static constexpr double kTitleExitGap = 2;

private:
    void addBackdropAndGlow(SceneDisplayList& list, const Moment& moment) const;
    void addTitle(SceneDisplayList& list) const;
    void addExits(SceneDisplayList& list, const Moment& moment) const;
    void addFigures(SceneDisplayList& list, const Moment& moment) const;
    void addEffects(SceneDisplayList& list, const Moment& moment) const;
    void addDamageNumbers(SceneDisplayList& list, const Moment& moment) const;
    void addHud(SceneDisplayList& list, const Moment& moment) const;

    SceneDirector& m_director;
    SpriteManager& m_sprites;
    bool m_automation = false;
    // How tall the shut title's lines may be with the clock under them and without it
    // (the same when expanded: then the scene's height under the title's top).
    struct TitleRoom {
        double withBadge = -1;
        double withoutBadge = -1;
        bool expanded = false;
        friend bool operator==(const TitleRoom&, const TitleRoom&) = default;
    };
    // The title's line breaks and face, kept while the text, width and room stay the same.
    struct TitleLayout {
        QString text;
        double width = -1;
        TitleRoom room;
        QStringList lines;
        bool shrunk = false;
        bool badge = true; // the clock shows under the lines (when the world has one)
        double lineSpacing = 0;
        double textWidth = 0;
    };
    static TitleLayout fitTitle(const QString& text, double width, const TitleRoom& room);
    mutable TitleLayout m_titleLayout;
    // The clock's width, measured once per minute shown rather than every frame.
    mutable QString m_clockText;
    mutable double m_clockWidth = 0;
    // The one-shot triggers last seen and the frame time they changed at.
    struct OneShot {
        qint64 trigger = 0;
        qint64 startMs = 0;
    };
    // The backdrop chosen for the room and its frame, kept while neither changes.
    struct BackdropMemo {
        quint64 room = 0;
        quint64 actions = 0;
        BackdropItem item;
    };
    mutable std::optional<BackdropMemo> m_backdrop;
    mutable OneShot m_playerOneShot;
    mutable OneShot m_npcDeath;
    mutable FigureMotion m_motion;
};
