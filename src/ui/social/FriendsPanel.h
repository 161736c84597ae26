#pragma once

#include "ui/social/FriendsPanelRules.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class NameSuggestRow;
class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;
class SheetHost;
class WorldState;
class Clock;

// The Friends section of the social pane: message threads, requests, friends online and
// offline, sent requests and players met lately, with the add-friend bar below. It never
// changes the roster itself: it sends commands, asks for "friend list" again, and redraws
// when the world model publishes the new roster.
class FriendsPanel final : public QWidget {
    Q_OBJECT
public:
    using Send = std::function<void(const QString& line)>;

    FriendsPanel(WorldState& world, Send send, SheetHost* sheets, const Clock& clock, QWidget* parent = nullptr);

    // By default a thread or "Message" opens the whisper composer on the sheet host and the
    // panel marks the shared social tip (no banner here: the room view shows it); tests
    // and the social pane may replace either.
    void setConversationOpener(std::function<void(const QString& name)> open) { m_openConversation = std::move(open); }
    void setTipShower(std::function<void(const QString& text)> show) { m_showTip = std::move(show); }

    friendspanel::Body body() const { return m_body; }
    // The row menu for a roster entry, built the same way a right click builds it.
    QList<friendspanel::MenuItem> menuFor(const Friend& entry) const;
    void runMenuItem(const Friend& entry, const friendspanel::MenuItem& item);
    void sendReport(const QString& name, const QString& reason);
    void submitAddFriend();
    void pickSuggestion(const QString& name);
    void befriend(const QString& name, FriendAddState addState);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildAddBar();
    void redraw();
    void fillList(QVBoxLayout* column, const friendspanel::PanelInput& input);
    void addThreadRows(QVBoxLayout* column);
    void addFriendRows(QVBoxLayout* column, const QList<Friend>& friends);
    void addRecentlyMet(QVBoxLayout* column);
    void refreshAddBar();
    void showMenu(const Friend& entry, const QPoint& globalPosition);
    void confirmAction(const FriendAction& action);
    void askBlock(const QString& name);
    void openReport(const QString& name);
    void sendAll(const QStringList& lines);
    friendspanel::PanelInput input() const;

    QPointer<WorldState> m_world;
    Send m_send;
    QPointer<SheetHost> m_sheets;
    const Clock& m_clock;
    std::function<void(const QString&)> m_openConversation;
    std::function<void(const QString&)> m_showTip;
    bool m_didInitialFetch = false;
    bool m_addFocused = false;
    friendspanel::Body m_body = friendspanel::Body::emptyPage;
    QStackedLayout* m_pages = nullptr;
    QVBoxLayout* m_emptyPage = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLineEdit* m_addField = nullptr;
    QToolButton* m_addSend = nullptr;
    NameSuggestRow* m_suggestions = nullptr;
};
