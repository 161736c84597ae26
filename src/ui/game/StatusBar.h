#pragma once

#include "core/Clock.h"
#include "ui/game/GameScreenRules.h"
#include "ui/kit/TighteningRow.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class ConnectionState;
class GhostHealthBar;
class QScrollArea;
class QToolButton;
class StatusChip;
class WorldState;

// The status row of the game screen: the connection dot, the strip of what the model
// knows about the character (urgent pips, health with its bar, endurance, mild pips, the
// XP pill, the streak, the zone) scrolling sideways when it does not fit, and the help
// button. The strip goes back to its start on a room change and brings a hunger or
// thirst pip into view when it grows urgent. It reports its frame and the XP pill's in
// a coordinate space the host names (the celebrations fly to the pill).
class StatusBar final : public QWidget, public TighteningRow {
    Q_OBJECT
public:
    static constexpr int kDotPx = 6;
    static constexpr int kSpacing = 8;
    static constexpr int kPaddingX = 12;
    static constexpr int kPaddingY = 8;
    static constexpr int kTightPaddingY = 2;
    static constexpr int kFadePx = 18;
    static constexpr int kHelpSidePx = 30;
    static constexpr int kHealthBarWidthPx = 36;
    static constexpr int kHealthBarHeightPx = 3;

    StatusBar(WorldState& world, ConnectionState& connection, Scheduler& scheduler, QWidget* parent = nullptr);

    // The coordinate space of the reported frames (the room view); none: this bar.
    void setCelebrationSpace(QWidget* space);
    // The strip's visible frame and the XP pill's (none while not shown or scrolled
    // out of view), in the celebration space.
    QRect stripFrame() const;
    std::optional<QRect> xpPillFrame() const;

    int tighteningPx() const override { return 2 * (kPaddingY - kTightPaddingY); }
    int givenPx() const override { return m_givenPx; }
    void setGivenPx(int px) override;

    void setXpPillPulse(bool on);
    void setXpPillFlash(bool on);

    // The shown items, in strip order (for tests and the accessibility tree).
    QList<gamescreen::StatusItem> shownItems() const { return m_items; }
    StatusChip* chip(gamescreen::StatusItem::Kind kind) const { return m_chips.value(kind); }
    GhostHealthBar* healthBar() const { return m_healthBar; }
    QScrollArea* strip() const { return m_scroll; }
    QColor dotColour() const;
    // Scrolls the strip so that its start, or a shown item, sits at the leading edge.
    void scrollToStart();
    void scrollTo(gamescreen::StatusItem::Kind kind);

Q_SIGNALS:
    void helpRequested();
    void stripFrameChanged(const QRect& frame);
    void xpPillFrameChanged(const std::optional<QRect>& frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildStrip();
    void refresh();
    void noteBands();
    void reportFrames();

    WorldState& m_world;
    QPointer<ConnectionState> m_connection;
    QPointer<QWidget> m_space;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_fade = nullptr;
    QHash<gamescreen::StatusItem::Kind, StatusChip*> m_chips;
    GhostHealthBar* m_healthBar = nullptr;
    QToolButton* m_help = nullptr;
    QList<gamescreen::StatusItem> m_items;
    std::optional<qint64> m_foodBand;
    std::optional<qint64> m_drinkBand;
    QString m_roomKey;
    QRect m_lastStrip;
    std::optional<QRect> m_lastPill;
    int m_givenPx = 0;
};
