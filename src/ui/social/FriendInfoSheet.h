#pragma once

#include "core/Clock.h"
#include "ui/social/FriendInfoRules.h"
#include "world/Sessions.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class FingerSkeleton;
class QScrollArea;
class QVBoxLayout;
class SheetHost;
class WhisperSheetPresenter;
class WorldState;

// The player-information sheet: the looked-up player's header, the server's reply by
// phase (breathing placeholder bars, the reply's lines with their symbols, or the
// no-response text with Close) and what the character can do about the player. It
// sends no lookup of its own and keeps no timer: the world model owns the lookup, and
// the game layout presents this sheet while the lookup lasts and ends it on close.
class FriendInfoSheet final : public QWidget {
    Q_OBJECT
public:
    using Send = std::function<void(const QString& line)>;

    static constexpr int kAvatarPx = 56;

    // `onCommand` sends one game line as the player's. The whisper composer and the
    // confirmation open on the sheet host above the sheet.
    FriendInfoSheet(FingerSession session, WorldState& world, Send onCommand, QWidget* parent = nullptr,
                    Scheduler& scheduler = TimerScheduler::instance());

    // The world model changed the lookup in place (its reply arrived or it timed out).
    void setSession(const FingerSession& session);
    const FingerSession& session() const { return m_session; }

    // The loading bars while the lookup waits, else none.
    FingerSkeleton* skeleton() const;

private:
    void buildChrome();
    void refreshHeader();
    void refreshPhase();
    void refreshActions();
    QWidget* buildContent();
    QWidget* buildError();
    void press(const friendinfo::ActionButton& button);
    void runAction(const FriendAction& action);
    void confirm(const FriendAction& action);
    void openConversation(const QString& name);
    void dismiss();
    friendinfo::Input input() const;

    FingerSession m_session;
    QPointer<WorldState> m_world;
    Send m_onCommand;
    Scheduler& m_scheduler;
    QWidget* m_header = nullptr;
    std::optional<friendinfo::Header> m_shownHeader;
    QVBoxLayout* m_phaseSlot = nullptr;
    QVBoxLayout* m_actionSlot = nullptr;
    QPointer<FingerSkeleton> m_skeleton;
    std::optional<FingerSession::Phase> m_shownPhase;
    QList<friendinfo::ActionButton> m_shownActions;
    bool m_actionsShown = false;
    WhisperSheetPresenter* m_whisper = nullptr;
    bool m_closing = false;
};
