#pragma once

#include "core/Clock.h"
#include "ui/social/GuildPanelRules.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class CapsuleBadge;
class GuildChatLog;
class GuildInviteBar;
class GuildNoGuildView;
class GuildRosterToggle;
class GuildWithdrawGate;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;
class SheetHost;
class ThemedMenu;
class WorldState;

// The Guild section of the social pane: the guild's name and the player's rank, the
// invite bar, pending invitations with their withdraw buttons, the roster (online, then
// offline) that folds away, the guild chat log and its field; without a guild, the
// invitation card or the form that founds one. It asks for "guild" once per opening,
// draws only what the world model holds, and follows every change with the "guild"
// refresh; the server decides everything. Confirmations and sheets open on the host.
// A pane too short for the header, the first member, a chat line and the chat field
// at once first keeps the name to one line and drops the roster's fold (the menu still
// invites), then gives the chat a page of its own, opened from the header.
class GuildPanel final : public QWidget {
    Q_OBJECT
public:
    using Send = std::function<void(const QString& line)>;

    static constexpr int kRosterMaxHeightPx = 300;
    static constexpr int kInsetH = 16;
    static constexpr int kInsetV = 8;
    static constexpr int kItemSpacingPx = 8;
    static constexpr int kHeaderTopPx = 8;
    static constexpr int kSectionTopPx = 12;
    static constexpr int kOfflineTopPx = 8;
    static constexpr int kChatSpacingPx = 8;
    static constexpr int kButtonSidePx = 44;
    static constexpr int kSymbolPx = 20;

    GuildPanel(WorldState& world, Send send, SheetHost* sheets, Scheduler& scheduler = TimerScheduler::instance(),
               QWidget* parent = nullptr);

    bool showsGuild() const;
    bool isRosterExpanded() const { return m_rosterExpanded; }
    bool isInviteBarShown() const { return m_showInviteBar; }
    GuildRosterToggle* rosterToggle() const { return m_toggle; }
    GuildInviteBar* inviteBar() const { return m_inviteBar; }
    GuildChatLog* chatLog() const { return m_chatLog; }
    // How the pane fits its height: everything at once, a one-line name without the
    // roster's fold, or the chat on a page of its own (showsChatPage() says which shows).
    enum class Arrangement { whole, compact, chatApart };
    Arrangement arrangement() const { return m_arrangement; }
    bool showsChatPage() const { return m_chatPage; }
    // Chat lines that came while the chat was on its page out of sight.
    qsizetype waitingChatLines() const { return m_waitingChat; }
    void setChatPage(bool chat);
    GuildNoGuildView* noGuildView() const { return m_noGuild; }
    GuildWithdrawGate* withdrawGate() const { return m_gate; }

    void toggleRoster();
    // The count on the chat's way in: the lines that came since the chat last showed.
    void showWaitingChat();
    void openInviteBar();
    void closeInviteBar();
    void sendChat();
    void withdrawInvitation(const QString& name, bool wasInFlight);
    // The menus as a click opens them.
    ThemedMenu* actionsMenu(QWidget* parent = nullptr);
    // None for the player's own row.
    ThemedMenu* memberMenu(const GuildMember& member, QWidget* parent = nullptr);
    void runMemberAction(const GuildMember& member, guildpanel::MenuItem::Kind kind);

    // Where a member's "Whisper" goes; by default the private-message composer on the host.
    void setConversationOpener(std::function<void(const QString& name)> open) { m_openConversation = std::move(open); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGuildPage();
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildRosterHeader(QWidget* parent);
    QWidget* buildChatField();
    void guildChanged(const std::optional<GuildState>& guild);
    void redrawHeader();
    void redrawLists();
    void fitRoster();
    // Picks the arrangement for the pane's height and applies it.
    void arrange();
    // Heights the arrangements need at the pane's width.
    int rosterNeed(bool compact) const;
    int chatNeed() const;
    // Where the first member row ends in the roster (the roster header's end without one).
    int firstMemberBottom() const;
    // The roster content's height at this width, wrapped lines and all.
    int contentHeightAt(int width) const;
    void fitGuildName();
    void addPendingRows(QVBoxLayout* column);
    void addMemberRows(QVBoxLayout* column);
    void refreshChatField();
    void runGuildAction(guildpanel::MenuItem::Kind kind);
    void confirmKick(const GuildMember& member);
    void confirmLeave();
    void promptDisband();
    void askBlock(const QString& name);
    void openReport(const QString& name);
    void sendAll(const QStringList& lines);

    QPointer<WorldState> m_world;
    Send m_send;
    QPointer<SheetHost> m_sheets;
    Scheduler& m_scheduler;
    std::function<void(const QString&)> m_openConversation;
    bool m_didInitialFetch = false;
    bool m_rosterExpanded = true;
    bool m_showInviteBar = false;
    std::optional<GuildState> m_lastGuild;
    GuildWithdrawGate* m_gate = nullptr;
    QStackedLayout* m_pages = nullptr;
    GuildNoGuildView* m_noGuild = nullptr;
    QScrollArea* m_rosterScroll = nullptr;
    QWidget* m_rosterContent = nullptr;
    Arrangement m_arrangement = Arrangement::whole;
    bool m_chatPage = false;
    QToolButton* m_chatToggle = nullptr;
    CapsuleBadge* m_chatWaiting = nullptr;
    // The newest chat line that has been in sight (or was there when the pane was built).
    qint64 m_chatSeenId = 0;
    qsizetype m_waitingChat = 0;
    QToolButton* m_membersToggle = nullptr;
    QWidget* m_rule = nullptr;
    QWidget* m_chatBar = nullptr;
    QLabel* m_guildName = nullptr;
    QString m_guildNameText;
    QLabel* m_rankBadge = nullptr;
    QToolButton* m_actions = nullptr;
    GuildInviteBar* m_inviteBar = nullptr;
    QVBoxLayout* m_pendingRows = nullptr;
    GuildRosterToggle* m_toggle = nullptr;
    QToolButton* m_invite = nullptr;
    QVBoxLayout* m_memberRows = nullptr;
    QWidget* m_rosterHeader = nullptr;
    GuildChatLog* m_chatLog = nullptr;
    QLineEdit* m_chat = nullptr;
    QToolButton* m_chatSend = nullptr;
};
