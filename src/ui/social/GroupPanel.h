#pragma once

#include "ui/social/GroupPanelRules.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;
class Sheet;
class SheetHost;
class ThemedMenu;
class WorldState;

// The full view of the player's party, shown as a sheet: a row per member in the
// server's order, each member's menu (assist; remove for the leader), the leave or
// disband action behind a confirmation, and a chat bar; without a group, the empty state
// with a help link. It draws everything from the world model's group frame and redraws
// with each new one; every action is a command sent without waiting for an answer.
class GroupPanel final : public QWidget {
    Q_OBJECT
public:
    using Send = std::function<void(const QString& line)>;

    static constexpr int kListInsetH = 16;
    static constexpr int kListInsetV = 8;
    static constexpr int kRowSpacingPx = 8;
    static constexpr int kEmptySpacingPx = 12;
    static constexpr int kEmptySideInsetPx = 24;
    static constexpr int kEmptySymbolPx = 44;
    static constexpr int kBarSpacingPx = 8;
    static constexpr int kSendSidePx = 44;
    static constexpr int kSymbolPx = 20;
    static constexpr int kHeaderInsetPx = 12;
    static constexpr int kPreferredWidthPx = 520;

    // Confirmations open on `sheets`; without one, on the host the panel's sheet sits in.
    GroupPanel(WorldState& world, Send send, SheetHost* sheets = nullptr, QWidget* parent = nullptr);

    // Shows a new panel as a sheet of `host`; its commands go to `send`.
    static Sheet* present(SheetHost& host, WorldState& world, Send send);

    bool showsMembers() const;
    // The member's menu as a right click opens it; none when the row has no menu.
    ThemedMenu* memberMenu(const GroupMember& member, QWidget* parent = nullptr);
    // The actions menu as its button opens it; none outside a group.
    ThemedMenu* actionsMenu(QWidget* parent = nullptr);
    void sendChat();

private:
    QWidget* buildHeader();
    QWidget* buildEmptyState();
    QWidget* buildChatBar();
    void redraw();
    void refreshChatBar();
    void confirmLeave();
    void confirmDisband();
    void sendAll(const QStringList& lines);
    SheetHost* sheetHost();

    QPointer<WorldState> m_world;
    Send m_send;
    QPointer<SheetHost> m_sheets;
    QToolButton* m_actions = nullptr;
    QStackedLayout* m_pages = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QLineEdit* m_chat = nullptr;
    QToolButton* m_chatSend = nullptr;
};
