#pragma once

#include "ui/kit/TighteningRow.h"
#include "ui/social/PlayerActions.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class KeyedRow;
class SocialChip;
class QHBoxLayout;
class ThemedMenu;
class WorldState;

// The row of other players in the room under the scene: one chip per player with a
// plain-letter name, up to `maxVisible`, then "+N players" holding the rest. Each chip
// opens that player's action menu, built from the world model when it opens, so a new
// group, friends or blocks frame shows the next time. Hidden while nobody has a chip.
class PlayerChipRow final : public QWidget, public TighteningRow {
    Q_OBJECT
public:
    static constexpr int kDefaultMaxVisible = 3;
    static constexpr int kSpacingPx = 8;
    static constexpr int kSideMarginPx = 12;
    static constexpr int kVerticalMarginPx = 4;
    static constexpr int kChipHeightPx = 44;
    // A menu is on its first item this long after it opened at the latest.
    static constexpr int kMenuSettleMs = 300;
    // With a screen reader, the menu's name is said first; its first item comes after it
    // at the latest this long after the menu opened.
    static constexpr int kMenuNamedWithinMs = 2000;
    static constexpr int kItemAfterNameMs = 150;

    int tighteningPx() const override { return 2 * kVerticalMarginPx; }
    int givenPx() const override { return m_givenPx; }
    // Giving all, the chips fill the row's height.
    void setGivenPx(int px) override;

    // Where the window is short the row can join the line above it (its lines say whether
    // it can and move it); joined, its chips are as tall as that line, and it is the last
    // rearrangement taken.
    void setLineJoining(LineJoining::Hooks hooks) { m_joining.setHooks(std::move(hooks)); }
    int compactingPx() const override { return m_joining.savesPx(kChipHeightPx); }
    bool isCompact() const override { return m_joining.isJoined(); }
    void setCompact(bool compact) override;
    int compactingRank() const override { return 1; }
    bool compactingGivesAllPadding() const override { return true; }
    const TighteningRow* compactingAbsorbs() const override { return m_joining.host(); }

    // As wide as its chips; joined to another line, never narrower.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    PlayerChipRow(WorldState& world, PlayerActionCallbacks callbacks, int maxVisible = kDefaultMaxVisible,
                  QWidget* parent = nullptr);
    ~PlayerChipRow() override;

    // A player's action menu as it would open now; the caller owns it.
    ThemedMenu* actionMenu(const ScenePC& player, QWidget* parent = nullptr) const;
    // The overflow chip's menu (one submenu per overflow player); none without overflow.
    ThemedMenu* overflowMenu(QWidget* parent = nullptr) const;
    QList<SocialChip*> chips() const;

    // A chip of the row: the online green, the title as written, a symbol and, for a
    // chip that opens a player's menu, a faint ellipsis; at least 44 px tall.
    static SocialChip* makeChip(const QString& title, const QString& symbolName, bool showsMore);

private:
    // Sets the row's margins and height for its give and whether it is joined.
    void applyGiven();
    void rebuild(const QList<ScenePC>& players);
    void openMenu(SocialChip* chip, ThemedMenu* menu);

    QPointer<WorldState> m_world;
    PlayerActionCallbacks m_callbacks;
    int m_maxVisible;
    QHBoxLayout* m_row = nullptr;
    QList<ScenePC> m_overflow;
    std::unique_ptr<KeyedRow> m_chipRow;
    // The player each chip on screen stands for now.
    QHash<const QWidget*, ScenePC> m_playerFor;
    int m_givenPx = 0;
    LineJoining m_joining;
    // The width the row last asked its parent for.
    int m_hintWidthPx = 0;
};
