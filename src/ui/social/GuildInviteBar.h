#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class NameSuggestRow;
class QLineEdit;
class QToolButton;
class WorldState;

// The leader's invite bar above the roster: name suggestions while the field has the
// focus (friends, then players in the room, then players met lately), the name field,
// a send button enabled only for a letters-only first word, and a close button. Sending
// leaves the bar open with an empty, unfocused field; picking a name only fills it.
class GuildInviteBar final : public QWidget {
    Q_OBJECT
public:
    using Send = std::function<void(const QString& line)>;

    static constexpr int kSpacingPx = 4;
    static constexpr int kBarSpacingPx = 8;
    static constexpr int kBarInsetH = 12;
    // The 44-pixel tap frames give the bar its height; the text field sits between them.
    static constexpr int kBarInsetV = 0;
    static constexpr int kSymbolPx = 18;

    GuildInviteBar(WorldState& world, Send send, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    NameSuggestRow* suggestions() const { return m_suggestions; }
    // Empties the field and gives it the focus (the bar is being opened).
    void focusField();
    void clearField();
    void sendInvite();
    void pickSuggestion(const QString& name);

Q_SIGNALS:
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    QPointer<WorldState> m_world;
    Send m_send;
    bool m_focused = false;
    NameSuggestRow* m_suggestions = nullptr;
    QLineEdit* m_field = nullptr;
    QToolButton* m_sendButton = nullptr;
};
