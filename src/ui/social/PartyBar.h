#pragma once

#include "connection/GuildRecords.h"
#include "ui/kit/TighteningRow.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class KeyedRow;
class PartyMemberChip;
class QHBoxLayout;
class QAbstractButton;
class QResizeEvent;
class ThemedMenu;
class WorldState;

// The user's party kept in view while playing: a summary button with the member count
// (opens the group panel), every member's chip in the server's order, and a button for
// the group chat. Shown only while the group frame says the user is in a group.
class PartyBar final : public QWidget, public TighteningRow {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 8;
    static constexpr int kSideMarginPx = 12;
    static constexpr int kVerticalMarginPx = 4;
    static constexpr int kButtonPaddingPx = 8;
    static constexpr int kMinimumHeightPx = 44;

    struct Callbacks {
        std::function<void(const QString&)> onCommand;
        std::function<void(const QString&)> onWhisper;
        std::function<void()> onOpenChat;
        std::function<void()> onOpenPanel;
    };

    PartyBar(WorldState& world, Callbacks callbacks, QWidget* parent = nullptr);
    ~PartyBar() override;

    // Short of room, the bar gives up its insets above and below: its buttons then fill it.
    int tighteningPx() const override { return 2 * kVerticalMarginPx; }
    int givenPx() const override { return m_givenPx; }
    void setGivenPx(int px) override;

    // The member's quick-action menu as it opens now; none for the user and pets.
    ThemedMenu* memberMenu(const GroupMember& member, QWidget* parent = nullptr) const;
    QList<PartyMemberChip*> chips() const;
    QAbstractButton* summaryButton() const { return m_summary; }

    // As wide as its buttons and every member's chip; at least its buttons and the first
    // member's chip, the others scrolling.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild(const std::optional<GroupState>& group);
    // The buttons and the margins: what the bar takes beside its members' strip.
    int besideStripPx() const;
    // Narrower than its chips, the strip ends after the last chip that shows whole.
    void fitStrip();

    QPointer<WorldState> m_world;
    Callbacks m_callbacks;
    std::optional<GroupState> m_group;
    QAbstractButton* m_summary = nullptr;
    QAbstractButton* m_chat = nullptr;
    QHBoxLayout* m_chips = nullptr;
    QWidget* m_strip = nullptr;
    std::unique_ptr<KeyedRow> m_chipRow;
    int m_givenPx = 0;
    QHBoxLayout* m_row = nullptr;
    // The width the bar last asked its parent for.
    int m_hintWidthPx = 0;
};
